// Mesh drawing into a real GL context: pixels read back, and the calls
// recorded on their way to GL.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "foundation/gl_draw.h"
#include "mesh/mesh.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_draw_fixtures.h"
#include "support/recording_gl.h"
#include "support/gl_context.h"
#include "support/recorders.h"

namespace {

// Channels are 0 or 255, so colours read back from the image can be compared for equality without
// a tolerance.
const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_green{0, 255, 0, 255};
const cColor_rgba k_blue{0, 0, 255, 255};
const cColor_rgba k_yellow{255, 255, 0, 255};
const cColor_rgba k_black{0, 0, 0, 255};

// x, y in -1..1 seen from +z (32 pixels per unit), no depth test, no
// blending, lighting off, plain one-pixel lines, buffer objects available.
class cMesh_draw_gl : public cGl_test {
protected:
    // The base class goes first because the GL calls below need its context. The line settings are
    // saved before they are changed and before the assertion, since TearDown runs and restores
    // them even when SetUp fails.
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_lines_ = g_gl_line_settings;
        g_gl_line_settings.smooth_lines = 0;
        g_gl_line_settings.plain_width = 1.0f;
        g_gl_line_settings.scale_with_ui = 0;
        g_mesh_draw_settings = cMesh_draw_settings{};
        // GLEW keeps glGenBuffers as a function pointer that stays null when the driver lacks it.
        // The fatal assertion then keeps the test body from running, so no buffer test passes by
        // silently using immediate mode.
        g_mesh_draw_settings.buffer_objects_available = glGenBuffers != nullptr;
        ASSERT_TRUE(g_mesh_draw_settings.buffer_objects_available);
        // A new context: nothing is bound in it.
        g_gl_bind_cache.reset();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        gl().clear(0, 0, 0, 1);
    }
    // The settings and the bind cache are globals that outlive the fixture. They are put back
    // before the base class ends, so bindings remembered from this context are not believed in the
    // next one.
    void TearDown() override
    {
        g_gl_line_settings = saved_lines_;
        g_mesh_draw_settings = cMesh_draw_settings{};
        g_gl_bind_cache.reset();
        cGl_test::TearDown();
    }

    // The pixel at world position (x, y).
    cColor_rgba at(float x, float y) { return gl().pixel(column(x), row(y)); }
    // World x = -0.375 gives (0.625 * 32) = column 20. Rows count downwards, so y is flipped: y =
    // 0.9 gives row 3. The coordinates 1 for x and -1 for y give 64, one past the last pixel.
    static int column(float x) { return static_cast<int>((x + 1.0f) * 32.0f); }
    static int row(float y) { return static_cast<int>((1.0f - y) * 32.0f); }

    // True when a pixel within one pixel of world position (x, y) has the colour.
    bool colour_near(float x, float y, const cColor_rgba& c)
    {
        // An edge can fall exactly between two pixels: x = -0.5 gives 16.0, the border of columns
        // 15 and 16, and rasterisation may choose either. Searching the 3 x 3 block accepts both.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (same_rgb(gl().pixel(column(x) + dx, row(y) + dy), c)) return true;
        return false;
    }
    int count_colour(const cColor_rgba& c)
    {
        int n = 0;
        for (const cColor_rgba& p : gl().pixels()) n += same_rgb(p, c);
        return n;
    }
    bool all_background()
    {
        for (const cColor_rgba& p : gl().pixels())
            if (!same_rgb(p, k_black)) return false;
        return true;
    }
    // Alpha is left out, so a translucent colour matches an opaque one with the same channels.
    static bool same_rgb(const cColor_rgba& p, const cColor_rgba& c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

    cRecording_ui_services ui;
    // gtest builds a new fixture for each test, so the records start empty. Tests that draw
    // several times clear them in between when they count calls per draw.
    cRecording_gl recorder{true};

private:
    cGl_line_settings saved_lines_;
};

// Lighting is off so that pixels show the plain vertex colours. The wire colour is kept as a
// pointer and must outlive the draw; the callers pass namespace constants. Other options keep
// their defaults, and tests that need them set them on the result.
cMesh_draw_options options(bool faces, bool wire, const cColor_rgba* wire_colour = nullptr)
{
    cMesh_draw_options o;
    o.faces = faces;
    o.wire = wire;
    o.lighting = 0;
    o.wire_colour = wire_colour;
    return o;
}

// A 2 x 2 grid over -0.75..0.75: red, green (bottom), blue, yellow (top).
cMesh coloured_grid() { return face_grid(2, 2, -0.75f, -0.75f, 0.75f, {k_red, k_green, k_blue, k_yellow}); }

} // namespace

