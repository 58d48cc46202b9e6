// Drawing the workplane through the recording GL table: the axis strips and
// the grid meshes, rebuilt only when asked.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "mesh/mesh_gl.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "support/frame_services_double.h"
#include "support/primitive_recorder.h"

namespace {

// The current camera at a distance from the origin that gives the view scale
// (distance x 0.7 x 35 / 35), looking along +Y at a flat plane's side.
class workplane_draw : public ::testing::Test {
protected:
    workplane_draw() : saved_(current_camera()) { services.tool = 8; }
    ~workplane_draw() override { current_camera() = saved_; }

    void set_view_scale(float scale)
    {
        current_camera() = cCamera({0.0f, -scale / 0.7f, 0.0f}, {0.0f, 0.0f, 0.0f}, 35.0f);
    }

    std::unique_ptr<cWorkplane> plane = std::make_unique<cWorkplane>();
    cFrame_services_double services;  // a brush tool drawing on the workplane
    cPrimitive_recorder gl;

private:
    cCamera saved_;
};

} // namespace

TEST_F(workplane_draw, grid_meshes_are_rebuilt_only_when_flagged)
{
    set_view_scale(40.0f);  // major step 8, extent 72: 9 x 9 cells
    plane->draw();
    EXPECT_EQ(plane->rebuild_grid, 0);
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 81u);

    set_view_scale(100.0f);  // major step 16, extent snap(184, 16) = 176: 11 cells
    plane->draw();
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 81u);
    // Flagged, but never during a gesture.
    plane->update_placement(false, true);
    services.workplane_gesture = true;
    plane->draw();
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 81u);
    services.workplane_gesture = false;
    services.camera_gesture = true;
    plane->draw();
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 81u);
    services.camera_gesture = false;
    plane->draw();
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 121u);
    EXPECT_EQ(plane->rebuild_grid, 0);
}

TEST_F(workplane_draw, nothing_is_drawn_in_the_two_d_views_or_for_the_view_tool)
{
    set_view_scale(40.0f);
    services.layout = 3;
    plane->draw();
    services.layout = 0;
    services.tool = 0;
    plane->draw();
    EXPECT_TRUE(gl.runs.empty());
}

TEST_F(workplane_draw, strips_run_red_along_x_and_green_along_y_in_minor_steps)
{
    set_view_scale(40.0f);  // minor step 4: 10 steps out to 40
    plane->draw();
    ASSERT_GE(gl.runs.size(), 2u);
    const cPrimitive_run& red = gl.runs[0];
    const cPrimitive_run& green = gl.runs[1];
    EXPECT_EQ(red.mode, static_cast<uint32_t>(GL_LINE_STRIP));
    ASSERT_EQ(red.vertices.size(), 11u);
    EXPECT_EQ(red.vertices[0].colour, (cColor_rgba{255, 0, 0, 80}));
    EXPECT_EQ(green.vertices[0].colour, (cColor_rgba{0, 255, 0, 80}));
    // Tilt 0: x is world -X, y is world +Z; the strips end 40 out.
    EXPECT_NEAR(red.vertices.back().position.x, -40.0f, 1e-3f);
    EXPECT_NEAR(green.vertices.back().position.z, 40.0f, 1e-3f);
    // The fine grid: 9 x 9 cells have 2 x 9 x 10 = 180 edges.
    bool found = false;
    for (const cPrimitive_run& r : gl.runs)
        if (r.mode == GL_LINES && r.vertices.size() == 360u) found = true;
    EXPECT_TRUE(found);
}
