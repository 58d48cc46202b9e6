#include "foundation/value_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/atomic_file.h"
#include "foundation/log.h"
#include "foundation/number_format.h"

namespace {

template <typename T>
bool registered(const std::vector<T*>& list, const T* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

// No line of a values file needs more: a text keeps 255 characters, a
// number a few dozen. A longer line keeps its first k_line_cap characters,
// so a broken or hostile file (megabytes without a line end) costs no more
// memory than this.
constexpr size_t k_line_cap = 4096;

// Reads one line (without its "\n"), the characters past the cap skipped up
// to its end; false at the end of the file.
bool read_line(FILE* f, std::string& line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < k_line_cap) line.push_back(static_cast<char>(c));
    }
    return any;
}

// A number read from a file, into a widget's range: at least the minimum,
// then at most the maximum (so the maximum wins should the two cross).
double clamp_into(double v, double min, double max) { return std::min(std::max(v, min), max); }

// The same for an integer; the range's ends are whole numbers (registered
// from integer variables), so the result converts back exactly.
template <typename R>
long long clamp_into(long long v, const R& r)
{
    return static_cast<long long>(clamp_into(static_cast<double>(v), r.min, r.max));
}

int32_t clamp_to_int32(long long v)
{
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}

} // namespace

cValue_registry::cValue_registry() { file_name[0] = 0; }

void cValue_registry::add_byte(uint8_t* p)
{
    if (!p || registered(bytes_, p)) return;
    bytes_.push_back(p);
    byte_defaults_.push_back(*p);
    byte_ranges_.emplace_back();
}

void cValue_registry::add_int(int32_t* p)
{
    if (!p || registered(ints_, p)) return;
    ints_.push_back(p);
    int_defaults_.push_back(*p);
    int_ranges_.emplace_back();
}

void cValue_registry::add_float(float* p)
{
    if (!p || registered(floats_, p)) return;
    floats_.push_back(p);
    float_defaults_.push_back(*p);
    float_ranges_.emplace_back();
}

void cValue_registry::add_byte(uint8_t* p, uint8_t min, uint8_t max)
{
    if (!p || registered(bytes_, p)) return;
    add_byte(p);
    byte_ranges_.back() = {true, static_cast<double>(min), static_cast<double>(max)};
}

void cValue_registry::add_int(int32_t* p, int32_t min, int32_t max)
{
    if (!p || registered(ints_, p)) return;
    add_int(p);
    int_ranges_.back() = {true, static_cast<double>(min), static_cast<double>(max)};
}

void cValue_registry::add_float(float* p, float min, float max)
{
    if (!p || registered(floats_, p)) return;
    add_float(p);
    float_ranges_.back() = {true, static_cast<double>(min), static_cast<double>(max)};
}

void cValue_registry::add_color(cColor_rgba* p)
{
    if (!p) return;
    add_byte(&p->r);
    add_byte(&p->g);
    add_byte(&p->b);
    add_byte(&p->a);
}

void cValue_registry::add_text(char* p)
{
    if (!p || registered(texts_, static_cast<const char*>(p))) return;
    texts_.push_back(p);
    std::array<char, 256> copy;
    text_copy(copy.data(), p);
    text_defaults_.push_back(copy);
}

void cValue_registry::add_named(const char* name, int32_t value, void* owner)
{
    names.add(name);
    named_values.push_back(value);
    named_owners.push_back(owner);
}

void cValue_registry::build_path(char* out, const char* name) const
{
    if (folder)
        text_join(out, folder, name);
    else
        text_copy(out, name);
}

