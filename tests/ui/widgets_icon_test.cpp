// Icons: the sprite helpers' squares and colours, ui3_Icon's fit rules and
// colours.
#include <gtest/gtest.h>

#include <array>

#include "ui/widgets/icon.h"
#include "support/ui_widget_fixture.h"

namespace {

using IconTest = cWidget_test;

// Gathers the four edges so that one comparison checks them all.
std::array<float, 4> square(const cRecorded_sprite& s) { return {s.x0, s.y0, s.x1, s.y1}; }

} // namespace

TEST_F(IconTest, sprite_helpers_draw_the_square_around_the_centre)
{
    const cSprite_cell& cell = g_texture_store.mouse_cell;
    // The size argument is a half size: 10 - 5 to 10 + 5 across and 20 - 5 to 20 + 5 down, a
    // 10-pixel square.
    sprite_draw_at(&cell, 10, 20, 5, cColor_rgba{1, 2, 3, 4});
    sprite_draw_centered(&cell, cScreen_point{-4, 6}, 3, cColor_rgba{5, 6, 7, 8});
    sprite_draw_white(&cell, 0, 0, 2, 70);
    sprite_draw_at(nullptr, 10, 20, 5, cColor_rgba{1, 2, 3, 4});  // no cell: nothing
    ASSERT_EQ(painter.sprites.size(), 3u);
    EXPECT_EQ(square(painter.sprites[0]), (std::array<float, 4>{5, 15, 15, 25}));
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{1, 2, 3, 4}));
    EXPECT_EQ(painter.sprites[0].row, 1);
    EXPECT_EQ(painter.sprites[0].column, 6);
    EXPECT_EQ(painter.sprites[0].grid, 16);
    EXPECT_EQ(square(painter.sprites[1]), (std::array<float, 4>{-7, 3, -1, 9}));
    EXPECT_EQ(square(painter.sprites[2]), (std::array<float, 4>{-2, -2, 2, 2}));
    // The white helper takes just an alpha, here 70, and sets the three colour channels to 255.
    EXPECT_EQ(painter.sprites[2].colour, (cColor_rgba{255, 255, 255, 70}));
}

TEST_F(IconTest, fit_modes_give_the_half_size_around_the_rectangle_centre)
{
    // The box is 20 x 30: inside takes half the shorter side, cover half the longer, and scaled
    // the whole shorter side times the scale.
    struct {
        uint8_t fit;
        int half;
    } const rows[] = {
        {ui_icon_fit_standard, 13},  // the icon half size of a 30-pixel box
        {ui_icon_fit_inside, 10},
        {ui_icon_fit_cover, 15},
        {ui_icon_fit_scaled, 26},    // 20 x 1.3, not halved
    };
    for (const auto& row : rows) {
        ui3_Icon icon;
        icon.fit = row.fit;
        // Set for every row, though the scaled mode alone uses it; the other three results show no
        // trace of 1.3.
        icon.scale = 1.3f;
        // The element is a temporary, so place_over() has to take what it needs during the call.
        icon.place_over(ui_element(10, 20, 20, 30), 0);
        EXPECT_EQ(icon.centre_x, 20) << int(row.fit);
        EXPECT_EQ(icon.centre_y, 35) << int(row.fit);
        EXPECT_EQ(icon.half_size, row.half) << int(row.fit);
    }
}

TEST_F(IconTest, an_icon_draws_in_its_colour_the_tinted_mix_or_the_text_colour)
{
    const cColor_rgba blue{10, 20, 30, 255};
    ui3_Icon icon;
    icon.fit = ui_icon_fit_inside;
    // Placed before any sprite is set: the half size of 10 comes from the rectangle alone.
    icon.place_over(ui_element(0, 0, 20, 20), 0);
    icon.draw();
    EXPECT_TRUE(painter.empty());  // no sprite

    icon.sprite = &g_texture_store.generic_icon_cell;
    icon.draw();
    // Held by address, like a button's tint; while it is null the icon uses the scheme's text
    // colour.
    icon.icon_colour = &blue;
    icon.draw();
    icon.tint = 1;
    icon.draw();
    ASSERT_EQ(painter.sprites.size(), 3u);
    for (const cRecorded_sprite& s : painter.sprites) EXPECT_EQ(square(s), (std::array<float, 4>{0, 0, 20, 20}));
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{200, 200, 200, 255}));
    EXPECT_EQ(painter.sprites[1].colour, blue);
    // An even mix of the icon colour and the text colour: (10 + 200) / 2 = 105, then 110 and 115.
    EXPECT_EQ(painter.sprites[2].colour, (cColor_rgba{105, 110, 115, 255}));
    EXPECT_FALSE(icon.handle_mouse());
}