TEST_F(cMesh_draw_gl, a_coloured_grid_gives_the_same_image_from_buffers_and_in_immediate_mode)
{
    for (bool wire : {false, true}) {
        SCOPED_TRACE(wire ? "faces and wire" : "faces");
        cMesh grid = coloured_grid();
        // Set again on each pass because the second half of the loop switches it off.
        g_mesh_draw_settings.buffer_objects_available = 1;
        recorder.clear_records();
        gl().clear(0, 0, 0, 1);
        grid.draw(options(true, wire, &k_black));
        // Faces take one element call and the wire a second. The recorded calls prove which path
        // drew the image, which the pixels alone could not, as both paths must look the same.
        ASSERT_EQ(recorder.elements.size(), wire ? 2u : 1u) << "drawn from buffers";
        const std::vector<cColor_rgba> from_buffers = gl().pixels();
        EXPECT_TRUE(same_rgb(at(-0.375f, -0.375f), k_red));
        EXPECT_TRUE(same_rgb(at(0.375f, -0.375f), k_green));
        EXPECT_TRUE(same_rgb(at(-0.375f, 0.375f), k_blue));
        EXPECT_TRUE(same_rgb(at(0.375f, 0.375f), k_yellow));
        // This point lies outside the grid, which ends at 0.75, so it shows the background even
        // when the black wire is drawn.
        EXPECT_TRUE(same_rgb(at(-0.9f, 0.9f), k_black));

        g_mesh_draw_settings.buffer_objects_available = 0;
        recorder.clear_records();
        gl().clear(0, 0, 0, 1);
        // The same mesh object is drawn again, so the setting must be consulted at each draw, not
        // just the first time.
        grid.draw(options(true, wire, &k_black));
        ASSERT_TRUE(recorder.elements.empty());
        ASSERT_FALSE(recorder.runs.empty());
        const std::vector<cColor_rgba> immediate = gl().pixels();
        // Differences are counted over the whole image, so a wire line shifted by one pixel is
        // caught too, and a failure reports how many pixels differ.
        int differing = 0;
        for (size_t i = 0; i < immediate.size(); ++i) differing += !(immediate[i] == from_buffers[i]);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(cMesh_draw_gl, masked_faces_are_drawn_in_one_call_per_run)
{
    // Faces 0, 1, 2 along the bottom, 3, 4, 5 along the top.
    cMesh grid = face_grid(3, 2, -0.75f, -0.5f, 0.5f, {k_green});
    grid.sync_mask_sizes();
    // The set bits form two runs, faces 0..2 and face 5, with the unmasked faces 3 and 4 between
    // them.
    for (size_t f : {0, 1, 2, 5}) grid.face_mask.set(f);
    cMesh_draw_options o = options(true, false);
    o.masked_only = 1;
    grid.draw(o);
    ASSERT_EQ(recorder.elements.size(), 2u);
    // A face has four indices, so the first run has 3 * 4 = 12. Face 5 starts at index 20, which
    // is byte offset 80 with four-byte indices.
    EXPECT_EQ(recorder.elements[0].count, 12);
    EXPECT_EQ(recorder.elements[0].offset, 0u);
    EXPECT_EQ(recorder.elements[1].count, 4);
    EXPECT_EQ(recorder.elements[1].offset, 80u);
    // Centres of the three columns, with -0.25 and 0.25 as the centres of the two rows, so samples
    // stay clear of cell edges.
    const float x[3] = {-0.5f, 0.0f, 0.5f};
    for (int f = 0; f < 6; ++f) {
        const bool drawn = f != 3 && f != 4;
        EXPECT_EQ(same_rgb(at(x[f % 3], f < 3 ? -0.25f : 0.25f), k_green), drawn) << "face " << f;
    }
}

TEST_F(cMesh_draw_gl, a_mesh_without_faces_is_a_line_loop_from_buffers_and_nothing_in_immediate_mode)
{
    cMesh ring = outline_ring(4, 0.5f);  // a diamond through (+-0.5, 0), (0, +-0.5)
    ring.draw(options(true, true, &k_green));
    // The middle of a diamond side, on the line x + y = 0.5. The empty centre tested below tells
    // the outline from a filled shape.
    EXPECT_TRUE(colour_near(0.25f, 0.25f, k_green));
    EXPECT_TRUE(colour_near(-0.25f, -0.25f, k_green));
    EXPECT_TRUE(same_rgb(at(0.0f, 0.0f), k_black)) << "a line, not a filled polygon";

    g_mesh_draw_settings.buffer_objects_available = 0;
    gl().clear(0, 0, 0, 1);
    ring.draw(options(true, true, &k_green));
    EXPECT_TRUE(all_background());
}

TEST_F(cMesh_draw_gl, without_faces_and_wire_the_outlines_are_still_drawn_from_buffers)
{
    cMesh quad = face_grid(1, 1, -0.5f, -0.5f, 1.0f, {k_red});
    quad.draw(options(false, false, &k_green));
    EXPECT_TRUE(colour_near(-0.5f, 0.0f, k_green));
    EXPECT_TRUE(colour_near(0.0f, 0.5f, k_green));
    EXPECT_TRUE(same_rgb(at(0.0f, 0.0f), k_black));
    // Counts over the whole image, so no part of the red face may show, not only its centre.
    EXPECT_EQ(count_colour(k_red), 0);

    // The two paths differ on purpose of this check: with the same options, immediate mode leaves
    // the image blank.
    g_mesh_draw_settings.buffer_objects_available = 0;
    gl().clear(0, 0, 0, 1);
    quad.draw(options(false, false, &k_green));
    EXPECT_TRUE(all_background());
}

TEST_F(cMesh_draw_gl, after_a_zero_buffer_name_every_mesh_is_drawn_in_immediate_mode)
{
    // The first request for buffer names yields a zero name. That falls on the left mesh, which is
    // drawn first.
    recorder.zero_generations = 1;
    cMesh left = face_grid(1, 1, -0.75f, -0.25f, 0.5f, {k_red});
    cMesh right = face_grid(1, 1, 0.25f, -0.25f, 0.5f, {k_blue});

    left.draw(options(true, false));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "VBO init error. The old OpenGL drawing method will be used instead.");
    EXPECT_EQ(ui.messages()[0].type, 1);
    EXPECT_FLOAT_EQ(ui.messages()[0].seconds, 9.0f);
    EXPECT_EQ(g_mesh_draw_settings.buffer_objects_available, 0);

    // The right mesh has never failed itself, but the global setting is now off and sends it to
    // immediate mode as well.
    right.draw(options(true, false));
    left.draw(options(true, false));
    EXPECT_EQ(ui.messages().size(), 1u);
    // After the failure neither mesh asks for names again. Three draws give three immediate runs,
    // so the draw that met the error was still completed and not skipped.
    EXPECT_EQ(recorder.generations, 1);
    EXPECT_TRUE(recorder.elements.empty());
    EXPECT_EQ(recorder.runs.size(), 3u);
    EXPECT_TRUE(same_rgb(at(-0.5f, 0.0f), k_red));
    EXPECT_TRUE(same_rgb(at(0.5f, 0.0f), k_blue));
}

TEST_F(cMesh_draw_gl, with_ignore_vbo_errors_only_the_mesh_with_a_zero_name_is_drawn_in_immediate_mode)
{
    g_mesh_draw_settings.ignore_vbo_errors = 1;
    // One failed request again, so the left mesh gets the zero name and the right mesh, drawn
    // second, gets usable ones.
    recorder.zero_generations = 1;
    recorder.zero_slot = 1;
    cMesh left = face_grid(1, 1, -0.75f, -0.25f, 0.5f, {k_red});
    cMesh right = face_grid(1, 1, 0.25f, -0.25f, 0.5f, {k_blue});

    left.draw(options(true, false));
    EXPECT_TRUE(recorder.elements.empty());
    EXPECT_EQ(recorder.runs.size(), 1u);
    right.draw(options(true, false));
    EXPECT_EQ(recorder.elements.size(), 1u);
    // Still the single run of the left mesh: the right one added an element call and nothing in
    // immediate mode.
    EXPECT_EQ(recorder.runs.size(), 1u);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(g_mesh_draw_settings.buffer_objects_available, 1);
    EXPECT_TRUE(same_rgb(at(-0.5f, 0.0f), k_red));
    EXPECT_TRUE(same_rgb(at(0.5f, 0.0f), k_blue));
}

TEST_F(cMesh_draw_gl, translucent_drawing_culls_back_faces_and_leaves_culling_as_the_setting_says)
{
    for (uint8_t culling : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "back-face culling " << int(culling));
        g_mesh_draw_settings.back_face_culling = culling;
        // Culling starts disabled in both passes. The final check therefore shows that the draw
        // itself enables it for setting 1, and for setting 0 that it is switched off again after
        // the back face was culled.
        glDisable(GL_CULL_FACE);
        gl().clear(0, 0, 0, 1);
        // The left face is counter-clockwise (front), the right one turned round.
        cMesh mesh = face_grid(2, 1, -0.75f, -0.25f, 0.5f);
        // The second face's indices are stored as 5, 4, 7, 6, which walks its corners the other
        // way round and makes it clockwise when seen from +z.
        mesh.quads[0 + 4] = 5;
        mesh.quads[1 + 4] = 4;
        mesh.quads[2 + 4] = 7;
        mesh.quads[3 + 4] = 6;
        mesh.draw_translucent(true, false, false);
        // Dark theme: white at alpha 120.
        EXPECT_TRUE(same_rgb(at(-0.5f, 0.0f), {255, 255, 255, 255}));
        EXPECT_TRUE(same_rgb(at(0.5f, 0.0f), k_black));
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, culling == 1);
    }
}

