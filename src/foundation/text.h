#pragma once
// text256: the text convention of the whole system, a zero-terminated 8-bit
// text in a fixed array of 256 characters (at most 255 characters and the
// terminator), and the free functions that copy, join, format, cut, search
// and hash such texts, plus small address (URL) helpers.
//
// Every function that writes a text assumes a destination of 256 characters
// and is bounded: copies, joins, appends and number conversions truncate at
// 255 characters and always terminate. Sources may be longer (any
// zero-terminated text); a destination that is also a source is handled by
// working on a copy. Numbers use the "%d", "%u" and "%g" forms with a
// decimal point whatever the locale. Lengths and positions count bytes.
#include <cstddef>
#include <cstdint>

typedef char text256[256];
constexpr int k_text256_size = 256;
constexpr int k_text256_max = 255; // characters before the terminator

class cName_list;

// Copy, compare and measure.
char* text_copy(char* dst, const char* src);
void text_set(char* dst, const char* src);
char* text_clear(char* dst);
int text_length(const char* t);
bool text_equal(const char* a, const char* b);
bool text_differs(const char* a, const char* b);
char text_last_char(const char* t);          // 0 for the empty text
int text_count_char(const char* t, char c);

// Numbers to text.
char* text_from_int(char* dst, int n);
void text_set_int(char* dst, int n);
char* text_from_float(char* dst, float x);
void text_set_float(char* dst, float x);
char* text_join_int(char* dst, const char* first, int n);
char* text_join_float(char* dst, const char* first, float x);
void text_add_int(char* t, int n);
void text_add_uint(char* t, unsigned n);
void text_add_byte(char* t, uint8_t b);
void text_add_float(char* t, float x);
void text_add_char(char* t, char c);
// Decimal n with '0' characters in front up to width characters (longer numbers unpadded).
char* text_from_int_padded(char* dst, int n, int width);
// As text_from_int_padded with width = digits of max, plus one when one_more.
char* text_from_int_padded_to_max(char* dst, int n, int max, bool one_more);
// Decimal digits with the separator between groups of three from the right ("0" for zero).
char* text_from_uint_grouped(char* dst, unsigned long long value, char separator);
// Seven-character base-26 letter code, least significant letter first, '0'-padded.
char* text_letter_code(char* dst, uint32_t value);

// Joining and appending.
char* text_join(char* dst, const char* first, const char* second);
void text_add(char* t, const char* s);
// Appends "&" when t is not empty, then key, "=" and value (no encoding).
void text_add_query_param(char* t, const char* key, const char* value);

// Cutting and editing in place. Positions and counts are clamped to the text.
void text_cut_end(char* t, int n);            // removes the last n characters when t has at least n
void text_drop_last(char* t);
void text_drop_first(char* t);
void text_truncate(char* t, int n);
void text_pad_right(char* t, int n, char c);  // appends c up to n characters, then cuts to n
void text_erase(char* t, int pos, int n);
void text_replace_char(char* t, char a, char b);
// When pattern occurs, its first occurrence and everything after it become replacement.
void text_replace_from_pattern(char* t, const char* pattern, const char* replacement);
// Replaces every occurrence of find, scanning on after each inserted replacement.
void text_replace_all(char* t, const char* find, const char* replacement);
void text_strip_line_end(char* t);            // trailing '\n', '\r' and backspace characters
void text_after_blank(char* t);               // the part after the first blank or tab
char* text_to_lower(char* dst, const char* src);
void text_take_first(char* t, char* dst, int n);
void text_take_word(char* t, char* dst);
void text_take_until(char* t, char* dst, char c, bool drop_c);
void text_take_line(char* t, char* dst, int width);   // word wrap
// The next numbered name: trailing digits + step, or suffix when there are none.
char* text_bump_number(char* dst, const char* src, int step, const char* suffix);
// Name clean-up with separator rules; with letters and capitalise the case
// change is also written back into src.
void text_normalize_name(char* src, char* dst, bool letters, bool underscore, bool dash, bool space,
                         bool capitalise);

// Search and hash.
bool text_starts_with(const char* t, const char* prefix);
bool text_contains(const char* t, const char* part);
bool text_contains_any(const char* t, const cName_list& list);
bool text_is_email(const char* t);
uint32_t text_hash(const char* t);            // 32-bit FNV-1a; "" gives 2166136261

// Text to number (as atof and atoi), returned as floats.
float text_to_float(const char* t);
float text_to_int_as_float(const char* t);

// Addresses: scheme, "://", host, path.
char* url_http_to_ftp(char* dst, const char* src);
char* url_ftp_to_http(char* dst, const char* src);
char* url_root(char* dst, const char* src);
char* url_folder_path(char* dst, const char* src);
