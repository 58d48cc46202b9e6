// The section editor's drawing: axes, unit circle and grid lines, the points
// and their outline clipped to the element, the help text and the mirror
// shading, and the brush-form mode's preview view with its click.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "mesh/mesh.h"
#include "ui/elements/brush_section_editor.h"
#include "ui/panel/ui_main_base.h"
#include "support/ui_widget_fixture.h"
#include "ui/brushel_bound_form.h"

namespace {

// End points in the order the editor passed them; has_line() compares them in that order, so a
// line drawn the other way round does not match.
struct cRecorded_line {
    int x1, y1, x2, y2;
    cColor_rgba colour;
};
// Tells the outlined unit circle from the filled point dots by `outline` and `radius`; the segment
// count is not kept.
struct cRecorded_circle {
    int x, y;
    float radius;
    cColor_rgba colour;
    bool outline;
};

// Keeps the lines, circles and outline vertices as well.
class cShape_painter : public cRecording_ui_painter {
public:
    void line(int x1, int y1, int x2, int y2, const cColor_rgba& c) override
    {
        lines.push_back({x1, y1, x2, y2, c});
        cRecording_ui_painter::line(x1, y1, x2, y2, c);
    }
    void circle(int cx, int cy, float r, const cColor_rgba& c, bool outline, int segments) override
    {
        circles.push_back({cx, cy, r, c, outline});
        cRecording_ui_painter::circle(cx, cy, r, c, outline, segments);
    }
    // modes and run_vertices grow together, so index i names the same run in both. line() and
    // circle() above add no entry, which leaves these lists to runs begun through this painter.
    void begin(uint32_t mode) override
    {
        modes.push_back(mode);
        run_vertices.push_back(0);
        cRecording_ui_painter::begin(mode);
    }
    void vertex(float x, float y) override
    {
        // A vertex before the first begin() has no run to count in, and back() of an empty vector
        // is undefined.
        if (!run_vertices.empty()) ++run_vertices.back();
        cRecording_ui_painter::vertex(x, y);
    }

    int lines_in(const cColor_rgba& c) const
    {
        int n = 0;
        for (const cRecorded_line& l : lines) n += l.colour == c;
        return n;
    }
    bool has_line(int x1, int y1, int x2, int y2) const
    {
        for (const cRecorded_line& l : lines)
            if (l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) return true;
        return false;
    }
    // The vertex count of the first run of the mode, -1 when none.
    int first_run(uint32_t mode) const
    {
        // A run that was begun but got no vertex gives 0, which differs from the -1 of a mode that
        // was never begun.
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i] == mode) return run_vertices[i];
        return -1;
    }

    // The inherited clear() does not touch these four lists. A test that draws again and counts
    // lines has to clear `lines` itself.
    std::vector<cRecorded_line> lines;
    std::vector<cRecorded_circle> circles;
    std::vector<uint32_t> modes;
    std::vector<int> run_vertices;
};

// Draws a 200 x 200 section editor whose points come from `ring`. Its centre is pixel 100 and one
// section unit is 74 pixels, the radius of the unit circle, so x = -0.5 lands at 100 - 37 = 63.
class SectionDrawingTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        // Three clearly different colours, so that a test can tell by colour alone which part of
        // the drawing a record belongs to.
        g_current_color_scheme.face = {40, 50, 60, 255};
        g_current_color_scheme.shade = {10, 20, 30, 255};
        g_current_color_scheme.accent = {0, 200, 100, 255};
        editor.section = &ring;
    }
    void add(float px, float py)
    {
        cMesh_vertex v;
        ring.add_vertex(v.init_pos({px, py, 0.0f}));
    }
    // Like drew_colour() of the base fixture, but over `shapes`: the base's own painter is no
    // longer the installed one and records nothing here. shape_text() stands in for text() for the
    // same reason.
    bool drew(const cColor_rgba& c) const
    {
        for (const cPrimitive_run& run : shapes.gl.runs)
            for (const cPrimitive_vertex& v : run.vertices)
                if (v.colour == c) return true;
        return false;
    }
    const cRecorded_text* shape_text(const std::string& characters) const
    {
        for (const cRecorded_text& t : shapes.texts)
            if (t.text == characters) return &t;
        return nullptr;
    }

    // A member of the derived fixture is constructed after those of the base, so this painter
    // replaces the base's as the installed one.
    cShape_painter shapes;
    // Declared before the editor, which keeps a pointer to it, and so destroyed after it.
    cMesh ring;
    uie_br_section_editor editor{0, 0, 200, 200, "Section", ""};
};

}  // namespace