TEST_F(cMesh_draw_gl, shade_mode_3_keeps_the_shade_model_in_place)
{
    struct cCase {
        uint8_t mode;
        GLenum before, during;
    };
    // Modes 1 and 2 start from the opposite shade model, so a draw that failed to set it would be
    // noticed. Mode 3 is tried from both models and must keep whichever it finds.
    for (const cCase& c : {cCase{3, GL_FLAT, GL_FLAT}, cCase{3, GL_SMOOTH, GL_SMOOTH}, cCase{2, GL_FLAT, GL_SMOOTH},
                           cCase{1, GL_SMOOTH, GL_FLAT}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " before " << c.before);
        // One quad with four corner colours.
        cMesh quad = face_grid(1, 1, -0.5f, -0.5f, 1.0f);
        const cColor_rgba corners[4] = {k_red, k_green, k_blue, k_yellow};
        for (int k = 0; k < 4; ++k) quad.vertices[k].colour = corners[k];
        glShadeModel(c.before);
        recorder.clear_records();
        gl().clear(0, 0, 0, 1);
        cMesh_draw_options o = options(true, false);
        o.shade_mode = c.mode;
        quad.draw(o);
        ASSERT_EQ(recorder.elements.size(), 1u);
        // The state is taken from the recorded call because the draw changes the shade model again
        // before it returns.
        EXPECT_EQ(recorder.elements[0].state.shade_model, c.during);
        // Two samples near opposite corners: flat shading gives the quad a single colour, while
        // smooth shading blends the four corner colours and makes them differ.
        const cColor_rgba a = at(-0.4f, -0.4f), b = at(0.4f, 0.4f);
        EXPECT_EQ(same_rgb(a, b), c.during == GL_FLAT) << "one colour over the face only when flat";
        GLint after = 0;
        glGetIntegerv(GL_SHADE_MODEL, &after);
        // The draw ends in GL_SMOOTH and does not restore the earlier model, even for mode 3
        // entered with GL_FLAT. This is why the loop sets the model before each draw.
        EXPECT_EQ(after, GL_SMOOTH);
    }
}

