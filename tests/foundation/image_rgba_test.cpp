/*
 * Checks an image kept as a vector of pixel rows with two cached counts, row_count and row_length.
 * The tests build small images, call an operation and compare whole pixels exactly, since sizing
 * and sampling here pick pixels and do not blend them. Because rows is public, a test can fill it
 * directly, and the counts then lag behind until refresh_counts reads them again. Images without
 * rows or without columns are tried as well, because they leave no pixel to read or point to.
 */
#include <gtest/gtest.h>

#include "foundation/image_rgba.h"

TEST(image_rgba, side_constructor_makes_a_square_of_zero_pixels)
{
    cImage_rgba image(16);
    EXPECT_EQ(image.row_count, 16);
    EXPECT_EQ(image.row_length, 16);
    ASSERT_EQ(image.rows.size(), 16u);
    for (const auto& row : image.rows) EXPECT_EQ(row, std::vector<uint32_t>(16, 0u));

    cImage_rgba empty(0);
    EXPECT_EQ(empty.row_count, 0);
    EXPECT_EQ(empty.row_length, 0);
    // A side below zero acts as zero; converted straight to an unsigned vector size, -3 would ask
    // for a huge number of rows.
    cImage_rgba negative(-3);
    EXPECT_TRUE(negative.rows.empty());
    EXPECT_EQ(negative.row_count, 0);
}

TEST(image_rgba, set_size_keeps_the_overlap_and_zeroes_new_pixels)
{
    cImage_rgba image(2);
    image.rows[0][0] = 0x04030201u;
    image.rows[1][1] = 0xffffffffu;
    image.set_size(3, 4);
    EXPECT_EQ(image.row_count, 3);
    EXPECT_EQ(image.row_length, 4);
    EXPECT_EQ(image.rows[0], (std::vector<uint32_t>{0x04030201u, 0, 0, 0}));
    EXPECT_EQ(image.rows[1], (std::vector<uint32_t>{0, 0xffffffffu, 0, 0}));
    EXPECT_EQ(image.rows[2], (std::vector<uint32_t>(4, 0u)));

    image.set_size(1, 1);
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>{{0x04030201u}}));
    EXPECT_EQ(image.row_count, 1);

    image.set_size(5, -2);  // no pixels per row
    EXPECT_EQ(image.row_count, 5);
    EXPECT_EQ(image.row_length, 0);
    // With no rows there is nothing to have a length, so row_length is 0 although 4 was asked for.
    image.set_size(-1, 4);
    EXPECT_EQ(image.row_count, 0);
    EXPECT_EQ(image.row_length, 0);
}

TEST(image_rgba, refresh_counts_follows_the_rows)
{
    cImage_rgba image;
    image.rows.assign(3, std::vector<uint32_t>(7, 1u));
    EXPECT_EQ(image.row_count, 0);
    image.refresh_counts();
    EXPECT_EQ(image.row_count, 3);
    EXPECT_EQ(image.row_length, 7);
    image.rows.clear();
    image.refresh_counts();
    EXPECT_EQ(image.row_count, 0);
    EXPECT_EQ(image.row_length, 0);
}

namespace {

// A rows x length image whose pixel (i, j) is first + 16 i + j.
cImage_rgba numbered_image(int32_t rows, int32_t length, uint32_t first = 0)
{
    // Numbers are unique while length is at most 16, so a wrong row or column shows in the value:
    // pixel (3, 5) is 16 * 3 + 5 = 53 when first is 0.
    cImage_rgba image;
    image.set_size(rows, length);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < length; ++j)
            image.rows[static_cast<size_t>(i)][static_cast<size_t>(j)] = first + static_cast<uint32_t>(16 * i + j);
    return image;
}

} // namespace

