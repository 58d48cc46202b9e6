// Buttons: placement by rows, the face kinds and their states, the content
// layout of icon and text, activation by click, hotkey and link.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/desktop_opener.h"
#include "ui/widgets/button.h"
#include "support/ui_widget_fixture.h"

namespace {

// Logs the rectangle at every relayout.
class cRelayout_log : public ui_element {
public:
    std::vector<std::array<int, 4>> seen;
    // Stores the four members as they stand at the call, so a relayout run half-way through
    // place() leaves its half-updated rectangle in the list.
    void relayout() override { seen.push_back({x, y, w, h}); }
};

using ButtonTest = cWidget_test;

// The action stores 1 through flag when the button activates, so the byte has to outlive the last
// activation. The size is set after construction and the position is not touched; expected
// coordinates count from (0, 0), such as a centre of (50, 10) for 100 x 20.
ui3_Button make_button(const char* label, const cSprite_cell* icon, uint8_t kind, int w, int h, uint8_t* flag = nullptr)
{
    ui3_Button b(make_store_byte_action(flag, 1), label, icon, "", kind);
    b.w = static_cast<int16_t>(w);
    b.h = static_cast<int16_t>(h);
    return b;
}

} // namespace

TEST(ElementPlace, moves_by_half_the_margin_then_sets_width_and_height_with_a_relayout_after_each)
{
    // The position moves by margin / 2 while the size grows by the whole margin, so an odd margin
    // is shared unevenly. With 3, x goes from 10 to 9 and the width from 50 to 53: the right edge
    // lands on 62, two pixels out against one on the left.
    struct {
        int margin;
        std::array<int, 4> placed;
    } const rows[] = {
        {-2, {11, 21, 48, 28}},  // the rows' margin: one pixel left between neighbours
        {0, {10, 20, 50, 30}},
        {3, {9, 19, 53, 33}},    // 3 / 2 truncates to 1
        {-3, {11, 21, 47, 27}},  // -3 / 2 truncates to -1
    };
    for (const auto& row : rows) {
        cRelayout_log e;
        e.x = 3;
        e.y = 4;
        // The start size 5 x 7 matches no row's result, so a width or height not yet set at a
        // relayout can be told apart in the log.
        e.w = 5;
        e.h = 7;
        e.place(10, 20, 50, 30, row.margin);
        const auto& p = row.placed;
        EXPECT_EQ((std::array<int, 4>{e.x, e.y, e.w, e.h}), p) << row.margin;
        // The move's own relayout, then after the width, after the height and once more.
        const std::vector<std::array<int, 4>> expected = {
            {p[0], p[1], 5, 7}, {p[0], p[1], p[2], 7}, p, p};
        // Comparing whole lists fixes the number of relayouts as well as their order: storing
        // width and height together before one relayout would fail the row.
        EXPECT_EQ(e.seen, expected) << row.margin;
    }
}

TEST_F(ButtonTest, a_disabled_plain_button_shows_no_face_and_nothing_visible_with_blending_on)
{
    ui3_Button b = make_button("Save", &g_texture_store.generic_icon_cell, ui_button_plain, 100, 20);
    b.enabled = 0;
    pointer.press(10, 10);  // hovered and pressed: neither counts while disabled
    b.draw();
    // Face geometry is recorded in gl.runs, apart from texts and sprites, so an empty list here
    // says nothing about the label or the icon.
    EXPECT_TRUE(painter.gl.runs.empty());
    ASSERT_NE(text("Save"), nullptr);
    // The label and the icon still reach the painter, with alpha 0. That is why the test finds
    // them first and then looks at their alpha, instead of expecting empty lists.
    EXPECT_EQ(text("Save")->colour.a, 0);
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour.a, 0);
}

TEST_F(ButtonTest, a_disabled_button_is_grey_with_blending_off)
{
    // Alpha cannot hide anything once blending is off, so the disabled state has to show in the
    // colour itself: an opaque dark grey for label and icon alike.
    g_gl_context.color_blending = 0;
    ui3_Button b = make_button("Save", &g_texture_store.generic_icon_cell, ui_button_plain, 100, 20);
    b.enabled = 0;
    b.draw();
    ASSERT_NE(text("Save"), nullptr);
    EXPECT_EQ(text("Save")->colour, (cColor_rgba{61, 61, 61, 255}));
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{61, 61, 61, 255}));
}

