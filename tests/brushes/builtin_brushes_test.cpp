/*
 * Checks the sixteen brushes that create_builtin_brushes appends to the library: their order,
 * icons, generators, form switches, section rings and sculpting presets. The fixture first adds
 * one ordinary brush and then creates the set, so the tests reach the built-in brushes at
 * positions 1 to 16 through at(). Positions 1 to 9 hold the shapes and pens, and 10 to 16 the
 * sculpting brushes. A change in the creation order therefore breaks the tables of expected values
 * in several tests at once.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "brushes/builtin_brushes.h"
#include "brushes/store_doubles.h"

namespace {

class Builtin_brushes_test : public Store_test {
protected:
    void SetUp() override
    {
        // One brush read from a file stands before the set.
        g_brush_library.brushes.emplace_back(1);
        create_builtin_brushes();
        // One brush from before plus sixteen. A fatal failure here skips the test body, so at() is
        // not used with positions that do not exist.
        ASSERT_EQ(g_brush_library.brushes.size(), 17u);
    }
    const cBrush& at(size_t order) const { return g_brush_library.brushes[order]; }  // 1-based in the set
    // Form 0's switches: form as, deform, XY, SL, normals generate, normals flip.
    static std::vector<int> switches(const cBrush& b)
    {
        // Reads form 0 alone, in the order that the expected lists below follow; a changed order
        // here needs the same change in each list.
        const cBrush_form& f = b.forms[0];
        return {f.byte(k_form_as), f.byte(k_form_deform), f.byte(k_form_keep_proportions), f.byte(k_form_loop_section),
                f.byte(k_form_normals_generate), f.byte(k_form_normals_flip)};
    }
};

TEST_F(Builtin_brushes_test, sixteen_brushes_in_order_built_in_with_their_icons_and_never_own)
{
    const char* names[16] = {"Box",   "ChBox", "Caps", "Sph.",    "Ellipse", "Tube",  "Round",  "3dPen",
                             "2dPen", "Move",  "Inflate", "Eraser", "Relax", "Crease", "Subdiv", "Opt-ze"};
    for (size_t i = 0; i < 16; ++i) {
        const cBrush& b = at(i + 1);
        EXPECT_STREQ(b.name, names[i]);
        EXPECT_EQ(b.built_in, 1) << names[i];
        // The icon cells are numbered from 0 in the order of the names, one less than the brush's
        // position in the library.
        EXPECT_EQ(b.icon_image, shell.cell(static_cast<int>(i))) << names[i];
        EXPECT_FALSE(g_brush_library.is_own(b)) << names[i];
        EXPECT_TRUE(b.is_complete_record()) << names[i];
        // The first nine brushes, Box to 2dPen, have type 0 and the seven sculpting ones type 1.
        EXPECT_EQ(b.byte(k_brush_type), i < 9 ? 0 : 1) << names[i];
        EXPECT_EQ(b.param_stack.count(), 0) << names[i];
    }
    // The index counts from the start of the library, including the brush read from a file: Round
    // is names[6], so 6 + 1 = 7.
    EXPECT_EQ(g_brush_library.builtin_round_index, 7);
    EXPECT_EQ(at(0).built_in, 0);
    // back() on an empty list would be undefined, so the test stops here if no panel was rebuilt.
    ASSERT_FALSE(shell.rebuilt.empty());
    EXPECT_EQ(shell.rebuilt.back(), static_cast<uint32_t>(k_panel_basic_brushes));
}

TEST_F(Builtin_brushes_test, the_shape_brushes_carry_their_generators_and_switches)
{
    // Box, ChBox, Caps: the chamfered box 0.5 x 0.5 x 0.5.
    const float chamfers[3] = {0.0f, 2.0f, std::numeric_limits<float>::max()};
    const int chamfer_segments[3] = {0, 2, 10};
    for (size_t k = 0; k < 3; ++k) {
        const cBrush& b = at(1 + k);
        // The count is asserted because the next line dereferences the first modifier.
        ASSERT_EQ(b.forms[0].stack.count(), 1);
        const cModificator& box = *b.forms[0].stack[0];
        EXPECT_EQ(box.id, 1006);
        EXPECT_EQ(box.float_params[0].get(), 0.5f);
        EXPECT_EQ(box.float_params[1].get(), 0.5f);
        EXPECT_EQ(box.float_params[2].get(), 0.5f);
        EXPECT_EQ(box.float_params[3].get(), chamfers[k]);
        EXPECT_EQ(box.int_params[0].get(), chamfer_segments[k]);
        for (uint32_t s = 1; s < 4; ++s) EXPECT_EQ(box.int_params[s].get(), 0);
        // The box exists only as a modifier in the form's stack; the brush must count as a shape
        // brush although its form mesh is empty.
        EXPECT_TRUE(b.forms[0].mesh.is_empty());
        EXPECT_TRUE(b.is_shape_brush());
    }
    // Box differs from the other two in one switch: it has its normals generated.
    EXPECT_EQ(switches(at(1)), (std::vector<int>{2, 0, 0, 1, 1, 1}));
    EXPECT_EQ(switches(at(2)), (std::vector<int>{2, 0, 0, 1, 0, 1}));
    EXPECT_EQ(switches(at(3)), (std::vector<int>{2, 0, 0, 1, 0, 1}));

    // Sph. and Ellipse: a 12-segment sphere of radius 1 as the form mesh.
    for (size_t k : {4u, 5u}) {
        const cBrush& b = at(k);
        EXPECT_EQ(b.forms[0].stack.count(), 0);
        // 6 x 12 x 12 = 864 quads, and a closed sphere made of quads has two more vertices than
        // faces, hence 866.
        EXPECT_EQ(b.forms[0].mesh.vertex_count(), 866u);
        EXPECT_EQ(b.forms[0].mesh.face_count(), 864u);
    }
    // Sph. and Ellipse share the same mesh; keeping the proportions is the one switch that sets
    // them apart.
    EXPECT_EQ(switches(at(4)), (std::vector<int>{2, 0, 1, 1, 0, 1}));
    EXPECT_EQ(switches(at(5)), (std::vector<int>{2, 0, 0, 1, 0, 1}));

    const cBrush& tube = at(6);
    ASSERT_EQ(tube.forms[0].stack.count(), 1);
    const cModificator& t = *tube.forms[0].stack[0];
    EXPECT_EQ(t.id, 1007);
    EXPECT_EQ(t.float_params[0].get(), 0.5f);
    EXPECT_EQ(t.float_params[1].get(), 0.25f);
    EXPECT_EQ(t.float_params[2].get(), 1.0f);
    EXPECT_EQ(t.float_params[3].get(), 1.0f);
    EXPECT_EQ(t.int_params[0].get(), 8);
    EXPECT_EQ(switches(tube), (std::vector<int>{2, 0, 0, 1, 0, 1}));
    // The shapes and pens use form 0 alone, so forms 1 to 7 must stay unused.
    for (size_t k = 1; k <= 9; ++k)
        for (size_t f = 1; f < 8; ++f) EXPECT_FALSE(at(k).forms[f].is_used()) << k << " form " << f;
}

TEST_F(Builtin_brushes_test, the_pens_are_circle_sections_with_their_spacing)
{
    // Round: an 8-segment circle with the default switches and spacing.
    EXPECT_EQ(at(7).forms[0].mesh.vertex_count() > 0, true);
    EXPECT_EQ(switches(at(7)), (std::vector<int>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(at(7).value(k_brush_spacing), 0.7f);
    EXPECT_EQ(switches(at(8)), (std::vector<int>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(at(8).value(k_brush_spacing), 2.0f);
    // The 2dPen section is a line of two points, so it is not looped, and its normals are
    // generated.
    EXPECT_EQ(switches(at(9)), (std::vector<int>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(at(9).value(k_brush_spacing), 1.5f);
    // The rings: 8, 3 and 2 points.
    cBrush_form ring8, ring3, ring2;
    // The expected counts come from rings built by the same make_circle call, so the test does not
    // fix how many vertices a ring of n points gets.
    ring8.make_circle(2, 8, 0.0f);
    ring3.make_circle(2, 3, 0.0f);
    ring2.make_circle(2, 2, 0.0f);
    EXPECT_EQ(at(7).forms[0].mesh.vertex_count(), ring8.mesh.vertex_count());
    EXPECT_EQ(at(8).forms[0].mesh.vertex_count(), ring3.mesh.vertex_count());
    EXPECT_EQ(at(9).forms[0].mesh.vertex_count(), ring2.mesh.vertex_count());
    // Guards the comparisons above: if make_circle ignored the point count, they would all pass
    // without proving anything.
    EXPECT_NE(ring8.mesh.vertex_count(), ring3.mesh.vertex_count());
}

TEST_F(Builtin_brushes_test, the_sculpting_brushes_have_their_presets_and_spacing)
{
    // Both tables follow library positions 10 to 16, from Move to Opt-ze.
    const int presets[7] = {1, 3, 0, 7, 8, 5, 6};
    const float spacings[7] = {0.7f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    for (size_t k = 0; k < 7; ++k) {
        const cBrush& b = at(10 + k);
        EXPECT_EQ(b.byte(k_brush_sculpt_preset), presets[k]) << b.name;
        EXPECT_EQ(b.value(k_brush_spacing), spacings[k]) << b.name;
        EXPECT_EQ(b.byte(k_brush_softness_link), 0) << b.name;
        // Entry 2 is the Eraser, the one sculpting brush here with a modifier; it is looked at
        // more closely below as at(12).
        EXPECT_EQ(b.modifier_stack.count(), k == 2 ? 1 : 0) << b.name;
    }
    // Move keeps the other links at their defaults.
    EXPECT_EQ(at(10).byte(k_brush_intensity_link), 3);
    const cModificator& alpha = *at(12).modifier_stack[0];
    EXPECT_EQ(alpha.id, 7004);
    EXPECT_EQ(alpha.float_params[0].get(), 0.0f);
    EXPECT_EQ(alpha.int_params[0].get(), 0);
}

}  // namespace
