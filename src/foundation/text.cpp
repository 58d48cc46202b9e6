/*
 * Builds, cuts, searches and converts texts held in 256-byte arrays. The functions built on
 * bounded_copy and bounded_append get the 255-character limit from them, while the in-place cuts
 * shorten a text or move its tail down. Where a source may overlap the destination, the result is
 * assembled in a local buffer and copied out last. Number joins and appends format into a scratch
 * text first. The take functions split a text, putting the head into dst and leaving the rest in
 * t, and the URL helpers combine these pieces.
 */
#include "foundation/text.h"

#include <cstdlib>
#include <cstring>

#include "foundation/fnv_hash.h"
#include "foundation/name_list.h"
#include "foundation/number_format.h"

namespace {

// Copies at most 255 characters of src into dst and terminates it. Works
// when the two overlap or are the same (then it only cuts at 255).
void bounded_copy(char* dst, const char* src)
{
    size_t n = strnlen(src, k_text256_max);
    std::memmove(dst, src, n);
    dst[n] = 0;
}

// Appends at most as much of s as fits into 255 characters. s may be part of t.
void bounded_append(char* t, const char* s)
{
    // A t that is already full gives room 0, so nothing is added and only the terminator is
    // written again.
    size_t used = strnlen(t, k_text256_max);
    size_t room = static_cast<size_t>(k_text256_max) - used;
    size_t n = strnlen(s, room);
    std::memmove(t + used, s, n);
    t[used + n] = 0;
}

int clamp_count(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }

} // namespace

// ---- copy, compare and measure ----------------------------------------------

char* text_copy(char* dst, const char* src)
{
    bounded_copy(dst, src);
    return dst;
}

void text_set(char* dst, const char* src) { bounded_copy(dst, src); }

char* text_clear(char* dst)
{
    dst[0] = 0;
    return dst;
}

int text_length(const char* t) { return static_cast<int>(std::strlen(t)); }

bool text_equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool text_differs(const char* a, const char* b) { return std::strcmp(a, b) != 0; }

char text_last_char(const char* t)
{
    size_t n = std::strlen(t);
    return n ? t[n - 1] : 0;
}

int text_count_char(const char* t, char c)
{
    int count = 0;
    for (; *t; ++t)
        if (*t == c) ++count;
    return count;
}

// ---- numbers to text --------------------------------------------------------

char* text_from_int(char* dst, int n)
{
    format_int(dst, k_text256_size, n);
    return dst;
}

void text_set_int(char* dst, int n) { text_from_int(dst, n); }

char* text_from_float(char* dst, float x)
{
    format_g(dst, k_text256_size, static_cast<double>(x));
    return dst;
}

void text_set_float(char* dst, float x) { text_from_float(dst, x); }

char* text_join_int(char* dst, const char* first, int n)
{
    text256 num;
    text_from_int(num, n);
    return text_join(dst, first, num);
}

char* text_join_float(char* dst, const char* first, float x)
{
    text256 num;
    text_from_float(num, x);
    return text_join(dst, first, num);
}

void text_add_int(char* t, int n)
{
    text256 num;
    bounded_append(t, text_from_int(num, n));
}

void text_add_uint(char* t, unsigned n)
{
    text256 num;
    format_uint(num, sizeof num, n);
    bounded_append(t, num);
}

void text_add_byte(char* t, uint8_t b) { text_add_int(t, b); }

void text_add_float(char* t, float x)
{
    text256 num;
    bounded_append(t, text_from_float(num, x));
}

void text_add_char(char* t, char c)
{
    char s[2] = {c, 0};
    bounded_append(t, s);
}

char* text_from_int_padded(char* dst, int n, int width)
{
    text256 num;
    text_from_int(num, n);
    int len = text_length(num);
    // Clamping the width first keeps padding plus digits within 255, so the fill cannot overrun
    // out. For n = 42 and width 5, len is 2 and pad is 3, giving "00042".
    int pad = clamp_count(width, 0, k_text256_max) - len;
    if (pad < 0) pad = 0;
    text256 out;
    std::memset(out, '0', static_cast<size_t>(pad));
    out[pad] = 0;
    bounded_append(out, num);
    return text_copy(dst, out);
}

char* text_from_int_padded_to_max(char* dst, int n, int max, bool one_more)
{
    text256 digits;
    text_from_int(digits, max);
    // The minus sign of a negative max is not counted as a digit. With max = 120 the width is 3,
    // so 7 becomes "007", or "0007" with one_more.
    int width = text_length(digits) - (max < 0 ? 1 : 0) + (one_more ? 1 : 0);
    return text_from_int_padded(dst, n, width);
}

