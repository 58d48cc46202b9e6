/*
 * Reshapes, samples, transposes and hashes a picture kept as a vector of row vectors. Whatever
 * changes the shape goes through set_size or ends with refresh_counts, so the cached counts follow
 * the rows, while loops and lookups take their sizes from the rows themselves. Scaling picks the
 * nearest pixel in 64-bit integer arithmetic. An image without pixels gives the loops nothing to
 * do, so their divisions never meet a zero divisor.
 */
#include "foundation/image_rgba.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "foundation/fnv_hash.h"

cImage_rgba::cImage_rgba(int32_t side) { set_size(side, side); }

void cImage_rgba::set_size(int32_t new_rows, int32_t length)
{
    const size_t n_rows = new_rows > 0 ? static_cast<size_t>(new_rows) : 0;
    const size_t n_length = length > 0 ? static_cast<size_t>(length) : 0;
    rows.resize(n_rows);
    // Surviving rows keep their pixels up to the new length, which resize without resampling
    // relies on. Equal lengths let rows[0] speak for the whole image in length().
    for (std::vector<uint32_t>& row : rows) row.resize(n_length, 0u);
    refresh_counts();
}

void cImage_rgba::refresh_counts()
{
    row_count = static_cast<int32_t>(rows.size());
    row_length = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
}

void cImage_rgba::resize(int32_t a, int32_t b, bool resample)
{
    if (!resample) {
        set_size(a, a);
        return;
    }
    cImage_rgba old;
    // The swap takes the old pixels without copying and leaves rows empty, so set_size creates
    // nothing but zero pixels; the early return below therefore yields an all-zero image.
    old.rows.swap(rows);
    set_size(a, b);
    const uint64_t old_rows = old.rows.size();
    const uint64_t old_length = old.length();
    if (old_rows == 0 || old_length == 0) return;
    // floor(i / a * old rows) in exact integer arithmetic; i < a keeps the
    // source index below old rows (and likewise for the columns).
    const uint64_t n_rows = rows.size();
    const uint64_t n_length = length();
    for (uint64_t i = 0; i < n_rows; ++i) {
        // Going from 2 rows to 5, i = 0..4 reads old rows 0, 0, 0, 1, 1; going from 5 rows to 2
        // reads rows 0 and 2.
        const std::vector<uint32_t>& source = old.rows[i * old_rows / n_rows];
        std::vector<uint32_t>& row = rows[i];
        for (uint64_t j = 0; j < n_length; ++j) row[j] = source[j * old_length / n_length];
    }
}

bool cImage_rgba::is_fully_transparent() const
{
    for (const std::vector<uint32_t>& row : rows)
        for (uint32_t pixel : row)
            if ((pixel >> 24) != 0) return false;
    return true;
}

void cImage_rgba::fill(uint32_t value)
{
    for (std::vector<uint32_t>& row : rows) std::fill(row.begin(), row.end(), value);
}

std::vector<uint32_t> cImage_rgba::flatten() const
{
    std::vector<uint32_t> out;
    out.reserve(pixel_count());
    for (const std::vector<uint32_t>& row : rows) out.insert(out.end(), row.begin(), row.end());
    return out;
}

uint32_t cImage_rgba::hash() const
{
    uint32_t h = 0;
    for (const std::vector<uint32_t>& row : rows)
        for (uint32_t pixel : row) {
            uint32_t s = 0;
            for (int k = 0; k < 4; ++k) s += ((pixel >> (8 * k)) & 0xffu) ^ k_fnv_offset_basis;
            // Addition ignores order, so the hash depends on which pixels there are and how many,
            // not on their places: a transposed image hashes the same.
            h += s * k_fnv_prime;
        }
    const uint32_t n = static_cast<uint32_t>(pixel_count());
    const unsigned char count_bytes[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                          static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    return h + fnv1a(count_bytes, 4);
}

uint32_t* cImage_rgba::pixel_clamped(int32_t i, int32_t j)
{
    // as_const selects the const overload; without it this method would call itself forever.
    // Casting const away is allowed because this object is not const here.
    return const_cast<uint32_t*>(std::as_const(*this).pixel_clamped(i, j));
}

const uint32_t* cImage_rgba::pixel_clamped(int32_t i, int32_t j) const
{
    // This test has to come first: without pixels an upper bound would be -1, and std::clamp is
    // undefined when the upper bound lies below the lower one.
    if (pixel_count() == 0) return nullptr;
    const int32_t last_row = static_cast<int32_t>(rows.size()) - 1;
    const int32_t last_column = static_cast<int32_t>(length()) - 1;
    return &rows[static_cast<size_t>(std::clamp(i, 0, last_row))][static_cast<size_t>(std::clamp(j, 0, last_column))];
}

uint32_t cImage_rgba::pixel_value_clamped(int32_t i, int32_t j) const
{
    const uint32_t* p = pixel_clamped(i, j);
    return p ? *p : 0u;
}

void cImage_rgba::sample_texture(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    const uint64_t n_rows = rows.size();
    const uint64_t n_length = length();
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    for (uint64_t i = 0; i < n_rows; ++i) {
        const uint64_t x = w * i / n_rows;
        std::vector<uint32_t>& row = rows[i];
        for (uint64_t j = 0; j < n_length; ++j) {
            const uint64_t y = h * j / n_length;
            // Image rows walk the picture's columns from the right. With a picture 4 wide and 2
            // image rows, i = 0 reads column 3 and i = 1 reads column 1.
            row[j] = pixels[y * w + (w - 1 - x)];
        }
    }
}

void cImage_rgba::transpose()
{
    const size_t n_rows = rows.size();
    const size_t n_length = length();
    // A separate grid is needed because the shape changes unless the image is square.
    std::vector<std::vector<uint32_t>> swapped(n_length, std::vector<uint32_t>(n_rows));
    for (size_t i = 0; i < n_rows; ++i)
        for (size_t j = 0; j < n_length; ++j) swapped[j][i] = rows[i][j];
    rows.swap(swapped);
    refresh_counts();
}
