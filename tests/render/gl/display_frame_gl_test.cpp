// The display frame in the hidden test window, on the frame services
// double: the scene framebuffer holds the background where nothing is
// drawn, a box lands where its corners project, a sphere in the matcap mode
// shows the matcap centred and upright, the framebuffer reaches
// from the window's left edge to the viewport's right edge, a minimised
// window does nothing at all, and a rendered brush tile is saved as a
// 128 x 128 picture from the frame after the one that drew it.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/builtin_brushes.h"
#include "brushes/placement.h"
#include "foundation/app_state_base.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "render/render_worker.h"
#include "render/screenshots.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "scene/scene_document.h"
#include "support/frame_services_double.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"
#include "support/texture_files.h"

namespace {

struct cImage {
    int width = 0;
    int height = 0;
    std::vector<cColor_rgba> pixels;  // GL rows, bottom first
    const cColor_rgba& at(int x, int row) const { return pixels[static_cast<size_t>(row) * width + x]; }
};

bool near(const cColor_rgba& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

class DisplayFrameGlTest : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        saved_viewport_ = current_viewport();
        saved_settings_ = g_render_worker.settings;
        saved_current_ = g_scene.current;
        on_reshape(window().width, window().height);
        g_scene.new_scene();  // (this resets the current camera too)
        set_viewport(0, 0, static_cast<int16_t>(window().width), static_cast<int16_t>(window().height));
        g_render_worker.settings.sky_alpha = 0.0f;
        g_render_worker.settings.mode = render_mode_default_gl;
        g_render_worker.matcaps_loaded = 1;
    }
    void TearDown() override
    {
        g_scene.new_scene();
        current_viewport() = saved_viewport_;
        g_render_worker.settings = saved_settings_;
        g_render_worker.display.clear(true, true, true);
        on_reshape(window().width, window().height);
        g_scene_framebuffer.release();
        g_gl_bind_cache.reset();
    }

    static void set_viewport(int16_t x, int16_t y, int16_t w, int16_t h)
    {
        cViewport& v = current_viewport();
        v.x = x;
        v.y = y;
        v.w = w;
        v.h = h;
        v.orthographic = 0;
        v.camera = cCamera();
    }

    // The scene framebuffer resolved into a single-sample copy and read.
    static cImage scene_image()
    {
        cImage image;
        image.width = g_scene_framebuffer.width;
        image.height = g_scene_framebuffer.height;
        cOffscreen_framebuffer resolved;
        EXPECT_TRUE(resolved.create(image.width, image.height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g_scene_framebuffer.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.framebuffer);
        glBlitFramebuffer(0, 0, image.width, image.height, 0, 0, image.width, image.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved.framebuffer);
        image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        resolved.release();
        return image;
    }

    cFrame_services_double services;

private:
    cViewport saved_viewport_;
    cRender_settings saved_settings_;
    cScene_object* saved_current_ = nullptr;
};

TEST_F(DisplayFrameGlTest, without_the_sky_the_scene_framebuffer_shows_the_background_in_its_corners)
{
    services.background = cColor_rgba{70, 70, 70, 255};
    display_frame();
    const cImage image = scene_image();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (const auto& [x, row] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
        EXPECT_TRUE(near(image.at(x, row), 70, 70, 70, 2))
            << x << "," << row << ": " << int(image.at(x, row).r) << " " << int(image.at(x, row).g) << " "
            << int(image.at(x, row).b);
    EXPECT_EQ(services.swaps, 1);
    EXPECT_EQ(services.ui_draw_passes, 1);
}

TEST_F(DisplayFrameGlTest, a_box_in_default_gl_inks_the_rectangle_its_corners_project_to)
{
    ASSERT_NE(g_scene.current, nullptr);
    cScene_object& object = *g_scene.current;
    object.base_mesh = closed_box({-50.0f, -50.0f, -20.0f}, {50.0f, 50.0f, 80.0f});
    object.base_mesh.fill_colour(cColor_rgba{255, 255, 255, 255});
    object.unlit = 1;
    display_frame();
    // The corners through the matrices the viewport set-up stored.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const cVec3 corner{i & 1 ? 50.0f : -50.0f, i & 2 ? 50.0f : -50.0f, i & 4 ? 80.0f : -20.0f};
        cVec3 screen;
        corner.project_to_screen(screen);
        left = std::min(left, screen.x);
        right = std::max(right, screen.x);
        top = std::min(top, screen.y);
        bottom = std::max(bottom, screen.y);
    }
    ASSERT_GT(right - left, 20.0f);
    ASSERT_GT(bottom - top, 20.0f);
    const cImage image = scene_image();
    int ink_left = image.width, ink_right = -1, ink_top = image.height, ink_bottom = -1;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (near(image.at(x, row), 70, 70, 70, 8)) continue;
            const int y = image.height - 1 - row;  // from the top
            ink_left = std::min(ink_left, x);
            ink_right = std::max(ink_right, x);
            ink_top = std::min(ink_top, y);
            ink_bottom = std::max(ink_bottom, y);
        }
    EXPECT_NEAR(ink_left, left, 2.0f);
    EXPECT_NEAR(ink_right, right, 2.0f);
    EXPECT_NEAR(ink_top, top, 2.0f);
    EXPECT_NEAR(ink_bottom, bottom, 2.0f);
}

