#include "foundation/number_format.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>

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

// The "C" locale, so numbers always use a decimal point whatever the
// process locale is; strtod_l / strtof_l then read exactly what atof and
// scanf's "%f" read (decimal, exponent, hexadecimal, inf, nan).
locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

namespace {

template <typename T>
bool parse_real(const char* s, T& value, T (*convert)(const char*, char**, locale_t))
{
    char* end = nullptr;
    T v = convert(s, &end, c_locale());
    if (end == s) return false;
    value = v;
    return true;
}

} // namespace

bool parse_double_prefix(const char* s, double& value) { return parse_real(s, value, strtod_l); }

bool parse_float_prefix(const char* s, float& value) { return parse_real(s, value, strtof_l); }

float round_up_to_hundredth(float v)
{
    if (!std::isfinite(v)) return v;
    // In hundredths; a float carries about 2^-24 relative error, so anything
    // within a few of its rounding steps above a whole hundredth is that one.
    const double h = static_cast<double>(v) * 100.0;
    const double tolerance = 1e-4 + std::fabs(h) * 4e-7;
    // + 0 turns the -0 of values just below zero into 0, which "%g" writes
    // without a sign.
    return static_cast<float>(std::ceil(h - tolerance) / 100.0) + 0.0f;
}
