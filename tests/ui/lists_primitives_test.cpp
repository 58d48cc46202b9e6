// The passive elements: texts, rules, solid rectangles, colour swatches,
// framebuffer views, labelled group frames and picture tiles, through the
// recording painter and the scripted pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/app_state_base.h"
#include "render/frame_services.h"
#include "render/offscreen_framebuffer.h"
#include "render/texture.h"
#include "ui/elements/picture_tile.h"
#include "ui/elements/primitive_elements.h"
#include "ui/panel/panel_columns.h"
#include "ui/panel/ui_main_base.h"
#include "support/texture_recorders.h"
#include "support/ui_widget_fixture.h"

namespace {

using ListsPrimitives = cWidget_test;

// The box around every recorded vertex of this colour.
struct cBox {
    // The box starts inside out, so the first matching vertex replaces all four limits. With no
    // match x0 stays above x1 and found() is false.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool found() const { return x0 <= x1; }
};
// Matches the colour exactly, alpha included, and merges everything drawn in it into one box. Two
// shapes of the same colour can't be told apart, so the tests give each shape a colour of its own.
cBox vertices_of(const cRecording_ui_painter& painter, const cColor_rgba& c)
{
    cBox b;
    for (const cPrimitive_run& run : painter.gl.runs)
        for (const cPrimitive_vertex& v : run.vertices)
            if (v.colour == c) {
                b.x0 = std::min(b.x0, v.position.x);
                b.y0 = std::min(b.y0, v.position.y);
                b.x1 = std::max(b.x1, v.position.x);
                b.y1 = std::max(b.y1, v.position.y);
            }
    return b;
}

}  // namespace

// With the box at x = 10 and 100 wide, alignment 3 gives 10 + 6 = 16, 4 gives 10 + 50 = 60 and 5
// gives 10 + 100 - 6 = 104. Alignment 7 lands where 3 does. The y is 20 + 16 / 2 = 28 in each
// case.
TEST_F(ListsPrimitives, text_alignment_places_the_line_half_a_font_height_from_its_edge)
{
    // Font height 12: half is 6; the line's vertical centre is y + h / 2.
    const struct {
        int alignment;
        int x;
    } rows[] = {{3, 16}, {4, 60}, {5, 104}, {7, 16}};
    for (const auto& row : rows) {
        uie_text t(10, 20, "Size", row.alignment);
        EXPECT_EQ(t.w, 13);
        EXPECT_EQ(t.h, 16);
        // The constructor fitted the width to the text; widening it moves the three anchor
        // positions clearly apart.
        t.w = 100;
        painter.clear();
        t.draw();
        ASSERT_NE(text("Size"), nullptr) << row.alignment;
        EXPECT_EQ(text("Size")->x, row.x) << row.alignment;
        EXPECT_EQ(text("Size")->y, 28) << row.alignment;
        EXPECT_EQ(text("Size")->alignment, row.alignment);
    }
    uie_text at_origin("Size", 4);
    EXPECT_EQ(at_origin.x, 0);
    EXPECT_EQ(at_origin.y, 0);
    EXPECT_EQ(at_origin.w, 13);
    std::unique_ptr<ui_element> copy(at_origin.clone());
    painter.clear();
    copy->draw();
    ASSERT_NE(text("Size"), nullptr);
    EXPECT_EQ(text("Size")->x, 6);  // 13 / 2
}

TEST_F(ListsPrimitives, rule_is_one_pixel_high_halfway_from_the_dark_colour_to_the_shade)
{
    g_current_color_scheme.face_dark = {20, 40, 60, 255};
    g_current_color_scheme.shade = {60, 80, 100, 255};
    uie_line_hor rule(5, 30, 50, 8);
    rule.draw();
    // The colour is the mean of the two scheme colours per channel: (20 + 60) / 2 = 40, (40 + 80)
    // / 2 = 60, (60 + 100) / 2 = 80. Searching for it checks the mix and the geometry at once.
    const cBox b = vertices_of(painter, {40, 60, 80, 255});
    ASSERT_TRUE(b.found());
    EXPECT_FLOAT_EQ(b.x0, 5.0f);
    EXPECT_FLOAT_EQ(b.x1, 55.0f);
    EXPECT_FLOAT_EQ(b.y0, 30.0f);
    EXPECT_FLOAT_EQ(b.y1, 31.0f);
}

