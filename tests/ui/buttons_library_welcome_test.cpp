// The brush-library button (pick request, picker toggle, library sprite for
// an empty slot, preset tile of a held brush) and the welcome buttons (the
// start table, the picture's size by closeness and its shift by side).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brushes/brush_library.h"
#include "brushes/brush_pick.h"
#include "render/display_frame.h"
#include "ui/widgets/brlib_button.h"
#include "ui/widgets/welcome_button.h"
#include "support/ui_widget_fixture.h"

namespace {

// Notes every shell call of the two buttons, in order.
class cStart_host : public cWidget_host {
public:
    // Arguments are written into the text, so comparing the whole list checks which calls were
    // made, their arguments, their order and that nothing extra came between.
    std::vector<std::string> calls;
    struct cTile {
        int index, cx, cy, side;
    };
    // Kept apart from the calls, so painting a tile does not disturb the sequence a test expects.
    std::vector<cTile> tiles;

    void bone_record_brush_chosen() override { calls.push_back("bone slots"); }
    void draw_brush_preset_tile(int index, int cx, int cy, int side) override { tiles.push_back({index, cx, cy, side}); }
    void set_tool_mode(int32_t tool) override { calls.push_back("tool " + std::to_string(tool)); }
    void enter_mesh_mode() override { calls.push_back("mesh mode"); }
    void enter_bone_mode() override { calls.push_back("bone mode"); }
    void leave_bone_mode_for_drawing() override { calls.push_back("leave bone mode"); }
    // to_string widens the byte to an int, so mode 4 is written as the digit 4 and not as a
    // character.
    void set_bone_tool_mode(uint8_t mode) override { calls.push_back("bone tool " + std::to_string(mode)); }
    void basic_brushes_mode_on() override { calls.push_back("basic on"); }
    void basic_brushes_mode_off() override { calls.push_back("basic off"); }
    void cmd_replace_scene() override { calls.push_back("replace scene"); }
    void show_gizmos() override { calls.push_back("gizmos"); }
    void close_help_panel() override { calls.push_back("close help"); }
    void close_welcome_panel() override { calls.push_back("close welcome"); }
    void switch_to_depth_mask_mode() override { calls.push_back("depth mask"); }
    void auto_switch_render_mode() override { calls.push_back("auto render"); }
};

class LibraryWelcomeTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        saved_target_ = g_brush_pick_target;
        saved_callback_ = g_brush_pick_callback;
        saved_open_ = g_brush_picker_open;
        saved_width_ = g_window_width;
        // Only the length is saved. The tests change the library by resizing it, and TearDown
        // resizes it back.
        saved_brushes_ = g_brush_library.brushes.size();
        saved_current_ = g_brush_library.current_index;
    }
    void TearDown() override
    {
        // During a test this can point to a slot that is a local of the test body, so putting the
        // old pointer back keeps it from dangling.
        g_brush_pick_target = saved_target_;
        g_brush_pick_callback = saved_callback_;
        g_brush_picker_open = saved_open_;
        g_window_width = saved_width_;
        g_brush_library.brushes.resize(saved_brushes_);
        g_brush_library.current_index = saved_current_;
        cWidget_test::TearDown();
    }
    cStart_host shell;

private:
    uint32_t* saved_target_ = nullptr;
    void (*saved_callback_)() = nullptr;
    uint8_t saved_open_ = 0;
    int16_t saved_width_ = 0;
    size_t saved_brushes_ = 0;
    int saved_current_ = 0;
};

ui3_brlib_openbutton library_button(uint32_t* slot, int x, int y, int w, int h)
{
    ui3_brlib_openbutton b;
    // The button keeps the caller's pointer and reads the slot through it, so the slot has to live
    // as long as the button.
    b.slot = slot;
    b.x = static_cast<int16_t>(x);
    b.y = static_cast<int16_t>(y);
    b.w = static_cast<int16_t>(w);
    b.h = static_cast<int16_t>(h);
    return b;
}

ui3_Welcomescrbig_button welcome_button(int32_t start, int x)
{
    ui3_Welcomescrbig_button b;
    b.start = start;
    b.x = static_cast<int16_t>(x);
    // A fixed 100 x 100 square, so the centre is at (x + 50, 150). The pointer positions and drawn
    // squares below are worked out from that.
    b.y = 100;
    b.w = 100;
    b.h = 100;
    return b;
}

} // namespace

// ---- brush-library button ----

