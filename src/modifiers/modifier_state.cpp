// The two hashes of a modifier and of stacks, the parameter byte stream
// (b + 4f + 4i bytes, little-endian) and the range check of parameter
// values read from files.
//
// state_hash names: brush file names and sort numbers add it up, and the
// values reach the files as "%g" text, so floats enter in whole sixteenths
// and a stack is a plain sum of its modifiers (the order does not count).
// change_hash detects: owners rebuild when it changes, so every edit must
// reach it. Floats enter with their exact bits (float_hash, -0 as +0) and a
// stack folds its modifiers, and the linked form its link bytes, in order.
// Both touch only the fields they read and allocate nothing: they run
// whenever an object is drawn.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "foundation/fnv_hash.h"
#include "foundation/log.h"
#include "foundation/scalar.h"
#include "foundation/vec3.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"

namespace {

// The records a list declares (count, never past the stored records).
template <typename L>
inline uint32_t declared(const L& list)
{
    return static_cast<uint32_t>(std::min<size_t>(list.count, list.records.size()));
}

// The hash of a modifier with each float value entering as word(value): the
// identity (FNV-1a over the id's bytes, the last one only XORed in), the
// enabled byte, fnv((i + 1) * value) for every value i of each list, and
// the four gizmo points. All sums wrap at 32 bits.
template <typename Float_word>
uint32_t modifier_hash(const cModificator& m, Float_word word)
{
    const uint32_t id_bits = static_cast<uint32_t>(m.id);
    uint32_t h_id = k_fnv_offset_basis;
    for (int k = 0; k < 4; ++k) {
        h_id ^= (id_bits >> (8 * k)) & 0xFFu;
        if (k < 3) h_id *= k_fnv_prime;
    }
    uint32_t h = (h_id + (uint32_t{m.enabled} ^ k_fnv_offset_basis)) * k_fnv_prime;

    for (uint32_t i = 0; i < declared(m.bool_params); ++i) h += fnv1a_word((i + 1) * uint32_t{m.bool_params[i].get()});
    for (uint32_t i = 0; i < declared(m.float_params); ++i) h += fnv1a_word((i + 1) * word(m.float_params[i].get()));
    for (uint32_t i = 0; i < declared(m.int_params); ++i)
        h += fnv1a_word((i + 1) * static_cast<uint32_t>(m.int_params[i].get()));

    h += m.gizmo.origin.hash(false);
    h += m.gizmo.z_end.hash(false);
    h += m.gizmo.y_end.hash(false);
    h += m.gizmo.x_end.hash(false);
    return h;
}

// The link term of the naming hash: a sum, blind to where a byte sits.
uint32_t link_sum(const std::vector<std::vector<uint8_t>>& links)
{
    uint32_t h = 0;
    for (const std::vector<uint8_t>& l : links)
        for (uint8_t b : l) h += (uint32_t{b} ^ k_fnv_offset_basis) * k_fnv_prime;
    return h;
}

// ---- the byte stream -----------------------------------------------------------

inline void put_word(std::vector<uint8_t>& bytes, uint32_t w)
{
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(w >> (8 * k)));
}

inline uint32_t get_word(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

size_t stream_size(const cModificator& m)
{
    return declared(m.bool_params) + 4 * (size_t{declared(m.float_params)} + declared(m.int_params));
}

// Reads the modifier's values from bytes[at..] in stream order, whole values
// only; `at` advances past what was read. False when a value was not all
// there (the values before it are written, it and the rest keep theirs).
bool read_values(cModificator& m, const std::vector<uint8_t>& bytes, size_t& at)
{
    const size_t n = bytes.size();
    for (uint32_t i = 0; i < declared(m.bool_params); ++i) {
        if (n - at < 1) return false;
        m.bool_params[i].set(bytes[at]);
        at += 1;
    }
    for (uint32_t i = 0; i < declared(m.float_params); ++i) {
        if (n - at < 4) return false;
        m.float_params[i].set(std::bit_cast<float>(get_word(bytes.data() + at)));
        at += 4;
    }
    for (uint32_t i = 0; i < declared(m.int_params); ++i) {
        if (n - at < 4) return false;
        m.int_params[i].set(static_cast<int32_t>(get_word(bytes.data() + at)));
        at += 4;
    }
    return true;
}

// The consumed bytes leave the queue in one step; after a stop the bytes of
// the incomplete value are dropped as well.
void consume(std::vector<uint8_t>& queue, size_t at, bool complete)
{
    if (!complete)
        queue.clear();
    else
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(at));
}

// ---- range checks of values read from files ---------------------------------------

