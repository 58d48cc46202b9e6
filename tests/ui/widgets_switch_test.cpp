// Switches: the three modes on the bound byte, the second condition, the
// action after every change, registration and drop text, and the drawing
// styles' labels, icons, arrows and disabled colours.
#include <gtest/gtest.h>

#include <array>

#include "foundation/value_registry.h"
#include "ui/widgets/switch.h"
#include "support/ui_widget_fixture.h"

namespace {

using SwitchTest = cWidget_test;

// A switch over the byte whose action sets `fired` to 1.
ui3_Switch make_switch(uint8_t* target, uint8_t on_value, int mode, uint8_t* fired, uint8_t style = ui_switch_button,
                       int w = 100, int h = 20)
{
    // The action stores 1 and does not count, so a test that activates more than once has to set
    // fired back to 0 in between.
    ui3_Switch s(target, on_value, mode, make_store_byte_action(fired, 1), "Snap", nullptr, "", style);
    s.w = static_cast<int16_t>(w);
    s.h = static_cast<int16_t>(h);
    return s;
}

} // namespace

TEST(ByteCondition, make_true_writes_a_value_that_makes_the_condition_hold)
{
    // Equal and non-zero write low. Not-equal writes 0, or 1 when 0 is the value to avoid. The
    // between kinds write the middle: (10 + 250) / 2 = 130, where the sum 260 has to be formed in
    // more than eight bits (wrapped to 4 it would give 2), and (4 + 7) / 2 = 5, truncated.
    struct {
        uint8_t op, low, high, start, written;
    } const rows[] = {
        {ui_condition_equal, 3, 1, 0, 3},
        {ui_condition_non_zero, 7, 0, 0, 7},
        {ui_condition_not_equal, 0, 0, 0, 1},
        {ui_condition_not_equal, 3, 0, 3, 0},
        {ui_condition_between_exclusive, 10, 250, 0, 130},
        {ui_condition_between_inclusive, 4, 7, 0, 5},
        {ui_condition_callback, 4, 7, 9, 9},  // other ops write nothing
        {ui_condition_group_true, 4, 7, 9, 9},
    };
    for (const auto& row : rows) {
        uint8_t target = row.start;
        // The argument order is target, low, op, high, which differs from the order of the columns
        // in the table.
        make_byte_condition(&target, row.low, row.op, row.high).make_true();
        EXPECT_EQ(target, row.written) << int(row.op);
    }
    make_byte_condition(nullptr, 1, ui_condition_equal, 1).make_true();  // no target: nothing
}

TEST_F(SwitchTest, modes_change_the_bound_byte_and_fire_the_action_every_time)
{
    // Select-or-clear and select compare the byte with on_value, while toggle looks at whether the
    // byte is zero. That is why 5 with an on_value of 1 goes to 0 and not to 1.
    struct {
        int mode;
        uint8_t on_value, start, after;
    } const rows[] = {
        {ui_switch_select_or_clear, 3, 3, 0},  // on: cleared
        {ui_switch_select_or_clear, 3, 1, 3},  // off: selected
        {ui_switch_select, 3, 1, 3},
        {ui_switch_select, 3, 3, 3},
        {ui_switch_toggle, 1, 0, 1},
        {ui_switch_toggle, 1, 5, 0},           // 5 shows off, and a click writes 0
        {3, 1, 4, 4},                          // not a mode: nothing changes
    };
    for (const auto& row : rows) {
        uint8_t target = row.start, fired = 0;
        ui3_Switch s = make_switch(&target, row.on_value, row.mode, &fired);
        if (row.mode == ui_switch_toggle && row.start == 5) {
            // Shown as off because 5 differs from on_value, although the toggle below treats it as
            // set.
            EXPECT_TRUE(s.is_off());
        }
        s.activate();
        EXPECT_EQ(target, row.after) << row.mode << " from " << int(row.start);
        // The action follows each activation and not each change of the byte: it also runs for a
        // select from 3 to 3 and for mode 3, which writes nothing.
        EXPECT_EQ(fired, 1) << row.mode << " from " << int(row.start);
    }
}