TEST_F(ListsPrimitives, solid_rectangle_fills_with_its_colour_and_a_copy_shares_the_colour)
{
    cColor_rgba fill{1, 2, 3, 255};
    // The element keeps the address of the colour, not its value, so fill must outlive both the
    // rectangle and its copy.
    uie_rect_solid solid(3, 4, 5, 6, &fill);
    EXPECT_EQ(solid.x, 3);
    EXPECT_EQ(solid.y, 4);
    EXPECT_EQ(solid.w, 5);
    EXPECT_EQ(solid.h, 6);
    std::unique_ptr<ui_element> copy(solid.clone());
    fill = {9, 8, 7, 255};  // the colour is read at drawing time
    copy->draw();
    const cBox b = vertices_of(painter, {9, 8, 7, 255});
    ASSERT_TRUE(b.found());
    EXPECT_FLOAT_EQ(b.x0, 3.0f);
    EXPECT_FLOAT_EQ(b.y1, 10.0f);
    painter.clear();
    // A null colour is allowed and draws nothing.
    uie_rect_solid none(3, 4, 5, 6, nullptr);
    none.draw();
    EXPECT_TRUE(painter.empty());
}

namespace {

// The swatch tests write the swatch file into a temporary folder.
class ListsSwatch : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        // The paint colour, the registry's path and the first swatch are global, so they are saved
        // before the redirection below and put back in TearDown.
        cApp_state_base& s = app_state_base();
        saved_paint_ = s.paint_color;
        saved_folder_ = s.swatch_registry.folder;
        text_copy(saved_name_, s.swatch_registry.file_name);
        saved_swatch_ = s.color_swatches[0];
        // The seed and the test name go into the folder name, so the tests of one run don't find
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("ovra_swatch_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "color_swatches.txt").string();
        // With no folder set, the registry uses the file name alone, which here is already a full
        // path.
        s.swatch_registry.folder = nullptr;
        text_copy(s.swatch_registry.file_name, file_.c_str());
    }
    void TearDown() override
    {
        cApp_state_base& s = app_state_base();
        s.paint_color = saved_paint_;
        s.swatch_registry.folder = saved_folder_;
        text_copy(s.swatch_registry.file_name, saved_name_);
        s.color_swatches[0] = saved_swatch_;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        cWidget_test::TearDown();
    }
    // One drawn frame; true when it wrote the swatch file (which is then removed).
    bool frame_writes(uie_color_swatch& swatch)
    {
        // remove() returns true just when the file was there, so its result tells whether this
        // draw wrote it. Deleting it each time lets the next frame be judged afresh, which is how
        // the loops below count writes.
        swatch.draw();
        std::error_code ignored;
        return std::filesystem::remove(file_, ignored);
    }

    std::filesystem::path dir_;
    std::string file_;

private:
    cColor_hsv saved_paint_{};
    const char* saved_folder_ = nullptr;
    text256 saved_name_ = {};
    cColor_rgba saved_swatch_{};
};

}  // namespace

TEST_F(ListsSwatch, empty_swatch_shows_the_dark_colour_and_a_left_press_picks_nothing)
{
    g_current_color_scheme.face_dark = {11, 12, 13, 255};
    // Alpha 0 marks the swatch as empty even though the other channels hold a colour. The draw
    // must show the scheme's dark colour instead of 50, 60, 70.
    cColor_rgba stored{50, 60, 70, 0};
    uie_color_swatch swatch(&stored);
    EXPECT_EQ(swatch.x, -2);
    EXPECT_EQ(swatch.y, -2);
    EXPECT_EQ(swatch.w, 12);
    EXPECT_EQ(swatch.h, 12);
    swatch.draw();  // the pointer is away
    EXPECT_TRUE(drew_colour({11, 12, 13, 255}));

    app_state_base().paint_color = {0.5f, 0.5f, 0.5f, 1.0f};
    // The swatch covers -2 to 10 on both axes, so (3, 3) is inside it.
    pointer.press(3, 3);
    EXPECT_FALSE(frame_writes(swatch));
    EXPECT_FLOAT_EQ(app_state_base().paint_color.h, 0.5f);
    EXPECT_EQ(stored.a, 0);
}

