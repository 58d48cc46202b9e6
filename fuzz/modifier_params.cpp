// Fuzz target: the modifier parameter byte stream. Kinds named by a saved
// stack are recreated (recreate_saved_modifier), links are set, and the
// stream is read by the stack (Modificator_List::read_param_bytes) and by a
// single modifier (cModificator::read_param_bytes) of a clone whose source
// is gone. Checks: the bytes a stack read come back bit for bit from
// write_param_bytes, what was not read stays in the queue untouched, the
// hashes and the range check of file values run on whatever was read, and
// every int the range check stored lies in its record's range.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/modifier_params_input.h"
#include "fuzz/support/fuzz_input.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"

namespace {

const std::vector<int32_t>& kind_ids()
{
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v;
        for (const cModifier_kind& k : modifier_kinds()) v.push_back(k.id);
        return v;
    }();
    return ids;
}

// The stream's values as the scene reader hands them to the range check.
cParam_values values_from(const std::vector<uint8_t>& bytes, const cModificator& m)
{
    cParam_values v;
    size_t at = 0;
    auto declared = [](const auto& list) { return static_cast<uint32_t>(std::min<size_t>(list.count, list.records.size())); };
    auto word = [&](uint32_t& w) {
        if (bytes.size() - at < 4) return false;
        w = uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
            uint32_t{bytes[at + 3]} << 24;
        at += 4;
        return true;
    };
    for (uint32_t i = 0; i < declared(m.bool_params) && at < bytes.size(); ++i) v.bools.push_back(int8_t(bytes[at++]));
    uint32_t w = 0;
    for (uint32_t i = 0; i < declared(m.float_params) && word(w); ++i) {
        float f;
        std::memcpy(&f, &w, 4);
        v.floats.push_back(f);
    }
    for (uint32_t i = 0; i < declared(m.int_params) && word(w); ++i)
        v.ints.push_back(static_cast<long long>(static_cast<int32_t>(w)) * ((i & 1) ? 1 : 3));
    return v;
}

// After a read of `stream` left `queue` and the reader wrote back `written`:
// a complete read took the front of the stream and left the rest as it was;
// a stopped read emptied the queue and kept every whole value before the stop.
void check_read_back(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& queue,
                     const std::vector<uint8_t>& written)
{
    if (written.size() <= stream.size()) {
        if (queue.size() + written.size() != stream.size()) fuzz_fail("the queue lost or kept the wrong bytes");
        if (!std::equal(written.begin(), written.end(), stream.begin())) fuzz_fail("a whole read did not write back bit for bit");
        if (!std::equal(queue.begin(), queue.end(), stream.begin() + static_cast<std::ptrdiff_t>(written.size())))
            fuzz_fail("the bytes left in the queue changed");
        return;
    }
    if (!queue.empty()) fuzz_fail("a stopped read kept bytes in the queue");
    // The stop came at a value of at most 4 bytes: everything up to 3 bytes
    // before the end of the stream was read whole.
    const size_t sure = stream.size() > 3 ? stream.size() - 3 : 0;
    if (!std::equal(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(sure), written.begin()))
        fuzz_fail("a stopped read lost a value before the stop");
}

void check_stack(const cModifier_params_input& in)
{
    Modificator_List plain;
    Modificator_List_with_links with_links;
    Modificator_List& stack = in.linked ? static_cast<Modificator_List&>(with_links) : plain;
    for (int32_t id : in.ids) stack.add(recreate_saved_modifier(id), false);
    for (const auto& l : in.links) stack.set_link(l.modifier, l.param, l.channel);

    std::vector<uint8_t> queue = in.stream;
    stack.read_param_bytes(queue);
    std::vector<uint8_t> written;
    stack.write_param_bytes(written);
    check_read_back(in.stream, queue, written);
    (void)stack.state_hash();
    (void)stack.change_hash();
    const bool same = in.linked ? Modificator_List_with_links(with_links).change_hash() == with_links.change_hash()
                                : Modificator_List(plain).change_hash() == plain.change_hash();
    if (!same) fuzz_fail("a copy of the stack hashes differently");
}

void check_single(const cModifier_params_input& in)
{
    cModificator* source = recreate_saved_modifier(in.ids[0]);
    if (!source) return;
    cModificator* m = source->clone();
    delete source;
    if (!m) return;
    std::vector<uint8_t> queue = in.stream;
    const bool whole = m->read_param_bytes(queue);
    std::vector<uint8_t> written;
    m->write_param_bytes(written);
    if (whole != (written.size() <= in.stream.size())) fuzz_fail("a read said whole for a short stream");
    check_read_back(in.stream, queue, written);

    const cParam_values read = values_from(in.stream, *m);
    m->clamp_params_to_ranges(read);
    // Within the range, or (a kind that accepts more on read) not below what was read.
    for (size_t i = 0; i < read.ints.size(); ++i) {
        const cParam_int& p = m->int_params[static_cast<uint32_t>(i)];
        if (p.min > p.max) continue;
        if (p.get() > p.max || (p.get() < p.min && p.get() < read.ints[i]))
            fuzz_fail("an int read from a file was stored out of its range");
    }
    for (size_t i = 0; i < read.bools.size(); ++i)
        if (m->bool_params[static_cast<uint32_t>(i)].get() > 1) fuzz_fail("a bool read from a file was stored past 1");
    (void)m->state_hash();
    (void)m->change_hash();
    delete m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cModifier_params_input in;
    if (!decode_modifier_params_input(data, size, kind_ids(), in)) return 0;
    check_stack(in);
    check_single(in);
    return 0;
}
