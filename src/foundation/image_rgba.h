#pragma once
// cImage_rgba, the plain in-memory picture: rows of 32-bit pixels, each four
// bytes in memory order red, green, blue, alpha (red in the lowest byte of
// the word). Element j of row i is the pixel in row i, column j. All rows
// have the same length. row_count and row_length cache the vector sizes;
// refresh_counts brings them up to date after rows was changed directly.
// The operations that only read the image take its size from the rows
// themselves, so a stale cache never sends them outside the pixels.
//
// The text block of an image ("#img_begin" ... "#img_end") is written by
// write_block and read by read_image_block (image_block.h).
#include <cstdint>
#include <vector>

#include "foundation/text_lines.h"

class cImage_rgba {
public:
    cImage_rgba() = default;
    // A side x side image of zero pixels (a negative side gives an empty image).
    explicit cImage_rgba(int32_t side);

    // Resizes to `rows` rows of `length` pixels each (new pixels 0; negative
    // counts are taken as 0), then refreshes the counts. Out of memory throws.
    void set_size(int32_t rows, int32_t length);
    // row_count = number of rows, row_length = length of row 0 (0 without rows).
    void refresh_counts();

    // With resample: a rows of b pixels, pixel (i, j) taken from the old
    // image's row floor(i * old rows / a) and column floor(j * old length / b)
    // (nearest pixel; all 0 when the old image was empty). Without resample:
    // a x a, the overlap with the old content kept in place (b is not used).
    void resize(int32_t a, int32_t b, bool resample);
    // True when the image has no pixels or no pixel has a non-zero alpha byte.
    bool is_fully_transparent() const;
    // Every pixel becomes value.
    void fill(uint32_t value);
    // All pixels row by row, row 0 first.
    std::vector<uint32_t> flatten() const;
    // Change detection of pictures: the wrapping sum over the pixels of
    // 16777619 x (sum of each byte XOR 2166136261), plus the FNV-1a of the
    // four bytes of the pixel count, lowest first.
    uint32_t hash() const;
    // The pixel at row clamp(i, 0, rows - 1), column clamp(j, 0, length - 1);
    // null when the image has no pixels.
    uint32_t* pixel_clamped(int32_t i, int32_t j);
    const uint32_t* pixel_clamped(int32_t i, int32_t j) const;
    // The value of pixel_clamped; 0 when the image has no pixels.
    uint32_t pixel_value_clamped(int32_t i, int32_t j) const;
    // Fills the image at its own size from a picture of width x height pixels
    // stored row after row: pixel (i, j) takes the picture's row
    // floor(height * j / row_length) at column width - 1 - floor(width * i /
    // row_count) (the picture read mirrored left to right). Nothing happens
    // when the picture has no pixels or the image is empty.
    void sample_texture(const uint32_t* pixels, int32_t width, int32_t height);
    // Rows and columns swap: pixel (i, j) takes the value of pixel (j, i). A
    // rows x length image becomes length x rows.
    void transpose();

    // The image block as whole lines: "#img_begin rows length", the red
    // channel lines, the green and blue ones when some pixel is not grey, the
    // alpha ones when some alpha is not 255, "#img_end".
    void write_block(const cLine_sink& sink) const;
    // The lines of one channel (0 red, 1 green, 2 blue, 3 alpha; others write
    // nothing): its keyword and a blank, then eight values of that byte in
    // pixel order, each followed by a blank; the last line holds the rest.
    void write_channel(int channel, const cLine_sink& sink) const;

    int32_t row_count = 0;
    int32_t row_length = 0;
    std::vector<std::vector<uint32_t>> rows;

private:
    // Pixels per row and the pixel count, taken from the rows.
    size_t length() const { return rows.empty() ? 0 : rows[0].size(); }
    size_t pixel_count() const { return rows.size() * length(); }
};
