// After install_render_services() every lower-layer entry the renderer
// serves answers with the render implementation: the mesh GL table reads
// cTexture, the modifiers see the UV checker and the current camera, the
// scene reaches the layer previews, workplane, camera and lights, the
// brushes the workplane, render mode and preview renderer. Headless: none
// of these answers needs a GL context.
#include <gtest/gtest.h>

#include <thread>

#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "modifiers/modifier_services.h"
#include "render/brush_preview_render.h"
#include "render/camera.h"
#include "render/gl_context.h"
#include "render/layer_services.h"
#include "render/object_drawing.h"
#include "render/render_services.h"
#include "render/render_worker.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_services.h"

namespace {

// Calls the renderer through the accessors of the mesh, modifier, scene and brush layers and
// compares the answers with the renderer's own globals. The fixture installs the render services
// before a test and withdraws them afterwards. Camera, workplane, render mode and lights belong to
// the whole process, so SetUp saves the camera, the workplane centre, the mode and the light
// values, and TearDown puts them back once the services are gone.
class RenderServicesLayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved ahead of the installation, so that anything it changed in these values would be
        // undone as well.
        saved_camera_ = current_camera();
        saved_workplane_centre_ = g_workplane.centre;
        saved_mode_ = g_render_worker.settings.mode;
        saved_lights_ = g_user_light_values;
        install_render_services();
    }
    void TearDown() override
    {
        install_mesh_gl(nullptr);
        install_modifier_services(nullptr);
        install_gizmo_services(nullptr);
        install_scene_render_services(nullptr);
        install_brush_shell_services(nullptr);
        install_brush_preview_renderer(nullptr);
        install_view_services(nullptr);
        progress_gate().reset();  // no progress frames without a window
        current_camera() = saved_camera_;
        g_workplane.centre = saved_workplane_centre_;
        // Assigning the centre changes a plain field. The frame that other threads read is renewed
        // by this call, so it has to follow the assignment.
        g_workplane.publish_frame();
        g_render_worker.settings.mode = saved_mode_;
        g_user_light_values = saved_lights_;
    }

    cCamera saved_camera_;
    cVec3 saved_workplane_centre_{};
    uint8_t saved_mode_ = 0;
    cLight_values saved_lights_;
};

TEST_F(RenderServicesLayersTest, every_lower_layer_entry_points_at_its_render_implementation)
{
    // Comparing addresses shows that the very same object answers, not one that merely gives equal
    // results. The cast brings the render object to the base type the accessor returns, so both
    // pointers are comparable.
    EXPECT_EQ(&mesh_gl(), static_cast<cMesh_gl*>(&render_mesh_gl()));
    EXPECT_EQ(&modifier_services(), static_cast<cModifier_services*>(&modifier_services_render()));
    EXPECT_EQ(&gizmo_services(), static_cast<cGizmo_services*>(&gizmo_services_render()));
    EXPECT_EQ(&scene_render_services(), static_cast<cScene_render_services*>(&scene_render_services_gl()));
    EXPECT_EQ(&brush_shell_services(), static_cast<cBrush_shell_services*>(&brush_shell_services_render()));
    EXPECT_EQ(&brush_preview_renderer(), static_cast<cBrush_preview_renderer*>(&brush_preview_renderer_gl()));
    // Installing again keeps the same implementations.
    install_render_services();
    EXPECT_EQ(&scene_render_services(), static_cast<cScene_render_services*>(&scene_render_services_gl()));
}

TEST_F(RenderServicesLayersTest, the_mesh_table_reads_texture_names_and_the_modifiers_get_the_uv_checker)
{
    cTexture texture;
    // A made-up name: the table reads the field and asks GL nothing, so no texture has to exist.
    texture.image->gl_id = 37;
    EXPECT_EQ(mesh_gl().texture_name(&texture), 37u);
    // A null texture is a valid argument and gives 0, the name GL uses for no texture.
    EXPECT_EQ(mesh_gl().texture_name(nullptr), 0u);
    EXPECT_EQ(modifier_services().help_texture(), &g_texture_store.uv_checker);
    // GL never created name 37, so it is cleared before the texture goes out of scope and its
    // cleanup finds no name to release.
    texture.image->gl_id = 0;
}