void log_changed(const cModificator& m, const char* param_name, const char* read, const char* stored)
{
    char detail[128];
    std::snprintf(detail, sizeof detail, "read as %s, stored as %s", read, stored);
    log_value(m.name, param_name, detail);
}

} // namespace

// ---- a modifier ------------------------------------------------------------------------

uint32_t cModificator::state_hash() const
{
    return modifier_hash(*this, [](float v) { return static_cast<uint32_t>(truncate_to_int32(v * 16.0f)); });
}

uint32_t cModificator::change_hash() const { return modifier_hash(*this, float_hash); }

void cModificator::write_param_bytes(std::vector<uint8_t>& bytes) const
{
    bytes.reserve(bytes.size() + stream_size(*this));
    for (uint32_t i = 0; i < declared(bool_params); ++i) bytes.push_back(bool_params[i].get());
    for (uint32_t i = 0; i < declared(float_params); ++i)
        put_word(bytes, std::bit_cast<uint32_t>(float_params[i].get()));
    for (uint32_t i = 0; i < declared(int_params); ++i) put_word(bytes, static_cast<uint32_t>(int_params[i].get()));
}

bool cModificator::read_param_bytes(std::vector<uint8_t>& queue)
{
    size_t at = 0;
    const bool complete = read_values(*this, queue, at);
    consume(queue, at, complete);
    return complete;
}

void cModificator::clamp_params_to_ranges(const cParam_values& read)
{
    char was[48], now[48];
    const size_t nb = std::min<size_t>(read.bools.size(), declared(bool_params));
    for (size_t i = 0; i < nb; ++i) {
        cParam_bool& p = bool_params[static_cast<uint32_t>(i)];
        if (!clamp_to_range(p, read.bools[i])) continue;
        std::snprintf(was, sizeof was, "%d", read.bools[i]);
        std::snprintf(now, sizeof now, "%d", int{p.get()});
        log_changed(*this, p.name, was, now);
    }
    const size_t nf = std::min<size_t>(read.floats.size(), declared(float_params));
    for (size_t i = 0; i < nf; ++i) {
        cParam_float& p = float_params[static_cast<uint32_t>(i)];
        if (!clamp_to_range(p, read.floats[i])) continue;
        std::snprintf(was, sizeof was, "%g", static_cast<double>(read.floats[i]));
        std::snprintf(now, sizeof now, "%g", static_cast<double>(p.get()));
        log_changed(*this, p.name, was, now);
    }
    const size_t ni = std::min<size_t>(read.ints.size(), declared(int_params));
    for (size_t i = 0; i < ni; ++i) {
        cParam_int& p = int_params[static_cast<uint32_t>(i)];
        if (!clamp_to_range(p, read.ints[i])) continue;
        std::snprintf(was, sizeof was, "%lld", read.ints[i]);
        std::snprintf(now, sizeof now, "%" PRId32, p.get());
        log_changed(*this, p.name, was, now);
    }
}

// ---- stacks ---------------------------------------------------------------------------------

uint32_t Modificator_List::state_hash() const
{
    uint32_t h = 0;
    for (const cModificator* m : modifiers)
        if (m) h += m->state_hash();
    return h;
}

uint32_t Modificator_List::change_hash() const
{
    // FNV-1a over the modifier hashes in stack order: a reorder changes it.
    uint32_t h = k_fnv_offset_basis;
    for (const cModificator* m : modifiers)
        if (m) h = fnv1a_word(m->change_hash(), h);
    return h;
}

uint32_t Modificator_List_with_links::state_hash() const { return Modificator_List::state_hash() + link_sum(links); }

uint32_t Modificator_List_with_links::change_hash() const
{
    // Every vector's length, then its bytes, in order: a changed byte, two
    // bytes swapped within a vector and bytes moved between vectors count.
    uint32_t h = Modificator_List::change_hash();
    for (const std::vector<uint8_t>& l : links) {
        h = fnv1a_word(static_cast<uint32_t>(l.size()), h);
        h = fnv1a(l.data(), l.size(), h);
    }
    return h;
}

void Modificator_List::write_param_bytes(std::vector<uint8_t>& bytes) const
{
    size_t total = 0;
    for (const cModificator* m : modifiers)
        if (m) total += stream_size(*m);
    bytes.reserve(bytes.size() + total);
    for (const cModificator* m : modifiers)
        if (m) m->write_param_bytes(bytes);
}

void Modificator_List::read_param_bytes(std::vector<uint8_t>& queue)
{
    size_t at = 0;
    bool complete = true;
    for (cModificator* m : modifiers) {
        if (!m) continue;
        complete = read_values(*m, queue, at);
        if (!complete) break;  // this and every later modifier keep the rest
    }
    consume(queue, at, complete);
}