char* text_from_uint_grouped(char* dst, unsigned long long value, char separator)
{
    if (value == 0) return text_copy(dst, "0");
    // Digits come out lowest first, so the text is built backwards and reversed at the end. A
    // 64-bit value needs at most 20 digits and 6 separators, which fits.
    char rev[64];
    int n = 0;
    int digits = 0;
    while (value) {
        // Digits are counted apart from n, which includes separators. 1234567 with ',' collects
        // "765,432,1" and ends as "1,234,567".
        if (digits > 0 && digits % 3 == 0) rev[n++] = separator;
        rev[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++digits;
    }
    for (int i = 0; i < n; ++i) dst[i] = rev[n - 1 - i];
    dst[n] = 0;
    return dst;
}

char* text_letter_code(char* dst, uint32_t value)
{
    char out[8];
    int n = 0;
    // Seven letters cover every 32-bit value, since 26^7 is about 8.0e9 and 2^32 about 4.3e9. For
    // 28 the remainder 2 gives 'C' and the quotient 1 gives 'B', so the code is "CB00000"; zero
    // gives seven '0' characters.
    while (value != 0 && n < 7) {
        out[n++] = static_cast<char>('A' + value % 26);
        value /= 26;
    }
    while (n < 7) out[n++] = '0';
    out[7] = 0;
    return text_copy(dst, out);
}

// ---- joining and appending --------------------------------------------------

char* text_join(char* dst, const char* first, const char* second)
{
    // Built in a separate buffer, so dst may be one of the sources.
    text256 out;
    bounded_copy(out, first);
    bounded_append(out, second);
    return text_copy(dst, out);
}

void text_add(char* t, const char* s)
{
    // Pointers into different arrays cannot be compared with < in C++; their
    // addresses can.
    auto ts = reinterpret_cast<std::uintptr_t>(t);
    auto ss = reinterpret_cast<std::uintptr_t>(s);
    // A source that starts inside t's own array is copied first, so the append reads a fixed text:
    // text_add(t, t) turns "ab" into "abab".
    if (ss >= ts && ss < ts + k_text256_size) {
        text256 copy;
        bounded_copy(copy, s);
        bounded_append(t, copy);
    } else {
        bounded_append(t, s);
    }
}

void text_add_query_param(char* t, const char* key, const char* value)
{
    text256 out;
    bounded_copy(out, t);
    if (out[0]) bounded_append(out, "&");
    bounded_append(out, key);
    bounded_append(out, "=");
    bounded_append(out, value);
    text_copy(t, out);
}

// ---- cutting and editing in place -------------------------------------------

void text_cut_end(char* t, int n)
{
    int len = text_length(t);
    if (n >= 0 && len >= n) t[len - n] = 0;
}

void text_drop_last(char* t)
{
    size_t len = std::strlen(t);
    if (len) t[len - 1] = 0;
}

void text_drop_first(char* t)
{
    size_t len = std::strlen(t);
    if (len) std::memmove(t, t + 1, len);
}

void text_truncate(char* t, int n)
{
    if (n < 0) n = 0;
    if (text_length(t) > n) t[n] = 0;
}

void text_pad_right(char* t, int n, char c)
{
    n = clamp_count(n, 0, k_text256_max);
    int len = text_length(t);
    while (len < n) t[len++] = c;
    // This write ends a padded text, whose old terminator the loop overwrote, and also cuts a text
    // longer than n.
    t[n] = 0;
}

void text_erase(char* t, int pos, int n)
{
    int len = text_length(t);
    pos = clamp_count(pos, 0, len);
    n = clamp_count(n, 0, len - pos);
    // The + 1 moves the terminator too. Erasing 2 characters at position 1 of "abcdef" moves 4
    // bytes, "def" and its terminator, leaving "adef".
    std::memmove(t + pos, t + pos + n, static_cast<size_t>(len - pos - n + 1));
}

void text_replace_char(char* t, char a, char b)
{
    for (; *t; ++t)
        if (*t == a) *t = b;
}

void text_replace_from_pattern(char* t, const char* pattern, const char* replacement)
{
    const char* at = std::strstr(t, pattern);
    if (!at) return;
    text256 out;
    size_t keep = static_cast<size_t>(at - t);
    if (keep > static_cast<size_t>(k_text256_max)) keep = k_text256_max;
    std::memcpy(out, t, keep);
    out[keep] = 0;
    bounded_append(out, replacement);
    text_copy(t, out);
}

void text_replace_all(char* t, const char* find, const char* replacement)
{
    size_t find_len = std::strlen(find);
    // strstr finds an empty text at once without moving on, so the loop below would never end.
    if (find_len == 0) return;
    text256 out;
    out[0] = 0;
    text256 rest;
    bounded_copy(rest, t);
    const char* p = rest;
    // The search runs over the copy, not the output, so replacing "a" with "aa" ends. Matches do
    // not overlap: replacing "aa" with "b" in "aaa" gives "ba".
    while (const char* at = std::strstr(p, find)) {
        char fragment[k_text256_size];
        size_t n = static_cast<size_t>(at - p);
        std::memcpy(fragment, p, n);
        fragment[n] = 0;
        bounded_append(out, fragment);
        bounded_append(out, replacement);
        p = at + find_len;
    }
    bounded_append(out, p);
    text_copy(t, out);
}

void text_strip_line_end(char* t)
{
    size_t len = std::strlen(t);
    while (len > 0 && (t[len - 1] == '\n' || t[len - 1] == '\r' || t[len - 1] == 8)) t[--len] = 0;
}

void text_after_blank(char* t)
{
    for (size_t i = 0; t[i]; ++i) {
        if (t[i] == ' ' || t[i] == '\t') {
            std::memmove(t, t + i + 1, std::strlen(t + i + 1) + 1);
            return;
        }
    }
}

char* text_to_lower(char* dst, const char* src)
{
    text256 out;
    bounded_copy(out, src);
    for (char* p = out; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return text_copy(dst, out);
}

void text_take_first(char* t, char* dst, int n)
{
    int len = text_length(t);
    // The head must fit dst as well, so at most 255 characters are taken even from a longer t.
    n = clamp_count(n, 0, len < k_text256_max ? len : k_text256_max);
    text256 head;
    std::memcpy(head, t, static_cast<size_t>(n));
    head[n] = 0;
    std::memmove(t, t + n, static_cast<size_t>(len - n + 1));
    // dst is written after t has been shifted, so if both are the same array it ends up holding
    // the head.
    text_copy(dst, head);
}

void text_take_word(char* t, char* dst)
{
    const char* blank = std::strchr(t, ' ');
    // A text with no blank, or with a blank at its start, is taken whole and t becomes empty.
    // Otherwise the blank is dropped from the rest: "move left" gives "move" and leaves "left".
    if (blank && blank > t) {
        int pos = static_cast<int>(blank - t);
        text_take_first(t, dst, pos);
        text_drop_first(t);
    } else {
        text256 all;
        bounded_copy(all, t);
        t[0] = 0;
        text_copy(dst, all);
    }
}

void text_take_until(char* t, char* dst, char c, bool drop_c)
{
    // strchr would find the terminator for c = 0, so that case is treated as not found.
    const char* at = c ? std::strchr(t, c) : nullptr;
    if (at && at > t) {
        text_take_first(t, dst, static_cast<int>(at - t));
        if (drop_c) text_drop_first(t);
    } else {
        // When c is missing or comes first, t stays as it is and a separate dst is emptied.
        if (dst != t) dst[0] = 0;
    }
}

void text_take_line(char* t, char* dst, int width)
{
    int len = text_length(t);
    if (len <= width) {
        text256 all;
        bounded_copy(all, t);
        t[0] = 0;
        text_copy(dst, all);
        return;
    }
    // The search starts at index width, because a blank there still leaves a line of exactly width
    // characters. For "one two six" and width 7, t[7] is a blank, so the line is "one two" and
    // "six" remains.
    for (int p = width; p > 0; --p) {
        if (t[p] == ' ') {
            text_take_first(t, dst, p);
            text_drop_first(t);
            return;
        }
    }
    // With no blank at 1..width the text is not split: t keeps its content.
    if (dst != t) dst[0] = 0;
}

char* text_bump_number(char* dst, const char* src, int step, const char* suffix)
{
    text256 base;
    bounded_copy(base, src);
    int len = text_length(base);
    // end walks back over the trailing digits to the start of the number. "cube9" with step 1
    // gives "cube10"; the number is formatted afresh, so leading zeros are lost and "cube007"
    // gives "cube8".
    int end = len;
    while (end > 0 && base[end - 1] >= '0' && base[end - 1] <= '9') --end;
    text256 tail;
    if (end < len) {
        long long number = 0;
        parse_int_prefix(base + end, number);
        // A digit run too long for an int would overflow the sum: it is held
        // at the int maximum first, so the addition stays in range.
        if (number > 2147483647LL) number = 2147483647LL;
        long long next = number + step;
        if (next > 2147483647LL) next = 2147483647LL;
        if (next < -2147483647LL - 1) next = -2147483647LL - 1;
        text_from_int(tail, static_cast<int>(next));
        base[end] = 0;
    } else {
        bounded_copy(tail, suffix);
    }
    return text_join(dst, base, tail);
}

// Each character gets the case change first, then the separator rules, where underscore takes
// precedence over dash. With only letters, capitalise and underscore set, "my-Big box" gives
// "My_big_box" in dst and leaves "My-big box" in src.
void text_normalize_name(char* src, char* dst, bool letters, bool underscore, bool dash, bool space,
                         bool capitalise)
{
    text256 out;
    int n = 0;
    for (int i = 0; src[i] && n < k_text256_max; ++i) {
        char c = src[i];
        if (letters && capitalise) {
            if (i == 0) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            } else if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            src[i] = c;
        }
        if (underscore) {
            if (c == ' ' && !space) c = '_';
            if (!dash && c == '-') c = '_';
        } else if (dash) {
            if (c == ' ' && !space) c = '-';
            if (c == '_') c = '-';
        }
        out[n++] = c;
    }
    out[n] = 0;
    text_copy(dst, out);
}

// ---- search and hash --------------------------------------------------------

bool text_starts_with(const char* t, const char* prefix)
{
    return std::strncmp(t, prefix, std::strlen(prefix)) == 0;
}

bool text_contains(const char* t, const char* part) { return std::strstr(t, part) != nullptr; }

bool text_contains_any(const char* t, const cName_list& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (text_contains(t, list[i])) return true;
    return false;
}

bool text_is_email(const char* t) { return std::strchr(t, '@') && std::strchr(t, '.'); }

uint32_t text_hash(const char* t) { return fnv1a(t, std::strlen(t)); }

// ---- text to number ---------------------------------------------------------

float text_to_float(const char* t)
{
    double v = 0;
    if (!parse_double_prefix(t, v)) return 0.0f;
    return static_cast<float>(v);
}

float text_to_int_as_float(const char* t)
{
    long long v = 0;
    if (!parse_int_prefix(t, v)) return 0.0f;
    // atoi's result for a number outside the int range is undefined; it is
    // held at the nearest int limit here.
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    // A float holds 24 significant bits, so larger integers may be rounded: 16777217 comes back as
    // 16777216.
    return static_cast<float>(static_cast<int>(v));
}

// ---- addresses --------------------------------------------------------------

char* url_http_to_ftp(char* dst, const char* src)
{
    if (std::strlen(src) > 4 && text_starts_with(src, "http")) return text_join(dst, "ftp", src + 4);
    return text_copy(dst, src);
}

char* url_ftp_to_http(char* dst, const char* src)
{
    if (std::strlen(src) > 3 && text_starts_with(src, "ftp")) return text_join(dst, "http", src + 3);
    return text_copy(dst, src);
}

namespace {

// Position of the last slash of the run that ends the root; 0 when there is none.
int url_root_end(const char* s)
{
    int len = text_length(s);
    for (int j = 1; j < len; ++j) {
        if (s[j] == '/' && s[j - 1] != ':' && s[j - 1] != '/') {
            int k = j;
            while (k + 1 < len && s[k + 1] == '/') ++k;
            return k;
        }
    }
    return 0;
}

} // namespace

char* url_root(char* dst, const char* src)
{
    text256 out;
    bounded_copy(out, src);
    int end = url_root_end(out);
    if (out[0]) out[end + 1] = 0;
    return text_copy(dst, out);
}

char* url_folder_path(char* dst, const char* src)
{
    text256 folder;
    bounded_copy(folder, src);
    // The folder part: up to and including the last separator before the final character.
    int len = text_length(folder);
    int cut = -1;
    for (int i = len - 2; i >= 0; --i) {
        if (folder[i] == '/' || folder[i] == '\\') {
            cut = i;
            break;
        }
    }
    folder[cut + 1] = 0;
    text256 root;
    url_root(root, src);
    // Both are prefixes of src, so the shorter is a prefix of the longer: a
    // folder that does not reach past the root leaves nothing.
    int root_len = text_length(root);
    int folder_len = text_length(folder);
    if (folder_len <= root_len) return text_clear(dst);
    return text_copy(dst, folder + root_len);
}