TEST_F(SwitchTest, a_disabled_switch_neither_changes_nor_fires_and_a_null_target_only_fires)
{
    uint8_t target = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired);
    s.enabled = 0;
    // A disabled switch skips both the byte and the action, even when activated directly and not
    // by a click.
    s.activate();
    pointer.press(50, 10);
    EXPECT_FALSE(s.handle_mouse());
    EXPECT_EQ(target, 0);
    EXPECT_EQ(fired, 0);

    s.enabled = 1;
    // The press refused while disabled is still pending, so enabling the switch is enough for it
    // to be taken now.
    EXPECT_TRUE(s.handle_mouse());
    EXPECT_EQ(target, 1);
    EXPECT_EQ(fired, 1);

    for (int mode : {ui_switch_toggle, ui_switch_select, ui_switch_select_or_clear}) {
        fired = 0;
        // Without a target each mode has to skip its read and write of the byte, yet still reach
        // the action.
        ui3_Switch unbound = make_switch(nullptr, 1, mode, &fired);
        unbound.activate();
        EXPECT_EQ(fired, 1) << mode;
        cValue_registry registry;
        unbound.register_value(registry);
        // An unbound switch adds no entry, so the registry is not given a null address to read or
        // write later.
        EXPECT_EQ(registry.byte_count(), 0) << mode;
    }
}

TEST_F(SwitchTest, the_second_condition_keeps_the_switch_off_while_its_byte_is_zero)
{
    uint8_t target = 2, other = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 2, ui_switch_select, &fired);
    // The second condition has no target yet, and in that state it does not hold the switch back.
    EXPECT_TRUE(s.is_on());
    s.second_condition.target = &other;
    // The bound byte still equals on_value; the second byte alone turns the switch off. Both are
    // read at the call, so changing other below is enough to turn it on again.
    EXPECT_TRUE(s.is_off());
    other = 1;
    EXPECT_TRUE(s.is_on());
}

TEST_F(SwitchTest, the_constructor_picks_a_style_for_style_zero_and_sets_its_defaults)
{
    uint8_t target = 0;
    // Style 0 asks the constructor to choose by mode: a toggle becomes a check box, a select a
    // button. A style other than 0, as for the header, is kept.
    ui3_Switch toggle(&target, 1, ui_switch_toggle, "a", nullptr, " b", 0);
    ui3_Switch select(&target, 1, ui_switch_select, "a", nullptr, "", 0);
    ui3_Switch header(&target, 1, ui_switch_toggle, "a", nullptr, "", ui_switch_header);
    EXPECT_EQ(toggle.style, ui_switch_check_box);
    EXPECT_EQ(select.style, ui_switch_button);
    EXPECT_EQ(header.style, ui_switch_header);
    EXPECT_EQ(toggle.binding.low, 1);
    // high gets the same value as low, although the equal test needs low alone.
    EXPECT_EQ(toggle.binding.high, 1);
    EXPECT_EQ(toggle.binding.op, ui_condition_equal);
    // The null target is what marks the second condition as unused; its low is already 1, so
    // setting a target is all that is needed to use it.
    EXPECT_EQ(toggle.second_condition.target, nullptr);
    EXPECT_EQ(toggle.second_condition.low, 1);
    EXPECT_EQ(toggle.vertical_text_allowed, 1);
    EXPECT_EQ(toggle.fit_text, 1);
    EXPECT_EQ(toggle.category, 0);
    EXPECT_EQ(toggle.hotkey_code, 0);
    EXPECT_EQ(toggle.type_id(), 2);
    EXPECT_EQ(toggle.hotkey(), &toggle.hotkey_code);
    // The default action does nothing.
    toggle.activate();
    // The byte goes from 0 to 1 although no action was given: the change belongs to the switch and
    // not to its action.
    EXPECT_EQ(target, 1);
}

TEST_F(SwitchTest, a_bound_switch_registers_its_byte_and_a_category_switch_takes_drops)
{
    uint8_t target = 0;
    ui3_Switch s(&target, 1, ui_switch_toggle, "a", nullptr, "", 0);
    cValue_registry registry;
    s.register_value(registry);
    EXPECT_EQ(registry.byte_count(), 1);

    // Filled beforehand, so that a switch handing back the buffer's old content would not pass for
    // one with no drop text.
    text256 buffer = "old";
    EXPECT_STREQ(s.drop_text(buffer, nullptr), "");
    // Categories 1 to 3 accept a drop; 0, the default tested above, and 4 lie just outside the
    // range and give an empty string.
    for (uint8_t category : {1, 2, 3}) {
        s.category = category;
        EXPECT_STREQ(s.drop_text(buffer, nullptr), "move it to this category");
    }
    s.category = 4;
    EXPECT_STREQ(s.drop_text(buffer, nullptr), "");
}