TEST_F(ListsSwatch, right_stores_the_paint_colour_left_picks_it_middle_empties_each_change_writing_once)
{
    cColor_rgba stored{0, 0, 0, 0};
    uie_color_swatch swatch(&stored);
    app_state_base().paint_color = {0.0f, 1.0f, 1.0f, 0.25f};  // pure red, alpha ignored

    pointer.press(3, 3, pointer_right);
    int writes = 0;
    // The button is never released during the loop, so a swatch that acted on the held state
    // rather than on the press would write in every frame.
    for (int frame = 0; frame < 100; ++frame) writes += frame_writes(swatch) ? 1 : 0;
    EXPECT_EQ(writes, 1) << "held for 100 frames, stored once";
    // Hue 0 at full saturation and value converts to 255, 0, 0. The stored alpha is 255 and not a
    // quarter, since a filled swatch is opaque.
    EXPECT_EQ(stored, (cColor_rgba{255, 0, 0, 255}));
    pointer.release(pointer_right);

    // Picking: the paint colour becomes the swatch's colour; no swatch changes.
    stored = {0, 255, 0, 255};
    pointer.press(3, 3);
    writes = 0;
    for (int frame = 0; frame < 100; ++frame) writes += frame_writes(swatch) ? 1 : 0;
    EXPECT_EQ(writes, 0);
    // Pure green sits a third of the way round the hue circle, and hue runs from 0 to 1 here.
    EXPECT_NEAR(app_state_base().paint_color.h, 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(app_state_base().paint_color.s, 1.0f);
    EXPECT_FLOAT_EQ(app_state_base().paint_color.v, 1.0f);
    // Each button is released before the next is pressed, so that every step begins with a fresh
    // press.
    pointer.release();

    pointer.press(3, 3, pointer_middle);
    writes = 0;
    for (int frame = 0; frame < 100; ++frame) writes += frame_writes(swatch) ? 1 : 0;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored.a, 0);
    pointer.release(pointer_middle);

    // The written file holds the swatches, the first one emptied.
    app_state_base().color_swatches[0] = {1, 2, 3, 4};
    // This swatch points into the global array, which is what the registry saves; stored above was
    // a local and could not show up in the file.
    uie_color_swatch first(&app_state_base().color_swatches[0]);
    pointer.press(3, 3, pointer_middle);
    first.draw();
    // Overwrites the value in memory, so the result after load() can come from the file alone. The
    // colour channels 1, 2, 3 survive the emptying and the alpha is 0.
    app_state_base().color_swatches[0] = {9, 9, 9, 9};
    ASSERT_TRUE(app_state_base().swatch_registry.load());
    EXPECT_EQ(app_state_base().color_swatches[0], (cColor_rgba{1, 2, 3, 0}));
}