TEST_F(ButtonTest, coloured_faces_follow_the_special_button_flag_and_the_state)
{
    // The state changes red, green and blue but leaves alpha at 225. Hovered green is {0 + 55, 255
    // + 55, 140 + 55}, with 310 clamped to 255. Pressed on dark halves each channel (255 to 127,
    // 140 to 70); on light it averages with 255, so 140 becomes (140 + 255) / 2 = 197.
    struct {
        uint8_t kind;
        uint8_t special;
        int state;  // 0 idle, 1 hovered, 2 pressed
        uint8_t light;
        cColor_rgba face;
    } const rows[] = {
        {ui_button_green, 1, 0, 0, {0, 255, 140, 225}},
        {ui_button_red, 1, 0, 0, {255, 35, 0, 225}},
        {ui_button_orange, 0, 0, 0, {255, 155, 0, 225}},  // orange whatever the flag
        {ui_button_green, 1, 1, 0, {55, 255, 195, 225}},  // hovered: 55 brighter, clamped
        {ui_button_green, 1, 2, 0, {0, 127, 70, 225}},    // pressed, dark: half-way to black
        {ui_button_green, 1, 2, 1, {127, 255, 197, 225}}, // pressed, light: half-way to white
    };
    for (const auto& row : rows) {
        // The rows share one painter and one pointer. A face left over from an earlier row could
        // satisfy drew_colour(), and a press left over could change the state of the next button.
        painter.clear();
        pointer.reset();
        // Well outside the 100 x 20 button, so that a row with state 0 is neither hovered nor
        // pressed.
        pointer.move_to(1000, 1000);
        g_ui_theme.special_buttons = row.special;
        g_ui_theme.light = row.light;
        ui3_Button b = make_button("ok", nullptr, row.kind, 100, 20);
        if (row.state == 1) pointer.move_to(10, 10);
        if (row.state == 2) pointer.press(10, 10);
        b.draw();
        EXPECT_TRUE(drew_colour(row.face)) << int(row.kind) << " state " << row.state;
    }
}

TEST_F(ButtonTest, without_the_special_button_flag_a_green_button_is_plain)
{
    // Green depends on this flag, unlike orange, which keeps its face with the flag at 0 in the
    // table above.
    g_ui_theme.special_buttons = 0;
    ui3_Button b = make_button("ok", nullptr, ui_button_green, 100, 20);
    b.draw();
    EXPECT_TRUE(painter.gl.runs.empty());  // an idle plain face draws nothing
    EXPECT_FALSE(drew_colour(cColor_rgba{0, 255, 140, 225}));
}

TEST_F(ButtonTest, light_text_on_a_coloured_face_is_inverted_dark_text_is_not)
{
    // Orange is used because its face does not depend on the special button flag, so the text is
    // sure to stand on a coloured face.
    ui3_Button b = make_button("ok", nullptr, ui_button_orange, 100, 20);
    b.draw();
    ASSERT_NE(text("ok"), nullptr);
    // The scheme's text is 200 grey, inverted to 255 - 200 = 55.
    EXPECT_EQ(text("ok")->colour, (cColor_rgba{55, 55, 55, 255}));

    painter.clear();
    // Dark enough to be left alone; inverted it would come out as 155. The same button is drawn
    // again, which also shows that the scheme is read at each draw and not kept from construction.
    g_current_color_scheme.text = {100, 100, 100, 255};
    b.draw();
    ASSERT_NE(text("ok"), nullptr);
    EXPECT_EQ(text("ok")->colour, (cColor_rgba{100, 100, 100, 255}));
}

