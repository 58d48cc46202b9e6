// The render worker without its thread (each step run by hand), and one
// threaded run that rebuilds while the thread refines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "mesh/mesh_draw.h"
#include "modifiers/primitives.h"
#include "render/render_worker.h"
#include "render/texture.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "foundation/app_state_base.h"
#include "support/frame_services_double.h"
#include "support/recorders.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

const char* const k_auto_switch_text =
    "Viewport rendermode was changed automatically to suit better with chosen tool. See 'Image' menu for details";

// A flat grid of nx x ny quads in the XY plane.
cMesh grid_mesh(int nx, int ny, float size)
{
    cMesh mesh;
    cMDF_create_plane(cCoord_frame(), size, size, nx, ny).apply(mesh);
    return mesh;
}

// The worker and the scene as at start-up, buffer objects available.
class RenderWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_worker();
        g_scene.new_scene();
        saved_vbo_ = g_mesh_draw_settings.buffer_objects_available;
        g_mesh_draw_settings.buffer_objects_available = 1;
    }
    void TearDown() override
    {
        g_render_worker.stop_thread();
        reset_worker();
        g_scene.new_scene();
        g_mesh_draw_settings.buffer_objects_available = saved_vbo_;
    }
    static void reset_worker()
    {
        cRender_worker& w = g_render_worker;
        std::lock_guard<std::mutex> lock(w.mutex);
        w.settings = cRender_settings();
        w.level = 2.0f;
        w.result_ready.store(0);
        w.refining.store(0);
        w.busy.store(0);
        w.result.clear(false, true, true);
        w.scene_copy.clear(false, true, true);
        w.display.clear(false, true, true);
        w.render_bounds = cBox_bounds{};
        w.gray_matcap_auto = 0;
    }
    // The current object's base mesh becomes the mesh.
    static void set_scene_mesh(const cMesh& mesh)
    {
        ASSERT_NE(g_scene.current, nullptr);
        g_scene.current->base_mesh = mesh;
    }
    static void set_mode(uint8_t mode)
    {
        std::lock_guard<std::mutex> lock(g_render_worker.mutex);
        g_render_worker.settings.mode = mode;
    }
    // A 10-unit box rebuilt in the flat 2D mode and taken: refinement is due.
    static void rebuild_box_in_flat_2d()
    {
        set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
        set_mode(render_mode_flat_2d);
        g_render_worker.rebuild_render_mesh(true);
        ASSERT_TRUE(g_render_worker.take_result());
    }
    static float level()
    {
        std::lock_guard<std::mutex> lock(g_render_worker.mutex);
        return g_render_worker.level;
    }

    uint8_t saved_vbo_ = 0;
};

// ---- mode 7: subdivision up to the index limit ------------------------------------------

TEST_F(RenderWorker, subdivided_mode_gives_one_quad_three_iterations_at_level_four)
{
    // k = 4: 4 x 4^8 is the first product above 131072, so c = 8 and
    // min(level - 1, c) = 3 iterations: 4^3 quads.
    cMesh mesh = grid_mesh(1, 1, 10.0f);
    ASSERT_EQ(mesh.face_count(), 1u);
    cRender_settings settings;
    settings.mode = render_mode_subdivided;
    const bool at_maximum = apply_render_mode_stack(mesh, settings, 4, mesh.bounds(false));
    EXPECT_EQ(mesh.face_count(), 64u);
    EXPECT_FALSE(at_maximum);
}

TEST_F(RenderWorker, subdivided_mode_leaves_forty_thousand_quads_and_stops_refining)
{
    cMesh big = grid_mesh(200, 200, 100.0f);
    ASSERT_EQ(big.face_count(), 40000u);
    {
        cMesh mesh = big;
        cRender_settings settings;
        settings.mode = render_mode_subdivided;
        EXPECT_TRUE(apply_render_mode_stack(mesh, settings, 2, mesh.bounds(false)));
        EXPECT_EQ(mesh.face_count(), 40000u);
    }
    // Through a rebuild: the scene and the tiny ground quad, 40,001 quads,
    // published unsubdivided with the level at the mode's maximum.
    set_scene_mesh(big);
    set_mode(render_mode_subdivided);
    g_render_worker.rebuild_render_mesh(true);
    EXPECT_EQ(level(), 4.0f);
    EXPECT_EQ(g_render_worker.refining.load(), 0);
    ASSERT_TRUE(g_render_worker.take_result());
    EXPECT_EQ(g_render_worker.display.face_count(), 40001u);
    // Nothing left to refine: the thread would sleep 200 ms.
    EXPECT_EQ(g_render_worker.refine_step(), 200);
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
}