TEST_F(ListsPrimitives, framebuffer_view_keeps_the_aspect_and_centres_a_wide_image)
{
    // Setting the size is enough: the recording painter notes the call, and no GL framebuffer is
    // needed.
    cOffscreen_framebuffer fb;
    fb.width = 200;
    fb.height = 100;
    const struct {
        int w, h;
        float drawn_x, drawn_w;
    } rows[] = {{80, 40, 10.0f, 80.0f}, {40, 40, -10.0f, 80.0f}};
    // The image is twice as wide as high, so a height of 40 gives a width of 80. In the 40 wide
    // view it overhangs equally on both sides: 10 + (40 - 80) / 2 = -10.
    for (const auto& row : rows) {
        uie_fbo view(10, 5, &fb, row.w, row.h, nullptr, 0, nullptr);
        painter.clear();
        view.draw();
        ASSERT_EQ(painter.framebuffers.size(), 1u);
        EXPECT_FLOAT_EQ(painter.framebuffers[0].x, row.drawn_x) << row.w;
        EXPECT_FLOAT_EQ(painter.framebuffers[0].y, 5.0f);
        EXPECT_FLOAT_EQ(painter.framebuffers[0].w, row.drawn_w);
        EXPECT_FLOAT_EQ(painter.framebuffers[0].h, 40.0f);
        // A null tint is drawn as opaque white.
        EXPECT_EQ(painter.framebuffers[0].tint, (cColor_rgba{255, 255, 255, 255}));
    }
    // A width of 0 takes both dimensions from the framebuffer; the given height of 50 is ignored.
    uie_fbo own_size(0, 0, &fb, 0, 50, nullptr, 7, nullptr);
    EXPECT_EQ(own_size.w, 200);
    EXPECT_EQ(own_size.h, 100);

    // An empty framebuffer shows only the background.
    cOffscreen_framebuffer empty;
    const cColor_rgba back{5, 6, 7, 255}, tint{1, 1, 1, 128};
    uie_fbo blank(0, 0, &empty, 30, 30, &tint, 0, &back);
    painter.clear();
    blank.draw();
    EXPECT_TRUE(painter.framebuffers.empty());
    EXPECT_TRUE(drew_colour(back));
    // The original is a temporary and is gone before the copy draws, so the copy must carry its
    // own size, tint pointer and option. The framebuffer and the tint themselves stay shared and
    // must outlive it.
    std::unique_ptr<ui_element> copy(uie_fbo(0, 0, &fb, 30, 30, &tint, 3, nullptr).clone());
    painter.clear();
    copy->draw();
    ASSERT_EQ(painter.framebuffers.size(), 1u);
    EXPECT_EQ(painter.framebuffers[0].tint, tint);
    EXPECT_EQ(static_cast<uie_fbo*>(copy.get())->option, 3);
}

namespace {

class ListsLabelFrame : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        saved_size_ = g_ui_size;
        g_ui_size = 1;  // S = 16
    }
    void TearDown() override
    {
        g_ui_size = saved_size_;
        cWidget_test::TearDown();
    }

private:
    int32_t saved_size_ = 0;
};

}  // namespace

TEST_F(ListsLabelFrame, label_strip_grows_the_frame_by_the_ui_scale)
{
    uint8_t state = 0;
    // The frame starts 2 left of and 1 above the given point: (0, -1) becomes (-2, -2). Mode 0
    // puts the strip below, so the height is 300 + 16 = 316 and the width 64 + 4 = 68.
    uie_rect_with_label below(0, -1, "view", 64, 300, &state, 0);
    EXPECT_EQ(below.x, -2);
    EXPECT_EQ(below.y, -2);
    EXPECT_EQ(below.w, 68);
    EXPECT_EQ(below.h, 316);
    EXPECT_EQ(below.body.x, -2);
    EXPECT_EQ(below.body.y, -2);
    EXPECT_EQ(below.body.w, 64);
    EXPECT_EQ(below.body.h, 300);
    EXPECT_STREQ(below.name(), "view");

    // Mode 1 puts the strip at the right, so the additions swap: 64 + 16 = 80 wide and 300 + 4 =
    // 304 high. The body keeps the given size.
    uie_rect_with_label right(0, -1, "view", 64, 300, &state, 1);
    EXPECT_EQ(right.w, 80);
    EXPECT_EQ(right.h, 304);
    EXPECT_EQ(right.body.w, 64);
    EXPECT_EQ(right.body.h, 300);

    // Any extra size belongs to the strip modes: with 2 the frame keeps 64 x 300 and the body is
    // left at zero width.
    uie_rect_with_label other(10, 10, "view", 64, 300, &state, 2);
    EXPECT_EQ(other.x, 8);
    EXPECT_EQ(other.y, 9);
    EXPECT_EQ(other.w, 64);
    EXPECT_EQ(other.h, 300);
    EXPECT_EQ(other.body.w, 0);

    // The body is held in absolute coordinates, so moving the frame must move it as well, or
    // clicks and contents would drift apart.
    below.move_by(10, 20);
    EXPECT_EQ(below.x, 8);
    EXPECT_EQ(below.body.x, 8);
    EXPECT_EQ(below.body.y, 18);
}