TEST_F(ButtonTest, a_square_button_shows_only_its_icon_a_wide_one_icon_then_text)
{
    // "Go" needs 16 of the 40 pixels, so the label is left out because of the button's shape and
    // not for lack of room.
    ui3_Button square = make_button("Go", &g_texture_store.generic_icon_cell, ui_button_plain, 40, 40);
    square.draw();
    EXPECT_TRUE(painter.texts.empty());
    ASSERT_EQ(painter.sprites.size(), 1u);
    const cRecorded_sprite& s = painter.sprites[0];
    // Half size 14 for a 40-pixel box (above 1.5 units: three line widths off each side).
    EXPECT_EQ((std::array<float, 4>{s.x0, s.y0, s.x1, s.y1}), (std::array<float, 4>{6, 6, 34, 34}));

    painter.clear();
    ui3_Button wide = make_button("Save", &g_texture_store.generic_icon_cell, ui_button_plain, 100, 20);
    wide.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    const cRecorded_sprite& i = painter.sprites[0];
    // The icon is centred in a 20 x 20 square at the left end: centre (10, 10), half size 8.
    EXPECT_EQ((std::array<float, 4>{i.x0, i.y0, i.x1, i.y1}), (std::array<float, 4>{2, 2, 18, 18}));
    ASSERT_NE(text("Save"), nullptr);
    // The label's x is the right edge of that icon square, so it follows the button's height and
    // not the size of the icon.
    EXPECT_EQ(text("Save")->x, 20);
    EXPECT_EQ(text("Save")->y, 10);
    EXPECT_EQ(text("Save")->alignment, 3);
}

TEST_F(ButtonTest, plain_text_is_centred_on_a_wide_button_and_reads_upwards_on_a_tall_one)
{
    ui3_Button wide = make_button("Apply", nullptr, ui_button_plain, 100, 20);
    wide.draw();
    ASSERT_NE(text("Apply"), nullptr);
    EXPECT_EQ(text("Apply")->kind, 0);
    EXPECT_EQ(text("Apply")->x, 50);
    EXPECT_EQ(text("Apply")->alignment, 4);

    painter.clear();
    // 20 x 100: the text is fitted to the height, 100 pixels: 12 characters.
    ui3_Button tall = make_button("abcdefghijklmnop", nullptr, ui_button_plain, 20, 100);
    tall.draw();
    // The recorded string is shortened, so a search for the full label would find nothing; the
    // single entry is read by index instead.
    ASSERT_EQ(painter.texts.size(), 1u);
    // Kind 1 is the text that reads upwards, kind 0 the text that runs across.
    EXPECT_EQ(painter.texts[0].kind, 1);
    // At 8 pixels a character, 100 / 8 gives 12 whole characters of the 16. A plain button just
    // cuts; the two dots belong to the cut item kinds.
    EXPECT_EQ(painter.texts[0].text, "abcdefghijkl");
    EXPECT_EQ(painter.texts[0].x, 10);
    EXPECT_EQ(painter.texts[0].y, 50);
}

TEST_F(ButtonTest, item_kinds_fit_their_text_and_the_cut_kinds_end_it_with_two_dots)
{
    // w 200, h 20: icon half size 8, font 12. Kind 4 fits 192 pixels (24
    // characters); kinds 5 and 7 fit 200 - 24 - 8 = 168 (21 characters), then
    // drop two more and add "..".
    const char* alphabet = "abcdefghijklmnopqrstuvwxyz";
    // The alphabet needs 26 x 8 = 208 pixels, too many for every kind here. The cut kinds keep 19
    // letters and the two dots, again 21 characters. "short" needs 40 pixels and stays whole, so
    // the dots appear only when something was cut.
    struct {
        uint8_t kind;
        const char* label;
        const char* shown;
    } const rows[] = {
        {ui_button_icon_text, alphabet, "abcdefghijklmnopqrstuvwx"},
        {ui_button_icon_text_cut, alphabet, "abcdefghijklmnopqrs.."},
        {ui_button_link, alphabet, "abcdefghijklmnopqrs.."},
        {ui_button_icon_text_cut, "short", "short"},
    };
    for (const auto& row : rows) {
        painter.clear();
        ui3_Button b = make_button(row.label, nullptr, row.kind, 200, 20);
        b.draw();
        ASSERT_EQ(painter.texts.size(), 1u) << int(row.kind);
        EXPECT_EQ(painter.texts[0].text, row.shown) << int(row.kind);
        // These buttons have no icon, yet the label still starts after the 20-pixel icon square,
        // which keeps the labels of a column of items in line.
        EXPECT_EQ(painter.texts[0].x, 20);
        EXPECT_EQ(painter.texts[0].alignment, 3);
    }
}