TEST_F(RenderServicesLayersTest, a_new_scene_resets_the_document_camera_and_leaves_the_view)
{
    // A reference, so the assignments below change the current camera itself; the copy beside it
    // puts the camera back at the end.
    cCamera& view = current_camera();
    const cCamera saved = view;
    view.frame.origin = cVec3{0.0f, 600.0f, 80.0f};
    view.frame.z_end = cVec3{0.0f, 0.0f, 30.0f};
    view.frame.y_end = cVec3{0.0f, 600.0f, 81.0f};
    view.field_of_view = 35.0f;

    // The arguments are origin, z_end, y_end and field of view. Each differs from the value given
    // to the view above, so a write to the wrong camera would show in the checks.
    scene_render_services().reset_camera({0.0f, 0.0f, 100.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 101.0f}, 45.0f);
    const cCamera& document = document_camera();
    EXPECT_EQ(document.frame.origin, (cVec3{0.0f, 0.0f, 100.0f}));
    EXPECT_EQ(document.frame.z_end, (cVec3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(document.frame.y_end, (cVec3{0.0f, 0.0f, 101.0f}));
    EXPECT_FLOAT_EQ(document.field_of_view, 45.0f);
    // The reset overwrites the previous frame too, so no difference between the two is left that
    // could pass for a camera movement.
    EXPECT_EQ(document.previous_frame.origin, document.frame.origin);
    EXPECT_EQ(document.previous_frame.z_end, document.frame.z_end);

    // The view keeps its camera, and the handles see that one.
    EXPECT_EQ(current_camera().frame.origin, (cVec3{0.0f, 600.0f, 80.0f}));
    EXPECT_FLOAT_EQ(current_camera().field_of_view, 35.0f);
    const cCoord_frame seen = gizmo_services().camera_frame();
    EXPECT_EQ(seen.origin, (cVec3{0.0f, 600.0f, 80.0f}));
    EXPECT_EQ(seen.z_end, (cVec3{0.0f, 0.0f, 30.0f}));
    EXPECT_FLOAT_EQ(gizmo_services().camera_fov(), 35.0f);
    view = saved;
}

TEST_F(RenderServicesLayersTest, the_scene_reads_the_user_lights_and_resets_the_workplane)
{
    // Four different values, so that two swapped fields can't go unnoticed.
    g_user_light_values = cLight_values{0.25f, 0.75f, 0.125f, 12.0f};
    const cLight_values lights = scene_render_services().light_values();
    EXPECT_FLOAT_EQ(lights.ambient, 0.25f);
    EXPECT_FLOAT_EQ(lights.diffuse, 0.75f);
    EXPECT_FLOAT_EQ(lights.specular, 0.125f);
    EXPECT_FLOAT_EQ(lights.shininess, 12.0f);
    g_workplane.centre = cVec3{40.0f, -30.0f, 5.0f};
    g_workplane.rotation = 200.0f;
    g_workplane.tilt = 45.0f;
    // Puts the moved placement on record, so that the history size of 1 below shows the reset
    // dropping it and not just adding another entry.
    g_workplane.store_placement();
    scene_render_services().reset_workplane();
    // A default workplane: at the origin, unturned, one placement in its history.
    EXPECT_EQ(g_workplane.centre, (cVec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(g_workplane.rotation, 0.0f);
    EXPECT_EQ(g_workplane.tilt, 0.0f);
    EXPECT_EQ(g_workplane.history.size(), 1u);
    // The test doesn't publish after the reset, so the reset itself must have renewed the frame
    // for other threads.
    EXPECT_EQ(published_workplane_frame().origin, (cVec3{0.0f, 0.0f, 0.0f}));
}

TEST_F(RenderServicesLayersTest, the_brushes_read_the_render_mode_and_the_workplane_from_any_thread)
{
    cBrush_shell_services& shell = brush_shell_services();
    shell.set_render_mode(5);
    EXPECT_EQ(g_render_worker.settings.mode, 5);
    EXPECT_EQ(shell.render_mode(), 5);
    EXPECT_TRUE(shell.render_mode_uses_matcap());
    shell.set_render_mode(9);  // not a mode: nothing changes
    // The refused 9 leaves the earlier 5 standing; it is neither clamped nor turned into mode 0.
    EXPECT_EQ(shell.render_mode(), 5);
    shell.set_render_mode(0);
    EXPECT_FALSE(shell.render_mode_uses_matcap());

    g_workplane.centre = cVec3{12.0f, 0.0f, 0.0f};
    // Needed before the reads below, since the worker gets the published frame and not the centre
    // just assigned.
    g_workplane.publish_frame();
    const cCoord_frame on_main = shell.workplane_frame();
    EXPECT_EQ(on_main.origin, g_workplane.get_frame().origin);
    cCoord_frame on_worker;
    std::thread worker([&] { on_worker = shell.workplane_frame(); });
    // The join orders the worker's write to on_worker before the comparisons, so no lock is
    // needed.
    worker.join();
    EXPECT_EQ(on_worker.origin, on_main.origin);
    EXPECT_EQ(on_worker.z_end, on_main.z_end);
}

}  // namespace