TEST_F(ListsLabelFrame, clicking_the_strip_opens_one_column_and_closes_the_others)
{
    uint8_t other_shown = 1, auto_hide = 1, state = 0;
    // Registers the shown byte of another column together with its auto-hide byte. Both are set,
    // so opening the frame is expected to clear other_shown.
    register_exclusive_item(&other_shown, &auto_hide);
    uie_rect_with_label frame(0, -1, "view", 64, 300, &state, 0);
    // The strip: below the body, (-2, 298) .. (66, 314).
    pointer.press(30, 305);
    EXPECT_TRUE(frame.handle_mouse());
    EXPECT_EQ(state, 1);
    EXPECT_EQ(other_shown, 0);
    pointer.release();
    // A second click on the strip toggles the state back to 0. The release before it makes this a
    // new click.
    pointer.press(30, 305);
    EXPECT_TRUE(frame.handle_mouse());
    EXPECT_EQ(state, 0);
    pointer.release();
    // The body takes no click; nor a frame without a state byte.
    pointer.press(30, 100);
    EXPECT_FALSE(frame.handle_mouse());
    EXPECT_EQ(state, 0);
    pointer.release();
    uie_rect_with_label loose(0, -1, "view", 64, 300, nullptr, 0);
    pointer.press(30, 305);
    EXPECT_FALSE(loose.handle_mouse());
    // The registry holds the addresses of locals, so the entry must go before they do.
    unregister_exclusive_item(&other_shown);
}

namespace {

// The file dialog answers with a set path and counts its openings.
class cDialog_services : public cFrame_services {
public:
    // The double installs itself as the global services for as long as it lives, so a fixture
    // needs no more than a member of this type.
    cDialog_services() { install_frame_services(this); }
    ~cDialog_services() override { install_frame_services(nullptr); }
    void choose_open_file(char* buffer, int, const char*) override
    {
        ++openings;
        // The answer overwrites the caller's path. Left at its default it is an empty string,
        // which is how these tests play a cancelled dialog.
        text_copy(buffer, answer.c_str());
    }
    bool texture_choice_sizes_workplane_image() override { return false; }
    int openings = 0;
    std::string answer;
};

// The tests compare its address in the queue and never run it, so the body can be empty.
void say_chosen() {}

class ListsPictureTile : public cWidget_test {
protected:
    void TearDown() override
    {
        // A click can leave the global store pointing into slot, which is a member of this
        // fixture, so the pointers are cleared before it is destroyed.
        g_texture_store.current_texture = nullptr;
        g_texture_store.pending_slot = nullptr;
        slot.texture.release_image();
        cWidget_test::TearDown();
    }
    // Declared first and therefore destroyed last: the recorder is still there to take any GL call
    // made while slot goes away.
    cRecording_texture_gl texture_gl_;
    cDialog_services dialog;
    cTexture_slot slot;
};

}  // namespace

TEST_F(ListsPictureTile, cancelled_dialog_empties_the_path_and_a_bare_corner_opens_it_too)
{
    text_copy(slot.path, "old.png");
    uie_texture tile(0, 0, 100, 100, &slot, 1, 0);
    // The corner is a square at the top right: 100 - 20 = 80, so it spans x 80 to 100. The click
    // at (50, 50) misses it and the one at (90, 5) hits it.
    EXPECT_EQ(tile.corner.x, 80);  // side int(100 x 0.2) = 20
    EXPECT_EQ(tile.corner.w, 20);
    pointer.press(50, 50);
    EXPECT_TRUE(tile.handle_mouse());
    EXPECT_EQ(dialog.openings, 1);
    EXPECT_STREQ(slot.path, "");
    pointer.release();

    // The corner of a tile without a picture: the dialog opens as for the tile.
    text_copy(slot.path, "old.png");
    pointer.press(90, 5);
    EXPECT_TRUE(tile.handle_mouse());
    EXPECT_EQ(dialog.openings, 2);
    EXPECT_STREQ(slot.path, "");
}

TEST_F(ListsPictureTile, corner_of_a_loaded_tile_clears_the_picture_without_the_dialog)
{
    // Fakes a loaded picture by filling in the size and a GL name by hand. Nothing is uploaded,
    // and the recorder should see just this name deleted.
    slot.texture.image->width = 4;
    slot.texture.image->height = 4;
    slot.texture.image->gl_id = 77;
    uie_texture tile(0, 0, 100, 100, &slot, 1, 0);
    pointer.press(90, 5);
    EXPECT_TRUE(tile.handle_mouse());
    EXPECT_EQ(dialog.openings, 0);
    EXPECT_TRUE(slot.texture.empty());
    ASSERT_EQ(texture_gl_.deleted.size(), 1u);
    EXPECT_EQ(texture_gl_.deleted[0], 77u);
}