TEST_F(cMesh_draw_gl, view_style_drawing_follows_the_view_toggles)
{
    struct cCase {
        uint8_t faces, wire, light;
        bool unlit;
        bool red_centre, black_edge;
    };
    // The last two cases differ only in the unlit flag, which has to win over the view's lighting
    // toggle and bring back the vertex colour.
    const std::vector<cCase> cases = {
        {1, 0, 0, false, true, false},
        {1, 1, 0, false, true, true},
        {0, 1, 0, false, false, true},
        {1, 0, 1, false, false, false},  // lit without lights: dark, not the vertex colour
        {1, 0, 1, true, true, false},
    };
    const cColor_rgba white{255, 255, 255, 255};
    for (const cCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Shade " << int(c.faces) << " Wire " << int(c.wire) << " Light "
                                          << int(c.light) << " unlit " << c.unlit);
        g_mesh_draw_settings.view_faces = c.faces;
        g_mesh_draw_settings.view_wire = c.wire;
        g_mesh_draw_settings.view_lighting = c.light;
        // White is used here because on a black background the black edge, or a face that was not
        // drawn, could not be told apart from its surroundings.
        gl().clear(1, 1, 1, 1);
        cMesh quad = face_grid(1, 1, -0.5f, -0.5f, 1.0f, {k_red});
        if (c.unlit)
            draw_mesh_view_style_unlit_opt(quad, true);
        else
            draw_mesh_view_style(quad);
        const cColor_rgba centre = at(0.0f, 0.1f);
        EXPECT_EQ(same_rgb(centre, k_red), c.red_centre);
        if (!c.faces) {
            EXPECT_TRUE(same_rgb(centre, white));
        }
        // The lit case expects no pure black here either, so its face must be dark without
        // reaching (0, 0, 0).
        EXPECT_EQ(colour_near(-0.5f, 0.0f, k_black), c.black_edge);
        // Lighting must be off after the draw, also when the view had it on, or the next drawing
        // would inherit it.
        EXPECT_FALSE(gl_lighting_enabled());
    }
}