// ---- refinement levels and the stamp check ----------------------------------------------------

TEST_F(RenderWorker, matcap_sun_mode_refines_by_one_and_a_half_per_step)
{
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    set_mode(render_mode_matcap_sun);
    g_render_worker.rebuild_render_mesh(true);
    EXPECT_EQ(level(), 2.0f);
    EXPECT_EQ(g_render_worker.refining.load(), 1);
    ASSERT_TRUE(g_render_worker.take_result());
    const float expected[] = {3.0f, 4.5f, 6.75f};
    for (float l : expected) {
        EXPECT_EQ(g_render_worker.refine_step(), 0);
        EXPECT_EQ(level(), l);
        EXPECT_TRUE(g_render_worker.take_result()) << "level " << l;
        EXPECT_EQ(g_render_worker.display.texture, current_matcap_texture());
    }
    EXPECT_EQ(g_render_worker.refining.load(), 1);
}

TEST_F(RenderWorker, step_overtaken_by_a_rebuild_publishes_nothing)
{
    ASSERT_NO_FATAL_FAILURE(rebuild_box_in_flat_2d());

    cRender_worker::cRefine_job job;
    int sleep_ms = -1;
    ASSERT_TRUE(g_render_worker.begin_refine(job, sleep_ms));
    EXPECT_EQ(level(), 3.0f);
    // The scene grows by a second box and is rebuilt while the step runs.
    cScene_object* second = g_scene.add_object("second");
    second->base_mesh = closed_box({20, 0, 0}, {30, 10, 10});
    g_render_worker.rebuild_render_mesh(true);
    ASSERT_TRUE(g_render_worker.take_result());
    g_render_worker.run_refine(job);
    EXPECT_FALSE(g_render_worker.publish_refine(job));
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
    EXPECT_EQ(level(), 2.0f);
    // The rebuild's mesh stays: two boxes and the ground quad.
    EXPECT_EQ(g_render_worker.result.face_count(), 13u);
}

TEST_F(RenderWorker, two_rebuilds_in_quick_succession_never_share_a_stamp)
{
    ASSERT_NO_FATAL_FAILURE(rebuild_box_in_flat_2d());
    cRender_worker::cRefine_job job;
    int sleep_ms = -1;
    ASSERT_TRUE(g_render_worker.begin_refine(job, sleep_ms));
    // Right after the first, with nothing changed in the scene.
    g_render_worker.rebuild_render_mesh(true);
    ASSERT_TRUE(g_render_worker.take_result());
    g_render_worker.run_refine(job);
    EXPECT_FALSE(g_render_worker.publish_refine(job));
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
    EXPECT_EQ(level(), 2.0f);
}

TEST_F(RenderWorker, pencil_camera_change_and_default_gl_frame_renew_the_stamp)
{
    ASSERT_NO_FATAL_FAILURE(rebuild_box_in_flat_2d());
    cRender_worker::cRefine_job job;
    int sleep_ms = -1;
    ASSERT_TRUE(g_render_worker.begin_refine(job, sleep_ms));
    // A frame in DefaultGL (the mode changed meanwhile) renews the stamp.
    set_mode(render_mode_default_gl);
    g_render_worker.track_camera(g_render_worker.settings.camera_frame);
    g_render_worker.run_refine(job);
    EXPECT_FALSE(g_render_worker.publish_refine(job));

    set_mode(render_mode_pencil);
    g_render_worker.rebuild_render_mesh(true);
    ASSERT_TRUE(g_render_worker.take_result());
    ASSERT_TRUE(g_render_worker.begin_refine(job, sleep_ms));
    cCoord_frame moved = g_render_worker.settings.camera_frame;
    moved.translate(cVec3{0.0f, 5.0f, 0.0f});
    g_render_worker.track_camera(moved);
    EXPECT_EQ(level(), 2.0f);
    EXPECT_EQ(g_render_worker.refining.load(), 1);
    g_render_worker.run_refine(job);
    EXPECT_FALSE(g_render_worker.publish_refine(job));
}