TEST_F(SwitchTest, a_disabled_label_is_faint_with_blending_and_grey_without)
{
    uint8_t target = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_check_box, 200, 20);
    s.enabled = 0;
    s.draw();
    ASSERT_NE(text("Snap"), nullptr);
    // 0.05 x 255 is 12.75, truncated to 12. The label keeps its colour and fades through alpha.
    EXPECT_EQ(text("Snap")->colour, (cColor_rgba{200, 200, 200, 12}));  // 255 x 0.05

    painter.clear();
    // Without blending a low alpha would have no effect, so the same switch now gets an opaque
    // grey, a lighter one than a disabled button's 61.
    g_gl_context.color_blending = 0;
    s.draw();
    ASSERT_NE(text("Snap"), nullptr);
    EXPECT_EQ(text("Snap")->colour, (cColor_rgba{81, 81, 81, 255}));
}

TEST_F(SwitchTest, a_check_box_puts_its_label_after_the_box_and_its_hotkey_at_the_right)
{
    uint8_t target = 1, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_check_box, 200, 20);
    s.hotkey_code = 255 + 's';
    s.draw();
    ASSERT_NE(text("Snap"), nullptr);
    // The box takes a square as wide as the switch is high, 20 pixels, and the label starts at its
    // right edge.
    EXPECT_EQ(text("Snap")->x, 20);
    EXPECT_EQ(text("Snap")->alignment, 3);
    // Drawn without the host's hotkey-showing mode, at the same place and in the same grey as on
    // an item button: 10 pixels in from the right edge of 200.
    const cRecorded_text* key = text("Ctrl+S");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->x, 190);
    EXPECT_EQ(key->y, 10);
    EXPECT_EQ(key->alignment, 5);
    EXPECT_EQ(key->colour, (cColor_rgba{120, 120, 120, 255}));
}

TEST_F(SwitchTest, labels_are_fitted_only_while_fit_text_is_on)
{
    uint8_t target = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_select, &fired, ui_switch_button, 40, 20);
    text_copy(s.name_text, "abcdefgh");  // 64 pixels in a 40-pixel switch
    s.draw();
    // 40 / 8 leaves room for five characters.
    EXPECT_NE(text("abcde"), nullptr);
    painter.clear();
    s.fit_text = 0;
    s.draw();
    // All eight letters come back, so fitting works on a copy and leaves name_text whole; a cut
    // written into the member would be lost for later draws. The label may now run past the
    // switch's edges.
    EXPECT_NE(text("abcdefgh"), nullptr);
}

TEST_F(SwitchTest, a_tall_header_reads_upwards_unless_vertical_text_is_not_allowed)
{
    uint8_t target = 1, fired = 0;
    // Five times as high as wide, so the header turns its label and centres it on (10, 50).
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_header, 20, 100);
    s.draw();
    ASSERT_NE(text("Snap"), nullptr);
    EXPECT_EQ(text("Snap")->kind, 1);
    EXPECT_EQ(text("Snap")->x, 10);
    EXPECT_EQ(text("Snap")->y, 50);

    painter.clear();
    // The shape is unchanged; this flag alone turns the label back across, where 20 / 8 leaves two
    // characters.
    s.vertical_text_allowed = 0;
    s.draw();
    ASSERT_NE(text("Sn"), nullptr);  // across, fitted to the 20-pixel width
    EXPECT_EQ(text("Sn")->kind, 0);
}

TEST_F(SwitchTest, old_style_headers_show_the_open_or_closed_arrow)
{
    // Horizontal: down (open) while on, right while off; vertical the other way round.
    struct {
        int w, h;
        uint8_t value;
        int column;  // of the arrow cell in row 3: 1 right, 2 down
        float centre;
    } const rows[] = {
        {100, 20, 1, 2, 10},
        {100, 20, 0, 1, 10},
        {20, 100, 1, 1, 10},
        {20, 100, 0, 2, 10},
    };
    // The arrows belong to the old style, so it is set before the loop and holds for all four
    // rows.
    ui_metrics().new_style = 0;
    for (const auto& row : rows) {
        painter.clear();
        uint8_t target = row.value, fired = 0;
        ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_header, row.w, row.h);
        s.draw();
        ASSERT_EQ(painter.sprites.size(), 1u);
        EXPECT_EQ(painter.sprites[0].row, 3);
        EXPECT_EQ(painter.sprites[0].column, row.column) << row.w << " x " << row.h << " value " << int(row.value);
        // The middle of the two edges checks where the arrow sits without depending on its size.
        // Across, 10 is the centre of the left end square; on the tall header it is the middle of
        // the width.
        EXPECT_EQ((painter.sprites[0].x0 + painter.sprites[0].x1) / 2, row.centre);
    }
    // The new style draws no arrow.
    ui_metrics().new_style = 1;
    // The last row's arrow is still recorded and would make the check for no sprites fail.
    painter.clear();
    uint8_t target = 1, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_header, 100, 20);
    s.draw();
    EXPECT_TRUE(painter.sprites.empty());
}

