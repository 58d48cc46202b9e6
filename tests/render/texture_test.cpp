// Textures without a GL context: loading and refusing image files, the
// pixel copy, the shape factors, the quads each draw operation emits, the
// store's cells and the matcap slots. The GL side is a recorder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "render/gl_context.h"
#include "render/icon_cells.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "support/frame_services_double.h"
#include "support/recorders.h"
#include "support/temp_folder.h"
#include "support/texture_files.h"
#include "support/recording_gl.h"
#include "support/texture_recorders.h"

namespace {

const cColor_rgba k_white{255, 255, 255, 255};

// A 3 x 2 image whose pixels name their place: (x, y) -> (10 x, 100 + y, 7, 255).
cColor_rgba place_colour(int x, int y)
{
    // Red wraps at x = 26, where 260 becomes 4, and green at y = 156, so a colour names its place
    // only in the columns and rows before that. The larger images below are checked at their first
    // pixels or not by colour at all.
    return {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(100 + y), 7, 255};
}

// Each case gets its own folder and its own recorders for messages, uploads and draws. The code
// under test is not given the recorders; what reached them is read afterwards.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bind cache is global and the cases choose texture names freely, so a name remembered
        // from one case must not count as bound in the next.
        g_gl_bind_cache.reset();
        g_gl_context.color_blending = 1;
    }
    void TearDown() override { g_gl_bind_cache.reset(); }

    std::string png(const std::string& name, int w, int h)
    {
        const std::string path = folder.file(name);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns a string. A failed write is still reported, and the path comes
        // back either way.
        EXPECT_TRUE(write_test_png(path, w, h, place_colour));
        return path;
    }

    cTemp_folder folder;
    cRecording_ui_services messages;
    cRecording_texture_gl texture_gl_recorder;
    cRecording_gl quads;
};

TEST_F(TextureTest, shape_factors_follow_the_image_sides)
{
    cTexture none;
    EXPECT_EQ(none.aspect(), 1.0f);
    EXPECT_EQ(none.width_factor(), 1.0f);
    EXPECT_EQ(none.height_factor(), 1.0f);

    struct cRow {
        int w, h;
        float aspect, width_factor, height_factor;
    };
    for (const cRow& row : {cRow{400, 200, 2.0f, 1.0f, 0.5f}, cRow{200, 400, 0.5f, 0.5f, 1.0f},
                            cRow{300, 300, 1.0f, 1.0f, 1.0f}, cRow{0, 300, 1.0f, 1.0f, 1.0f}}) {
        cTexture t;
        t.image->width = row.w;
        t.image->height = row.h;
        // Each factor is its side over the longer side: 200 x 400 gives 0.5 and 1, with aspect 200
        // / 400. A side of 0 gives 1 for all three values instead of 0.
        EXPECT_EQ(t.aspect(), row.aspect) << row.w << " x " << row.h;
        EXPECT_EQ(t.width_factor(), row.width_factor) << row.w << " x " << row.h;
        EXPECT_EQ(t.height_factor(), row.height_factor) << row.w << " x " << row.h;
    }
}