TEST_F(SectionDrawingTest, axes_unit_circle_and_grid_lines_out_to_one_step_past_the_circle)
{
    editor.grid_on = 1;
    editor.grid_step = 0.25f;
    editor.draw();
    EXPECT_TRUE(shapes.has_line(100, 0, 100, 200));
    EXPECT_TRUE(shapes.has_line(0, 100, 200, 100));
    // The two axes are the only lines in the face colour.
    EXPECT_EQ(shapes.lines_in(g_current_color_scheme.face), 2);
    ASSERT_FALSE(shapes.circles.empty());
    EXPECT_EQ(shapes.circles[0].x, 100);
    EXPECT_EQ(shapes.circles[0].radius, 74.0f);
    EXPECT_TRUE(shapes.circles[0].outline);
    EXPECT_EQ(shapes.circles[0].colour, (cColor_rgba{200, 200, 200, 32}));
    // i = 0 .. 4 (i < 1 / 0.25 + 1), four lines each, 18.5 pixels apart.
    EXPECT_EQ(shapes.lines_in({255, 255, 255, 20}), 20);
    // At i = 4 the offset is 18.5 x 4 = 74, the radius, so this outermost line touches the circle.
    // Grid lines run from 1 to 199, one pixel inside the element, while the axes reach its edges.
    EXPECT_TRUE(shapes.has_line(26, 1, 26, 199));    // 100 - int(18.5 x 4)
    EXPECT_TRUE(shapes.has_line(1, 137, 199, 137));  // 100 + int(18.5 x 2)

    // Drops the lines of the first draw, so the count below is that of the light theme alone,
    // whose grid is black instead of white.
    shapes.lines.clear();
    g_ui_theme.light = 1;
    editor.draw();
    EXPECT_EQ(shapes.lines_in({0, 0, 0, 20}), 20);
    editor.grid_on = 0;
    shapes.lines.clear();
    editor.draw();
    // With the grid off only the two axes remain.
    EXPECT_EQ(shapes.lines.size(), 2u);
}

TEST_F(SectionDrawingTest, points_outside_the_element_are_neither_outlined_nor_drawn)
{
    add(-0.5f, -0.5f);
    add(2.0f, 0.0f);  // drawn at x 248: outside
    add(0.5f, 0.5f);
    editor.draw();
    // The outline is one loop through the two points inside; the point between them in the list is
    // skipped and does not split the loop.
    EXPECT_EQ(shapes.first_run(k_ui_line_loop), 2);
    int dots = 0;
    // Filled and of radius 2 means a point's dot; the unit circle is outlined and falls out of the
    // count.
    for (const cRecorded_circle& c : shapes.circles)
        if (!c.outline && c.radius == 2.0f) ++dots;
    EXPECT_EQ(dots, 2);
}

