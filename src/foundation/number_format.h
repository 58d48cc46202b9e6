#pragma once
// Locale-independent number <-> text conversions with the exact forms of the
// C formatted-output conversions "%d", "%u" and "%g" (six significant digits).
// Used by the text helpers, the log and the values files, so numbers are
// always written with a decimal point whatever locale the process is in.
#include <cstddef>
#include <cstdint>

// Each writes the number and a terminating zero into buf (capacity cap > 0,
// truncated to cap - 1 characters) and returns the number of characters written.
size_t format_int(char* buf, size_t cap, long long n);       // "%d" / "%lld"
size_t format_uint(char* buf, size_t cap, unsigned long long n); // "%u"
size_t format_g(char* buf, size_t cap, double x);            // "%g"

// v raised to the next hundredth, as value texts show it (0.333 -> 0.34).
// A value that already is a hundredth up to its float rounding stays: 0.3f
// lies a little above 0.3 and shows "0.3", not "0.31". The result read back
// from its text raises to itself again.
float round_up_to_hundredth(float v);

// Parses a decimal integer at the start of s as strtol would (leading blanks,
// optional sign); the value is clamped to the long long range. Returns false
// (value untouched) when no digit follows.
bool parse_int_prefix(const char* s, long long& value);

// Parses a floating-point number at the start of s as "%f" of scanf would
// (leading blanks, optional sign, decimal, exponent or hexadecimal form,
// inf, nan), always with a decimal point.
// Returns false (value untouched) when no number follows.
bool parse_float_prefix(const char* s, float& value);
bool parse_double_prefix(const char* s, double& value);