// ---- the dome-lit modes at their maximum ------------------------------------------------------

TEST_F(RenderWorker, gray_sun_rebuild_at_the_maximum_publishes_dome_light_colours)
{
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    {
        std::lock_guard<std::mutex> lock(g_render_worker.mutex);
        g_render_worker.settings.mode = render_mode_gray_sun;
        g_render_worker.settings.subdivs_viewport = 8;
    }
    g_render_worker.rebuild_render_mesh(false);
    EXPECT_EQ(level(), 8.0f);
    // The lighting is still to come.
    EXPECT_EQ(g_render_worker.refining.load(), 1);
    ASSERT_TRUE(g_render_worker.take_result());

    EXPECT_EQ(g_render_worker.refine_step(), 0);
    ASSERT_TRUE(g_render_worker.take_result());
    EXPECT_EQ(level(), 8.0f);
    EXPECT_EQ(g_render_worker.refining.load(), 0);
    const cMesh& shown = g_render_worker.display;
    ASSERT_GT(shown.vertex_count(), 0u);
    size_t lit = 0;
    for (const cMesh_vertex& v : shown.vertices)
        if (!(v.colour.r == 200 && v.colour.g == 200 && v.colour.b == 200) &&
            !(v.colour.r == 178 && v.colour.g == 178 && v.colour.b == 178))
            ++lit;
    EXPECT_GT(lit, 0u);
    // Built once: the next step has nothing left.
    EXPECT_EQ(g_render_worker.refine_step(), 200);
}

// ---- depth mask ------------------------------------------------------------------------------

TEST_F(RenderWorker, depth_mask_of_a_flat_scene_is_black_and_opaque)
{
    cMesh mesh = grid_mesh(30, 30, 10.0f);  // z = 0 everywhere; 961 vertices
    ASSERT_GT(mesh.vertex_count(), 512u);
    for (cMesh_vertex& v : mesh.vertices) v.colour = cColor_rgba{9, 8, 7, 6};
    cRender_settings settings;
    settings.mode = render_mode_depth_mask;
    settings.depth_axis = 2;
    apply_render_mode_stack(mesh, settings, 2, mesh.bounds(false));
    for (const cMesh_vertex& v : mesh.vertices) {
        ASSERT_EQ(v.colour.r, 0);
        ASSERT_EQ(v.colour.g, 0);
        ASSERT_EQ(v.colour.b, 0);
        ASSERT_EQ(v.colour.a, 255);
    }
}

TEST_F(RenderWorker, depth_mask_grades_by_height_with_the_contrast_exponent)
{
    cMesh mesh;
    for (float y : {0.0f, 5.0f, 10.0f, -3.0f}) mesh.add_vertex(vertex_at({1.0f, y, 2.0f}));
    cBox_bounds bounds;
    bounds.set_from_two({0, 0, 0}, {10, 10, 10});
    apply_depth_mask(mesh, bounds, 1, 2.0f);
    // 255 x 0.5^2 = 63.75; below the box clamps to 0, its top gives 255.
    EXPECT_EQ(mesh.vertices[0].colour.r, 0);
    EXPECT_EQ(mesh.vertices[1].colour.g, 63);
    EXPECT_EQ(mesh.vertices[2].colour.b, 255);
    EXPECT_EQ(mesh.vertices[3].colour.r, 0);
    // An axis outside 0..2 leaves the mesh as it is.
    cMesh other = mesh;
    other.vertices[1].colour = cColor_rgba{1, 2, 3, 4};
    apply_depth_mask(other, bounds, 3, 2.0f);
    EXPECT_EQ(other.vertices[1].colour.a, 4);
}