TEST_F(LibraryWelcomeTest, a_library_button_arms_the_pick_request_and_toggles_the_picker)
{
    uint32_t slot = 3;
    uint8_t mode = 0;
    ui3_brlib_openbutton b = library_button(&slot, 0, 0, 40, 40);
    // A target and a value are optional extras: activation stores the value through the pointer,
    // here turning mode from 0 to 2, besides arming the pick.
    b.target = &mode;
    b.value = 2;
    g_brush_picker_open = 0;
    b.activate();
    EXPECT_EQ(mode, 2);
    // The request holds the slot's address, not its number, so a later pick can write straight
    // into this slot.
    EXPECT_EQ(g_brush_pick_target, &slot);
    EXPECT_EQ(g_brush_pick_callback, &brush_pick_refresh_bone_slots);
    EXPECT_EQ(g_brush_picker_open, 1);
    b.activate();
    EXPECT_EQ(g_brush_picker_open, 0);
    // The after-pick function refreshes the bone-mesh editor once.
    g_brush_pick_callback();
    // The list holds this one entry, so the two activations themselves told the host nothing.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"bone slots"}));
    // The function clears its own registration, so one request leads to at most one refresh.
    EXPECT_EQ(g_brush_pick_callback, nullptr);
    // Following the current brush: no after-pick function.
    b.follows_current_brush = 1;
    b.activate();
    EXPECT_EQ(g_brush_pick_callback, nullptr);
    EXPECT_EQ(b.type_id(), 17);
    // Returns the address of the button's own field, so a caller can change the key in place.
    EXPECT_EQ(b.hotkey(), &b.hotkey_code);
}

TEST_F(LibraryWelcomeTest, a_click_on_a_library_button_activates_it)
{
    uint32_t slot = 0;
    ui3_brlib_openbutton b = library_button(&slot, 0, 0, 40, 40);
    g_brush_picker_open = 0;
    EXPECT_FALSE(b.handle_mouse());  // no click pending
    pointer.press(20, 20);
    EXPECT_TRUE(b.handle_mouse());
    EXPECT_EQ(g_brush_picker_open, 1);
    // The first call consumed the press. Without that, the same click would toggle the picker
    // again and close it at once.
    EXPECT_FALSE(b.handle_mouse());  // the click was taken
}

TEST_F(LibraryWelcomeTest, an_empty_slot_shows_the_library_sprite_and_a_held_brush_its_tile)
{
    // Valid indices are now 0 to 3, which makes 4 the first one past the end and 3 the last that
    // still has a tile.
    g_brush_library.brushes.resize(4);
    struct {
        const char* what;
        // Unsigned, so -1 is held as 0xFFFFFFFF. As an index it is also far beyond the library.
        uint32_t slot;
        bool sprite;
    } const rows[] = {
        {"slot -1", 0xFFFFFFFFu, true},
        {"index past the library", 4, true},
        {"a brush of the library", 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        painter.clear();
        shell.tiles.clear();
        // A changeable copy, since the button takes a pointer to non-const and the rows are const.
        uint32_t slot = row.slot;
        ui3_brlib_openbutton b = library_button(&slot, 10, 20, 40, 30);
        b.draw();
        if (row.sprite) {
            // The library sprite (row 9, column 7 of the sheet) at the centre
            // (30, 35), half size min(40, 30) / 3 = 10, white on a dark theme.
            ASSERT_EQ(painter.sprites.size(), 1u);
            const cRecorded_sprite& s = painter.sprites[0];
            EXPECT_EQ(s.row, 9);
            EXPECT_EQ(s.column, 7);
            EXPECT_EQ(s.x0, 20);
            EXPECT_EQ(s.y0, 25);
            EXPECT_EQ(s.x1, 40);
            EXPECT_EQ(s.y1, 45);
            EXPECT_EQ(s.colour, (cColor_rgba{255, 255, 255, 255}));
            // The sprite and the tile exclude each other: each branch checks that the other one
            // was not drawn.
            EXPECT_TRUE(shell.tiles.empty());
        } else {
            EXPECT_TRUE(painter.sprites.empty());
            ASSERT_EQ(shell.tiles.size(), 1u);
            EXPECT_EQ(shell.tiles[0].index, 3);
            EXPECT_EQ(shell.tiles[0].cx, 30);
            EXPECT_EQ(shell.tiles[0].cy, 35);
            // The tile takes the shorter side of the 40 x 30 button, so it stays square and fits
            // inside.
            EXPECT_EQ(shell.tiles[0].side, 30);
        }
    }
    // A null slot, on a light theme: the sprite in black.
    painter.clear();
    g_ui_theme.light = 1;
    // A null slot pointer counts as empty, like a slot holding -1.
    ui3_brlib_openbutton b = library_button(nullptr, 10, 20, 40, 30);
    b.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].colour, (cColor_rgba{0, 0, 0, 255}));
}

