// The image block of brush-library files: writing an image as channel lines
// and reading such lines back into an image.
//
// The reader is handed the file reader's own line stream and stops at
// "#img_end", so the block needs no collecting first. It works on a copy of
// the image, made at the first line that changes anything, and hands the copy
// over only when the block is complete: a file that ends inside a block, or a
// block whose size is refused, leaves the image exactly as it was. Sizes are
// range-checked before anything is allocated, values before they are
// converted, so the file decides nothing about memory beyond 4096 x 4096
// pixels and never makes a conversion overflow.
#include "foundation/image_block.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/log.h"
#include "foundation/number_format.h"
#include "foundation/text.h"

namespace {

constexpr const char* k_channel_keywords[4] = {"#img_r", "#img_g", "#img_b", "#img_a"};
constexpr int k_values_per_line = 8;

int channel_of_keyword(std::string_view word)
{
    for (int k = 0; k < 4; ++k)
        if (word == k_channel_keywords[k]) return k;
    return -1;
}

void add_int(std::string& line, long long n)
{
    char buf[32];
    const size_t len = format_int(buf, sizeof buf, n);
    line.append(buf, len);
}

} // namespace

void cImage_rgba::write_channel(int channel, const cLine_sink& sink) const
{
    if (channel < 0 || channel > 3) return;
    const char* keyword = k_channel_keywords[channel];
    const int shift = 8 * channel;
    std::string line;
    int in_line = 0;
    for (const std::vector<uint32_t>& row : rows)
        for (uint32_t pixel : row) {
            if (in_line == 0) {
                line.assign(keyword);
                line.push_back(' ');
            }
            add_int(line, (pixel >> shift) & 0xffu);
            line.push_back(' ');
            if (++in_line == k_values_per_line) {
                sink(line);
                in_line = 0;
            }
        }
    if (in_line > 0) sink(line);
}

void cImage_rgba::write_block(const cLine_sink& sink) const
{
    std::string line = "#img_begin ";
    add_int(line, static_cast<long long>(rows.size()));
    line.push_back(' ');
    add_int(line, static_cast<long long>(length()));
    sink(line);

    bool coloured = false;
    bool translucent = false;
    for (const std::vector<uint32_t>& row : rows)
        for (uint32_t pixel : row) {
            const uint32_t r = pixel & 0xffu, g = (pixel >> 8) & 0xffu, b = (pixel >> 16) & 0xffu;
            if (r != g || r != b) coloured = true;
            if ((pixel >> 24) != 0xffu) translucent = true;
        }

    write_channel(0, sink);
    if (coloured) {
        write_channel(1, sink);
        write_channel(2, sink);
    }
    if (translucent) write_channel(3, sink);
    sink("#img_end");
}

cImage_block_result read_image_block(cImage_rgba& image, const cLine_source& next_line, uint64_t max_pixels)
{
    cImage_block_result result;
    cImage_rgba work;
    bool copied = false;
    auto working = [&]() -> cImage_rgba& {
        if (!copied) {
            work = image;
            work.refresh_counts();
            copied = true;
        }
        return work;
    };
    // Sizes from the rows, not the cache: the image is only read until the block is complete.
    uint64_t pixels = image.rows.empty() ? 0 : image.rows.size() * image.rows[0].size();
    uint64_t position = 0;
    // The values of the last channel line; places a shorter line leaves out keep them.
    int32_t values[k_values_per_line] = {};
    bool skipping = false;

    std::string line;
    std::vector<std::string_view> words;
    while (next_line(line)) {
        split_words(strip_carriage_returns(line), words);
        if (words.empty()) continue;
        if (words[0] == "#img_end") {
            result.complete = true;
            break;
        }
        if (skipping) continue;

        if (words[0] == "#img_begin") {
            int64_t a = 0, b = 0;
            if (words.size() < 3 || !word_to_integer(words[1], 0, k_image_block_max_side, a) ||
                !word_to_integer(words[2], 0, k_image_block_max_side, b)) {
                log_message("Image block skipped: its size is not two integers in 0..4096");
                result.size_refused = true;
                skipping = true;
                continue;
            }
            if (static_cast<uint64_t>(a) * static_cast<uint64_t>(b) > max_pixels) {
                log_message("Image block skipped: its size is beyond the memory left for images");
                result.size_refused = true;
                skipping = true;
                continue;
            }
            cImage_rgba& target = working();
            target.resize(static_cast<int32_t>(a), static_cast<int32_t>(b), true);
            pixels = static_cast<uint64_t>(target.row_count) * static_cast<uint64_t>(target.row_length);
            result.pixels = pixels;
        } else if (const int channel = channel_of_keyword(words[0]); channel >= 0) {
            const size_t given = std::min(words.size() - 1, static_cast<size_t>(k_values_per_line));
            for (size_t m = 0; m < given; ++m) {
                int64_t v = 0;
                if (!word_to_integer(words[m + 1], INT32_MIN, INT32_MAX, v)) {
                    ++result.bad_values;
                    break;
                }
                values[m] = static_cast<int32_t>(v);
            }
            cImage_rgba& target = working();
            const uint64_t length = static_cast<uint64_t>(target.row_length);
            for (int k = 0; k < k_values_per_line; ++k) {
                const uint64_t q = position + static_cast<uint64_t>(k);
                if (q >= pixels) break;
                uint32_t& pixel = target.rows[q / length][q % length];
                const uint32_t v = static_cast<uint32_t>(values[k]) & 0xffu;
                if (channel == 0)
                    pixel = v | v << 8 | v << 16 | 0xff000000u;
                else
                    pixel = (pixel & ~(0xffu << (8 * channel))) | v << (8 * channel);
            }
            position += k_values_per_line;
        }
        if (position >= pixels) position = 0;
    }

    if (!result.complete) log_message("Image block ends before #img_end: the image is kept as it was");
    if (result.bad_values > 0) {
        text256 text;
        text_join_int(text, "Image block: bad channel values ignored: ", result.bad_values);
        log_message(text);
    }
    if (result.complete && !result.size_refused && copied) image = std::move(work);
    return result;
}
