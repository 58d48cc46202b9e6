#include <gtest/gtest.h>

#include <string>

#include "brushes/brush_actions.h"
#include "brushes/brush_actions_doubles.h"
#include "brushes/brush_doubles.h"
#include "brushes/brush_library.h"
#include "brushes/form_from_mesh.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/test_meshes.h"

namespace {

// `count` vertices on a line along X, no faces (a section outline).
cMesh outline(int count)
{
    cMesh m;
    for (int i = 0; i < count; ++i) m.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
    return m;
}

// A grid of columns x rows vertices in the XY plane with (columns - 1) x (rows - 1) quads.
cMesh grid(int columns, int rows)
{
    cMesh m;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) m.add_vertex(vertex_at({static_cast<float>(c), static_cast<float>(r), 0}));
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t a = static_cast<uint32_t>(r * columns + c);
            const uint32_t b = a + static_cast<uint32_t>(columns);
            m.quads.insert(m.quads.end(), {a, a + 1, b + 1, b});
        }
    return m;
}

class Form_from_mesh : public ::testing::Test {
protected:
    Form_from_mesh() : form(&owner) { shell.clock = {10.0, 12.7}; }
    int count_posted(const std::string& text) const
    {
        int n = 0;
        for (const cRecorded_message& m : ui.messages()) n += m.text == text;
        return n;
    }

    cFixed_brush_record_services records;
    cRecording_ui_services ui;
    cScripted_brush_shell shell;
    cLibrary_reset library_reset;
    cBrush owner{1};
    cBrush_form form;
};

const char* const k_reduced = "Too many polygons to use this mesh inside brush! Mesh was remeshed";
const char* const k_completed = "Making brush form from mesh completed, it took 2 sec";

// Optimize cannot lower an outline without faces: the passes end, the form
// keeps the outline and the log says it stayed above the limit.
TEST_F(Form_from_mesh, an_outline_above_the_limit_that_optimizing_cannot_lower_ends_above_it)
{
    cLog_capture log;
    ASSERT_EQ(g_brush_library.midpoly_optimize, 1);  // "optimize": no remesh first
    ASSERT_EQ(g_brush_library.polygon_limit(&owner), 32768);

    brush_form_from_mesh(form, outline(40000));

    EXPECT_EQ(form.mesh.vertex_count(), 40000u);
    EXPECT_EQ(form.mesh.face_count(), 0u);
    EXPECT_NE(log.content().find("Brush form vertices: 40000 stay above the polygon limit"), std::string::npos)
        << log.content();
    EXPECT_EQ(count_posted(k_reduced), 1);
    EXPECT_EQ(count_posted(k_completed), 1);
    // Normalised: x from 0..39999 to a half diagonal of 1 about the origin.
    EXPECT_NEAR(form.mesh.bounds(false).half_diagonal(), 1.0f, 1e-5f);
}

TEST_F(Form_from_mesh, a_mesh_at_the_limit_is_not_reduced)
{
    struct Case {
        const char* what;
        cMesh mesh;
        size_t vertices, quads;
    };
    // 128 x 256 = 32,768 vertices and 127 x 255 = 32,385 quads; the private
    // limit of 262,144 takes the 40,000-vertex outline whole.
    Case cases[] = {
        {"exactly L vertices", grid(128, 256), 32768, 32385},
        {"private brush, full mesh", outline(40000), 40000, 0},
    };
    for (Case& c : cases) {
        cRecording_ui_services messages;
        shell.clock_at = 0;
        const bool private_case = c.vertices == 40000;
        g_brush_library.private_full_mesh = private_case ? 1 : 0;
        owner.byte_params[k_brush_private].set(private_case ? 1 : 0);

        brush_form_from_mesh(form, c.mesh);

        EXPECT_EQ(form.mesh.vertex_count(), c.vertices) << c.what;
        EXPECT_EQ(form.mesh.face_count(), c.quads) << c.what;
        EXPECT_TRUE(messages.posted_once(k_completed, 0, 4.0f)) << c.what;
    }
}

TEST_F(Form_from_mesh, the_form_mesh_is_unit_sized_inside_out_and_turned_with_auto_rotate)
{
    // 1 wide, 3 deep, 1 high: half diagonal sqrt(11) / 2, so the scale is 0.603023.
    const cMesh box = closed_box({0, 0, 0}, {1, 3, 1});
    struct Case {
        uint8_t auto_rotate;
        cVec3 size;
    };
    // With auto-rotate the long side is turned onto X (about Z), and X being
    // more than twice Z then turns it about Y.
    const Case cases[] = {{0, {0.603023f, 1.809068f, 0.603023f}}, {1, {0.603023f, 0.603023f, 1.809068f}}};
    for (const Case& c : cases) {
        g_brush_library.auto_rotate = c.auto_rotate;
        brush_form_from_mesh(form, box);
        expect_near(form.mesh.bounds(false).size(), c.size, 1e-5f, c.auto_rotate ? "auto-rotate" : "as it is");
        ASSERT_EQ(form.mesh.quads.size(), box.quads.size());
        // Winding reversed: each quad's corners in the opposite order.
        EXPECT_EQ(form.mesh.quads[0], box.quads[3]);
        EXPECT_EQ(form.mesh.quads[1], box.quads[2]);
    }
    // Normals negated: the box's outward normal of corner 0 points in.
    g_brush_library.auto_rotate = 0;
    brush_form_from_mesh(form, box);
    expect_near(form.mesh.vertices[0].normal, box.vertices[0].normal * -1.0f, 1e-6f);
}

// The current form is made on a copy whose owner is the current brush, so
// the brush's own limit applies.
TEST_F(Form_from_mesh, the_current_form_uses_the_current_brush_limit)
{
    g_brush_library.brushes.emplace_back(1);
    g_brush_library.select(0);
    g_brush_library.private_full_mesh = 1;
    g_current_brush.byte_params[k_brush_private].set(1);
    cRecording_ui_services messages;

    ASSERT_TRUE(make_current_form_from_mesh(outline(40000), nullptr));

    EXPECT_EQ(g_current_brush.forms[0].mesh.vertex_count(), 40000u);
    EXPECT_TRUE(messages.posted_once(k_completed, 0, 4.0f));
}

}  // namespace