TEST(image_rgba, resample_halving_takes_every_second_pixel_of_every_second_row)
{
    const cImage_rgba source = numbered_image(16, 16);
    cImage_rgba image = source;
    // Pixel (i, j) comes from (2i, 2j): (3, 5) reads (6, 10), which holds 16 * 6 + 10 = 106.
    image.resize(8, 8, true);
    EXPECT_EQ(image.row_count, 8);
    EXPECT_EQ(image.row_length, 8);
    EXPECT_EQ(image.rows[0][0], 0u);
    EXPECT_EQ(image.rows[0][1], 2u);
    EXPECT_EQ(image.rows[1][0], 32u);
    EXPECT_EQ(image.rows[3][5], 106u);
    EXPECT_EQ(image.rows[7][7], 238u);
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 8; ++j) EXPECT_EQ(image.rows[i][j], source.rows[2 * i][2 * j]) << i << ", " << j;
}

TEST(image_rgba, resample_takes_the_nearest_pixel_at_any_size)
{
    // A B / C D
    cImage_rgba image(2);
    image.rows = {{0xA, 0xB}, {0xC, 0xD}};
    // The source index is rounded down, i * 2 / 3, so 0, 1 and 2 read 0, 0 and 1. That is why A
    // fills four pixels and D only one.
    image.resize(3, 3, true);
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>{{0xA, 0xA, 0xB}, {0xA, 0xA, 0xB}, {0xC, 0xC, 0xD}}));
    EXPECT_EQ(image.row_count, 3);

    cImage_rgba wide(2);
    wide.rows = {{0xA, 0xB}, {0xC, 0xD}};
    wide.resize(1, 4, true);
    EXPECT_EQ(wide.rows, (std::vector<std::vector<uint32_t>>{{0xA, 0xA, 0xB, 0xB}}));
    EXPECT_EQ(wide.row_count, 1);
    EXPECT_EQ(wide.row_length, 4);

    cImage_rgba empty;
    empty.resize(2, 3, true);
    EXPECT_EQ(empty.rows, (std::vector<std::vector<uint32_t>>(2, std::vector<uint32_t>(3, 0u))));

    cImage_rgba gone = numbered_image(4, 4);
    gone.resize(0, 4, true);
    EXPECT_TRUE(gone.rows.empty());
    EXPECT_EQ(gone.row_count, 0);
    EXPECT_EQ(gone.row_length, 0);
}

TEST(image_rgba, resize_without_resample_makes_a_square_and_keeps_the_overlap)
{
    cImage_rgba image(2);
    image.rows = {{1, 2}, {3, 4}};
    // The first size sets both sides and the 7 is ignored; the old pixels stay in the top left
    // corner instead of being spread out.
    image.resize(3, 7, false);
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>{{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}));
    EXPECT_EQ(image.row_length, 3);
    image.resize(1, 9, false);
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>{{1}}));
}