TEST_F(LibraryWelcomeTest, a_button_following_the_current_brush_shows_it_and_nothing_for_an_index_outside)
{
    g_brush_library.brushes.resize(2);
    g_brush_library.current_index = 1;
    // In this mode the index comes from the library's current one, so a null slot does not make
    // the button look empty.
    ui3_brlib_openbutton b = library_button(nullptr, 0, 0, 40, 40);
    b.follows_current_brush = 1;
    b.draw();
    ASSERT_EQ(shell.tiles.size(), 1u);
    EXPECT_EQ(shell.tiles[0].index, 1);
    EXPECT_TRUE(painter.sprites.empty());
    shell.tiles.clear();
    // One past the last of two brushes. An unset slot would fall back to the library sprite, but a
    // following button draws neither tile nor sprite.
    g_brush_library.current_index = 2;
    b.draw();
    EXPECT_TRUE(shell.tiles.empty());
    EXPECT_TRUE(painter.sprites.empty());
}

TEST_F(LibraryWelcomeTest, the_highlight_follows_the_empty_when_unset_byte_and_the_slot)
{
    const cColor_rgba outline = g_ui_theme.accent_color(255);
    struct {
        const char* what;
        uint8_t follows, empty_when_unset;
        uint32_t slot;
        bool highlighted;
    } const rows[] = {
        {"empty when unset, slot -1", 0, 1, 0xFFFFFFFFu, false},
        {"empty when unset, a slot holding 2", 0, 1, 2, true},
        {"empty when unset clear, a slot holding 2", 0, 0, 2, false},
        {"following the current brush", 1, 0, 0xFFFFFFFFu, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        painter.clear();
        uint32_t slot = row.slot;
        ui3_brlib_openbutton b = library_button(&slot, 0, 0, 40, 40);
        b.follows_current_brush = row.follows;
        b.empty_when_unset = row.empty_when_unset;
        b.draw();  // the pointer is away
        EXPECT_EQ(drew_colour(outline), row.highlighted);
    }
}

// ---- welcome buttons ----

TEST_F(LibraryWelcomeTest, each_start_sets_its_tool_and_modes_then_the_shared_steps)
{
    // The position in the table is the start's number. Closing the welcome panel is the one step
    // they share; start 6 shows no gizmos, 4 and 7 leave the help panel alone, and 0 switches to
    // the depth mask where the others choose the render mode automatically.
    const std::vector<std::string> expected[8] = {
        {"tool 8", "mesh mode", "depth mask", "gizmos", "close help", "close welcome"},
        {"tool 36", "leave bone mode", "gizmos", "close help", "close welcome", "auto render"},
        {"tool 37", "leave bone mode", "gizmos", "close help", "close welcome", "auto render"},
        {"bone tool 4", "bone mode", "gizmos", "close help", "close welcome", "auto render"},
        {"tool 8", "mesh mode", "basic off", "gizmos", "close welcome", "auto render"},
        {"tool 0", "mesh mode", "replace scene", "gizmos", "close help", "close welcome", "auto render"},
        {"tool 38", "mesh mode", "close help", "close welcome", "auto render"},
        {"tool 8", "mesh mode", "basic on", "gizmos", "close welcome", "auto render"},
    };
    for (int32_t start = 0; start < 8; ++start) {
        SCOPED_TRACE(start);
        shell.calls.clear();
        ui3_Welcomescrbig_button b = welcome_button(start, 100);
        pointer.press(150, 150);
        EXPECT_TRUE(b.handle_mouse());
        EXPECT_EQ(shell.calls, expected[start]);
        // Ends this press so that the next start gets a click of its own.
        pointer.release();
    }
}

TEST_F(LibraryWelcomeTest, a_welcome_button_without_a_click_starts_nothing)
{
    ui3_Welcomescrbig_button b = welcome_button(ui_welcome_plants, 100);
    // The pointer is over the button's centre but nothing is pressed, so hovering alone must not
    // start anything.
    pointer.move_to(150, 150);
    EXPECT_FALSE(b.handle_mouse());
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(b.type_id(), 16);
    // The clone belongs to the caller; the unique_ptr frees it through the base class.
    std::unique_ptr<ui_element> copy(b.clone());
    EXPECT_EQ(static_cast<ui3_Welcomescrbig_button*>(copy.get())->start, ui_welcome_plants);
}

TEST_F(LibraryWelcomeTest, the_picture_shifts_by_the_sign_of_its_side_shift_and_the_half_of_the_window)
{
    // Puts the middle of the window at 500, so the button centres at 150 and 850 fall in different
    // halves.
    g_window_width = 1000;
    // The pointer far away: closeness 0, base size 0.9 x 100 = 90.
    struct {
        int32_t start;
        int x;                  // the button's left; its centre x is x + 50
        float x0, y0, x1, y1;   // the drawn square
    } const rows[] = {
        // Start 0: r = 90, f = 0.2, left half: centre 150 - 18 = 132.
        {0, 100, 42, 60, 222, 240},
        // Start 6: the same bias, in the right half: centre 850 + 18 = 868.
        {6, 800, 778, 60, 958, 240},
        // Start 2: r = 0.6 x 90 = 54, f = -0.2, left half: 150 + 10.8, to 161.
        {2, 100, 107, 96, 215, 204},
        // Start 7 in the right half moves left: 850 - 10.8, to 839.
        {7, 800, 785, 96, 893, 204},
        // Start 4: r = 1.25 x 90 = 112.5, drawn as 112, f = 0: centred.
        {4, 100, 38, 38, 262, 262},
    };
    for (const auto& row : rows) {
        // The shift is f x r, subtracted in the left half and added in the right, so a positive f
        // moves the picture towards the nearer window edge and a negative one towards the middle.
        // It is horizontal only: each square stays centred on y = 150.
        SCOPED_TRACE(row.start);
        painter.clear();
        ui3_Welcomescrbig_button b = welcome_button(row.start, row.x);
        b.draw();
        ASSERT_EQ(painter.sprites.size(), 1u);
        const cRecorded_sprite& s = painter.sprites[0];
        const cSprite_cell& cell = g_texture_store.big_menu_cells[row.start];
        EXPECT_EQ(s.grid, 3);
        EXPECT_EQ(s.row, cell.row);
        EXPECT_EQ(s.column, cell.column);
        EXPECT_EQ(s.x0, row.x0);
        EXPECT_EQ(s.y0, row.y0);
        // The shifted centre is rounded, 160.8 to 161, while the half size is cut, 112.5 to 112.
        // Start 2 therefore spans 161 - 54 = 107 to 161 + 54 = 215.
        EXPECT_EQ(s.x1, row.x1);
        EXPECT_EQ(s.y1, row.y1);
        EXPECT_EQ(s.colour, (cColor_rgba{255, 255, 255, 255}));
    }
}

TEST_F(LibraryWelcomeTest, the_picture_grows_as_the_pointer_comes_closer_and_shrinks_while_pressed)
{
    g_window_width = 1000;
    struct {
        const char* what;
        int mx, my;
        // Pressing lowers the base size from 0.9 to 0.8 of the button. Closeness stays 1 at the
        // centre, so the result is 1.35 x 80 = 108.
        bool press;
        int half;  // half size drawn
    } const rows[] = {
        // Start 4: size bias 0.25, base size 0.9 x 100 = 90.
        {"at the centre: closeness 1, (0.1 + 1.25) x 90 = 121.5", 150, 150, false, 121},
        {"pressed at the centre: (0.1 + 1.25) x 80", 150, 150, true, 108},
        // d = 42: t = (42 - 10) / 65, closeness 33 / 65: (3.3 / 65 + 1.25) x 90 = 117.07.
        {"half-way", 150, 192, false, 117},
        {"outside 0.75 w: closeness 0, 1.25 x 90 = 112.5", 150, 230, false, 112},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        painter.clear();
        // Clears the press of an earlier row, so the rows after it are measured with the button
        // up.
        pointer.reset();
        if (row.press)
            pointer.press(row.mx, row.my);
        else
            pointer.move_to(row.mx, row.my);
        ui3_Welcomescrbig_button b = welcome_button(ui_welcome_full_library, 100);
        b.draw();
        ASSERT_EQ(painter.sprites.size(), 1u);
        // Start 4 has no side shift: the square is centred on (150, 150).
        EXPECT_EQ(painter.sprites[0].x0, 150 - row.half);
        EXPECT_EQ(painter.sprites[0].x1, 150 + row.half);
    }
}

TEST_F(LibraryWelcomeTest, the_open_model_start_draws_its_plate_and_label)
{
    g_window_width = 1000;
    ui3_Welcomescrbig_button b = welcome_button(ui_welcome_open_model, 100);
    b.draw();
    const cRecorded_text* label = text("Open model");
    // The lookup gives null when no such text was drawn, so this has to stop the test before the
    // label is read.
    ASSERT_NE(label, nullptr);
    // The label sits at the button's own centre, 100 + 100 / 2 on both axes.
    EXPECT_EQ(label->x, 150);
    EXPECT_EQ(label->y, 150);
    EXPECT_EQ(label->alignment, 4);
}
