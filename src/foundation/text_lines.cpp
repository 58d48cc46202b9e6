#include "foundation/text_lines.h"

#include <cmath>
#include <cstring>

#include "foundation/number_format.h"

cLine_sink line_appender(std::string& text)
{
    return [&text](std::string_view line) {
        text.append(line);
        text.push_back('\n');
    };
}

cLine_source line_list_source(const std::vector<std::string>& lines)
{
    return [&lines, next = size_t{0}](std::string& line) mutable {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    };
}

std::string_view strip_carriage_returns(std::string_view line)
{
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

void split_words(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        const char* const start = p;
        while (p < end && *p != ' ' && *p != '\t') ++p;
        if (p > start) words.emplace_back(start, static_cast<size_t>(p - start));
    }
}

bool word_to_double(std::string_view word, double& value)
{
    // The parser wants a terminated text; a word is not one. Number words are
    // short, so they are copied to the stack, longer ones to the heap.
    // An empty word (its data may be null) is no number.
    if (word.empty()) return false;
    char small[64];
    if (word.size() < sizeof small) {
        // An empty word may have no characters at all (a null data pointer),
        // which memcpy must not be given.
        if (!word.empty()) std::memcpy(small, word.data(), word.size());
        small[word.size()] = 0;
        return parse_double_prefix(small, value);
    }
    return parse_double_prefix(std::string(word).c_str(), value);
}

bool word_to_integer(std::string_view word, int64_t lo, int64_t hi, int64_t& value)
{
    double d = 0.0;
    if (!word_to_double(word, d) || !std::isfinite(d)) return false;
    d = std::trunc(d);
    // Inside [-2^63, 2^63) the conversion is defined; the bounds are then
    // compared exactly as integers.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    const int64_t n = static_cast<int64_t>(d);
    if (n < lo || n > hi) return false;
    value = n;
    return true;
}