TEST_F(ButtonTest, an_item_button_shows_its_hotkey_at_its_right_end)
{
    ui3_Button b = make_button("Duplicate", nullptr, ui_button_icon_text, 200, 20);
    // A code above 255 stands for Ctrl with the character code - 255: 355 is 'd' and shows as
    // "Ctrl+D". The field therefore has to hold more than eight bits.
    b.hotkey_code = 255 + 'd';
    b.draw();
    const cRecorded_text* key = text("Ctrl+D");
    ASSERT_NE(key, nullptr);
    // Ten pixels in from the right edge of 200. The key shows here without the host's
    // hotkey-showing mode, which a plain button needs.
    EXPECT_EQ(key->x, 190);
    EXPECT_EQ(key->y, 10);
    EXPECT_EQ(key->alignment, 5);
    EXPECT_EQ(key->colour, (cColor_rgba{120, 120, 120, 255}));
}

TEST_F(ButtonTest, a_big_icon_button_grows_its_icon_and_brackets_its_text_while_hovered)
{
    ui3_Button b = make_button("Go", &g_texture_store.generic_icon_cell, ui_button_big_icon, 40, 40);
    b.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    // Fit scaled, not halved: 40 x 1.3 = 52 around the centre (20, 20).
    EXPECT_EQ(painter.sprites[0].x0, -32);
    EXPECT_EQ(painter.sprites[0].x1, 72);
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{200, 200, 200, 255}));
    // The label alone, without brackets. This kind keeps its label on a square button, where a
    // plain one drops it.
    EXPECT_EQ(painter.texts.size(), 1u);

    painter.clear();
    // Moving the pointer is enough: draw() works out the hover itself, with no handle_mouse() call
    // in between.
    pointer.move_to(20, 20);
    b.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].x0, -34);  // 40 x 1.35 = 54
    EXPECT_EQ(painter.sprites[0].x1, 74);
    // "Go" is 16 pixels wide: the brackets sit 11 pixels either side of the centre.
    ASSERT_NE(text("["), nullptr);
    ASSERT_NE(text("]"), nullptr);
    // Half the label's width plus 3 pixels: 16 / 2 + 3 = 11, so the brackets land on 20 - 11 = 9
    // and 20 + 11 = 31 while the label stays in place.
    EXPECT_EQ(text("[")->x, 9);
    EXPECT_EQ(text("]")->x, 31);
    EXPECT_EQ(text("Go")->x, 20);
}

TEST_F(ButtonTest, a_kind_outside_the_table_draws_nothing_and_still_acts)
{
    uint8_t flag = 0;
    // Kind 9 has no drawing entry, so draw() must not use it as an index. Activation does not go
    // through that table and works as for any other kind.
    ui3_Button b = make_button("odd", &g_texture_store.generic_icon_cell, 9, 100, 20, &flag);
    b.draw();
    EXPECT_TRUE(painter.empty());
    pointer.press(50, 10);
    EXPECT_TRUE(b.handle_mouse());
    EXPECT_EQ(flag, 1);
}

TEST_F(ButtonTest, the_tint_mixes_into_the_text_colour_for_this_draw_only)
{
    const cColor_rgba red{255, 0, 0, 255};
    ui3_Button b = make_button("x", nullptr, ui_button_plain, 100, 20);
    // The button is given the colour's address, so the colour has to stay alive for the draws that
    // follow.
    b.tint = &red;
    g_ui_theme.xyz_buttons = 1;
    b.draw();
    ASSERT_NE(text("x"), nullptr);
    // Two fifths tint and three fifths text: red is 0.4 x 255 + 0.6 x 200 = 222, green and blue
    // are 0.6 x 200 = 120.
    EXPECT_EQ(text("x")->colour, (cColor_rgba{222, 120, 120, 255}));
    // The scheme is shared by the widgets, so a mix left in it would colour whatever is drawn next
    // and build up from draw to draw.
    EXPECT_EQ(g_current_color_scheme.text, (cColor_rgba{200, 200, 200, 255}));

    painter.clear();
    // The tint is still set on the button; with this flag at 0 it has no effect.
    g_ui_theme.xyz_buttons = 0;
    b.draw();
    EXPECT_EQ(text("x")->colour, (cColor_rgba{200, 200, 200, 255}));
}

