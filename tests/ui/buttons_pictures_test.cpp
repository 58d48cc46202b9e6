// The pictures the build draws for these buttons: a welcome picture in the
// cell of every start, and ink in every icon cell the buttons name.
#include <gtest/gtest.h>

#include <string>

#include "render/icon_cells.h"
#include "render/texture.h"
#include "support/texture_recorders.h"

namespace {

// The share of pixels with any alpha in the cell (row, column) of a sheet
// with `grid` cells a side.
double inked_share(const cTexture_image& image, int grid, int row, int column)
{
    const int side = image.width / grid;
    long inked = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t px = static_cast<size_t>((row - 1) * side + y) * static_cast<size_t>(image.width) +
                              static_cast<size_t>((column - 1) * side + x);
            inked += image.pixels[px * 4 + 3] > 0;
        }
    return static_cast<double>(inked) / (static_cast<double>(side) * side);
}

} // namespace

TEST(ButtonPictures, every_welcome_start_has_its_picture_and_the_ninth_cell_stays_clear)
{
    cRecording_texture_gl gl;
    cTexture sheet;
    ASSERT_TRUE(sheet.load_file((std::string(OVRA_BUILD_FOLDER) + "data/ovra_big_menu.png").c_str(), 0));
    ASSERT_EQ(sheet.image->width, 768);
    ASSERT_EQ(sheet.image->height, 768);
    // Start k's cell: (2, 1), (1, 1), (1, 2), (1, 3), (2, 2), (2, 3), (3, 2), (3, 3).
    const int cells[8][2] = {{2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
    for (int start = 0; start < 8; ++start) {
        // A plate filling most of the cell.
        EXPECT_GT(inked_share(*sheet.image, 3, cells[start][0], cells[start][1]), 0.8) << start;
    }
    EXPECT_EQ(inked_share(*sheet.image, 3, 3, 1), 0.0);
    sheet.release_image();
}

TEST(ButtonPictures, the_drag_library_and_modifier_sprites_have_ink_in_their_cells)
{
    cRecording_texture_gl gl;
    cTexture sheet;
    ASSERT_TRUE(sheet.load_file((std::string(OVRA_BUILD_FOLDER) + "data/icons.png").c_str(), 0));
    for (int i = static_cast<int>(eIcon::drag_orbit); i <= static_cast<int>(eIcon::modifier_spline); ++i) {
        const cIcon_cell_place& place = icon_place(static_cast<eIcon>(i));
        const double share = inked_share(*sheet.image, k_icon_grid, place.row, place.column);
        EXPECT_GT(share, 0.05) << place.name;
        EXPECT_LT(share, 0.9) << place.name;  // a symbol, not a filled cell
    }
    sheet.release_image();
}
