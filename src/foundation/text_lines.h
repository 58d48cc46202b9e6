#pragma once
// Lines and words of the system's text files (scenes, brush libraries and the
// blocks inside them). Text is written and read as whole lines held in
// std::string, never cut to a fixed buffer. A reader splits a line into words
// on runs of blanks and tabs and reads numbers from the words locale-free
// (number_format.h). A number that becomes an integer is read as a double and
// range-checked before the conversion, so no file can make a conversion
// overflow or let a size through that the reader did not allow.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Gives the next whole line (without its "\n") and true, or false at the end
// of the input. A file reader hands its own line stream to block readers
// through one of these.
using cLine_source = std::function<bool(std::string& line)>;
// Receives one whole line, without its line end.
using cLine_sink = std::function<void(std::string_view line)>;

// A sink that appends every line and "\n" to text (which must outlive it).
cLine_sink line_appender(std::string& text);
// A source giving the lines of a list in order (the list must outlive it).
cLine_source line_list_source(const std::vector<std::string>& lines);

// The line without its trailing "\r" characters (a file written with CR LF).
std::string_view strip_carriage_returns(std::string_view line);

// The words of a line: the pieces between runs of blanks and tabs, in order
// (words is cleared first; no word is empty). The views point into line.
void split_words(std::string_view line, std::vector<std::string_view>& words);

// The number at the start of the word as scanf's "%f" reads it (decimal,
// exponent and hexadecimal forms, inf, nan), always with a decimal point;
// false (value untouched) when the word does not begin with a number.
bool word_to_double(std::string_view word, double& value);
// The word's number truncated toward zero, when it is finite and the result
// lies in lo..hi; false (value untouched) otherwise.
bool word_to_integer(std::string_view word, int64_t lo, int64_t hi, int64_t& value);