TEST_F(RenderWorker, depth_mask_bytes_do_not_depend_on_the_thread_count)
{
    cMesh mesh = grid_mesh(40, 40, 10.0f);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i].position.z = static_cast<float>(i % 97) * 0.37f;
    const cBox_bounds bounds = mesh.bounds(false);
    std::vector<cMesh> out;
    for (int threads : {1, 2, 8}) {
        cThread_count_guard guard(threads);
        cMesh copy = mesh;
        apply_depth_mask(copy, bounds, 2, 1.7f);
        out.push_back(copy);
    }
    EXPECT_TRUE(same_geometry(out[0], out[1]));
    EXPECT_TRUE(same_geometry(out[0], out[2]));
}

// ---- without buffer objects ---------------------------------------------------------------------

TEST_F(RenderWorker, matcap_without_buffer_objects_runs_as_default_gl)
{
    g_mesh_draw_settings.buffer_objects_available = 0;
    cMesh mesh = grid_mesh(2, 2, 10.0f);
    const cMesh before = mesh;
    cRender_settings settings;
    settings.mode = render_mode_matcap;
    apply_render_mode_stack(mesh, settings, 2, mesh.bounds(false));
    EXPECT_EQ(settings.mode, render_mode_default_gl);
    EXPECT_EQ(mesh.texture, nullptr);
    EXPECT_TRUE(same_geometry(mesh, before));

    // The automatic switch picks DefaultGL and says so.
    cRecording_ui_services ui;
    cFrame_services_double tools;
    set_mode(render_mode_matcap);
    auto_switch_render_mode();
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_default_gl);
    EXPECT_TRUE(ui.posted_once(k_auto_switch_text, k_message_success, 4.0f));
}

// ---- automatic switch --------------------------------------------------------------------------

TEST_F(RenderWorker, auto_switch_posts_its_message_only_when_the_mode_changes)
{
    cRecording_ui_services ui;
    cFrame_services_double tools;
    tools.tool = 0;  // view
    set_mode(render_mode_matcap);
    auto_switch_render_mode();
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_matcap);
    EXPECT_TRUE(ui.messages().empty());

    set_mode(render_mode_default_gl);
    auto_switch_render_mode();
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_matcap);
    EXPECT_TRUE(ui.posted_once(k_auto_switch_text, k_message_success, 4.0f));

    // Mesh select: DefaultGL, one message more.
    tools.tool = 1;
    auto_switch_render_mode();
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_default_gl);
    EXPECT_EQ(ui.messages().size(), 2u);
    // Again: nothing changes, nothing is said.
    auto_switch_render_mode();
    EXPECT_EQ(ui.messages().size(), 2u);
}

// ---- out of memory ---------------------------------------------------------------------------------

TEST_F(RenderWorker, fall_back_to_default_gl_empties_the_meshes_and_tells_once)
{
    cRecording_ui_services ui;
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    set_mode(render_mode_flat_2d);
    g_render_worker.rebuild_render_mesh(true);
    g_render_worker.fall_back_to_default_gl();
    EXPECT_EQ(g_render_worker.result.vertex_count(), 0u);
    EXPECT_EQ(g_render_worker.scene_copy.vertex_count(), 0u);
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
    // The mode and the message come on the main thread's next upkeep.
    g_render_worker.serve_main_thread();
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_default_gl);
    EXPECT_TRUE(ui.posted_once(
        "Rendermode was changed automatically to more simple (because of 'out of memory' error)", k_message_error,
        9.0f));
    // Already in DefaultGL: no second message.
    g_render_worker.fall_back_to_default_gl();
    g_render_worker.serve_main_thread();
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(RenderWorker, rebuild_that_runs_out_of_memory_falls_back_to_default_gl)
{
    cRecording_ui_services ui;
    set_scene_mesh(grid_mesh(40, 50, 100.0f));  // 2,091 vertices, about 92 KB
    set_mode(render_mode_matcap);
    {
        cBudget_guard budget(50000);
        g_render_worker.rebuild_render_mesh(true);
    }
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_default_gl);
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
    EXPECT_EQ(g_render_worker.refining.load(), 0);
    EXPECT_EQ(g_render_worker.busy.load(), 0);
    EXPECT_EQ(g_render_worker.scene_copy.vertex_count(), 0u);
    // The scene keeps its mesh.
    EXPECT_EQ(g_scene.current->base_mesh.face_count(), 2000u);
    size_t fallbacks = 0;
    for (const cRecorded_message& m : ui.messages())
        if (m.text == "Rendermode was changed automatically to more simple (because of 'out of memory' error)") {
            EXPECT_EQ(m.type, k_message_error);
            EXPECT_EQ(m.seconds, 9.0f);
            ++fallbacks;
        }
    EXPECT_EQ(fallbacks, 1u);
}