TEST_F(ButtonTest, the_hotkey_label_shows_only_in_hotkey_showing_mode)
{
    ui3_Button b = make_button("Quit", nullptr, ui_button_plain, 100, 20);
    b.hotkey_code = 'q';
    b.draw();
    EXPECT_EQ(text("Q"), nullptr);

    painter.clear();
    host.showing_hotkeys = true;
    b.draw();
    ASSERT_NE(text("Q"), nullptr);
    EXPECT_EQ(text("Q")->x, 50);
    EXPECT_EQ(text("Q")->alignment, 4);

    painter.clear();
    // Code 0 means no hotkey, so nothing is added even though the mode is still on.
    b.hotkey_code = 0;
    b.draw();
    EXPECT_EQ(painter.texts.size(), 1u);  // the name only
}

TEST_F(ButtonTest, a_click_activates_once_and_only_while_the_conditions_hold)
{
    uint8_t flag = 0;
    ui3_Button b = make_button("Save", nullptr, ui_button_plain, 100, 20, &flag);
    b.enabled = 0;
    pointer.press(50, 10);
    EXPECT_FALSE(b.handle_mouse());
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(pointer.pending_press());  // the press is left to others

    b.enabled = 1;
    // No new press is made: the one refused above was left pending, and the button takes it once
    // it is enabled.
    EXPECT_TRUE(b.handle_mouse());
    EXPECT_EQ(flag, 1);
    flag = 0;
    EXPECT_FALSE(b.handle_mouse());  // the press was taken
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(b.type_id(), 1);
    // hotkey() gives the address of the member itself, so a code written through it changes this
    // button.
    EXPECT_EQ(b.hotkey(), &b.hotkey_code);
}

TEST_F(ButtonTest, a_link_button_opens_its_address_even_when_its_conditions_fail)
{
    // The button is not handed this object, yet its calls end up in the list, so the opener has to
    // exist before the first activate().
    cRecording_desktop_opener opener;
    uint8_t flag = 0;
    ui3_Button b = make_button("Help page", nullptr, ui_button_link, 200, 20, &flag);
    b.set_description("https://example.com/help");
    b.enabled = 0;
    b.activate();  // as through its hotkey
    // activate() treats the two effects separately: the stored action needs an enabled button,
    // opening the address does not.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/help"}));

    b.enabled = 1;
    b.activate();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(opener.opened.size(), 2u);

    // Other kinds open nothing.
    ui3_Button plain = make_button("Help", nullptr, ui_button_plain, 100, 20, &flag);
    plain.set_description("https://example.com/help");
    plain.activate();
    // The description is the same as the link's, so it is the kind that decides whether the text
    // is opened as an address.
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(ButtonTest, a_clone_is_an_independent_copy_with_its_conditions)
{
    uint8_t flag = 0, gate = 0;
    ui3_Button b = make_button("Save", nullptr, ui_button_red, 100, 20, &flag);
    b.require_byte(&gate, 1);
    b.hotkey_code = 5;
    ui_element* copy = b.clone();
    // clone() returns the base type; the cast shows that the object behind it is a whole button
    // and not a sliced element.
    auto* button = dynamic_cast<ui3_Button*>(copy);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->name(), "Save");
    EXPECT_EQ(button->kind, ui_button_red);
    EXPECT_EQ(button->hotkey_code, 5);
    // The copied condition holds the address of gate and not its value, so setting gate to 1 below
    // satisfies the clone without touching it.
    EXPECT_FALSE(button->check());
    gate = 1;
    EXPECT_TRUE(button->check());
    b.byte_conditions.clear();
    // The list of conditions is copied, not shared: emptying the original's leaves the clone with
    // its own entry.
    EXPECT_EQ(button->byte_conditions.size(), 1u);
    // The caller owns the clone and may delete it through the base pointer.
    delete copy;
}
