#pragma once
// The text block in which a brush-library file stores an image:
//     #img_begin <rows> <length>
//     #img_r <v> <v> <v> <v> <v> <v> <v> <v>      eight values per line
//     #img_g ... / #img_b ... / #img_a ...        the other channels
//     #img_end
// Each channel lists one byte of every pixel in row order (row 0 first, each
// row by column), eight values to a line, running on across row ends; the
// last line of a channel holds the rest. cImage_rgba::write_block writes it.
#include <cstdint>

#include "foundation/image_rgba.h"
#include "foundation/text_lines.h"

// Sides the reader accepts; a larger or negative side refuses the block.
constexpr int64_t k_image_block_max_side = 4096;

// The most pixels one block may ask for: a full-size image.
constexpr uint64_t k_image_block_max_pixels = uint64_t{k_image_block_max_side} * uint64_t{k_image_block_max_side};

struct cImage_block_result {
    bool complete = false;      // "#img_end" was read (the image is replaced unless the size was refused)
    bool size_refused = false;  // an "#img_begin" size was no number, outside 0..4096 or beyond max_pixels
    int bad_values = 0;         // channel lines whose values stopped at a word that is no 32-bit integer
    uint64_t pixels = 0;        // rows x length of the last size accepted (0 without one)
};

// Reads one block from the source, up to and including its "#img_end" line
// (nothing after it is taken). The first line is normally the "#img_begin"
// line; "\r" at line ends is ignored and words are split on blanks and tabs.
//   "#img_begin a b": the image is resampled to a rows of b pixels; a 0 gives
//     an empty image. A size outside 0..4096, or of more than max_pixels
//     pixels (what the caller has left for images), allocates nothing: the
//     rest of the block is skipped and the image is left as it was.
//   "#img_r" v...: up to eight values; the next pixels in row order become
//     (v, v, v, 255), v cut to its lowest byte. "#img_g", "#img_b", "#img_a"
//     set only byte 1, 2 or 3. A line with fewer values (or one whose values
//     stop at a word that is not an integer of 32 bits, counted as bad)
//     repeats the previous line's values at the missing places. After the
//     last pixel, the next line starts at the first pixel again.
//   Any other line is ignored.
// The lines are applied to a copy, which replaces the image only when
// "#img_end" is reached: a block cut short by the end of the input changes
// nothing. A refused size, a cut block and bad values are logged.
cImage_block_result read_image_block(cImage_rgba& image, const cLine_source& next_line,
                                     uint64_t max_pixels = k_image_block_max_pixels);
