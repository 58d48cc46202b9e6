#pragma once
// cImage_rgba, the plain in-memory picture: rows of 32-bit pixels, each four
// bytes in memory order red, green, blue, alpha (red in the lowest byte of
// the word). Element j of row i is the pixel in row i, column j. All rows
// have the same length. row_count and row_length cache the vector sizes;
// refresh_counts brings them up to date after rows was changed directly.
#include <cstdint>
#include <vector>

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

    int32_t row_count = 0;
    int32_t row_length = 0;
    std::vector<std::vector<uint32_t>> rows;
};