TEST_F(SectionDrawingTest, help_text_shows_with_the_y_mirror_and_the_mirrored_halves_are_shaded)
{
    editor.draw();
    EXPECT_NE(shape_text("?"), nullptr);
    EXPECT_EQ(shape_text("Left - add new vertex"), nullptr);
    EXPECT_FALSE(drew({10, 20, 30, 200}));

    // Empties the texts and the recorded shapes, the two things shape_text() and drew() search, so
    // each part of the test sees its own draw.
    shapes.clear();
    editor.y_mirror = 1;
    editor.draw();
    EXPECT_EQ(shape_text("?"), nullptr);  // the new style hides the box while the help shows
    const char* lines[4] = {"Use mouse (pen) buttons:", "Left - add new vertex", "Middle - delete vertex",
                            "Right - move vertex"};
    const int ys[4] = {152, 164, 176, 188};  // 200 - 4 x 12 ... 200 - 12
    for (int i = 0; i < 4; ++i) {
        const cRecorded_text* t = shape_text(lines[i]);
        ASSERT_NE(t, nullptr) << lines[i];
        EXPECT_EQ(t->x, 100);
        EXPECT_EQ(t->y, ys[i]);
        EXPECT_EQ(t->colour.a, 191);
    }
    EXPECT_TRUE(drew({10, 20, 30, 200}));

    shapes.clear();
    editor.y_mirror = 0;
    // The x mirror shades its half as well but does not bring up the help, which belongs to the y
    // mirror.
    editor.x_mirror = 1;
    editor.draw();
    EXPECT_EQ(shape_text("Left - add new vertex"), nullptr);
    EXPECT_TRUE(drew({10, 20, 30, 200}));
}

namespace {

// The same editor bound to the library's current form, whose placement byte chooses between
// section points (0) and a mesh preview (1).
class BoundSectionDrawingTest : public SectionDrawingTest {
protected:
    void SetUp() override
    {
        SectionDrawingTest::SetUp();
        bound_.emplace();
        form_ = bound_->form;
        // Null when the library has no current form. A fatal failure in SetUp skips the test body,
        // so the tests may use form_ unchecked; TearDown still runs.
        ASSERT_NE(form_, nullptr);
        editor.form_bound = 1;
    }
    void TearDown() override
    {
        // Ends the binding here, which puts the form's placement byte and the selected form back
        // before the base restores its own globals.
        bound_.reset();
        SectionDrawingTest::TearDown();
    }

    cUI_main_base main_ui;
    cBrush_form* form_ = nullptr;

private:
    // Optional, because constructing it already changes the library: emplace() and reset() tie
    // that to SetUp and TearDown.
    std::optional<cBound_current_form> bound_;
};

}  // namespace

TEST_F(BoundSectionDrawingTest, a_bound_section_of_65_points_offers_the_circle_and_a_click_asks_for_it)
{
    form_->byte_params[k_form_as].set(0);
    // x runs from -0.9 to -0.26, all inside the element, so the missing outline below is not the
    // effect of clipping.
    for (int i = 0; i < 65; ++i) add(-0.9f + i * 0.01f, -0.5f);
    EXPECT_FALSE(editor.edits_points());
    editor.draw();
    EXPECT_NE(shape_text("[ Click to make circle ]"), nullptr);
    EXPECT_EQ(shapes.first_run(k_ui_line_loop), -1);

    pointer.press(100, 100);
    EXPECT_TRUE(editor.handle_mouse());
    pointer.release();
    // The click neither added a point nor made the circle; it only queued the command checked
    // below.
    EXPECT_EQ(editor.point_count(), 65);
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    EXPECT_EQ(main_ui.deferred_actions[0], &cmd_reset_form_to_circle);
    main_ui.deferred_actions.clear();
}

TEST_F(BoundSectionDrawingTest, a_mesh_form_shows_its_preview_without_axes_help_box_or_points)
{
    form_->byte_params[k_form_as].set(1);
    // Gives the section a point, so the checks below show that a mesh form leaves it undrawn.
    add(-0.5f, -0.5f);
    editor.draw();
    // No axes and no grid: both are drawn as lines.
    EXPECT_TRUE(shapes.lines.empty());
    EXPECT_EQ(shape_text("?"), nullptr);
    EXPECT_EQ(shape_text("[ Click to make circle ]"), nullptr);
    EXPECT_EQ(shapes.first_run(k_ui_line_loop), -1);
    EXPECT_TRUE(drew({10, 20, 30, 100}));  // the shade plate under the preview
}