TEST_F(DisplayFrameGlTest, a_white_sphere_in_matcap_mode_shows_the_matcap_centred_and_upright)
{
    // A matcap whose top half is red and bottom half blue.
    cTemp_folder folder;
    const std::string path = folder.path() + "halves.png";
    ASSERT_TRUE(write_test_png(path, 64, 64, [](int, int y) {
        return y < 32 ? cColor_rgba{255, 0, 0, 255} : cColor_rgba{0, 0, 255, 255};
    }));
    cTexture& matcap = g_texture_store.matcaps[0].texture;
    ASSERT_TRUE(matcap.load_file(path.c_str(), 0));
    g_texture_store.current_matcap = 0;

    ASSERT_NE(g_scene.current, nullptr);
    cScene_object& object = *g_scene.current;
    Modificator_List make;
    make.add(new cMDF_create_sphere(cCoord_frame{}, 50.0f, 32), false);
    make.apply_copies(object.base_mesh);
    object.base_mesh.fill_colour(cColor_rgba{255, 255, 255, 255});
    ASSERT_GT(object.base_mesh.vertex_count(), 100u);
    cCamera& camera = current_viewport().camera;
    camera = cCamera(cVec3{0.0f, -400.0f, 0.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
    g_render_worker.settings.mode = render_mode_matcap;
    g_render_worker.rebuild_render_mesh(true);
    display_frame();  // the frame notes the camera and aims the matcap from it
    display_frame();

    cVec3 centre;
    cVec3{0.0f, 0.0f, 0.0f}.project_to_screen(centre);
    const cImage image = scene_image();
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (near(image.at(x, row), 70, 70, 70, 8)) continue;
            const int y = image.height - 1 - row;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    ASSERT_GT(right - left, 40);
    EXPECT_NEAR((left + right) / 2.0f, centre.x, 3.0f);
    EXPECT_NEAR((top + bottom) / 2.0f, centre.y, 3.0f);
    // Upright: red above the middle, blue below it.
    const int cx = (left + right) / 2;
    const cColor_rgba upper = image.at(cx, image.height - 1 - (top + (bottom - top) / 4));
    const cColor_rgba lower = image.at(cx, image.height - 1 - (bottom - (bottom - top) / 4));
    EXPECT_GT(upper.r, 200);
    EXPECT_LT(upper.b, 60);
    EXPECT_GT(lower.b, 200);
    EXPECT_LT(lower.r, 60);
    matcap.release_image();
}

TEST_F(DisplayFrameGlTest, surface_strokes_outside_the_view_tool_drop_multisampling_for_the_depth_pick)
{
    ASSERT_EQ(g_gl_context.antialiasing, 1);
    services.on_surface = true;
    services.tool = 8;  // a stroke tool
    display_frame();
    EXPECT_EQ(g_scene_framebuffer.multisample, 0);
    EXPECT_EQ(services.depth_picks, 1);
    // The view tool keeps the antialiasing; so does a pointer over the panels,
    // which only skips the pick.
    services.tool = 0;
    services.over_ui = true;
    display_frame();
    EXPECT_EQ(g_scene_framebuffer.multisample, 1);
    EXPECT_EQ(services.depth_picks, 1);
    EXPECT_EQ(services.surface_clears, 1);
    services.on_surface = false;
    services.tool = 8;
    display_frame();
    EXPECT_EQ(g_scene_framebuffer.multisample, 1);
}

std::vector<cColor_rgba> read_back_buffer(int width, int height)
{
    std::vector<cColor_rgba> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool g_timer_fired = false;
bool g_capture_written = false;
std::string g_capture_path;

TEST_F(DisplayFrameGlTest, a_capture_requested_from_a_timer_lands_in_the_next_frame_and_reads_its_back_buffer)
{
    const int w = window().width, h = window().height;
    cTemp_folder folder;
    g_capture_path = folder.path() + "frame.tga";
    g_timer_fired = false;
    g_capture_written = false;
    glutTimerFunc(
        0,
        [](int) {
            g_timer_fired = true;
            cCapture_request request;
            request.kind = eCapture_kind::recording_frame;
            request.path = g_capture_path;
            request.w = test_gl_window().width;
            request.h = test_gl_window().height;
            request.done = [](bool written) { g_capture_written = written; };
            request_window_capture(request);
        },
        0);
    for (int i = 0; i < 200 && !g_timer_fired; ++i) glutMainLoopEvent();
    ASSERT_TRUE(g_timer_fired);
    EXPECT_TRUE(window_captures_pending());
    services.background = cColor_rgba{90, 40, 20, 255};
    display_frame();
    EXPECT_FALSE(window_captures_pending());
    ASSERT_TRUE(g_capture_written);
    // The picture: an 18-byte header, then blue, green, red per pixel, rows
    // from the bottom; the swap is the double's, so the back buffer still
    // holds the frame to compare with.
    FILE* f = std::fopen(g_capture_path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(18 + static_cast<size_t>(w) * h * 3);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(got, bytes.size());
    const std::vector<cColor_rgba> back = read_back_buffer(w, h);
    int differing = 0;
    for (size_t i = 0; i < back.size(); ++i) {
        const uint8_t* p = &bytes[18 + i * 3];
        if (p[0] != back[i].b || p[1] != back[i].g || p[2] != back[i].r) ++differing;
    }
    EXPECT_EQ(differing, 0);
    const cColor_rgba& middle = back[static_cast<size_t>(h / 2) * w + w / 2];
    EXPECT_TRUE(near(middle, 90, 40, 20, 2));
    EXPECT_EQ(services.swaps, 1);
}

TEST_F(DisplayFrameGlTest, the_scene_framebuffer_reaches_from_the_window_edge_to_the_viewport_edge)
{
    set_viewport(300, 0, 900, 480);
    display_frame();
    EXPECT_EQ(g_scene_framebuffer.width, 1200);
    EXPECT_EQ(g_scene_framebuffer.height, 480);
    int32_t w = 0, h = 0;
    scene_framebuffer_size(300, 900, 480, true, 1, w, h);
    EXPECT_EQ(w, 1200);
    scene_framebuffer_size(300, 900, 480, false, 2, w, h);
    EXPECT_EQ(w, 1800);
    EXPECT_EQ(h, 960);
}

TEST_F(DisplayFrameGlTest, a_window_of_height_zero_loads_no_matcap_draws_nothing_and_does_not_swap)
{
    g_render_worker.matcaps_loaded = 0;
    g_render_worker.matcap_names.add("ovra__default.png");
    on_reshape(640, 0);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const cTexture_slot& slot = g_texture_store.matcaps[0];
    const bool slot_was_empty = slot.texture.empty();
    display_frame();
    EXPECT_EQ(g_render_worker.matcaps_loaded, 0);
    EXPECT_EQ(slot.texture.empty(), slot_was_empty);
    EXPECT_EQ(services.swaps, 0);
    EXPECT_EQ(services.ui_draw_passes, 0);
    EXPECT_EQ(services.panel_refreshes, 0);
    // The back buffer keeps what it held.
    glReadBuffer(GL_BACK);
    cColor_rgba pixel{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.r, 0);
    g_render_worker.matcap_names.clear();
    g_render_worker.matcaps_loaded = 1;
}

TEST_F(DisplayFrameGlTest, a_rendered_tile_is_saved_as_a_128_square_picture_in_the_next_frame)
{
    cTemp_folder folder;
    folder.make_folder("brushes");
    folder.make_folder("brushes/previews");
    text256 saved_base{};
    text_copy(saved_base, app_state_base().base_folder);
    text_copy(app_state_base().base_folder, folder.path().c_str());
    services.ready = false;  // the library's own preview check stays out of this frame
    g_brush_library.brushes.clear();
    g_brush_library.brushes.reserve(32);
    create_builtin_brushes();
    ASSERT_GE(g_brush_library.builtin_round_index, 0);
    cBrush& round = g_brush_library.brushes[static_cast<size_t>(g_brush_library.builtin_round_index)];
    cMesh sample;
    round.build_sample_mesh(sample, nullptr, true, nullptr, 24.0f, take_placement_snapshot(true));
    ASSERT_TRUE(round.render_preview(sample));
    text_copy(round.file_name, "tile_case.obj");
    round.temporary = 0;
    round.preview_failed = 0;
    round.preview_to_save = 1;
    round.preview_save_count = 0;
    // A picture whose brush file is not listed would be deleted as stale.
    g_brush_library.local_files.add("tile_case.obj");
    const std::string picture = folder.path() + "brushes/previews/tile_case.tga";

    display_frame();  // draws the tile
    EXPECT_EQ(round.preview_save_count, 1);
    EXPECT_EQ(std::fopen(picture.c_str(), "rb"), nullptr);
    display_frame();  // draws it again and saves it before the swap
    EXPECT_EQ(round.preview_to_save, 0);
    FILE* f = std::fopen(picture.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[18] = {};
    EXPECT_EQ(std::fread(header, 1, 18, f), 18u);
    std::fclose(f);
    EXPECT_EQ(header[12] | (header[13] << 8), 128);
    EXPECT_EQ(header[14] | (header[15] << 8), 128);

    g_brush_library.brushes.clear();
    g_brush_library.local_files.clear();
    text_copy(app_state_base().base_folder, saved_base);
}

}  // namespace