TEST_F(ListsPictureTile, choice_tile_stores_its_value_and_queues_the_function)
{
    uint8_t matcap = 0;
    uie_texture tile(0, 0, 40, 40, &slot, &matcap, 5, say_chosen);
    tile.show_in_scene = 1;
    // A choice tile counts as selected when the target byte equals its own value: 0 against 5
    // here, 5 against 5 after the click.
    EXPECT_FALSE(tile.selected());
    pointer.press(20, 20);
    EXPECT_TRUE(tile.handle_mouse());
    EXPECT_EQ(matcap, 5);
    EXPECT_EQ(dialog.openings, 0);
    EXPECT_EQ(g_texture_store.current_texture, &slot.texture);
    EXPECT_TRUE(tile.selected());
    // The function is queued, not called within the click, so the test looks for its address among
    // the deferred actions.
    const std::vector<ui_action_function>& queue = ui_main().deferred_actions;
    EXPECT_NE(std::find(queue.begin(), queue.end(), &say_chosen), queue.end());
    // The queue is shared, so the entry is removed before it can reach a later test.
    ui_main().deferred_actions.clear();
    // No image: the tile takes nothing.
    uie_texture none(0, 0, 40, 40, nullptr, &matcap, 6, say_chosen);
    pointer.release();
    pointer.press(20, 20);
    EXPECT_FALSE(none.handle_mouse());
    EXPECT_EQ(matcap, 5);
}

TEST_F(ListsPictureTile, hovered_reference_tile_shows_its_action_icon_and_its_caption_strip)
{
    cUI_metrics metrics;
    metrics.unit = 30;  // half size min(30 / 1.5, 100 x 0.5) = 20
    install_ui_metrics(&metrics);
    text_copy(slot.name, "Moon");
    uie_texture tile(0, 0, 100, 100, &slot, 1, 0);
    pointer.move_to(50, 50);
    tile.draw();
    const cIcon_cell_place& action = icon_place(eIcon::tile_action);
    const cIcon_cell_place& corner = icon_place(eIcon::tile_corner);
    bool action_shown = false, corner_shown = false;
    for (const cRecorded_sprite& s : painter.sprites) {
        if (s.row == action.row && s.column == action.column) {
            action_shown = true;
            // The icon is centred on the tile: 50 - 20 = 30 to 50 + 20 = 70 on both axes.
            EXPECT_FLOAT_EQ(s.x0, 30.0f);
            EXPECT_FLOAT_EQ(s.y0, 30.0f);
            EXPECT_FLOAT_EQ(s.x1, 70.0f);
            EXPECT_FLOAT_EQ(s.y1, 70.0f);
            EXPECT_EQ(s.colour, (cColor_rgba{255, 255, 255, 150}));
        }
        if (s.row == corner.row && s.column == corner.column) corner_shown = true;
    }
    EXPECT_TRUE(action_shown);
    EXPECT_FALSE(corner_shown) << "no picture: nothing to clear";
    // The caption strip int(12 x 1.7) = 20 high at the bottom.
    ASSERT_NE(text("Moon"), nullptr);
    EXPECT_EQ(text("Moon")->x, 50);
    // The strip covers y 80 to 100, and the caption is placed at its middle, 100 - 20 / 2 = 90.
    EXPECT_EQ(text("Moon")->y, 90);

    // A choice tile shows no action icon.
    uint8_t target = 0;
    uie_texture choice(0, 0, 100, 100, &slot, &target, 1, nullptr);
    painter.clear();
    choice.draw();
    for (const cRecorded_sprite& s : painter.sprites) EXPECT_FALSE(s.row == action.row && s.column == action.column);
    // The installed pointer refers to a local of this test, so it is withdrawn before metrics goes
    // out of scope.
    install_ui_metrics(nullptr);
}

