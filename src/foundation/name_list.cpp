#include "foundation/name_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include "foundation/atomic_file.h"
#include "foundation/log.h"

namespace {

// Byte-wise order with bytes taken as unsigned (strcmp compares unsigned
// chars); a text that is a prefix of another is smaller.
bool text_less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

} // namespace

void cName_list::add(const char* text)
{
    std::array<char, 256> entry{};
    text_copy(entry.data(), text ? text : "");
    entries_.push_back(entry);
}

void cName_list::append_all(const cName_list& other)
{
    if (&other == this) {
        // Inserting a vector's own range into itself is not allowed.
        std::vector<std::array<char, 256>> copy = entries_;
        entries_.insert(entries_.end(), copy.begin(), copy.end());
        return;
    }
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
}

void cName_list::append_unique(const cName_list& other)
{
    if (&other == this) return; // every entry is held already
    std::unordered_set<std::string> held;
    held.reserve(entries_.size() + other.entries_.size());
    for (const auto& e : entries_) held.emplace(e.data());
    // An entry that repeats in other is appended once: after the first it is held.
    for (const auto& e : other.entries_)
        if (held.emplace(e.data()).second) entries_.push_back(e);
}

cName_list cName_list::with_prefix(const char* prefix) const
{
    cName_list out;
    out.reserve(count());
    text256 joined;
    for (const auto& e : entries_) out.add(text_join(joined, prefix, e.data()));
    return out;
}

cName_list cName_list::filter(const char* part) const
{
    cName_list out;
    for (const auto& e : entries_)
        if (text_contains(e.data(), part)) out.entries_.push_back(e);
    return out;
}

cName_list cName_list::filter_out(const char* part) const
{
    cName_list out;
    for (const auto& e : entries_)
        if (!text_contains(e.data(), part)) out.entries_.push_back(e);
    return out;
}

cName_list cName_list::filter_any(const cName_list& patterns) const
{
    cName_list out;
    for (const auto& e : entries_)
        if (text_contains_any(e.data(), patterns)) out.entries_.push_back(e);
    return out;
}

cName_list cName_list::minus(const cName_list& other) const
{
    cName_list out;
    for (const auto& e : entries_)
        if (!other.any_contains(e.data())) out.entries_.push_back(e);
    return out;
}

cName_list cName_list::remove_containing_any(const cName_list& other) const
{
    cName_list out = *this;
    for (int i = 0; i < other.count(); ++i) out.remove_containing(other[i]);
    return out;
}

void cName_list::remove_containing(const char* part)
{
    // part may be one of the entries: it is copied before anything moves.
    text256 p;
    text_copy(p, part);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const std::array<char, 256>& e) { return text_contains(e.data(), p); }),
                   entries_.end());
}

bool cName_list::contains(const char* text) const
{
    for (const auto& e : entries_)
        if (text_equal(e.data(), text)) return true;
    return false;
}

bool cName_list::any_starts_with(const char* text) const
{
    for (const auto& e : entries_)
        if (text_starts_with(e.data(), text)) return true;
    return false;
}

bool cName_list::any_is_prefix_of(const char* text) const
{
    for (const auto& e : entries_)
        if (text_starts_with(text, e.data())) return true;
    return false;
}

bool cName_list::any_contains(const char* text) const
{
    for (const auto& e : entries_)
        if (text_contains(e.data(), text)) return true;
    return false;
}

bool cName_list::has_entry_absent_from(const cName_list& other) const
{
    for (const auto& e : entries_)
        if (!other.any_contains(e.data())) return true;
    return false;
}

void cName_list::blank_all()
{
    for (auto& e : entries_) e[0] = 0;
}

uint32_t cName_list::hash_sum() const
{
    uint32_t sum = 0;
    for (const auto& e : entries_) sum += text_hash(e.data()); // unsigned: wraps modulo 2^32
    return sum;
}

void cName_list::sort(bool descending)
{
    if (entries_.size() < 2) return;
    // Sorting 4-byte indices moves far less memory than sorting the 256-byte
    // entries themselves; the entries are then moved once into their places.
    std::vector<uint32_t> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    const auto& e = entries_;
    if (descending)
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return text_less(e[b].data(), e[a].data()); });
    else
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return text_less(e[a].data(), e[b].data()); });
    std::vector<std::array<char, 256>> sorted;
    sorted.reserve(entries_.size());
    for (uint32_t i : order) sorted.push_back(entries_[i]);
    entries_.swap(sorted);
}

void cName_list::read_file(const char* path, bool strip)
{
    FILE* f = std::fopen(path, "r");
    if (!f) return;
    // Each read returns at most 255 characters up to and including a newline,
    // so a longer line arrives as several entries.
    text256 line;
    while (std::fgets(line, sizeof line, f)) {
        if (strip) text_strip_line_end(line);
        add(line);
    }
    std::fclose(f);
}

bool cName_list::write_file(const char* path) const
{
    cAtomic_file file(path);
    bool good = file.ok();
    for (size_t i = 0; good && i < entries_.size(); ++i) {
        const char* e = entries_[i].data();
        good = file.write(e, std::strlen(e)) && file.write("\n", 1);
    }
    // A failed write or commit removes the temporary file; the old file stays.
    if (good) good = file.commit();
    if (!good) {
        text256 what;
        text_join(what, "cannot write ", path ? path : "");
        log_error("name list", what);
    }
    return good;
}

void cName_list::write_to_stream(FILE* stream) const
{
    if (!stream) return;
    for (const auto& e : entries_) {
        std::fwrite(e.data(), 1, std::strlen(e.data()), stream);
        std::fputc('\n', stream);
    }
}