TEST_F(TextureTest, load_keeps_rgba_rows_top_first_and_uploads_them_whole)
{
    cTexture t;
    ASSERT_TRUE(t.load_file(png("a.png", 3, 2).c_str(), 1));
    EXPECT_EQ(t.blend_mode, 1);
    ASSERT_EQ(t.image->width, 3);
    ASSERT_EQ(t.image->height, 2);
    ASSERT_NE(t.image->pixels, nullptr);
    // First bytes: the top-left pixel; byte 4 * (3 + 2): row 1, column 2.
    EXPECT_EQ(t.image->pixels[0], 0);
    EXPECT_EQ(t.image->pixels[1], 100);
    // Red 10 x 2 = 20 and green 100 + 1 = 101 name column 2 of row 1, so the rows are stored from
    // the top and without padding.
    EXPECT_EQ(t.image->pixels[20], 20);
    EXPECT_EQ(t.image->pixels[21], 101);
    EXPECT_EQ(t.image->pixels[23], 255);
    // pixel_mirrored reads the row from the right: (0, 1) is column 2 of row 1.
    EXPECT_EQ(*t.pixel_mirrored(0, 1), (cColor_rgba{20, 101, 7, 255}.to_word()));
    EXPECT_EQ(*t.pixel_mirrored(2, 0), (cColor_rgba{0, 100, 7, 255}.to_word()));

    ASSERT_EQ(texture_gl_recorder.uploads.size(), 1u);
    EXPECT_EQ(texture_gl_recorder.uploads[0].width, 3);
    EXPECT_EQ(texture_gl_recorder.uploads[0].height, 2);
    EXPECT_EQ(t.image->gl_id, texture_gl_recorder.uploads[0].name);
    EXPECT_EQ(g_gl_context.file_work_active.load(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(TextureTest, empty_path_changes_nothing)
{
    cTexture t;
    ASSERT_TRUE(t.load_file(png("a.png", 3, 2).c_str(), 0));
    cTexture_image* before = t.image;
    // The path is checked before anything is touched: the blend mode stays 0 although 1 is passed,
    // the image is the same object, and no GL name is deleted or message posted.
    EXPECT_FALSE(t.load_file("", 1));
    EXPECT_FALSE(t.load_file(nullptr, 1));
    EXPECT_EQ(t.image, before);
    EXPECT_EQ(t.image->width, 3);
    EXPECT_EQ(t.blend_mode, 0);
    EXPECT_TRUE(texture_gl_recorder.deleted.empty());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(TextureTest, second_load_frees_the_first_image_and_its_gl_name)
{
    cTexture t;
    ASSERT_TRUE(t.load_file(png("a.png", 3, 2).c_str(), 0));
    const uint32_t first = t.image->gl_id;
    ASSERT_TRUE(t.load_file(png("b.png", 5, 4).c_str(), 0));
    EXPECT_EQ(t.image->width, 5);
    EXPECT_EQ(t.image->height, 4);
    // The first name is deleted once, when the second image replaces it; otherwise each reload
    // would leave a texture behind in GL.
    ASSERT_EQ(texture_gl_recorder.deleted.size(), 1u);
    EXPECT_EQ(texture_gl_recorder.deleted[0], first);
    EXPECT_NE(t.image->gl_id, first);

    // Releasing frees the pixels and the GL name but keeps the image object, so t.image can still
    // be read; empty() and a name of 0 tell that nothing is loaded.
    t.release_image();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.image->pixels, nullptr);
    EXPECT_EQ(t.image->gl_id, 0u);
    EXPECT_EQ(texture_gl_recorder.deleted.size(), 2u);
}

TEST_F(TextureTest, broken_files_are_refused_with_the_decoder_reason)
{
    folder.write("garbage.png", "this is not an image at all, only some text");
    // A true PNG cut after its first 60 bytes: the header reads, the pixels do not.
    const std::string whole = cTemp_folder::read(png("whole.png", 64, 64));
    // Were the file 60 bytes or shorter, the cut below would leave it whole and the load would
    // succeed.
    ASSERT_GT(whole.size(), 60u);
    folder.write("cut.png", whole.substr(0, 60));

    struct cRow {
        std::string path;
        std::string reason;
    };
    // An empty reason means that the text is not compared; the message must only not be empty.
    for (const cRow& row : {cRow{folder.file("garbage.png"), "unknown image type"},
                            cRow{folder.file("missing.png"), "can't fopen"}, cRow{folder.file("cut.png"), ""}}) {
        cRecording_ui_services posted;
        cTexture t;
        EXPECT_FALSE(t.load_file(row.path.c_str(), 0)) << row.path;
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.image->pixels, nullptr);
        EXPECT_EQ(t.image->gl_id, 0u);
        EXPECT_EQ(g_gl_context.file_work_active.load(), 0);
        const std::vector<cRecorded_message> all = posted.messages();
        ASSERT_EQ(all.size(), 1u) << row.path;
        EXPECT_EQ(all[0].type, k_message_error);
        EXPECT_EQ(all[0].seconds, 9.0f);
        EXPECT_FALSE(all[0].text.empty());
        if (!row.reason.empty()) {
            EXPECT_EQ(all[0].text, row.reason);
        }
    }
    EXPECT_TRUE(texture_gl_recorder.uploads.empty());
}

TEST_F(TextureTest, images_above_64_megapixels_are_refused_before_decoding)
{
    // The files hold no pixel data, so the sides in the message can come from the header alone.
    // The limit is on the area: 10000 x 10000 is 100 million and 20000 x 4000 is 80 million,
    // against 8192 x 8192 = 67108864.
    ASSERT_TRUE(write_png_header_only(folder.file("huge.png"), 10000, 10000));
    ASSERT_TRUE(write_tga_header_only(folder.file("wide.tga"), 20000, 4000));
    struct cRow {
        std::string name;
        std::string message;
    };
    for (const cRow& row : {cRow{"huge.png", "Image too large: 10000 x 10000"},
                            cRow{"wide.tga", "Image too large: 20000 x 4000"}}) {
        cRecording_ui_services posted;
        cTexture t;
        EXPECT_FALSE(t.load_file(folder.file(row.name).c_str(), 0));
        EXPECT_TRUE(posted.posted_once(row.message, k_message_error, 9.0f)) << row.name;
        EXPECT_EQ(t.image->pixels, nullptr);
        EXPECT_EQ(g_gl_context.file_work_active.load(), 0);
    }

    // 8192 x 8192 is exactly 64 Mpixel: not refused for its size; this file
    // holds no pixels, so the decoder's own reason is what is posted.
    ASSERT_TRUE(write_png_header_only(folder.file("limit.png"), 8192, 8192));
    cRecording_ui_services posted;
    cTexture t;
    EXPECT_FALSE(t.load_file(folder.file("limit.png").c_str(), 0));
    const std::vector<cRecorded_message> all = posted.messages();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text.find("Image too large"), std::string::npos) << all[0].text;
    EXPECT_TRUE(texture_gl_recorder.uploads.empty());
}

TEST_F(TextureTest, a_side_above_the_gl_limit_keeps_the_copy_and_uploads_halved)
{
    // With a largest side of 64, both sides are halved together until the longer one fits, even
    // though 50 was below the limit from the start; 25 / 2 is cut to 12.
    texture_gl_recorder.limit = 64;
    cTexture t;
    ASSERT_TRUE(t.load_file(png("wide.png", 200, 50).c_str(), 0));
    // The copy in memory keeps the size of the file; just the upload is reduced, so reading pixels
    // from the copy uses the file's coordinates.
    EXPECT_EQ(t.image->width, 200);
    EXPECT_EQ(t.image->height, 50);
    ASSERT_NE(t.image->pixels, nullptr);
    // 200 x 50 -> 100 x 25 -> 50 x 12.
    ASSERT_EQ(texture_gl_recorder.uploads.size(), 1u);
    const cRecording_texture_gl::cUpload& up = texture_gl_recorder.uploads[0];
    EXPECT_EQ(up.width, 50);
    EXPECT_EQ(up.height, 12);
    // Uploaded pixel (0, 0) averages source columns 0..3 of rows 0..3: red
    // (0 + 10 + 20 + 30) / 4 = 15, green (100 + 101 + 102 + 103) / 4 = 101.5 -> 102.
    EXPECT_EQ(up.pixels[0], 15);
    // Rounding at each halving gives the same value: 100.5 becomes 101, 102.5 becomes 103, and
    // their mean is 102.
    EXPECT_EQ(up.pixels[1], 102);
    EXPECT_EQ(up.pixels[2], 7);
    EXPECT_EQ(up.pixels[3], 255);
}

// ---- drawing ----

TEST_F(TextureTest, sprite_cell_16_row_8_column_8_spans_its_cell)
{
    cTexture sheet;
    sheet.image->gl_id = 42;
    // The first four numbers are two opposite corners, (10, 20) and (30, 50), while draw_halo and
    // draw_region take a corner with width and height. Rows and columns count from 1: (8 - 1) / 16
    // = 0.4375 to 8 / 16 = 0.5.
    sheet.draw_sprite_cell(10, 20, 30, 50, 16, 8, 8, k_white);
    ASSERT_EQ(quads.runs.size(), 1u);
    const cRecorded_block& b = quads.runs[0];
    EXPECT_EQ(b.mode, static_cast<uint32_t>(GL_QUADS));
    EXPECT_EQ(b.state.bound_texture, 42u);
    ASSERT_EQ(b.vertices.size(), 4u);
    struct cUv_corner {
        float u, v, x, y, z;
    };
    // The corners run round the quad from the smallest x and y, and v grows with y. Sixteenths are
    // exact in float, so the values can be compared for equality.
    const cUv_corner expected[4] = {{0.4375f, 0.4375f, 10, 20, 0},
                                          {0.5f, 0.4375f, 30, 20, 0},
                                          {0.5f, 0.5f, 30, 50, 0},
                                          {0.4375f, 0.5f, 10, 50, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.vertices[i].u, expected[i].u) << i;
        EXPECT_EQ(b.vertices[i].v, expected[i].v) << i;
        EXPECT_EQ(b.vertices[i].position.x, expected[i].x) << i;
        EXPECT_EQ(b.vertices[i].position.y, expected[i].y) << i;
    }
    EXPECT_FALSE(quads.state.texture_2d);  // end_draw switched texturing off

    // The same cell through the icon sheet of the store.
    quads.runs.clear();
    g_texture_store.icons.image->gl_id = 7;
    icon_cell(8, 8).draw(10, 20, 30, 50, k_white);
    ASSERT_EQ(quads.runs.size(), 1u);
    EXPECT_EQ(quads.runs[0].state.bound_texture, 7u);
    EXPECT_EQ(quads.runs[0].vertices[0].u, 0.4375f);
    EXPECT_EQ(quads.runs[0].vertices[2].v, 0.5f);
    g_texture_store.icons.image->gl_id = 0;
}

TEST_F(TextureTest, alpha_zero_draws_nothing_in_every_operation)
{
    cTexture t;
    t.image->gl_id = 5;
    const cColor_rgba clear{255, 255, 255, 0};
    cCoord_frame frame;
    frame.set_from_points({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    t.draw_image(0, 0, 10, 10, clear);
    t.draw_sprite_cell(0, 0, 10, 10, 4, 1, 1, clear);
    t.draw_region(0, 0, 10, 10, 2, 2, 4, 4, clear);
    t.draw_halo(0, 0, 10, 10, clear, 0);
    t.draw_halo(0, 0, 10, 10, clear, 2);
    t.draw_on_frame(frame, 1, 1, 0, 0, 1, 1, clear);
    const cSprite_cell cell{&t, 4, 1, 1};
    cell.draw(0, 0, 10, 10, clear);
    cell.draw_on_frame(frame, 2, clear);
    // With alpha 0 an operation must return before it binds its texture, so there is no bind
    // either. The halo is tried without and with blur, as the two draw in different ways.
    EXPECT_TRUE(quads.runs.empty());
    EXPECT_TRUE(quads.texture_binds.empty());
}

TEST_F(TextureTest, halo_without_blur_is_one_image_and_with_blur_eight_quarter_copies)
{
    cTexture t;
    t.draw_halo(10, 10, 20, 20, cColor_rgba{255, 255, 255, 200}, 0);
    ASSERT_EQ(quads.runs.size(), 1u);
    EXPECT_EQ(quads.runs[0].state.colour.a, 200);
    EXPECT_EQ(quads.runs[0].vertices[0].position.x, 10.0f);
    EXPECT_EQ(quads.runs[0].vertices[2].position.x, 30.0f);
    EXPECT_EQ(quads.runs[0].vertices[2].position.y, 30.0f);

    // Blur 1.5: c = 2, copies 17 x 17 around (12, 12), x offset +-1.5, y +-2.
    quads.runs.clear();
    t.draw_halo(10, 10, 20, 20, cColor_rgba{255, 255, 255, 200}, 1.5f);
    ASSERT_EQ(quads.runs.size(), 8u);
    // The places are those of a 3 x 3 grid taken row by row, with the middle one, (12, 12), left
    // out. The x steps are the blur itself, 1.5, and the y steps are c = 2.
    const float expected[8][2] = {{10.5f, 10}, {12, 10}, {13.5f, 10}, {10.5f, 12},
                                  {13.5f, 12}, {10.5f, 14}, {12, 14}, {13.5f, 14}};
    for (int i = 0; i < 8; ++i) {
        const cRecorded_block& b = quads.runs[i];
        EXPECT_EQ(b.state.colour.a, 50) << i;
        EXPECT_EQ(b.vertices[0].position.x, expected[i][0]) << i;
        EXPECT_EQ(b.vertices[0].position.y, expected[i][1]) << i;
        EXPECT_EQ(b.vertices[2].position.x - b.vertices[0].position.x, 17.0f) << i;
        EXPECT_EQ(b.vertices[2].position.y - b.vertices[0].position.y, 17.0f) << i;
    }
}

TEST_F(TextureTest, region_and_frame_quads_take_their_texture_windows)
{
    cTexture t;
    // The texture over (100, 200, 400, 100); the part under (200, 225, 100, 50).
    t.draw_region(100, 200, 400, 100, 200, 225, 100, 50, k_white);
    ASSERT_EQ(quads.runs.size(), 1u);
    const auto& r = quads.runs[0].vertices;
    // u runs from (200 - 100) / 400 = 0.25 to (300 - 100) / 400 = 0.5, and v from (225 - 200) /
    // 100 = 0.25 to (275 - 200) / 100 = 0.75.
    EXPECT_EQ(r[0].u, 0.25f);
    EXPECT_EQ(r[0].v, 0.25f);
    EXPECT_EQ(r[2].u, 0.5f);
    EXPECT_EQ(r[2].v, 0.75f);

    // Frame at the origin, x along world X, y along world Y: a = 2, b = 1,
    // offset (0.5, 0.25), scale (2, 4): u from -1 to 1, v from 1 to 5, the
    // corners at -y taking v 5.
    quads.runs.clear();
    cCoord_frame frame;
    frame.set_from_points({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    // The expected corner uses the frame's own x axis, since its sign depends on how the frame is
    // built from the points.
    const cVec3 x = frame.x_axis(1.0f);
    t.draw_on_frame(frame, 2, 1, 0.5f, 0.25f, 2, 4, k_white);
    ASSERT_EQ(quads.runs.size(), 1u);
    const auto& f = quads.runs[0].vertices;
    ASSERT_EQ(f.size(), 4u);
    // Corner 0 is origin - x_axis(2) - y_axis(1).
    EXPECT_FLOAT_EQ(f[0].position.x, -2.0f * x.x);
    EXPECT_FLOAT_EQ(f[0].position.y, -1.0f);
    // With t from 0 to 1 across the quad, u fits (t - 0.5) x 2 and v fits (t + 0.25) x 4, so the
    // two offsets shift in opposite directions.
    EXPECT_EQ(f[0].u, -1.0f);
    EXPECT_EQ(f[0].v, 5.0f);
    EXPECT_EQ(f[2].u, 1.0f);
    EXPECT_EQ(f[2].v, 1.0f);
    EXPECT_FLOAT_EQ(f[2].position.y, 1.0f);

    // A cell (row 1, column 2 of 4) on the frame: side 2 about the origin,
    // u 0.25..0.5, v 0..0.25 with the larger v at -y.
    quads.runs.clear();
    const cSprite_cell cell{&t, 4, 1, 2};
    // The 2 is the whole side, so y runs from -1 to 1; the a and b of draw_on_frame are halves,
    // where a = 2 reached two units along the axis.
    cell.draw_on_frame(frame, 2, k_white);
    ASSERT_EQ(quads.runs.size(), 1u);
    const auto& c = quads.runs[0].vertices;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FLOAT_EQ(c[0].position.y, -1.0f);
    EXPECT_EQ(c[0].u, 0.25f);
    EXPECT_EQ(c[0].v, 0.25f);
    EXPECT_FLOAT_EQ(c[2].position.y, 1.0f);
    EXPECT_EQ(c[2].u, 0.5f);
    EXPECT_EQ(c[2].v, 0.0f);
}

TEST_F(TextureTest, blending_follows_the_blend_mode_and_returns_to_the_preference)
{
    struct cRow {
        uint8_t mode;
        uint8_t preference;
        bool during;
    };
    // Mode 0 follows the preference, 1 blends even with the preference off, and 2 does not blend
    // even with it on. The last two rows set the preference against the mode, so the two can be
    // told apart.
    for (const cRow& row : {cRow{0, 1, true}, cRow{0, 0, false}, cRow{1, 0, true}, cRow{2, 1, false}}) {
        cTexture t;
        t.blend_mode = row.mode;
        g_gl_context.color_blending = row.preference;
        t.begin_draw(k_white);
        EXPECT_EQ(quads.state.blend, row.during) << int(row.mode) << " " << int(row.preference);
        EXPECT_TRUE(quads.state.texture_2d);
        t.end_draw();
        // end_draw must not leave the mode of this texture behind, or what is drawn next would be
        // blended, or not, by it.
        EXPECT_EQ(quads.state.blend, row.preference != 0);
    }
    g_gl_context.color_blending = 1;
}

TEST_F(TextureTest, render_mesh_table_reads_the_texture_name)
{
    cRender_mesh_gl table;
    cTexture t;
    t.image->gl_id = 31;
    EXPECT_EQ(table.texture_name(&t), 31u);
    EXPECT_EQ(table.texture_name(nullptr), 0u);
}

// ---- the store ----

TEST_F(TextureTest, store_cells_point_at_their_sheets)
{
    // No image is loaded here: a cell is a pointer to its sheet with a grid, a row and a column,
    // so it can be set before the sheet has pixels. The sheets must stay where they are in the
    // store.
    set_texture_store_cells();
    cTexture_store& s = g_texture_store;
    EXPECT_EQ(s.matcap_cells[47].texture, &s.matcaps[47].texture);
    EXPECT_EQ(s.matcap_cells[47].grid, 1);
    EXPECT_EQ(s.view_box_cells[3].texture, &s.view_box);
    EXPECT_EQ(s.view_box_cells[3].grid, 3);
    // The index does not run row by row: that would put cell 3 at row 2, column 1. Likewise the
    // big menu starts at row 2 and has cell 7 at row 3, column 3, so a place cannot be worked out
    // from the index by division.
    EXPECT_EQ(s.view_box_cells[3].row, 2);
    EXPECT_EQ(s.view_box_cells[3].column, 3);
    EXPECT_EQ(s.big_menu_cells[0].row, 2);
    EXPECT_EQ(s.big_menu_cells[0].column, 1);
    EXPECT_EQ(s.big_menu_cells[7].row, 3);
    EXPECT_EQ(s.big_menu_cells[7].column, 3);
    // The hint icons in kind order, and the human figure, on the icon sheet.
    EXPECT_EQ(s.hint_icons[0].texture, &s.icons);
    EXPECT_EQ(s.hint_icons[0].grid, 16);
    EXPECT_EQ(s.hint_icons[0].column, 1);
    EXPECT_EQ(s.hint_icons[4].column, 5);
    EXPECT_EQ(s.human_figure_cell.row, 2);
    EXPECT_EQ(s.human_figure_cell.column, 1);
    // The arrows, the edge-drag arrows (left, right, up, down), the plain
    // mouse, the generic icon and the category marker, on the icon sheet.
    const struct {
        const cSprite_cell* cell;
        int32_t row, column;
    } k_sheet_cells[] = {{&s.arrow_right_cell, 3, 1},     {&s.arrow_down_cell, 3, 2},
                         {&s.arrow_up_cell, 3, 3},        {&s.arrow_left_cell, 3, 4},
                         {&s.edge_arrow_cells[0], 4, 1},  {&s.edge_arrow_cells[1], 4, 2},
                         {&s.edge_arrow_cells[2], 4, 3},  {&s.edge_arrow_cells[3], 4, 4},
                         {&s.mouse_cell, 1, 6},           {&s.generic_icon_cell, 1, 7},
                         {&s.category_marker_cell, 2, 2}};
    for (const auto& expected : k_sheet_cells) {
        EXPECT_EQ(expected.cell->texture, &s.icons);
        EXPECT_EQ(expected.cell->grid, 16);
        EXPECT_EQ(expected.cell->row, expected.row);
        EXPECT_EQ(expected.cell->column, expected.column);
    }
    EXPECT_EQ(s.welcome_background_cell.texture, &s.welcome_background);
    EXPECT_EQ(s.welcome_background_cell.grid, 1);
}

TEST_F(TextureTest, current_texture_goes_onto_the_current_object)
{
    ASSERT_NE(g_scene.current, nullptr);
    cMesh& mesh = g_scene.current->base_mesh;
    // The case borrows the scene's current object; its texture is saved here and put back, and
    // current_texture is set to null, because t is gone when the case ends.
    cTexture* old_texture = mesh.texture;
    cTexture t;
    g_texture_store.current_texture = &t;
    mesh.vbo_current = 1;
    apply_current_texture_to_object();
    EXPECT_EQ(mesh.texture, &t);
    EXPECT_EQ(mesh.vbo_current, 0);
    g_texture_store.current_texture = nullptr;
    mesh.texture = old_texture;
}

// The frame services' double, keeping the dialog's filter and title too.
class cDialog_double : public cFrame_services_double {
public:
    void choose_open_file(char* buffer, int filter, const char* title) override
    {
        filters.push_back(filter);
        titles.push_back(title ? title : "");
        cFrame_services_double::choose_open_file(buffer, filter, title);
    }
    std::vector<int> filters;
    std::vector<std::string> titles;
};

TEST_F(TextureTest, choosing_a_file_loads_it_into_the_pending_slot)
{
    cDialog_double shell;
    cTexture_slot& slot = g_texture_store.user_textures[3];

    // No pending slot: no dialog.
    g_texture_store.pending_slot = nullptr;
    // Without a slot there is nowhere to put a file, so the call returns before it opens a dialog.
    EXPECT_FALSE(choose_texture_file());
    EXPECT_EQ(shell.open_dialogs, 0);

    // Cancelled: the slot stays as it was and is no longer pending.
    g_texture_store.pending_slot = &slot;
    EXPECT_FALSE(choose_texture_file());
    EXPECT_EQ(g_texture_store.pending_slot, nullptr);
    EXPECT_TRUE(slot.texture.empty());
    ASSERT_EQ(shell.titles.size(), 1u);
    EXPECT_EQ(shell.titles[0], "Please Select a File");
    EXPECT_EQ(shell.filters[0], 1);

    // Chosen: loaded with blend 0, the path kept, the object's buffers stale.
    ASSERT_NE(g_scene.current, nullptr);
    g_scene.current->base_mesh.vbo_current = 1;
    shell.open_file_answer = png("user.png", 5, 4);
    // Blend mode 1 and vbo_current 1 are set so that the zeros checked below can come from this
    // call alone.
    slot.texture.blend_mode = 1;
    // The call takes the slot out of pending_slot, so it has to be set again before each choice.
    g_texture_store.pending_slot = &slot;
    EXPECT_TRUE(choose_texture_file());
    EXPECT_EQ(g_texture_store.pending_slot, nullptr);
    EXPECT_EQ(slot.texture.image->width, 5);
    EXPECT_EQ(slot.texture.blend_mode, 0);
    EXPECT_EQ(std::string(slot.path), shell.open_file_answer);
    EXPECT_EQ(g_scene.current->base_mesh.vbo_current, 0);
    EXPECT_EQ(g_workplane.image_size, 100.0f);  // not asked: the plane keeps its size

    // Asked by the application state: the plane takes the view scale, which
    // is 0.7 x the eye's distance from the plane's centre at 35 degrees.
    const cCamera saved_camera = current_camera();
    current_camera() = cCamera(cVec3{0.0f, 0.0f, 1000.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
    // y_end is a point, not a direction: the eye at (0, 0, 1000) plus one unit up. x_end depends
    // on it and is worked out again afterwards.
    current_camera().frame.y_end = cVec3{0.0f, 1.0f, 1000.0f};
    current_camera().frame.update_x_end();
    g_workplane.centre = cVec3{0.0f, 0.0f, 0.0f};
    shell.sizes_workplane_image = true;
    g_texture_store.pending_slot = &slot;
    EXPECT_TRUE(choose_texture_file());
    EXPECT_FLOAT_EQ(g_workplane.image_size, 700.0f);
    g_workplane.image_size = 100.0f;
    current_camera() = saved_camera;
    shell.sizes_workplane_image = false;

    // A broken file: false, the slot emptied and its path cleared.
    folder.write("broken.png", "broken");
    shell.open_file_answer = folder.file("broken.png");
    g_texture_store.pending_slot = &slot;
    EXPECT_FALSE(choose_texture_file());
    // Unlike a cancelled dialog, a broken file costs the slot its former picture: the old image is
    // released although no new one takes its place.
    EXPECT_TRUE(slot.texture.empty());
    EXPECT_STREQ(slot.path, "");
    slot.texture.release_image();
}

TEST_F(TextureTest, matcap_slots_take_the_first_48_files_and_skip_broken_ones)
{
    // 50 files m00..m49: m10 is broken; m48 and m49 are broken too, so a
    // try of either would post a second message.
    cName_list names;
    for (int i = 0; i < 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%02d.png", i);
        names.add(name);
        if (i == 10 || i >= 48) {
            folder.write(name, "broken");
        } else {
            ASSERT_TRUE(write_test_png(folder.file(name), 2, 2, [i](int, int) {
                return cColor_rgba{static_cast<uint8_t>(i), 0, 0, 255};
            }));
        }
    }
    // Images from earlier would make the last slot look taken, which has to be empty at the end.
    for (cTexture_slot& slot : g_texture_store.matcaps) slot.texture.release_image();

    // 48 names are tried and m10 fails, so 47 load. The 48 limits the files tried, not those
    // loaded: m48 is not used to fill the free last slot, and just one message is posted.
    EXPECT_EQ(load_matcap_slots(folder.path().c_str(), names), 47);
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(texture_gl_recorder.uploads.size(), 47u);
    for (int slot = 0; slot < 47; ++slot) {
        // Later files close the gap: slot 9 holds m09, slot 10 holds m11, and slot 46 holds m47.
        const int file = slot < 10 ? slot : slot + 1;
        const cTexture& t = g_texture_store.matcaps[slot].texture;
        ASSERT_FALSE(t.empty()) << slot;
        EXPECT_EQ(t.image->pixels[0], file) << slot;
        char name[16];
        std::snprintf(name, sizeof name, "m%02d.png", file);
        EXPECT_EQ(std::string(g_texture_store.matcaps[slot].path), folder.file(name)) << slot;
    }
    EXPECT_TRUE(g_texture_store.matcaps[47].texture.empty());
    EXPECT_STREQ(g_texture_store.matcaps[47].path, "");
    // The slots are global, so their images and paths are dropped before the next case, while this
    // case's GL recorder still lives.
    for (cTexture_slot& slot : g_texture_store.matcaps) {
        slot.texture.release_image();
        text_clear(slot.path);
    }
}

// ---- the images the build draws ----

TEST_F(TextureTest, generated_ui_images_load_with_their_grids)
{
    cApp_state_base& app = app_state_base();
    text256 saved;
    text_copy(saved, app.base_folder);
    text_copy(app.base_folder, OVRA_BUILD_FOLDER);
    load_ui_textures();
    // Put back before the first check, since a failed ASSERT leaves the case at once and would
    // skip it.
    text_copy(app.base_folder, saved);

    EXPECT_TRUE(messages.messages().empty());
    cTexture_store& s = g_texture_store;
    ASSERT_FALSE(s.icons.empty());
    EXPECT_EQ(s.icons.image->width, 2048);
    EXPECT_EQ(s.icons.image->height, 2048);
    EXPECT_EQ(s.icons.wrap_mode, 1);
    EXPECT_EQ(s.background.texture.wrap_mode, 1);
    EXPECT_EQ(s.logo.blend_mode, 1);
    EXPECT_EQ(s.big_menu.blend_mode, 0);
    EXPECT_STREQ(s.reference_images[0].name, "Workplane");
    EXPECT_STREQ(s.reference_images[6].name, "Bottom");
    // The 3 x 3 sheets divide into whole cells.
    for (const cTexture* t : {&s.view_box, &s.big_menu}) {
        ASSERT_FALSE(t->empty());
        EXPECT_EQ(t->image->width % 3, 0);
        EXPECT_EQ(t->image->width, t->image->height);
    }
    for (const cTexture* t : {&s.logo, &s.uv_checker, &s.pen_info, &s.background.texture}) EXPECT_FALSE(t->empty());
    // The welcome picture: square, drawn with blending, clamped at its edges,
    // clear in its corners and inked at its centre.
    ASSERT_FALSE(s.welcome_background.empty());
    const cTexture_image& welcome = *s.welcome_background.image;
    EXPECT_EQ(welcome.width, 1024);
    EXPECT_EQ(welcome.height, 1024);
    EXPECT_EQ(s.welcome_background.blend_mode, 1);
    EXPECT_EQ(s.welcome_background.wrap_mode, 1);
    EXPECT_EQ(welcome.pixels[3], 0);
    EXPECT_EQ(welcome.pixels[(static_cast<size_t>(1023) * 1024 + 1023) * 4 + 3], 0);
    EXPECT_GT(welcome.pixels[(static_cast<size_t>(512) * 1024 + 512) * 4 + 3], 100);

    // Every icon of the cell table has ink in its cell; the cell right of the
    // last hint icon is clear.
    // Calls f (x, y, pixel) for the pixels of a cell, (x, y) within the cell.
    auto each_pixel = [&](int row, int column, const auto& f) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                f(x, y, s.icons.image->pixels + (static_cast<size_t>((row - 1) * 128 + y) * 2048 + (column - 1) * 128 + x) * 4);
    };
    auto alpha_in_cell = [&](int row, int column) {
        int inked = 0;
        // A pixel counts as soon as its alpha is above 0, so soft edges count in full; the test
        // below asks for over 500 of the 128 x 128 = 16384.
        each_pixel(row, column, [&](int, int, const uint8_t* p) { inked += p[3] > 0; });
        return inked;
    };
    for (const cIcon_cell_place& place : k_icon_cells) EXPECT_GT(alpha_in_cell(place.row, place.column), 500) << place.name;
    EXPECT_EQ(alpha_in_cell(16, 16), 0);

    // Each arrow has the bulk of its ink on the side it points to (the edge-drag
    // arrows: the wide head) or away from it (the triangles: the wide base).
    // Ink per half of a cell: left, right, top, bottom.
    auto halves = [&](const cSprite_cell& cell) {
        std::array<int64_t, 4> ink = {};
        each_pixel(cell.row, cell.column, [&](int x, int y, const uint8_t* p) {
            // Each pixel goes into two of the four sums, one across and one down. Alpha is added
            // rather than counted, so soft edges weigh less.
            ink[x < 64 ? 0 : 1] += p[3];
            ink[y < 64 ? 2 : 3] += p[3];
        });
        return ink;
    };
    // The right triangle has its base on the left, so the left half is heavier; for edge arrow 0,
    // which points left, it is the head that makes the left half heavier.
    EXPECT_GT(halves(s.arrow_right_cell)[0], halves(s.arrow_right_cell)[1]);
    EXPECT_GT(halves(s.arrow_left_cell)[1], halves(s.arrow_left_cell)[0]);
    EXPECT_GT(halves(s.arrow_down_cell)[2], halves(s.arrow_down_cell)[3]);
    EXPECT_GT(halves(s.arrow_up_cell)[3], halves(s.arrow_up_cell)[2]);
    EXPECT_GT(halves(s.edge_arrow_cells[0])[0], halves(s.edge_arrow_cells[0])[1]);
    EXPECT_GT(halves(s.edge_arrow_cells[1])[1], halves(s.edge_arrow_cells[1])[0]);
    EXPECT_GT(halves(s.edge_arrow_cells[2])[2], halves(s.edge_arrow_cells[2])[3]);
    EXPECT_GT(halves(s.edge_arrow_cells[3])[3], halves(s.edge_arrow_cells[3])[2]);
    // The new cells are white on clear: every inked pixel is white.
    for (const cSprite_cell* cell : {&s.arrow_right_cell, &s.edge_arrow_cells[2], &s.mouse_cell, &s.generic_icon_cell,
                                     &s.category_marker_cell}) {
        int coloured = 0;
        each_pixel(cell->row, cell->column, [&](int, int, const uint8_t* p) {
            coloured += p[3] > 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255);
        });
        EXPECT_EQ(coloured, 0) << cell->row << ", " << cell->column;
    }

    for (cTexture* t : {&s.logo, &s.big_menu, &s.uv_checker, &s.pen_info, &s.view_box, &s.background.texture, &s.icons,
                        &s.welcome_background})
        t->release_image();
}

TEST_F(TextureTest, generated_matcaps_are_square_and_the_grey_default_sorts_first)
{
    const std::string matcaps = std::string(OVRA_BUILD_FOLDER) + "matcaps/";
    const cName_list names = dir_list(matcaps.c_str(), "*.*", false);
    ASSERT_GE(names.count(), 8);
    // In byte order the second underscore (95) comes before lower-case letters (97 and up), which
    // puts this file in slot 0, the one checked for grey below.
    EXPECT_STREQ(names[0], "ovra__default.png");
    EXPECT_TRUE(names.contains("ovra_sss_000G.png"));

    // Equal counts mean that no file was skipped, so slot i holds names[i]; the loops below rely
    // on that.
    EXPECT_EQ(load_matcap_slots(matcaps.c_str(), names), names.count());
    for (int i = 0; i < names.count(); ++i) {
        const cTexture& t = g_texture_store.matcaps[i].texture;
        EXPECT_EQ(t.image->width, 512) << names[i];
        EXPECT_EQ(t.image->height, 512) << names[i];
    }
    // Slot 0 is neutral grey: equal channels at the centre; its top half is
    // lit more than its bottom half.
    const cTexture& grey = g_texture_store.matcaps[0].texture;
    const uint8_t* centre = grey.image->pixels + (256 * 512 + 256) * 4;
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_EQ(centre[1], centre[2]);
    // Rows are stored from the top, so row 100 is in the upper half and row 412 in the lower, in
    // the same column as the centre.
    const uint8_t* top = grey.image->pixels + (100 * 512 + 256) * 4;
    const uint8_t* bottom = grey.image->pixels + (412 * 512 + 256) * 4;
    EXPECT_GT(top[0], bottom[0]);
    // The plant look is green.
    for (int i = 0; i < names.count(); ++i)
        if (std::strcmp(names[i], "ovra_sss_000G.png") == 0) {
            const uint8_t* p = g_texture_store.matcaps[i].texture.image->pixels + (256 * 512 + 256) * 4;
            EXPECT_GT(p[1], p[0]);
            EXPECT_GT(p[1], p[2]);
        }
    EXPECT_TRUE(messages.messages().empty());
    for (cTexture_slot& slot : g_texture_store.matcaps) {
        slot.texture.release_image();
        text_clear(slot.path);
    }
}

} // namespace
