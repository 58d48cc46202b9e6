#include "foundation/number_format.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

size_t copy_out(char* buf, size_t cap, const char* first, const char* last)
{
    if (cap == 0) return 0;
    size_t n = static_cast<size_t>(last - first);
    if (n > cap - 1) n = cap - 1;
    std::memcpy(buf, first, n);
    buf[n] = 0;
    return n;
}

const char* skip_blanks(const char* s)
{
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f') ++s;
    return s;
}

} // namespace

size_t format_int(char* buf, size_t cap, long long n)
{
    char tmp[32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
    return copy_out(buf, cap, tmp, r.ptr);
}

size_t format_uint(char* buf, size_t cap, unsigned long long n)
{
    char tmp[32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
    return copy_out(buf, cap, tmp, r.ptr);
}

size_t format_g(char* buf, size_t cap, double x)
{
    // printf prints "inf"/"-inf"/"nan"/"-nan"; to_chars prints the same words
    // but never a sign on a nan, so nans are spelt out here.
    if (std::isnan(x)) {
        const char* t = std::signbit(x) ? "-nan" : "nan";
        return copy_out(buf, cap, t, t + std::strlen(t));
    }
    char tmp[64];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, x, std::chars_format::general, 6);
    return copy_out(buf, cap, tmp, r.ptr);
}

bool parse_int_prefix(const char* s, long long& value)
{
    s = skip_blanks(s);
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
    // Accumulate as a negative number so LLONG_MIN is representable.
    long long v = 0;
    bool overflow = false;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        int d = *s - '0';
        if (v < (LLONG_MIN + d) / 10) overflow = true;
        if (!overflow) v = v * 10 - d;
    }
    if (overflow)
        value = negative ? LLONG_MIN : LLONG_MAX;
    else if (negative)
        value = v;
    else
        value = v == LLONG_MIN ? LLONG_MAX : -v;
    return true;
}

namespace {

// Reads a number the way strtod/strtof do, but independent of the locale.
template <typename T>
bool parse_real_prefix(const char* s, T& value)
{
    s = skip_blanks(s);
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (*s == '+' || *s == '-') return false; // from_chars would take a second sign
    T v = 0;
    const char* end = s + std::strlen(s);
    auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity and underflow zero, as strtod does.
        const char* e = s;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        bool tiny = e + 1 < r.ptr && e[1] == '-';
        v = tiny ? T(0) : std::numeric_limits<T>::infinity();
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

bool parse_double_prefix(const char* s, double& value) { return parse_real_prefix(s, value); }

bool parse_float_prefix(const char* s, float& value) { return parse_real_prefix(s, value); }