bool cValue_registry::save_to(const char* name) const
{
    text256 path;
    build_path(path, name);
    cAtomic_file file(path);
    bool good = file.ok();
    char num[64];
    // One line at a time, byte for byte: no character of a text is interpreted.
    auto line = [&](const char* key, const char* value) {
        if (!good) return;
        good = file.write_text(key) && file.write_text(" ") && file.write_text(value) && file.write_text("\n");
    };
    for (const uint8_t* p : bytes_) {
        format_int(num, sizeof num, *p);
        line("U", num);
    }
    for (const float* p : floats_) {
        format_g(num, sizeof num, static_cast<double>(*p));
        line("F", num);
    }
    for (const int32_t* p : ints_) {
        format_int(num, sizeof num, *p);
        line("I", num);
    }
    for (const char* p : texts_) {
        text256 value;
        text_copy(value, p);
        line("T", value);
    }
    size_t named = std::min({static_cast<size_t>(names.count()), named_values.size()});
    for (size_t i = 0; i < named; ++i) {
        if (named_values[i] == 0) continue;
        format_int(num, sizeof num, named_values[i]);
        line(names[static_cast<int>(i)], num);
    }
    if (good) good = file.commit();
    if (!good) {
        file.discard();
        log_error("settings save", path);
    }
    return good;
}

bool cValue_registry::load_from(const char* name) { return read_file(name, cValue_counts{}, true); }

bool cValue_registry::load_from(const char* name, const cValue_counts& from)
{
    return read_file(name, from, false);
}

bool cValue_registry::read_file(const char* name, const cValue_counts& from, bool named_entries)
{
    text256 path;
    build_path(path, name);
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fputs("Can't open file: ", stdout);
        std::fputs(name, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return false;
    }
    // Positions before a start count are counted but not written.
    auto wanted = [](size_t i, size_t count, int start) {
        return i < count && i >= static_cast<size_t>(std::max(start, 0));
    };
    size_t byte_i = 0, float_i = 0, int_i = 0, text_i = 0, named_i = 0;
    size_t named_count = std::min(static_cast<size_t>(names.count()), named_values.size());
    if (!named_entries) named_count = 0;
    std::string line;
    while (read_line(f, line)) {
        size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        while (!word.empty() && (word.back() == '\r' || word.back() == '\b')) word.pop_back();
        const char* rest = blank == std::string::npos ? "" : line.c_str() + blank + 1;
        if (word == "U") {
            if (wanted(byte_i, bytes_.size(), from.bytes)) {
                long long v = 0;
                parse_int_prefix(rest, v);
                const cRange& r = byte_ranges_[byte_i];
                if (r.set) v = clamp_into(v, r);
                // The low 8 bits of the number, as a byte variable stores it.
                *bytes_[byte_i] = static_cast<uint8_t>(clamp_to_int32(v));
            }
            ++byte_i;
        } else if (word == "F") {
            if (wanted(float_i, floats_.size(), from.floats)) {
                const cRange& r = float_ranges_[float_i];
                if (!r.set) {
                    parse_float_prefix(rest, *floats_[float_i]);
                } else {
                    float v = *floats_[float_i];
                    parse_float_prefix(rest, v);
                    if (!std::isnan(v))
                        *floats_[float_i] = static_cast<float>(clamp_into(static_cast<double>(v), r.min, r.max));
                }
            }
            ++float_i;
        } else if (word == "I") {
            if (wanted(int_i, ints_.size(), from.ints)) {
                long long v = 0;
                if (parse_int_prefix(rest, v)) {
                    const cRange& r = int_ranges_[int_i];
                    if (r.set) v = clamp_into(v, r);
                    *ints_[int_i] = clamp_to_int32(v);
                }
            }
            ++int_i;
        } else if (word == "T") {
            if (wanted(text_i, texts_.size(), from.texts)) {
                // The rest of the line after the first blank or tab, cut to 255 characters.
                size_t sep = line.find_first_of(" \t");
                text256 value;
                text_copy(value, sep == std::string::npos ? "" : line.c_str() + sep + 1);
                text_strip_line_end(value);
                text_copy(texts_[text_i], value);
            }
            ++text_i;
        } else if (word.size() > 5) {
            if (named_i < named_count) {
                long long v = 0;
                parse_int_prefix(rest, v);
                for (size_t i = 0; i < named_count; ++i) {
                    if (word == names[static_cast<int>(i)]) {
                        named_values[i] = clamp_to_int32(v);
                        break;
                    }
                }
            }
            ++named_i;
        }
    }
    std::fclose(f);
    return true;
}
