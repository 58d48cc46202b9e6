// The display frame in the hidden test window, on the frame services
// double: the scene framebuffer holds the background where nothing is
// drawn, a box lands where its corners project, a sphere in the matcap mode
// shows the matcap centred and upright, the framebuffer reaches
// from the window's left edge to the viewport's right edge, a minimised
// window does nothing at all, a rendered brush tile is saved as a
// 128 x 128 picture from the frame after the one that drew it; the concept
// sheet's human figure and its copies with their own matcap views, and the
// UV-unwrap and texture-view layouts.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/builtin_brushes.h"
#include "brushes/placement.h"
#include "foundation/app_state_base.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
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

// The bounding box and the count of the pixels that pass a test, in window
// pixels from the top.
struct cInk {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int count = 0;
};

template <typename Test>
cInk ink_where(const cImage& image, Test test)
{
    cInk ink;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            if (!test(image.at(x, row))) continue;
            const int y = image.height - 1 - row;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    return ink;
}

// The screen rectangle of a set of world points (window pixels from the top).
struct cScreen_box {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
};

cScreen_box project_points(std::initializer_list<cVec3> points)
{
    cScreen_box box;
    for (const cVec3& p : points) {
        cVec3 s;
        p.project_to_screen(s);
        box.left = std::min(box.left, s.x);
        box.right = std::max(box.right, s.x);
        box.top = std::min(box.top, s.y);
        box.bottom = std::max(box.bottom, s.y);
    }
    return box;
}

void expect_box(const cInk& ink, const cScreen_box& box, float tolerance)
{
    EXPECT_GT(ink.count, 0);
    EXPECT_NEAR(ink.left, box.left, tolerance);
    EXPECT_NEAR(ink.right, box.right, tolerance);
    EXPECT_NEAR(ink.top, box.top, tolerance);
    EXPECT_NEAR(ink.bottom, box.bottom, tolerance);
}

bool is_background(const cColor_rgba& p) { return near(p, 70, 70, 70, 8); }


// Matcap slot 0 becomes a picture whose top half is red and bottom half
// blue, written into the folder; false when it cannot be written or loaded.
bool load_halves_matcap(const cTemp_folder& folder)
{
    const std::string path = folder.path() + "halves.png";
    if (!write_test_png(path, 64, 64, [](int, int y) {
            return y < 32 ? cColor_rgba{255, 0, 0, 255} : cColor_rgba{0, 0, 255, 255};
        }))
        return false;
    g_texture_store.current_matcap = 0;
    return g_texture_store.matcaps[0].texture.load_file(path.c_str(), 0);
}