// ---- meshes marked current for the render mesh ---------------------------------------------------

TEST_F(RenderWorker, back_in_default_gl_the_objects_upload_their_meshes_again)
{
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    set_mode(render_mode_matcap);
    g_render_worker.rebuild_render_mesh(true);
    // The render mesh stands for it: drawing need not upload it.
    EXPECT_EQ(g_scene.current->base_mesh.vbo_current, 1);
    g_render_worker.set_default_gl_mode();
    // It was never uploaded: the next draw must do so.
    EXPECT_EQ(g_scene.current->base_mesh.vbo_current, 0);
}

// ---- matcap selection ----------------------------------------------------------------------------------

TEST_F(RenderWorker, select_matcap_by_name_of_a_file_not_loaded_changes_nothing)
{
    const int32_t before = g_texture_store.current_matcap;
    EXPECT_FALSE(select_matcap_by_name("no_such_matcap.png"));
    EXPECT_EQ(g_texture_store.current_matcap, before);
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_default_gl);
}

// ---- the background sphere ------------------------------------------------------------------------------

TEST_F(RenderWorker, sky_sphere_is_seen_from_inside_with_its_seam_mapped_to_one)
{
    g_render_worker.build_sky_sphere();
    const cMesh& sky = g_render_worker.sky_mesh;
    EXPECT_EQ(g_render_worker.sky_built, 1);
    // 6 x 16^2 quads, the seam quads moved to the end.
    EXPECT_EQ(sky.face_count(), 1536u);
    EXPECT_EQ(sky.texture, &g_texture_store.background.texture);
    // Normals point to the centre.
    size_t inward = 0;
    for (const cMesh_vertex& v : sky.vertices)
        if (v.normal.dot(v.position) < 0.0f) ++inward;
    EXPECT_EQ(inward, sky.vertices.size());
    // No quad along the seam spans the whole texture in u (the poles, which
    // have no heading, are left out); the 32 repaired quads come last, with
    // u = 1 on the seam.
    size_t wide = 0;
    size_t seam_corners = 0;
    for (size_t f = 0; f < sky.face_count(); ++f) {
        float lo = 2.0f, hi = -2.0f;
        bool pole = false;
        for (int k = 0; k < 4; ++k) {
            const cMesh_vertex& v = sky.vertices[sky.quads[f * 4 + k]];
            pole = pole || (v.position.x == 0.0f && v.position.y == 0.0f);
            lo = std::min(lo, v.uv[0]);
            hi = std::max(hi, v.uv[0]);
            if (f >= sky.face_count() - 32 && v.position.y == 0.0f) {
                EXPECT_EQ(v.uv[0], 1.0f);
                ++seam_corners;
            }
        }
        if (!pole && hi - lo > 0.5f) ++wide;
    }
    EXPECT_EQ(wide, 0u);
    EXPECT_GT(seam_corners, 32u);
}

// ---- colour adjustments --------------------------------------------------------------------------------

TEST_F(RenderWorker, hue_bias_alone_applies_hsb_but_no_variety)
{
    cFrame_services_double shell;
    shell.legacy_options = true;
    cMesh mesh;
    cMesh_vertex v = vertex_at({0, 0, 0});
    v.colour = cColor_rgba{200, 100, 50, 100};
    mesh.add_vertex(v);
    cRender_settings settings;
    settings.mode = render_mode_flat_2d;
    settings.hue_bias = 0.3f;
    apply_render_mode_stack(mesh, settings, 2, mesh.bounds(false));
    // Hue 1/18 + 0.3, saturation 0.75, value 200: about (50, 200, 70); the
    // alpha stays (Variety would rebuild it).
    const cColor_rgba c = mesh.vertices[0].colour;
    EXPECT_NEAR(c.r, 50, 1);
    EXPECT_NEAR(c.g, 200, 1);
    EXPECT_NEAR(c.b, 70, 1);
    EXPECT_EQ(c.a, 100);
    EXPECT_EQ(settings.hue_bias, 0.3f);

    // Without the legacy options nothing is adjusted and the values go to 0.
    shell.legacy_options = false;
    mesh.vertices[0].colour = cColor_rgba{200, 100, 50, 100};
    settings.hue_variety = 2.0f;
    settings.saturation = 0.5f;
    apply_render_mode_stack(mesh, settings, 2, mesh.bounds(false));
    EXPECT_EQ(mesh.vertices[0].colour.g, 100);
    EXPECT_EQ(settings.hue_bias, 0.0f);
    EXPECT_EQ(settings.hue_variety, 0.0f);
    EXPECT_EQ(settings.saturation, 0.0f);
}