TEST(image_rgba, transparency_fill_and_flatten)
{
    EXPECT_TRUE(cImage_rgba(0).is_fully_transparent());
    cImage_rgba no_columns;
    no_columns.set_size(4, 0);
    EXPECT_TRUE(no_columns.is_fully_transparent());

    cImage_rgba image(2);
    image.fill(0x00ffffffu);  // white, alpha 0
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>(2, std::vector<uint32_t>(2, 0x00ffffffu))));
    EXPECT_TRUE(image.is_fully_transparent());
    // Alpha is the top byte, and its lowest value above zero in a single pixel is enough to change
    // the answer.
    image.rows[1][0] = 0x01000000u;
    EXPECT_FALSE(image.is_fully_transparent());

    cImage_rgba two_by_three;
    two_by_three.rows = {{1, 2, 3}, {4, 5, 6}};
    // The rows were set without refresh_counts, so getting all six pixels shows that flatten goes
    // by the rows and not by the cached counts.
    EXPECT_EQ(two_by_three.flatten(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(cImage_rgba().flatten().empty());
}

TEST(image_rgba, hash_sums_the_pixels_and_adds_the_count)
{
    EXPECT_EQ(cImage_rgba().hash(), 1268118805u);  // FNV-1a of the four zero bytes of the count 0
    cImage_rgba one(1);
    one.rows[0][0] = 0x04030201u;  // r 1, g 2, b 3, a 4
    EXPECT_EQ(one.hash(), 228271962u);
    cImage_rgba two;
    two.rows = {{0x04030201u, 0xff0000ffu}};
    EXPECT_EQ(two.hash(), 4233077607u);
    // The pixel order does not count, the pixels do.
    two.rows = {{0xff0000ffu, 0x04030201u}};
    EXPECT_EQ(two.hash(), 4233077607u);
    // Only the lowest byte changes, from ff to fe, so a single step in red must already change the
    // hash.
    two.rows[0][0] = 0xff0000feu;
    EXPECT_NE(two.hash(), 4233077607u);
}

TEST(image_rgba, pixel_requests_are_clamped_to_the_image)
{
    cImage_rgba image = numbered_image(16, 16);
    EXPECT_EQ(image.pixel_clamped(-5, 100), &image.rows[0][15]);
    EXPECT_EQ(image.pixel_clamped(100, -3), &image.rows[15][0]);
    EXPECT_EQ(image.pixel_clamped(4, 7), &image.rows[4][7]);
    EXPECT_EQ(image.pixel_value_clamped(-5, 100), 15u);
    EXPECT_EQ(image.pixel_value_clamped(20, 20), 255u);
    *image.pixel_clamped(0, 0) = 7u;
    EXPECT_EQ(image.rows[0][0], 7u);

    cImage_rgba empty;
    // With nothing to clamp to, the pointer form returns null, which a caller has to check for,
    // while the value form returns 0.
    EXPECT_EQ(empty.pixel_clamped(0, 0), nullptr);
    EXPECT_EQ(empty.pixel_value_clamped(3, 3), 0u);
    cImage_rgba no_columns;
    no_columns.set_size(3, 0);
    EXPECT_EQ(no_columns.pixel_clamped(1, 1), nullptr);
    // A stale cache does not widen the range.
    cImage_rgba stale(2);
    stale.row_count = 50;
    stale.row_length = 50;
    // Clamping to the cached 50 would let index 40 through, past the end of two rows; the limit
    // has to come from the rows themselves, which gives (1, 1).
    EXPECT_EQ(stale.pixel_clamped(40, 40), &stale.rows[1][1]);
}

TEST(image_rgba, sample_texture_reads_the_picture_mirrored)
{
    // A picture 4 wide and 2 high; the pixel in row y, column x is 10 y + x.
    const uint32_t picture[8] = {0, 1, 2, 3, 10, 11, 12, 13};
    cImage_rgba image(2);
    image.sample_texture(picture, 4, 2);
    // (i, j) reads x = 4 i / 2, y = 2 j / 2, column 3 - x of row y.
    EXPECT_EQ(image.rows, (std::vector<std::vector<uint32_t>>{{3, 13}, {1, 11}}));

    cImage_rgba kept(2);
    kept.fill(9u);
    // A null picture or a zero width or height leaves the earlier pixels as they were, so the fill
    // of 9 must survive all three calls.
    kept.sample_texture(nullptr, 4, 2);
    kept.sample_texture(picture, 0, 2);
    kept.sample_texture(picture, 4, 0);
    EXPECT_EQ(kept.rows, (std::vector<std::vector<uint32_t>>(2, std::vector<uint32_t>(2, 9u))));
}

TEST(image_rgba, transpose_swaps_rows_and_columns)
{
    cImage_rgba square(2);
    square.rows = {{1, 2}, {3, 4}};
    square.transpose();
    EXPECT_EQ(square.rows, (std::vector<std::vector<uint32_t>>{{1, 3}, {2, 4}}));

    cImage_rgba wide;
    wide.rows = {{1, 2, 3}, {4, 5, 6}};
    // The rows were set directly, so the counts are first brought to 2 and 3; transposing must
    // then swap them along with the pixels.
    wide.refresh_counts();
    wide.transpose();
    EXPECT_EQ(wide.rows, (std::vector<std::vector<uint32_t>>{{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(wide.row_count, 3);
    EXPECT_EQ(wide.row_length, 2);
}
