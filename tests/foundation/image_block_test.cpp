/*
 * Checks the text form of an RGBA image, written as a begin line with the size, channel lines of
 * up to eight values and an end line. Images go out through write_block into a string and come
 * back through read_image_block, which pulls lines from a source one at a time. The writing tests
 * pin the text byte for byte, the reading tests feed typed, damaged or oversized blocks, and the
 * round trip joins both directions. The last group checks the word splitting and number parsing of
 * text_lines by itself, including that a refused number leaves the caller's variable alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/image_block.h"
#include "foundation/image_rgba.h"
#include "foundation/text_lines.h"

namespace {

using cRows = std::vector<std::vector<uint32_t>>;

// Red is the lowest byte and alpha the highest: rgba(1, 2, 3, 4) is 0x04030201. Nothing is masked,
// so a value above 255 would spill into the next channel.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
uint32_t grey(uint32_t v) { return rgba(v, v, v, 255); }

// 16 x 16 opaque greys, pixel (i, j) of grey 16 i + j.
cImage_rgba grey_ramp()
{
    // The 256 pixels take each value from 0 to 255 exactly once, so a pixel written out of order
    // shows in the text.
    cImage_rgba image(16);
    for (uint32_t i = 0; i < 16; ++i)
        for (uint32_t j = 0; j < 16; ++j) image.rows[i][j] = grey(16 * i + j);
    return image;
}

std::string block_text(const cImage_rgba& image)
{
    std::string text;
    image.write_block(line_appender(text));
    return text;
}

// The lines of a text, each without its "\n".
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Keeps a last line that has no "\n". A text that ends in "\n" gives no extra empty line,
    // because start then equals the size.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

cImage_block_result read_lines(cImage_rgba& image, const std::vector<std::string>& lines)
{
    return read_image_block(image, line_list_source(lines));
}

std::string repeated(const std::string& line, int n)
{
    std::string out;
    for (int k = 0; k < n; ++k) out += line;
    return out;
}

// 32 lines of 8 values make the 256 pixels of the ramp. Each value is followed by a blank, the
// last one on a line too, and the comparisons need that blank.
const std::string k_ramp_red_lines =
    "#img_r 0 1 2 3 4 5 6 7 \n"
    "#img_r 8 9 10 11 12 13 14 15 \n"
    "#img_r 16 17 18 19 20 21 22 23 \n"
    "#img_r 24 25 26 27 28 29 30 31 \n"
    "#img_r 32 33 34 35 36 37 38 39 \n"
    "#img_r 40 41 42 43 44 45 46 47 \n"
    "#img_r 48 49 50 51 52 53 54 55 \n"
    "#img_r 56 57 58 59 60 61 62 63 \n"
    "#img_r 64 65 66 67 68 69 70 71 \n"
    "#img_r 72 73 74 75 76 77 78 79 \n"
    "#img_r 80 81 82 83 84 85 86 87 \n"
    "#img_r 88 89 90 91 92 93 94 95 \n"
    "#img_r 96 97 98 99 100 101 102 103 \n"
    "#img_r 104 105 106 107 108 109 110 111 \n"
    "#img_r 112 113 114 115 116 117 118 119 \n"
    "#img_r 120 121 122 123 124 125 126 127 \n"
    "#img_r 128 129 130 131 132 133 134 135 \n"
    "#img_r 136 137 138 139 140 141 142 143 \n"
    "#img_r 144 145 146 147 148 149 150 151 \n"
    "#img_r 152 153 154 155 156 157 158 159 \n"
    "#img_r 160 161 162 163 164 165 166 167 \n"
    "#img_r 168 169 170 171 172 173 174 175 \n"
    "#img_r 176 177 178 179 180 181 182 183 \n"
    "#img_r 184 185 186 187 188 189 190 191 \n"
    "#img_r 192 193 194 195 196 197 198 199 \n"
    "#img_r 200 201 202 203 204 205 206 207 \n"
    "#img_r 208 209 210 211 212 213 214 215 \n"
    "#img_r 216 217 218 219 220 221 222 223 \n"
    "#img_r 224 225 226 227 228 229 230 231 \n"
    "#img_r 232 233 234 235 236 237 238 239 \n"
    "#img_r 240 241 242 243 244 245 246 247 \n"
    "#img_r 248 249 250 251 252 253 254 255 \n"
    ;

} // namespace

// ---- writing ----------------------------------------------------------------

TEST(image_block, grey_opaque_image_writes_red_lines_only)
{
    // Green and blue equal red and every alpha is 255, so the red lines alone describe the
    // picture.
    EXPECT_EQ(block_text(grey_ramp()), "#img_begin 16 16\n" + k_ramp_red_lines + "#img_end\n");
}

TEST(image_block, one_transparent_pixel_adds_the_alpha_lines)
{
    cImage_rgba image = grey_ramp();
    image.rows[5][3] = rgba(83, 83, 83, 0);  // pixel 83 in row order: line 10, fourth value
    const std::string opaque = "#img_a 255 255 255 255 255 255 255 255 \n";
    // 10 + 1 + 21 = 32 lines: a single pixel that is not opaque brings in the alpha of all 256.
    // The colours are still grey, so green and blue stay out.
    EXPECT_EQ(block_text(image), "#img_begin 16 16\n" + k_ramp_red_lines + repeated(opaque, 10) +
                                     "#img_a 255 255 255 0 255 255 255 255 \n" + repeated(opaque, 21) +
                                     "#img_end\n");
}

TEST(image_block, nine_pixels_write_lines_of_eight_and_one_value)
{
    cImage_rgba grey_square(3);
    // The values run on across row ends: rows of three pixels still fill a line of eight before
    // the next one starts.
    for (uint32_t q = 0; q < 9; ++q) grey_square.rows[q / 3][q % 3] = grey(q + 1);
    EXPECT_EQ(block_text(grey_square), "#img_begin 3 3\n"
                                       "#img_r 1 2 3 4 5 6 7 8 \n"
                                       "#img_r 9 \n"
                                       "#img_end\n");

    // Colour and translucency bring in the other channels, each in the same shape.
    cImage_rgba colour(3);
    // The offsets keep the four channels apart, so a swapped channel would show.
    for (uint32_t q = 0; q < 9; ++q) colour.rows[q / 3][q % 3] = rgba(q, 10 + q, 20 + q, 255 - q);
    EXPECT_EQ(block_text(colour), "#img_begin 3 3\n"
                                  "#img_r 0 1 2 3 4 5 6 7 \n"
                                  "#img_r 8 \n"
                                  "#img_g 10 11 12 13 14 15 16 17 \n"
                                  "#img_g 18 \n"
                                  "#img_b 20 21 22 23 24 25 26 27 \n"
                                  "#img_b 28 \n"
                                  "#img_a 255 254 253 252 251 250 249 248 \n"
                                  "#img_a 247 \n"
                                  "#img_end\n");
}

TEST(image_block, rows_are_written_in_order_and_counted_rows_first)
{
    cImage_rgba image;
    image.rows = {{grey(0), grey(1), grey(2)}, {grey(10), grey(11), grey(12)}};
    // Assigning rows directly does not touch row_count and row_length; the begin line needs them
    // brought up to date first.
    image.refresh_counts();
    EXPECT_EQ(block_text(image), "#img_begin 2 3\n#img_r 0 1 2 10 11 12 \n#img_end\n");
    // One channel alone, from a pixel whose bytes all differ.
    image.rows = {{rgba(1, 2, 3, 4)}};
    std::string blue;
    // Channels count from 0 in byte order, so channel 2 is blue, here 3.
    image.write_channel(2, line_appender(blue));
    EXPECT_EQ(blue, "#img_b 3 \n");
    std::string none;
    // Alpha is channel 3; a channel past it writes nothing at all, not even an empty line.
    image.write_channel(4, line_appender(none));
    EXPECT_EQ(none, "");
    // An image without pixels still writes a complete block, with a size of 0 by 0.
    EXPECT_EQ(block_text(cImage_rgba()), "#img_begin 0 0\n#img_end\n");
}

// ---- reading ----------------------------------------------------------------

TEST(image_block, typed_blocks_read_in_row_order)
{
    cImage_rgba image;
    cImage_block_result r = read_lines(image, {"#img_begin 2 3", "#img_r 0 1 2 10 11 12", "#img_end"});
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.size_refused);
    EXPECT_EQ(r.bad_values, 0);
    EXPECT_EQ(image.row_count, 2);
    EXPECT_EQ(image.row_length, 3);
    // With red lines alone the pixels come out grey and opaque: the red value stands for green and
    // blue too, and alpha is 255.
    EXPECT_EQ(image.rows, (cRows{{grey(0), grey(1), grey(2)}, {grey(10), grey(11), grey(12)}}));

    cImage_rgba colour;
    // Green, blue and alpha lines replace what the red lines stood in for. Each channel begins
    // again at the first pixel.
    read_lines(colour, {"#img_begin 3 3", "#img_r 0 1 2 3 4 5 6 7 ", "#img_r 8 ", "#img_g 10 11 12 13 14 15 16 17 ",
                        "#img_g 18 ", "#img_b 20 21 22 23 24 25 26 27 ", "#img_b 28 ",
                        "#img_a 255 254 253 252 251 250 249 248 ", "#img_a 247 ", "#img_end"});
    EXPECT_EQ(colour.rows, (cRows{{rgba(0, 10, 20, 255), rgba(1, 11, 21, 254), rgba(2, 12, 22, 253)},
                                  {rgba(3, 13, 23, 252), rgba(4, 14, 24, 251), rgba(5, 15, 25, 250)},
                                  {rgba(6, 16, 26, 249), rgba(7, 17, 27, 248), rgba(8, 18, 28, 247)}}));
}

TEST(image_block, short_lines_repeat_earlier_values_and_channels_start_over)
{
    // The second red line gives one value; its other places hold 2..8 from
    // the first line but lie outside the nine pixels. The alpha line then
    // starts at pixel 0 again and repeats 2..8 from place 1 on.
    cImage_rgba image;
    read_lines(image, {"#img_begin 3 3", "#img_r 1 2 3 4 5 6 7 8", "#img_r 9", "#img_a 50", "#img_end"});
    // When the alpha line is applied the eight places hold 50 2 3 4 5 6 7 8. It covers pixels 0 to
    // 7, so the ninth keeps the 255 that came with its red line.
    EXPECT_EQ(image.rows, (cRows{{rgba(1, 1, 1, 50), rgba(2, 2, 2, 2), rgba(3, 3, 3, 3)},
                                 {rgba(4, 4, 4, 4), rgba(5, 5, 5, 5), rgba(6, 6, 6, 6)},
                                 {rgba(7, 7, 7, 7), rgba(8, 8, 8, 8), grey(9)}}));

    // Lines beyond the pixel count wrap to the first pixel.
    cImage_rgba two;
    // The first line fills both pixels, so the second starts over and its 3 and 4 win. The places
    // past the second pixel are dropped and do not wrap themselves, or their zeros would overwrite
    // the pixels.
    read_lines(two, {"#img_begin 1 2", "#img_r 1 2", "#img_r 3 4", "#img_end"});
    EXPECT_EQ(two.rows, (cRows{{grey(3), grey(4)}}));
}

TEST(image_block, values_are_cut_to_their_lowest_byte)
{
    cImage_rgba image;
    read_lines(image, {"#img_begin 1 6", "#img_r 256 -1 511 300 2147483647 -2147483648", "#img_end"});
    // The cut keeps the value modulo 256: 300 - 256 = 44, -1 becomes 255, and the smallest 32-bit
    // integer ends in a zero byte.
    EXPECT_EQ(image.rows, (cRows{{grey(0), grey(255), grey(255), grey(44), grey(255), grey(0)}}));
}

TEST(image_block, missing_channels_keep_what_the_resample_left)
{
    // The size line resamples the old picture; the alpha line then sets byte 3 only.
    cImage_rgba image(1);
    image.rows[0][0] = rgba(0x11, 0x22, 0x33, 0);
    read_lines(image, {"#img_begin 2 2", "#img_a 7 8 9 10", "#img_end"});
    EXPECT_EQ(image.rows, (cRows{{rgba(0x11, 0x22, 0x33, 7), rgba(0x11, 0x22, 0x33, 8)},
                                 {rgba(0x11, 0x22, 0x33, 9), rgba(0x11, 0x22, 0x33, 10)}}));

    cImage_rgba fresh;
    read_lines(fresh, {"#img_begin 2 1", "#img_end"});
    // An image without pixels has nothing to resample, so the new pixels are 0 in all four bytes,
    // alpha included.
    EXPECT_EQ(fresh.rows, (cRows{{0u}, {0u}}));

    cImage_rgba emptied(4);
    // Zero rows is an accepted size: the old picture goes, and the red values have no pixel to
    // land in.
    EXPECT_TRUE(read_lines(emptied, {"#img_begin 0 5", "#img_r 1 2 3", "#img_end"}).complete);
    EXPECT_TRUE(emptied.rows.empty());
    EXPECT_EQ(emptied.row_count, 0);
}

TEST(image_block, carriage_returns_tabs_and_runs_of_blanks_are_accepted)
{
    cImage_rgba image;
    cImage_block_result r = read_lines(image, {"#img_begin\t1  2\r", "  #img_r\t5 \t 6\r", "", "#img_end\r"});
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(image.rows, (cRows{{grey(5), grey(6)}}));
}

TEST(image_block, reading_stops_after_the_end_line)
{
    const std::vector<std::string> lines = {"#img_begin 1 1", "#img_r 3", "#img_end", "#subbr_vals_f 1 0.5"};
    size_t taken = 0;
    cImage_rgba image;
    // The source contract: fill the line and return true, or return false once nothing is left.
    // Counting the lines handed out shows how far the reader went.
    cImage_block_result r = read_image_block(image, [&](std::string& line) {
        if (taken >= lines.size()) return false;
        line = lines[taken++];
        return true;
    });
    EXPECT_TRUE(r.complete);
    // The line after the end line is not taken, so whoever reads on from the same source still
    // gets it.
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(image.rows, (cRows{{grey(3)}}));
}

TEST(image_block, sizes_outside_0_to_4096_allocate_nothing)
{
    const cRows before{{grey(1), grey(2)}, {grey(3), grey(4)}};
    // Covers numbers outside the range on either side, a missing second number, no number at all,
    // and words that are not finite numbers.
    for (const char* size_line : {"#img_begin 5000 5000", "#img_begin -1 3", "#img_begin 3 -1", "#img_begin 4097 1",
                                  "#img_begin 1 4097", "#img_begin 16", "#img_begin", "#img_begin nan 3",
                                  "#img_begin 3 inf", "#img_begin 1e30 2", "#img_begin x 2"}) {
        cImage_rgba image(2);
        image.rows = before;
        // The channel lines of a refused block are still read up to its end line, which keeps the
        // source in step, but their values must not reach the old pixels.
        cImage_block_result r = read_lines(image, {size_line, "#img_r 9 9 9 9", "#img_a 0 0 0 0", "#img_end"});
        EXPECT_TRUE(r.size_refused) << size_line;
        EXPECT_TRUE(r.complete) << size_line;
        EXPECT_EQ(image.rows, before) << size_line;
        EXPECT_EQ(image.row_count, 2) << size_line;
        EXPECT_EQ(image.row_length, 2) << size_line;
    }

    // Both ends of the range are sizes.
    cImage_rgba tall;
    cImage_block_result r = read_lines(tall, {"#img_begin 4096 1", "#img_r 7", "#img_end"});
    EXPECT_FALSE(r.size_refused);
    EXPECT_EQ(tall.row_count, 4096);
    EXPECT_EQ(tall.row_length, 1);
    EXPECT_EQ(tall.rows[0][0], grey(7));
    // The single red line covers pixels 0 to 7 only, so the last row keeps the 0 of a new pixel.
    EXPECT_EQ(tall.rows[4095][0], 0u);
    cImage_rgba wide;
    read_lines(wide, {"#img_begin 1 4096", "#img_end"});
    EXPECT_EQ(wide.row_length, 4096);
}

TEST(image_block, a_size_beyond_the_pixels_left_allocates_nothing)
{
    const cRows before{{grey(1), grey(2)}, {grey(3), grey(4)}};
    cImage_rgba image(2);
    image.rows = before;
    // 3 x 4 = 12 pixels, one more than the 11 left.
    cImage_block_result r = read_image_block(image, line_list_source({"#img_begin 3 4", "#img_r 9", "#img_end"}), 11);
    EXPECT_TRUE(r.size_refused);
    EXPECT_TRUE(r.complete);
    // A refused block reports 0 pixels, so a caller that subtracts the count from what is left
    // loses nothing.
    EXPECT_EQ(r.pixels, 0u);
    EXPECT_EQ(image.rows, before);

    // 3 x 3 = 9 pixels fit; the block tells how many it took.
    r = read_image_block(image, line_list_source({"#img_begin 3 3", "#img_r 9", "#img_end"}), 11);
    // The limit is on rows x columns and applies on top of the limit for each side.
    EXPECT_FALSE(r.size_refused);
    EXPECT_EQ(r.pixels, 9u);
    EXPECT_EQ(image.row_count, 3);
    EXPECT_EQ(image.row_length, 3);
    EXPECT_EQ(image.rows[0][0], grey(9));
}

TEST(image_block, a_block_cut_short_leaves_the_image_as_it_was)
{
    const cRows before{{grey(1), grey(2)}, {grey(3), grey(4)}};
    cImage_rgba image(2);
    image.rows = before;
    // All nine values are there and only the end line is missing. The image may therefore change
    // only once the end line has been seen, not while the values arrive.
    cImage_block_result r = read_lines(image, {"#img_begin 3 3", "#img_r 9 9 9 9 9 9 9 9", "#img_r 9"});
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(image.rows, before);
    EXPECT_EQ(image.row_count, 2);

    // A source without any line counts as a cut block as well.
    EXPECT_FALSE(read_lines(image, {}).complete);
    EXPECT_EQ(image.rows, before);
}

TEST(image_block, bad_numbers_end_the_values_of_their_line)
{
    // A value that is no integer of 32 bits is not used; the places from it
    // on keep the previous line's values (0 before any line).
    cImage_rgba image;
    cImage_block_result r = read_lines(image, {"#img_begin 1 8", "#img_r 1 2 3 4 5 6 7 8", "#img_r 9 nan 10",
                                               "#img_r 11 12 1e30 13", "#img_r inf", "#img_r 2147483648",
                                               "#img_r -2147483649 5", "#img_r 14 x 15", "#img_end"});
    // One for each line with a bad number: nan, 1e30, inf, the two values just outside 32 bits,
    // and x. The words behind a bad one are neither used nor counted.
    EXPECT_EQ(r.bad_values, 6);
    EXPECT_TRUE(r.complete);
    // Eight pixels are one line, so each later line starts at pixel 0 again. Places 0 and 1 go
    // from 1 2 to 9 2, then 11 12, and the last line leaves 14 12; the other six keep the values
    // of the first line.
    EXPECT_EQ(image.rows, (cRows{{grey(14), grey(12), grey(3), grey(4), grey(5), grey(6), grey(7), grey(8)}}));

    cImage_rgba fresh;
    read_lines(fresh, {"#img_begin 1 3", "#img_r 4 nan 6", "#img_end"});
    // No earlier line has filled places 1 and 2, so they give 0. Those pixels are still opaque, as
    // a red line makes them.
    EXPECT_EQ(fresh.rows, (cRows{{grey(4), grey(0), grey(0)}}));
}

// ---- both ways --------------------------------------------------------------

TEST(image_block, written_blocks_read_back_exactly)
{
    cImage_rgba ramp = grey_ramp();
    cImage_rgba with_hole = grey_ramp();
    with_hole.rows[5][3] = rgba(83, 83, 83, 0);
    cImage_rgba colour;
    colour.set_size(5, 7);  // not square, 35 pixels: four full lines and three values
    // All four formulas stay within a byte: red reaches 154, green runs from 200 down to 182, blue
    // reaches 44 and alpha runs from 255 down to 55.
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 7; ++j) colour.rows[i][j] = rgba(37 * i + j, 200 - 3 * j, 11 * i, 255 - 50 * i);
    cImage_rgba nine(3);
    nine.rows = {{grey(0), grey(17), grey(34)}, {grey(51), grey(68), grey(85)}, {grey(102), grey(119), grey(136)}};

    for (const cImage_rgba* source : {&ramp, &with_hole, &colour, &nine}) {
        const std::string text = block_text(*source);
        cImage_rgba back(16);
        // The target begins with another size and a pattern whose bytes match no grey, so a byte
        // that the block fails to set would show in the comparison.
        back.fill(0x12345678u);
        cImage_block_result r = read_lines(back, lines_of(text));
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.bad_values, 0);
        EXPECT_EQ(back.rows, source->rows);
        EXPECT_EQ(back.row_count, source->row_count);
        EXPECT_EQ(back.row_length, source->row_length);
        // Writing the picture again must give the same text, so the choice of channels also
        // survives the round trip.
        EXPECT_EQ(block_text(back), text);
    }
}

// ---- lines and words ----------------------------------------------------------

TEST(text_lines, words_split_on_runs_of_blanks_and_tabs)
{
    // The old word shows that split_words replaces the contents of the vector and does not append
    // to them.
    std::vector<std::string_view> words{"left over"};
    split_words("  #img_r\t\t1  2 \t3 ", words);
    EXPECT_EQ(words, (std::vector<std::string_view>{"#img_r", "1", "2", "3"}));
    split_words(" \t ", words);
    EXPECT_TRUE(words.empty());
    split_words("one", words);
    EXPECT_EQ(words, (std::vector<std::string_view>{"one"}));
    // Carriage returns are removed at the end only, however many there are; one inside the text
    // stays.
    EXPECT_EQ(strip_carriage_returns("#img_end\r\r"), "#img_end");
    EXPECT_EQ(strip_carriage_returns("a\rb"), "a\rb");
}

TEST(text_lines, an_empty_word_is_no_number)
{
    // A record without its value hands over an empty word without data.
    double d = 2.5;
    int64_t n = 7;
    // A default view has size 0 and a null data pointer, so the size has to be checked before any
    // character is read.
    EXPECT_FALSE(word_to_double(std::string_view(), d));
    EXPECT_FALSE(word_to_integer(std::string_view(), 0, 10, n));
    // This empty view does point at characters; the 12 behind it must not be read.
    EXPECT_FALSE(word_to_double(std::string_view("12", 0), d));
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(n, 7);
}

TEST(text_lines, integers_are_range_checked_as_doubles)
{
    int64_t v = -7;
    EXPECT_TRUE(word_to_integer("12", 0, 4096, v));
    EXPECT_EQ(v, 12);
    // The word is read as a double and then cut towards zero, so 3.9 gives 3, -3.9 gives -3, and
    // an exponent is allowed.
    EXPECT_TRUE(word_to_integer("3.9", 0, 4096, v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(word_to_integer("-3.9", -10, 10, v));
    EXPECT_EQ(v, -3);
    EXPECT_TRUE(word_to_integer("1e3", 0, 4096, v));
    EXPECT_EQ(v, 1000);
    EXPECT_TRUE(word_to_integer("4096", 0, 4096, v));
    EXPECT_EQ(v, 4096);
    // The lowest 64-bit integer is -2^63, which a double holds exactly, so the lower bound itself
    // is accepted.
    EXPECT_TRUE(word_to_integer("-9223372036854775808", INT64_MIN, INT64_MAX, v));
    EXPECT_EQ(v, INT64_MIN);

    v = -7;
    for (const char* bad : {"4097", "-1", "nan", "inf", "-inf", "abc", "", "1e300"})
        EXPECT_FALSE(word_to_integer(bad, 0, 4096, v)) << bad;
    // The word is 2^63. INT64_MAX turned into a double rounds up to the same number, so a plain
    // "not above the maximum" check would let it pass and the conversion back would overflow.
    EXPECT_FALSE(word_to_integer("9223372036854775808", INT64_MIN, INT64_MAX, v));
    // None of the refused words may have written to v.
    EXPECT_EQ(v, -7);

    double d = 0.0;
    // 71 characters, so a reader that copies the word into a short buffer and cuts it there would
    // get a smaller number.
    const std::string long_word = "1" + std::string(70, '0');
    EXPECT_TRUE(word_to_double(long_word, d));
    EXPECT_EQ(d, 1e70);
    // The view ends the word, even where the text behind it goes on.
    const std::string text = "25 7";
    EXPECT_TRUE(word_to_double(std::string_view(text).substr(0, 1), d));
    // Only the 2 belongs to the view; reading on to the blank would give 25.
    EXPECT_EQ(d, 2.0);
}

TEST(text_lines, a_missing_word_is_no_number)
{
    // A record without its value word hands the readers an empty view
    // without characters (a null data pointer).
    double d = 5.0;
    EXPECT_FALSE(word_to_double(std::string_view(), d));
    EXPECT_EQ(d, 5.0);
    int64_t v = -7;
    EXPECT_FALSE(word_to_integer(std::string_view(), 0, 10, v));
    EXPECT_EQ(v, -7);
}