// ---- matcap slots ----------------------------------------------------------------------------------------

// Puts a 1 x 1 image with the path into a matcap slot for one test.
class cMatcap_slot_scope {
public:
    cMatcap_slot_scope(int index, const char* path) : slot_(g_texture_store.matcaps[index])
    {
        slot_.texture.image->width = 1;
        slot_.texture.image->height = 1;
        text_copy(slot_.path, path);
    }
    ~cMatcap_slot_scope()
    {
        slot_.texture.image->width = 0;
        slot_.texture.image->height = 0;
        slot_.path[0] = 0;
        g_texture_store.current_matcap = 0;
    }

private:
    cTexture_slot& slot_;
};

TEST_F(RenderWorker, select_matcap_by_name_takes_the_first_loaded_slot_of_that_file)
{
    cMatcap_slot_scope a(2, "/prog/matcaps/ovra__default.png");
    cMatcap_slot_scope b(5, "/prog/matcaps/ovra_sss_000G.png");
    cMatcap_slot_scope c(7, "/other/ovra_sss_000G.png");
    EXPECT_TRUE(select_matcap_by_name("ovra_sss_000G.png"));
    EXPECT_EQ(g_texture_store.current_matcap, 5);
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_matcap);
    EXPECT_EQ(current_matcap_texture(), &g_texture_store.matcaps[5].texture);
    // Matcap + Sun stays a matcap mode.
    set_mode(render_mode_matcap_sun);
    EXPECT_TRUE(select_matcap_by_name("ovra__default.png"));
    EXPECT_EQ(g_texture_store.current_matcap, 2);
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_matcap_sun);
}

TEST_F(RenderWorker, plants_tool_picks_the_plant_matcap_when_colorized)
{
    cMatcap_slot_scope a(0, "/prog/matcaps/ovra__default.png");
    cMatcap_slot_scope b(1, "/prog/matcaps/ovra_sss_000G.png");
    cFrame_services_double shell;
    shell.colorized = true;
    shell.tool = 36;  // plants
    cRecording_ui_services ui;
    auto_switch_render_mode();
    EXPECT_EQ(g_texture_store.current_matcap, 1);
    EXPECT_EQ(g_render_worker.settings.mode, render_mode_matcap);
    EXPECT_TRUE(ui.posted_once(k_auto_switch_text, k_message_success, 4.0f));
    shell.colorized = false;
    auto_switch_render_mode();
    EXPECT_EQ(g_texture_store.current_matcap, 0);
    EXPECT_EQ(ui.messages().size(), 2u);
}

TEST_F(RenderWorker, reload_matcaps_lists_the_folder_again_for_the_next_frame)
{
    cTemp_folder folder;
    folder.make_folder("matcaps");
    folder.make_folder("matcaps/sub");
    folder.write("matcaps/b.png", "x");
    folder.write("matcaps/a.png", "x");
    text256 saved;
    text_copy(saved, app_state_base().base_folder);
    text_copy(app_state_base().base_folder, folder.path().c_str());
    g_render_worker.matcaps_loaded = 1;
    g_render_worker.reload_matcaps();
    text_copy(app_state_base().base_folder, saved);
    ASSERT_EQ(g_render_worker.matcap_names.count(), 2);
    EXPECT_STREQ(g_render_worker.matcap_names[0], "a.png");
    EXPECT_STREQ(g_render_worker.matcap_names[1], "b.png");
    EXPECT_EQ(g_render_worker.matcaps_loaded, 0);
    g_render_worker.matcap_names.clear();
}