TEST_F(SwitchTest, header_icons_sit_in_the_end_squares_at_four_fifths_of_the_icon_size)
{
    uint8_t target = 1, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_toggle, &fired, ui_switch_header, 100, 20);
    s.left_icon = &g_texture_store.arrow_down_cell;
    s.right_icon = &g_texture_store.generic_icon_cell;
    s.draw();
    // Two sprites, one for each icon given; no arrow is added beside them.
    ASSERT_EQ(painter.sprites.size(), 2u);
    // Half size 0.8 x 8 = 6 (truncated) around (10, 10) and (90, 10).
    EXPECT_EQ(painter.sprites[0].x0, 4);
    EXPECT_EQ(painter.sprites[0].x1, 16);
    // The right square is centred half a height in from the end: 100 - 10 = 90, and 90 - 6 = 84.
    EXPECT_EQ(painter.sprites[1].x0, 84);
    EXPECT_EQ(painter.sprites[1].x1, 96);
    EXPECT_EQ(painter.sprites[1].y0, 4);
}

TEST_F(SwitchTest, a_button_switch_with_an_icon_puts_it_left_of_the_label_when_wide)
{
    uint8_t target = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_select, &fired, ui_switch_button, 100, 20);
    s.left_icon = &g_texture_store.generic_icon_cell;
    s.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    // At (10, 9), half size 8, alpha 220 while enabled.
    EXPECT_EQ(painter.sprites[0].x0, 2);
    // The icon sits one pixel above the middle of the 20-pixel height: 9 - 8 = 1.
    EXPECT_EQ(painter.sprites[0].y0, 1);
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{200, 200, 200, 220}));
    ASSERT_NE(text("Snap"), nullptr);
    // As on a button, the label starts where the 20-pixel icon square ends.
    EXPECT_EQ(text("Snap")->x, 20);

    // Off and hovered: the icon fades to alpha 50. Not wide: the icon alone.
    painter.clear();
    // 30 x 20 no longer counts as wide: the label goes and the icon moves from the left square to
    // the middle, 30 / 2 = 15.
    s.w = 30;
    pointer.move_to(5, 5);
    s.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour.a, 50);
    EXPECT_EQ((painter.sprites[0].x0 + painter.sprites[0].x1) / 2, 15);
    EXPECT_TRUE(painter.texts.empty());
}

TEST_F(SwitchTest, an_on_button_switch_inverts_its_label_on_a_dark_ui)
{
    uint8_t target = 1, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_select, &fired, ui_switch_button, 100, 20);
    s.draw();
    ASSERT_NE(text("Snap"), nullptr);
    // The text's 200 grey inverted, 255 - 200 = 55, as on a coloured button face.
    EXPECT_EQ(text("Snap")->colour, (cColor_rgba{55, 55, 55, 255}));
    painter.clear();
    // The switch is still on. The light theme alone stops the inversion, so the label returns to
    // the scheme's own colour.
    g_ui_theme.light = 1;
    s.draw();
    EXPECT_EQ(text("Snap")->colour, (cColor_rgba{200, 200, 200, 255}));
}

TEST_F(SwitchTest, a_tile_shows_its_label_only_while_off_and_hovered_or_without_an_icon)
{
    uint8_t target = 0, fired = 0;
    ui3_Switch s = make_switch(&target, 1, ui_switch_select, &fired, ui_switch_tile, 40, 40);
    s.left_icon = &g_texture_store.generic_icon_cell;
    s.draw();
    EXPECT_EQ(text("Snap"), nullptr);
    ASSERT_EQ(painter.sprites.size(), 1u);
    // Drawn in plain white and not in the text colour, unlike the icon of a button switch.
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{255, 255, 255, 255}));

    painter.clear();
    // The switch is off, so the hover brings out the label that the icon had replaced.
    pointer.move_to(20, 20);
    s.draw();
    EXPECT_NE(text("Snap"), nullptr);

    painter.clear();
    target = 1;  // on: no label under the pointer
    s.draw();
    EXPECT_EQ(text("Snap"), nullptr);

    painter.clear();
    // Still on and hovered, the state that hid the label just before. With no icon the label is
    // all that identifies the tile, so it is shown whatever the state.
    s.left_icon = nullptr;
    s.draw();
    EXPECT_NE(text("Snap"), nullptr);
}