// The GL state the shell's start-up leaves for every frame: depth test with
// GL_LEQUAL, so a wireframe over its own faces shows, and blending by
// source alpha.
void use_start_up_gl_state()
{
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The current object becomes a white sphere of the radius at the origin.
void make_white_sphere(float radius)
{
    cScene_object& object = *g_scene.current;
    Modificator_List make;
    make.add(new cMDF_create_sphere(cCoord_frame{}, radius, 32), false);
    make.apply_copies(object.base_mesh);
    object.base_mesh.fill_colour(cColor_rgba{255, 255, 255, 255});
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
        // GL's own defaults back for the next test.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glDepthFunc(GL_LESS);
        glBlendFunc(GL_ONE, GL_ZERO);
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
    std::initializer_list<cVec3> corners = {{-50, -50, -20}, {50, -50, -20}, {-50, 50, -20}, {50, 50, -20},
                                            {-50, -50, 80},  {50, -50, 80},  {-50, 50, 80},  {50, 50, 80}};
    const cScreen_box box = project_points(corners);
    ASSERT_GT(box.right - box.left, 20.0f);
    ASSERT_GT(box.bottom - box.top, 20.0f);
    const cImage image = scene_image();
    expect_box(ink_where(image, [](const cColor_rgba& p) { return !is_background(p); }), box, 2.0f);
}

TEST_F(DisplayFrameGlTest, a_white_sphere_in_matcap_mode_shows_the_matcap_centred_and_upright)
{
    // A matcap whose top half is red and bottom half blue.
    cTemp_folder folder;
    ASSERT_TRUE(load_halves_matcap(folder));
    cTexture& matcap = g_texture_store.matcaps[0].texture;

    ASSERT_NE(g_scene.current, nullptr);
    make_white_sphere(50.0f);
    ASSERT_GT(g_scene.current->base_mesh.vertex_count(), 100u);
    cCamera& camera = current_viewport().camera;
    camera = cCamera(cVec3{0.0f, -400.0f, 0.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
    g_render_worker.settings.mode = render_mode_matcap;
    g_render_worker.rebuild_render_mesh(true);
    display_frame();  // the frame notes the camera and aims the matcap from it
    display_frame();

    cVec3 centre;
    cVec3{0.0f, 0.0f, 0.0f}.project_to_screen(centre);
    const cImage image = scene_image();
    const cInk ink = ink_where(image, [](const cColor_rgba& p) { return !is_background(p); });
    const int left = ink.left, right = ink.right, top = ink.top, bottom = ink.bottom;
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

// The start-up lighting: two-sided, with the default user values (ambient
// 0, diffuse 1, specular 0.5, shininess 30) and the view light on.
void use_start_up_lighting()
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    g_user_light_values = cLight_values{};
    g_mesh_draw_settings.view_lighting = 1;
}

// Camera at (0, -400, 0) looking at the origin: the preview light stands
// 128 to the right of the eye and 320 above it, at (128, -400, 320).
void look_from_the_front()
{
    current_viewport().camera = cCamera(cVec3{0.0f, -400.0f, 0.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
}

// The pixel of the scene framebuffer where a world point lands.
cColor_rgba pixel_at(const cImage& image, const cVec3& p)
{
    cVec3 s;
    p.project_to_screen(s);
    return image.at(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
}

// A white 100 x 100 quad on the XZ plane facing the camera, its corners
// running counter-clockwise as the camera sees them, normals towards it.
// Lit per corner, with N . L from 0.70 to 0.82 at the four corners, the
// diffuse part alone is 178 to 209, so the middle is a light grey; were the
// face taken for its back, two-sided lighting would turn the normal away
// from the light and leave it black.
TEST_F(DisplayFrameGlTest, a_lit_white_quad_facing_the_camera_is_light_grey)
{
    use_start_up_lighting();
    look_from_the_front();
    ASSERT_NE(g_scene.current, nullptr);
    cScene_object& object = *g_scene.current;
    cMesh quad;
    for (const cVec3& p : {cVec3{-50, 0, -50}, cVec3{50, 0, -50}, cVec3{50, 0, 50}, cVec3{-50, 0, 50}})
        quad.add_vertex(vertex_at(p, {0.0f, -1.0f, 0.0f}));
    quad.quads = {0, 1, 2, 3};
    quad.fill_colour(cColor_rgba{255, 255, 255, 255});
    object.base_mesh = quad;
    object.unlit = 0;
    display_frame();
    const cColor_rgba middle = pixel_at(scene_image(), {0.0f, 0.0f, 0.0f});
    EXPECT_GE(middle.r, 175);
    EXPECT_LE(middle.r, 230);
    EXPECT_EQ(middle.g, middle.r);
    EXPECT_EQ(middle.b, middle.r);
}

// The stroke of a tube brush as drawing makes it (the section subdivided
// once), lying along X through the origin with radius 32, lit: the side
// facing the camera is well lit (its front, grey 246 previews, N . L about
// 0.7 there), not the black of normals that point into the tube.
TEST_F(DisplayFrameGlTest, a_lit_subdivided_tube_stroke_shows_its_near_side_light)
{
    use_start_up_lighting();
    look_from_the_front();
    ASSERT_NE(g_scene.current, nullptr);
    cBrush brush{1};
    brush.param_stack.delete_all();
    brush.byte_params[k_brush_radius_link].set(0);
    cBrush_form& form = brush.forms[0];
    form.make_circle(2, 8, 0.0f);
    cPlacement_snapshot values;
    values.preview = true;
    ASSERT_EQ(values.options.subdivision_allowed, 1);
    ASSERT_EQ(values.options.section_subdivision, 1);
    cPath path;
    for (int i = 0; i < 9; ++i) path.append_position({-80.0f + 20.0f * static_cast<float>(i), 0.0f, 0.0f});
    path.update_channels(0.0f, false);
    cMesh tube = place_form_along_path(form, path, 32.0f, false, values);
    ASSERT_GT(tube.face_count(), 100u);
    cScene_object& object = *g_scene.current;
    object.base_mesh = tube;
    object.unlit = 0;
    display_frame();
    const cImage image = scene_image();
    for (float x : {-20.0f, 0.0f, 20.0f}) {
        const cColor_rgba p = pixel_at(image, {x, -32.0f, 0.0f});
        EXPECT_GE(p.r, 120) << "at x " << x;
        EXPECT_GE(p.g, 120) << "at x " << x;
        EXPECT_GE(p.b, 120) << "at x " << x;
    }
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


// ---- the concept sheet and the UV and texture layouts --------------------------------------

const cColor_rgba& pixel_at(const cImage& image, float x, float y_from_top)
{
    return image.at(static_cast<int>(x), image.height - 1 - static_cast<int>(y_from_top));
}


// Fixture additions: a sphere of radius 10 at the origin as the current
// object, seen from 400 units down -Y in a render mode with the matcap.
class ConceptSheetGlTest : public DisplayFrameGlTest {
protected:
    void SetUp() override
    {
        DisplayFrameGlTest::SetUp();
        saved_figure_ = g_texture_store.human_figure_cell;
        saved_blending_ = g_gl_context.color_blending;
        g_gl_context.color_blending = 1;
        use_start_up_gl_state();
        ASSERT_NE(g_scene.current, nullptr);
        make_white_sphere(10.0f);
        current_viewport().camera = cCamera(cVec3{0.0f, -400.0f, 0.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
        g_render_worker.settings.mode = render_mode_matcap;
        g_texture_store.current_matcap = 0;
    }
    void TearDown() override
    {
        g_texture_store.human_figure_cell = saved_figure_;
        g_gl_context.color_blending = saved_blending_;
        g_texture_store.matcaps[0].texture.release_image();
        DisplayFrameGlTest::TearDown();
    }
    // Two frames: the first notes the camera, the second shows the result.
    static void draw_frames()
    {
        g_render_worker.rebuild_render_mesh(true);
        display_frame();
        display_frame();
    }

    cTemp_folder folder_;

private:
    cSprite_cell saved_figure_;
    uint8_t saved_blending_ = 1;
};

TEST_F(ConceptSheetGlTest, the_human_figure_stands_where_its_factors_put_it_in_its_grey_and_alpha)
{
    // A plain white sprite: the figure shows the grey it is drawn with.
    const std::string path = folder_.path() + "figure.png";
    ASSERT_TRUE(write_test_png(path, 8, 8, [](int, int) { return cColor_rgba{255, 255, 255, 255}; }));
    cTexture sprite;
    ASSERT_TRUE(sprite.load_file(path.c_str(), 0));
    g_texture_store.human_figure_cell = cSprite_cell{&sprite, 1, 1, 1};
    // Bounds -10..10: x factor 5 puts the figure at x = -10 + 5 x 20 = 90,
    // y factor 0.5 at y = 0; it is 60 high standing on z = 0, 60 wide.
    services.sheet.copies = 1;
    services.sheet.show_human_figure = 1;
    services.sheet.figure_size = 60.0f;
    services.sheet.figure_x = 5.0f;
    services.sheet.figure_y = 0.5f;
    services.sheet.figure_grey = 200;
    services.sheet.figure_alpha = 255;
    draw_frames();
    const cScreen_box figure = project_points({{60.0f, 0.0f, 0.0f}, {120.0f, 0.0f, 60.0f}});
    ASSERT_GT(figure.right - figure.left, 40.0f);
    const cImage image = scene_image();
    const cInk grey = ink_where(image, [](const cColor_rgba& p) { return near(p, 200, 200, 200, 3); });
    expect_box(grey, figure, 2.0f);
    // Where a figure turned the wrong way round would stand: background.
    const cScreen_box mirror = project_points({{-120.0f, 0.0f, 0.0f}, {-60.0f, 0.0f, 60.0f}});
    EXPECT_TRUE(is_background(pixel_at(image, (mirror.left + mirror.right) / 2, (mirror.top + mirror.bottom) / 2)));

    // Half alpha over the background 70: 200 x 0.5 + 70 x 0.5 = 135.
    services.sheet.figure_alpha = 128;
    draw_frames();
    const cImage faded = scene_image();
    const cColor_rgba& middle = pixel_at(faded, (figure.left + figure.right) / 2, (figure.top + figure.bottom) / 2);
    EXPECT_TRUE(near(middle, 135, 135, 135, 3)) << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
}

TEST_F(ConceptSheetGlTest, copies_stand_side_by_side_each_with_the_matcap_upright)
{
    ASSERT_TRUE(load_halves_matcap(folder_));
    // Three copies, "Dist" 2 over a sphere 20 wide: 0, 40 and 80 units
    // along the camera's right direction, which from -Y with Z up is +X.
    services.sheet.copies = 3;
    services.sheet.dist = 2.0f;
    draw_frames();
    const cImage image = scene_image();
    // The inked columns: three runs, one around each copy's centre.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width; ++x) {
        bool inked = false;
        for (int row = 0; row < image.height && !inked; ++row) inked = !is_background(image.at(x, row));
        if (!inked) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    ASSERT_EQ(runs.size(), 3u);
    std::vector<float> centres;
    for (int k = 0; k < 3; ++k) {
        cVec3 s;
        cVec3{40.0f * static_cast<float>(k), 0.0f, 0.0f}.project_to_screen(s);
        centres.push_back(s.x);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((runs[k].first + runs[k].second) / 2.0f, centres[k], 3.0f) << k;
        // Each copy sees the matcap from its own turn about the vertical:
        // red above its middle, blue below.
        cVec3 middle;
        cVec3{0.0f, 0.0f, 0.0f}.project_to_screen(middle);
        cVec3 up;
        cVec3{0.0f, 0.0f, 6.0f}.project_to_screen(up);
        const float column = centres[k];
        const cColor_rgba& upper = pixel_at(image, column, up.y);
        const cColor_rgba& lower = pixel_at(image, column, middle.y + (middle.y - up.y));
        EXPECT_GT(upper.r, 150) << k;
        EXPECT_LT(upper.b, 100) << k;
        EXPECT_GT(lower.b, 150) << k;
        EXPECT_LT(lower.r, 100) << k;
    }
}

// Straight down on the XY plane, +Y up on the screen.
void look_down(float distance)
{
    cCamera& camera = current_viewport().camera;
    camera.frame.set_from_points({0.0f, 0.0f, distance}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, distance});
    camera.previous_frame = camera.frame;
    camera.field_of_view = 35.0f;
}

TEST_F(DisplayFrameGlTest, the_uv_layout_lays_the_mesh_out_by_its_uvs_over_the_grid)
{
    // One quad far out of view whose corners have the UVs 0.25..0.75: laid
    // out by "UV to CRD" with radius 100 it is the square -25..25.
    ASSERT_NE(g_scene.current, nullptr);
    cMesh& mesh = g_scene.current->base_mesh;
    const float uv[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        cMesh_vertex v{};
        v.init_pos_normal({5000.0f + 10.0f * (i == 1 || i == 2), 5000.0f + 10.0f * (i >= 2), 5000.0f},
                          {0.0f, 0.0f, 1.0f});
        v.uv[0] = uv[i][0];
        v.uv[1] = uv[i][1];
        mesh.add_vertex(v);
    }
    for (uint32_t k : {0u, 1u, 2u, 3u}) mesh.quads.push_back(k);
    services.layout = 3;
    look_down(400.0f);
    use_start_up_gl_state();
    display_frame();
    const cImage image = scene_image();
    // The wireframe in the overlay colour (white).
    const cInk wire = ink_where(image, [](const cColor_rgba& p) { return p.r > 245 && p.g > 245 && p.b > 245; });
    expect_box(wire, project_points({{-25.0f, -25.0f, -1.0f}, {25.0f, 25.0f, -1.0f}}), 2.0f);
    // The grid of half-size 100 in grey lines, at most 40 % of the way from
    // the overlay colour to the background: 255 - 0.4 x 185 = 181 (a smooth
    // line between two pixel rows shows less on each).
    auto grey_line = [](const cColor_rgba& p) {
        return !is_background(p) && p.r < 240 && std::abs(p.r - p.g) < 4 && std::abs(p.r - p.b) < 4;
    };
    const cInk grid = ink_where(image, grey_line);
    expect_box(grid, project_points({{-100.0f, -100.0f, -1.0f}, {100.0f, 100.0f, -1.0f}}), 2.0f);
    const cScreen_box square = project_points({{-30.0f, -30.0f, -1.0f}, {30.0f, 30.0f, -1.0f}});
    int brightest = 0;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            const int y = image.height - 1 - row;
            const bool in_square = x >= square.left && x <= square.right && y >= square.top && y <= square.bottom;
            if (!in_square && grey_line(image.at(x, row))) brightest = std::max<int>(brightest, image.at(x, row).r);
        }
    EXPECT_NEAR(brightest, 181, 6);
    // The object has no texture: no plane under the grid, the middle of a
    // grid cell outside the laid-out square shows the background.
    const float mid_cell = 100.0f / 12.0f * 5.5f;
    const cScreen_box cell = project_points({{-mid_cell, mid_cell, -1.0f}});
    EXPECT_TRUE(is_background(pixel_at(image, cell.left, cell.top)));
}

TEST_F(DisplayFrameGlTest, the_texture_layout_shows_the_current_texture_at_its_aspect_with_the_grid)
{
    // A 64 x 32 texture, red on its left half and green on its right: a
    // plane 200 x 100.
    cTemp_folder folder;
    const std::string path = folder.path() + "wide.png";
    ASSERT_TRUE(write_test_png(path, 64, 32, [](int x, int) {
        return x < 32 ? cColor_rgba{255, 0, 0, 255} : cColor_rgba{0, 255, 0, 255};
    }));
    cTexture texture;
    ASSERT_TRUE(texture.load_file(path.c_str(), 0));
    cTexture* saved_texture = g_texture_store.current_texture;
    g_texture_store.current_texture = &texture;
    services.layout = 4;
    look_down(400.0f);
    use_start_up_gl_state();
    display_frame();
    cImage image = scene_image();
    auto reddish = [](const cColor_rgba& p) { return p.r > p.g + 60 && p.r > p.b + 60; };
    auto greenish = [](const cColor_rgba& p) { return p.g > p.r + 60 && p.g > p.b + 60; };
    const cInk red = ink_where(image, reddish);
    const cInk green = ink_where(image, greenish);
    const cScreen_box plane = project_points({{-100.0f, -50.0f, -1.0f}, {100.0f, 50.0f, -1.0f}});
    const cInk textured = ink_where(image, [](const cColor_rgba& p) { return !is_background(p); });
    expect_box(textured, plane, 2.0f);
    // The two halves side by side, split at the middle, each the full height.
    ASSERT_GT(red.count, 0);
    ASSERT_GT(green.count, 0);
    const float middle = (plane.left + plane.right) / 2.0f;
    EXPECT_NEAR(std::min(red.right, green.right), middle, 2.0f);
    EXPECT_NEAR(std::max(red.left, green.left), middle, 2.0f);
    EXPECT_NEAR(red.top, plane.top, 2.0f);
    EXPECT_NEAR(green.bottom, plane.bottom, 2.0f);
    // Without the grid switch nothing lies beyond the plane; with it the
    // grid of half-size 100 in the grid colour reaches past the plane's
    // upper and lower edges.
    services.texture_grid = true;
    display_frame();
    image = scene_image();
    const cInk grid = ink_where(image, [](const cColor_rgba& p) { return near(p, 128, 128, 128, 3); });
    expect_box(grid, project_points({{-100.0f, -100.0f, 0.0f}, {100.0f, 100.0f, 0.0f}}), 2.0f);
    g_texture_store.current_texture = saved_texture;
}

}  // namespace
