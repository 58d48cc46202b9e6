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