// ---- GL buffers go back on the main thread -----------------------------------------------------------------

class cBuffer_recording_gl : public cMesh_gl {
public:
    cBuffer_recording_gl() { install_mesh_gl(this); }
    ~cBuffer_recording_gl() override { install_mesh_gl(nullptr); }
    void delete_buffers(uint32_t a, uint32_t b) override { deleted.push_back({a, b}); }
    std::vector<std::pair<uint32_t, uint32_t>> deleted;
};

TEST_F(RenderWorker, buffers_the_worker_lets_go_are_deleted_by_the_main_thread)
{
    cBuffer_recording_gl gl;
    {
        std::lock_guard<std::mutex> lock(g_render_worker.mutex);
        g_render_worker.result.vbo_vertices = 5;
        g_render_worker.result.vbo_indices = 6;
        g_render_worker.result.vbo_created = 1;
    }
    // DefaultGL: the step empties the result and sleeps 500 ms.
    EXPECT_EQ(g_render_worker.refine_step(), 500);
    EXPECT_EQ(g_render_worker.result.vbo_created, 0);
    EXPECT_TRUE(gl.deleted.empty());
    g_render_worker.serve_main_thread();
    ASSERT_EQ(gl.deleted.size(), 1u);
    EXPECT_EQ(gl.deleted[0], std::make_pair(5u, 6u));
}

TEST_F(RenderWorker, frame_rate_check_rebuilds_only_below_sixty)
{
    cFrame_services_double shell;
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    set_mode(render_mode_flat_2d);
    shell.frame_rate_value = 60.0f;
    frame_rate_rebuild_check();
    EXPECT_EQ(g_render_worker.result_ready.load(), 0);
    shell.frame_rate_value = 59.0f;
    frame_rate_rebuild_check();
    EXPECT_EQ(g_render_worker.result_ready.load(), 1);
}

}  // namespace

// ---- one run with the thread ------------------------------------------------------------------------------

namespace {

class Threads_RenderWorker : public RenderWorker {};

// Face counts of a published mode-7 mesh of F scene quads (plus the ground
// quad) at level 2, 3 or 4: (F + 1) x 4^(level - 1).
bool is_whole_level(size_t faces, size_t scene_faces)
{
    const size_t base = scene_faces + 1;
    return faces == base * 4 || faces == base * 16 || faces == base * 64;
}

TEST_F(Threads_RenderWorker, rebuilds_while_refining_publish_only_whole_levels)
{
    set_scene_mesh(closed_box({0, 0, 0}, {10, 10, 10}));
    cScene_object* second = g_scene.add_object("second");
    set_mode(render_mode_subdivided);
    g_render_worker.rebuild_render_mesh(true);
    g_render_worker.start_thread();
    ASSERT_TRUE(g_render_worker.thread_running());

    size_t taken = 0;
    for (int round = 0; round < 40; ++round) {
        // One box or two: 6 or 12 scene quads.
        const bool two = round % 2 == 1;
        second->base_mesh = two ? closed_box({20, 0, 0}, {30, 10, 10}) : cMesh();
        const size_t scene_faces = two ? 12 : 6;
        g_render_worker.rebuild_render_mesh(true);
        // Every few rounds the thread is let run towards the maximum level;
        // the last round waits until it is there.
        const int polls = round == 39 ? 60000 : round % 5 == 4 ? 2000 : 3;
        for (int i = 0; i < polls; ++i) {
            if (g_render_worker.take_result()) {
                ++taken;
                const cMesh& shown = g_render_worker.display;
                ASSERT_TRUE(is_whole_level(shown.face_count(), scene_faces))
                    << "round " << round << ": " << shown.face_count() << " faces";
            }
            if (polls > 3 && g_render_worker.refining.load() == 0 && g_render_worker.result_ready.load() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The last round ran to the end: the top level of two boxes.
    EXPECT_EQ(g_render_worker.refining.load(), 0);
    EXPECT_EQ(g_render_worker.display.face_count(), 13u * 64u);
    g_render_worker.stop_thread();
    EXPECT_FALSE(g_render_worker.thread_running());
    EXPECT_GT(taken, 40u);
}

}  // namespace