TEST_F(ListsLabelFrame, label_sits_centred_in_its_strip_below_or_reads_upwards_at_the_right)
{
    uint8_t state = 0;
    uie_rect_with_label below(0, -1, "view", 64, 300, &state, 0);
    // A colour used nowhere else in the test, so finding it among the drawn vertices proves that
    // the hover fill was drawn.
    g_current_color_scheme.face_light = {7, 8, 9, 255};
    pointer.move_to(30, 305);  // over the strip: the hover fill
    below.draw();
    ASSERT_NE(text("view"), nullptr);
    EXPECT_EQ(text("view")->x, 32);   // -2 + 68 / 2
    EXPECT_EQ(text("view")->y, 308);  // -2 + 316 - 6
    EXPECT_EQ(text("view")->kind, 0);
    EXPECT_EQ(text("view")->colour, (cColor_rgba{200, 200, 200, 180}));
    EXPECT_TRUE(drew_colour({7, 8, 9, 255}));

    uie_rect_with_label right(0, -1, "view", 64, 300, &state, 1);
    painter.clear();
    right.draw();
    ASSERT_NE(text("view"), nullptr);
    // The recorder marks the upward text with kind 1, while the plain label above had kind 0.
    EXPECT_EQ(text("view")->kind, 1);
    EXPECT_EQ(text("view")->x, 62);  // -2 + 80 - 16
    EXPECT_EQ(text("view")->y, -2);
}

// ---- panels: the rounded plate ----

TEST_F(ListsPrimitives, rounded_plate_frames_its_inner_colour_in_the_outer_and_fills_the_third_two_pixels_in)
{
    cColor_rgba outer{1, 2, 3, 255};
    cColor_rgba inner{4, 5, 6, 255};
    cColor_rgba third{7, 8, 9, 255};
    uie_rect_solid_rounded plate(10, 20, 30, 40, &outer, &inner, &third);
    // Draws the clone rather than the plate, so the test also shows that all three colour pointers
    // are copied.
    std::unique_ptr<ui_element> copy(plate.clone());
    copy->draw();
    // Outer over the whole rectangle 10..40 x 20..60, inner one pixel in,
    // third two pixels in.
    const cBox o = vertices_of(painter, outer);
    ASSERT_TRUE(o.found());
    EXPECT_FLOAT_EQ(o.x0, 10.0f);
    EXPECT_FLOAT_EQ(o.x1, 40.0f);
    EXPECT_FLOAT_EQ(o.y0, 20.0f);
    EXPECT_FLOAT_EQ(o.y1, 60.0f);
    const cBox i = vertices_of(painter, inner);
    ASSERT_TRUE(i.found());
    EXPECT_FLOAT_EQ(i.x0, 11.0f);
    EXPECT_FLOAT_EQ(i.x1, 39.0f);
    EXPECT_FLOAT_EQ(i.y0, 21.0f);
    EXPECT_FLOAT_EQ(i.y1, 59.0f);
    const cBox t = vertices_of(painter, third);
    ASSERT_TRUE(t.found());
    EXPECT_FLOAT_EQ(t.x0, 12.0f);
    EXPECT_FLOAT_EQ(t.x1, 38.0f);
    EXPECT_FLOAT_EQ(t.y0, 22.0f);
    EXPECT_FLOAT_EQ(t.y1, 58.0f);
    // The outer fill is bevelled: no vertex at the rectangle's corner.
    for (const cPrimitive_run& run : painter.gl.runs)
        for (const cPrimitive_vertex& v : run.vertices)
            if (v.colour == outer) EXPECT_FALSE(v.position.x == 10.0f && v.position.y == 20.0f);

    painter.clear();
    // Without a third colour the plate is drawn from two layers.
    uie_rect_solid_rounded two(10, 20, 30, 40, &outer, &inner);
    two.draw();
    EXPECT_TRUE(vertices_of(painter, inner).found());
    EXPECT_FALSE(vertices_of(painter, third).found());
    painter.clear();
    // A null inner colour suppresses the whole plate, the outer layer included, although its
    // colour is given.
    uie_rect_solid_rounded bare(10, 20, 30, 40, &outer, nullptr);
    bare.draw();
    EXPECT_TRUE(painter.empty());
}
