#include <gtest/gtest.h>

#include <cmath>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/placement.h"
#include "brushes/placement_doubles.h"
#include "modifiers/transforms.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

// A mesh brush whose stamps carry no stack of their own: form 0 is the form
// under test, "Radius link" is "const", the section strokes are not
// subdivided. Previews unless a test says otherwise.
class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        brush.param_stack.delete_all();
        brush.byte_params[k_brush_radius_link].set(0);
        brush.stroke_spacing = 1.0f;
        values.options.section_subdivision = 0;
        values.preview = true;
    }
    cBrush_form& form() { return brush.forms[0]; }
    void set_form(uint8_t as, uint8_t deform, const cMesh& mesh)
    {
        form().byte_params[k_form_as].set(as);
        form().byte_params[k_form_deform].set(deform);
        form().mesh = mesh;
    }
    cMesh place(const cPath& path, float radius, bool real_stroke = false)
    {
        return place_form_along_path(form(), path, radius, real_stroke, values);
    }

    cBrush brush{1};
    cPlacement_snapshot values;
};

// ---- sections ----------------------------------------------------------------------------------------

// U = 0.7 x 0.7 x 32 = 15.68 and a path of 70.56 = 4.5 U: five stamps, at 0, U, 2U, 3U and 4U.
TEST_F(Placement, section_rings_are_joined_and_closed_only_when_looped_with_three_or_more_vertices)
{
    struct cCase {
        int circle_kind;  // 2: 8 points, 1: a line of 2
        uint8_t loop;
        size_t vertices, faces;
    };
    const cCase cases[] = {{2, 1, 40, 32}, {2, 0, 40, 28}, {1, 1, 10, 4}, {1, 0, 10, 4}};
    const cPath path = straight_path({0, 0, 0}, 70.56f, 2);
    for (const cCase& c : cases) {
        form().make_circle(c.circle_kind, 8, 0.0f);
        form().byte_params[k_form_loop_section].set(c.loop);
        const cMesh m = place(path, 32.0f);
        EXPECT_EQ(m.vertex_count(), c.vertices) << "kind " << c.circle_kind << " SL " << int{c.loop};
        EXPECT_EQ(m.face_count(), c.faces) << "kind " << c.circle_kind << " SL " << int{c.loop};
        for (uint32_t index : m.quads) EXPECT_LT(index, m.vertex_count());
    }
}

TEST_F(Placement, a_real_section_stroke_through_the_brush_gives_the_same_tube)
{
    form().make_circle(2, 8, 0.0f);
    values = take_placement_snapshot(false);
    values.options.section_subdivision = 0;
    const cMesh m = brush.mesh_along_path(straight_path({0, 0, 0}, 70.56f, 2), 0, values);
    EXPECT_EQ(m.vertex_count(), 40u);
    EXPECT_EQ(m.face_count(), 32u);
}

TEST_F(Placement, section_strokes_are_subdivided_by_the_section_subdivision)
{
    form().make_circle(2, 8, 0.0f);
    values.options.section_subdivision = 1;
    const cMesh m = place(straight_path({0, 0, 0}, 70.56f, 2), 32.0f);
    // One pass turns each of the 32 quads into four.
    EXPECT_EQ(m.face_count(), 128u);
    values.options.subdivision_allowed = 0;
    EXPECT_EQ(place(straight_path({0, 0, 0}, 70.56f, 2), 32.0f).face_count(), 32u);
}

// The tube of an 8-point ring along +X, radius 32, around the X axis: every
// face's corner normals point away from the axis and to the side from which
// its corners run counter-clockwise, subdivided or not.
TEST_F(Placement, section_tubes_keep_outward_normals_on_the_front_of_their_faces_when_subdivided)
{
    form().make_circle(2, 8, 0.0f);
    for (uint8_t passes : {0, 1, 2}) {
        values.options.section_subdivision = passes;
        const cMesh m = place(straight_path({0, 0, 0}, 70.56f, 2), 32.0f);
        ASSERT_EQ(m.face_count(), 32u << (2 * passes));
        size_t outward = 0, front = 0;
        for (size_t f = 0; f < m.face_count(); ++f) {
            const uint32_t* q = &m.quads[f * 4];
            cVec3 centre{0, 0, 0}, normal{0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                centre = centre + m.vertices[q[k]].position * 0.25f;
                normal = normal + m.vertices[q[k]].normal;
            }
            const cVec3 radial{0.0f, centre.y, centre.z};
            const cVec3 face = vec3_cross(m.vertices[q[2]].position - m.vertices[q[0]].position,
                                          m.vertices[q[3]].position - m.vertices[q[1]].position);
            if (normal.dot(radial) > 0.0f) ++outward;
            if (normal.dot(face) > 0.0f) ++front;
        }
        EXPECT_EQ(outward, m.face_count()) << passes << " passes";
        EXPECT_EQ(front, m.face_count()) << passes << " passes";
    }
}

// The stamps of a real stroke come from the stroke mesh; a ring of 3 there
// (the form mesh has 8) is joined as a ring of 3: 5 x 3 vertices and 4 x 3
// quads, every index inside the mesh.
TEST_F(Placement, section_rings_are_joined_by_the_size_of_the_ring_that_is_placed)
{
    form().make_circle(2, 8, 0.0f);
    cBrush_form three;
    three.make_circle(2, 3, 0.0f);
    form().stroke_mesh = three.mesh;
    values.preview = false;
    const cMesh m = place(straight_path({0, 0, 0}, 70.56f, 2), 32.0f);
    EXPECT_EQ(m.vertex_count(), 15u);
    EXPECT_EQ(m.face_count(), 12u);
    for (uint32_t index : m.quads) EXPECT_LT(index, m.vertex_count());
}

TEST_F(Placement, reverse_winding_turns_the_faces_of_sections_and_stretch_forms_only)
{
    values = take_placement_snapshot(false);
    values.options.section_subdivision = 0;
    values.options.length_slices = 0;
    const cPath path = straight_path({0, 0, 0}, 70.56f, 2);
    struct cCase {
        uint8_t as, deform;
        bool reversed;
    };
    for (const cCase& c : {cCase{0, 1, true}, cCase{2, 1, true}, cCase{1, 0, false}, cCase{2, 0, false}}) {
        if (c.as == 0)
            form().make_circle(2, 8, 0.0f);
        else
            form().mesh = closed_box({-1, -1, -1}, {1, 1, 1});
        form().byte_params[k_form_as].set(c.as);
        form().byte_params[k_form_deform].set(c.deform);
        const cMesh kept = brush.mesh_along_path(path, 0, values);
        const cMesh turned = brush.mesh_along_path(path, 1, values);
        ASSERT_GT(kept.face_count(), 0u);
        ASSERT_EQ(kept.quads.size(), turned.quads.size());
        for (size_t f = 0; f < kept.quads.size(); f += 4)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(turned.quads[f + k], kept.quads[f + (c.reversed ? 3 - k : k)]) << int{c.as} << " face " << f / 4;
        // Stretch forms negate their normals too.
        const bool negated = c.as == 2 && c.deform == 1;
        for (size_t i = 0; i < kept.vertex_count(); ++i) {
            const cVec3 n = kept.vertices[i].normal, t = turned.vertices[i].normal;
            expect_near(t, negated ? n * -1.0f : n, 1e-6f, "normal " + std::to_string(i));
        }
    }
}

TEST_F(Placement, a_form_that_does_not_fit_in_memory_drops_out_and_the_others_stay)
{
    values = take_placement_snapshot(false);
    values.options.section_subdivision = 0;
    form().make_circle(2, 8, 0.0f);
    brush.forms[1].byte_params[k_form_as].set(3);
    brush.forms[1].mesh = quads_mesh(1);
    const cPath path = straight_path({0, 0, 0}, 70.56f, 2);
    ASSERT_EQ(brush.mesh_along_path(path, 0, values).vertex_count(), 40u + 4u);
    // 40 vertices of 44 bytes do not fit in 1,024 bytes; 4 do.
    const cBudget_guard budget(1024);
    EXPECT_EQ(brush.mesh_along_path(path, 0, values).vertex_count(), 4u);
}

TEST_F(Placement, the_stroke_mesh_is_the_same_at_one_and_at_four_threads)
{
    cMesh grid;
    for (int j = 0; j <= 40; ++j)
        for (int i = 0; i <= 40; ++i) grid.add_vertex(vertex_at({i * 0.05f - 1.0f, j * 0.05f - 1.0f, 0.1f * std::sin(i * 0.3f)}));
    for (uint32_t j = 0; j < 40; ++j)
        for (uint32_t i = 0; i < 40; ++i) {
            const uint32_t a = j * 41 + i;
            grid.quads.insert(grid.quads.end(), {a, a + 1, a + 42, a + 41});
        }
    set_form(1, 0, grid);
    brush.param_stack.add(new cMDF_rotate(cCoord_frame(), 0.0f, 0.0f, 30.0f), false);
    values = take_placement_snapshot(false);
    const cPath path = straight_path({0, 0, 0}, 200.0f, 5);
    cMesh one, four;
    {
        const cThread_count_guard threads(1);
        one = brush.mesh_along_path(path, 0, values);
    }
    {
        const cThread_count_guard threads(4);
        four = brush.mesh_along_path(path, 0, values);
    }
    ASSERT_GT(one.vertex_count(), 1681u);
    EXPECT_TRUE(same_geometry(one, four));
}

// ---- stamp frames and stacks -----------------------------------------------------------------

// Boxes of half-size 0.02 x 0.01 x 0.01 at scale 10 along +X: the point
// frames have X along world Y and Y along world Z.
TEST_F(Placement, stamps_take_the_workplane_axes_with_fixed_pivot_and_turn_with_rotate_90)
{
    set_form(1, 0, closed_box({-0.02f, -0.01f, -0.01f}, {0.02f, 0.01f, 0.01f}));
    const cPath path = straight_path({0, 0, 0}, 100.0f, 2);
    cBox_bounds b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.max.y, 0.2f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.1f, 1e-4f);

    brush.rotate_stamps_90 = 1;
    b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.max.y, 0.1f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.2f, 1e-4f);
    brush.rotate_stamps_90 = 0;

    // The default workplane axes: X is world -X, Y world Y, Z world Z.
    form().byte_params[k_form_fixed_pivot].set(1);
    b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.max.y, 0.1f, 1e-4f);
    EXPECT_NEAR(b.max.z, 0.1f, 1e-4f);
    EXPECT_NEAR(b.max.x, 98.2f, 1e-3f);  // the last stamp at 20 x 4.9
}

// A Move of z 0.1 (x "Radius" 10 = 1 along the stamp's Z, which looks back
// along the path) linked to "len+": the first stamp (len+ 0) stays, the
// last (len+ 1) moves back by 1. Unlinked, every stamp moves by 1.
TEST_F(Placement, stack_values_follow_the_linked_channel_of_each_stamp)
{
    set_form(1, 0, closed_box({-0.01f, -0.01f, -0.01f}, {0.01f, 0.01f, 0.01f}));
    form().float_params[k_form_spacing].set(0.5f);
    brush.float_params[k_brush_spacing].set(0.5f);
    brush.float_params[k_brush_radius].set(10.0f);
    brush.param_stack.add(new cMDF_move(cCoord_frame(), 0.0f, 0.0f, 0.1f), false);
    const cPath path = straight_path({0, 0, 0}, 100.0f, 2);
    cBox_bounds b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.min.x, -1.1f, 1e-3f);
    EXPECT_NEAR(b.max.x, 99.1f, 1e-3f);
    brush.param_stack.set_link(0, 2, static_cast<uint8_t>(ePath_channel::len_plus));
    b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.min.x, -0.1f, 1e-3f);
    EXPECT_NEAR(b.max.x, 99.1f, 1e-3f);
}

// ---- colours and the shared stack --------------------------------------------------------------

void expect_every_colour(const cMesh& mesh, const cColor_rgba& c)
{
    for (const cMesh_vertex& v : mesh.vertices) {
        EXPECT_EQ(v.colour.r, c.r);
        EXPECT_EQ(v.colour.g, c.g);
        EXPECT_EQ(v.colour.b, c.b);
        EXPECT_EQ(v.colour.a, c.a);
    }
}

TEST_F(Placement, previews_are_grey_whatever_the_drawing_colour_and_real_strokes_take_it)
{
    const cDrawing_colour_services red({0.0f, 1.0f, 1.0f, 1.0f});
    set_form(1, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    const cPath path = straight_path({0, 0, 0}, 40.0f, 2);

    const cMesh preview = place(path, 10.0f, false);
    ASSERT_GT(preview.vertex_count(), 0u);
    expect_every_colour(preview, {246, 246, 246, 255});

    values = take_placement_snapshot(false);
    const cMesh real = place(path, 10.0f, true);
    ASSERT_GT(real.vertex_count(), 0u);
    expect_every_colour(real, {255, 0, 0, 255});
}

TEST_F(Placement, a_form_placed_once_takes_the_shared_colour_in_previews_too)
{
    const cDrawing_colour_services red({0.0f, 1.0f, 1.0f, 1.0f});
    values = take_placement_snapshot(true);
    set_form(3, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    const cMesh preview = place(straight_path({0, 0, 0}, 40.0f, 2), 10.0f, false);
    ASSERT_EQ(preview.vertex_count(), 8u);
    expect_every_colour(preview, {255, 0, 0, 255});
}

TEST_F(Placement, real_strokes_read_the_shared_stack_of_the_snapshot_only)
{
    const cDrawing_colour_services red({0.0f, 1.0f, 1.0f, 1.0f});
    set_form(1, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    ASSERT_EQ(g_brush_library.shared_stack.count(), 3);
    // A snapshot without a shared stack paints nothing, whatever the library holds.
    cPlacement_snapshot bare;
    const cMesh m = place_form_along_path(form(), straight_path({0, 0, 0}, 40.0f, 2), 10.0f, true, bare);
    ASSERT_GT(m.vertex_count(), 0u);
    for (const cMesh_vertex& v : m.vertices) {
        EXPECT_EQ(v.colour.r, 178);
        EXPECT_EQ(v.colour.g, 178);
        EXPECT_EQ(v.colour.b, 178);
    }
    EXPECT_EQ(g_brush_library.shared_stack.count(), 3);
}

// ---- ranges ------------------------------------------------------------------------------------------

// U = 0.5 x 0.5 x 10 = 2.5 along a path of 100: stamps of half-size 0.01 x 10 = 0.1.
TEST_F(Placement, the_range_keeps_the_stamps_between_its_two_ends)
{
    struct cCase {
        uint8_t real_range;
        float first, last;
    };
    const cCase cases[] = {{1, 12.5f, 37.5f}, {0, 25.0f, 75.0f}};
    set_form(1, 0, closed_box({-0.01f, -0.01f, -0.01f}, {0.01f, 0.01f, 0.01f}));
    form().float_params[k_form_spacing].set(0.5f);
    brush.float_params[k_brush_spacing].set(0.5f);
    form().float_params[k_form_range_start].set(0.25f);
    form().float_params[k_form_range_end].set(0.75f);
    for (const cCase& c : cases) {
        form().byte_params[k_form_real_range].set(c.real_range);
        const cBox_bounds b = place(straight_path({0, 0, 0}, 100.0f, 2), 10.0f).bounds(false);
        EXPECT_NEAR(b.min.x, c.first - 0.1f, 1e-3f) << "real range " << int{c.real_range};
        EXPECT_NEAR(b.max.x, c.last + 0.1f, 1e-3f) << "real range " << int{c.real_range};
    }
}

// ---- existence -------------------------------------------------------------------------------------

// Forms 0, 1 and 2 placed once, with 4, 8 and 12 vertices: the vertex count
// of the stroke says which forms took part.
class Placement_existence : public Placement {
protected:
    void SetUp() override
    {
        Placement::SetUp();
        values = take_placement_snapshot(false);
        for (int j = 0; j < 3; ++j) {
            brush.forms[static_cast<size_t>(j)].byte_params[k_form_as].set(3);
            brush.forms[static_cast<size_t>(j)].mesh = quads_mesh(j + 1);
        }
    }
    void set_existence(int form_index, uint8_t mode)
    {
        brush.forms[static_cast<size_t>(form_index)].byte_params[k_form_existence].set(mode);
    }
    size_t stroke_vertices() { return brush.mesh_along_path(straight_path({0, 0, 0}, 50.0f, 2), 0, values).vertex_count(); }
    // The first stroke counter whose table entry at index + counter lies in [low, high).
    static int32_t counter_with_value(int32_t index, float low, float high)
    {
        for (int32_t c = 0; c < 128 * 128; ++c) {
            const float v = random_table_value(index, c);
            if (v >= low && v < high) return c;
        }
        return -1;
    }
};

TEST_F(Placement_existence, all_forms_at_existence_zero_are_all_placed)
{
    EXPECT_EQ(stroke_vertices(), 24u);
}

TEST_F(Placement_existence, of_three_random_variants_only_the_drawn_one_is_placed)
{
    for (int j = 0; j < 3; ++j) set_existence(j, 2);
    // r = 3 x the table entry at 3 + counter; an entry of 0.9 gives r = 2.7,
    // and every r in [2, 3) picks form 2.
    const int32_t counter = counter_with_value(3, 2.0f / 3.0f, 1.0f);
    ASSERT_GE(counter, 0);
    values.stroke_counter = counter;
    EXPECT_EQ(stroke_vertices(), 12u);
    // A form in mode 0 beside them is placed as well.
    set_existence(0, 0);
    const int32_t counter_2 = counter_with_value(2, 0.5f, 1.0f);  // r = 2 x entry in [1, 2): form 1
    ASSERT_GE(counter_2, 0);
    values.stroke_counter = counter_2;
    EXPECT_EQ(stroke_vertices(), 4u + 8u);
}

TEST_F(Placement_existence, without_random_variants_the_first_form_is_always_placed)
{
    set_existence(0, 1);
    set_existence(1, 1);
    set_existence(2, 1);
    // Form 0's own chance (the entry at 8 + counter) is below one half.
    const int32_t counter = counter_with_value(8, 0.0f, 0.5f);
    ASSERT_GE(counter, 0);
    values.stroke_counter = counter;
    size_t expected = 4;
    if (random_table_value(16, counter) >= 0.5f) expected += 8;
    if (random_table_value(24, counter) >= 0.5f) expected += 12;
    EXPECT_EQ(stroke_vertices(), expected);
}

TEST_F(Placement_existence, sculpting_unready_and_unlinked_brushes_place_nothing)
{
    cBrush sculpting(3);
    EXPECT_EQ(sculpting.mesh_along_path(straight_path({0, 0, 0}, 50.0f, 2), 0, values).vertex_count(), 0u);
    brush.forms[3].owner = nullptr;
    EXPECT_EQ(stroke_vertices(), 0u);
    brush.relink_forms();
    brush.ready = 0;
    EXPECT_EQ(stroke_vertices(), 0u);
}

// ---- image forms ---------------------------------------------------------------------------------

TEST_F(Placement, image_forms_sample_the_resolution_lowered_by_the_radius_when_not_full)
{
    form().byte_params[k_form_as].set(1);
    form().byte_params[k_form_is_image].set(1);
    form().byte_params[k_form_autores].set(0);
    form().float_params[k_form_res].set(0.5f);
    form().image = cImage_rgba(64);
    form().image.fill(0xFFFFFFFFu);
    form().mesh = closed_box({-1, -1, -1}, {1, 1, 1});
    brush.float_params[k_brush_radius].set(50.0f);
    cPath one_point;
    one_point.append_position({0, 0, 0});

    // trunc(64 x 0.5) = 32 columns and rows.
    EXPECT_EQ(place(one_point, 50.0f).face_count(), 32u * 32u);
    // trunc(64 x 0.5 x 1.5 x 50 / 200) = trunc(64 x 0.1875) = 12.
    brush.full_image_resolution = 0;
    EXPECT_EQ(place(one_point, 50.0f).face_count(), 12u * 12u);
}

// ---- one piece ---------------------------------------------------------------------------------------

// The chord from (0, 0, 0) to (100, 0, 0) at radius 10: a piece one unit
// high becomes 100 long across the radius-10 frame at the chord's middle.
TEST_F(Placement, a_flat_kitbash_piece_keeps_its_scale_and_a_solid_one_is_fitted_to_the_chord)
{
    cMesh square = quads_mesh(1);
    square.translate({-0.5f, -0.5f, 0.0f});
    square.scale_world(2.0f, 2.0f, 1.0f);  // +-1 in X and Y, flat
    set_form(2, 0, square);
    const cPath path = straight_path({0, 0, 0}, 100.0f, 2);
    const cMesh flat = place(path, 10.0f);
    ASSERT_EQ(flat.vertex_count(), 4u);
    for (const cMesh_vertex& v : flat.vertices) {
        EXPECT_NEAR(v.position.x, 50.0f, 1e-3f);
        EXPECT_NEAR(vec3_distance(v.position, {50, 0, 0}), 10.0f * std::sqrt(2.0f), 1e-3f);
    }

    // A cube of height 2 is halved, stretched by 100 / 10 along the chord and
    // mapped at size 10: 0..100 along it, +-5 across.
    set_form(2, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    const cBox_bounds b = place(path, 10.0f).bounds(false);
    EXPECT_NEAR(b.min.x, 0.0f, 1e-3f);
    EXPECT_NEAR(b.max.x, 100.0f, 1e-3f);
    for (float e : {b.min.y, b.min.z}) EXPECT_NEAR(e, -5.0f, 1e-3f);
    for (float e : {b.max.y, b.max.z}) EXPECT_NEAR(e, 5.0f, 1e-3f);
}

// A box 2 wide, 2 deep from y = 0, 2 high along the chord of 100 at radius
// 10: 0..100 along the chord, 10 wide and 10 deep across. On a real path
// the piece stands in the workplane with its Y and Z exchanged (form Y up
// along world Z); on the preview path in the path's frame turned about Z
// (form Y along world -Y).
TEST_F(Placement, kitbash_pieces_stand_in_the_workplane_on_real_paths_and_in_the_path_frame_on_previews)
{
    set_form(2, 0, closed_box({-1, 0, -1}, {1, 2, 1}));
    const cPath path = straight_path({0, 0, 0}, 100.0f, 2);
    values.preview = false;
    // Elongated instead of scaled: the unit-high piece grows by (100 - 10) / 10
    // = 9 of its height, 10 in all, as the scaling makes it.
    for (uint8_t elongate : {0, 1}) {
        values.options.use_elongate = elongate;
        const cBox_bounds b = place(path, 10.0f).bounds(false);
        expect_near(b.min, {0, -5, 0}, 1e-3f, "real, elongate " + std::to_string(elongate));
        expect_near(b.max, {100, 5, 10}, 1e-3f, "real, elongate " + std::to_string(elongate));
    }
    values.preview = true;
    const cBox_bounds b = place(path, 10.0f).bounds(false);
    expect_near(b.min, {0, -10, -5}, 1e-3f, "preview");
    expect_near(b.max, {100, 0, 5}, 1e-3f, "preview");
}

// A piece flat in Y (a square in the XZ plane) is bent by its X extent
// instead of an endless scale: 2 x 10 x 1 / 2 = 10 each side across.
TEST_F(Placement, a_stretch_piece_flat_across_is_scaled_by_its_other_side)
{
    cMesh square;
    for (const cVec3& p : {cVec3{-1, 0, -1}, cVec3{1, 0, -1}, cVec3{1, 0, 1}, cVec3{-1, 0, 1}})
        square.add_vertex(vertex_at(p, {0, 1, 0}));
    square.quads = {0, 1, 2, 3};
    set_form(2, 1, square);
    values.options.length_slices = 0;
    const cMesh m = place(straight_path({0, 0, 0}, 40.0f, 2), 10.0f);
    ASSERT_EQ(m.vertex_count(), 4u);
    for (const cMesh_vertex& v : m.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
        EXPECT_NEAR(std::fabs(v.position.y), 10.0f, 1e-3f);
        EXPECT_NEAR(v.position.z, 0.0f, 1e-3f);
    }
}

TEST_F(Placement, a_form_placed_once_at_position_zero_sits_at_the_first_path_point)
{
    set_form(3, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    form().float_params[k_form_position].set(0.0f);
    const cMesh m = place(straight_path({10, 20, 30}, 100.0f, 2), 10.0f);
    ASSERT_EQ(m.vertex_count(), 8u);
    cVec3 mean{0, 0, 0};
    for (const cMesh_vertex& v : m.vertices) mean = mean + v.position * 0.125f;
    expect_near(mean, {10, 20, 30}, 1e-3f);
    // Size 10: the cube's corners lie 10 sqrt(3) from its centre.
    EXPECT_NEAR(vec3_distance(m.vertices[0].position, {10, 20, 30}), 10.0f * std::sqrt(3.0f), 1e-3f);
}

// U = 4.9 at radius 10, a path of 4 from weight 1 to weight 3: fewer than
// two steps, so one stamp from the middle (weight 2, scale 2 x 1.75 = 3.5),
// bent along the one-point stamp path (weight 1) at cross scale 5: across
// the path 2 x 1 x 5 x 3.5 = 35 each side, along it the stamp's own 3.5.
TEST_F(Placement, bent_cloning_along_a_path_shorter_than_two_steps_places_one_stamp_from_the_middle)
{
    set_form(1, 1, closed_box({-1, -1, -1}, {1, 1, 1}));
    cPath path = straight_path({0, 0, 0}, 4.0f, 2);
    path.points[1].weight = 3.0f;
    const cMesh m = place(path, 10.0f);
    ASSERT_EQ(m.vertex_count(), 8u);
    const cBox_bounds b = m.bounds(false);
    EXPECT_NEAR(b.min.x, -3.5f, 1e-3f);
    EXPECT_NEAR(b.max.x, 3.5f, 1e-3f);
    for (float e : {b.min.y, b.min.z}) EXPECT_NEAR(e, -35.0f, 1e-2f);
    for (float e : {b.max.y, b.max.z}) EXPECT_NEAR(e, 35.0f, 1e-2f);
}

TEST_F(Placement, bent_cloning_stacks_one_stamp_per_step_along_the_path)
{
    set_form(1, 1, closed_box({-1, -1, -1}, {1, 1, 1}));
    // U = 4.9: trunc(49.5 / 4.9) = 10 stamps.
    const cMesh m = place(straight_path({0, 0, 0}, 49.5f, 2), 10.0f);
    EXPECT_EQ(m.vertex_count(), 80u);
    EXPECT_EQ(m.face_count(), 60u);
}

// U = 0.5 x 0.5 x 10 = 2.5 on a path of 40: the stamp path is 40 long, so
// trunc(40 x 8 / 32) = 10 slices, cut by 9 planes; each plane splits the
// four sides of the box (+4 vertices, +4 faces).
TEST_F(Placement, stretch_pieces_run_the_path_and_are_sliced_by_its_length)
{
    set_form(2, 1, closed_box({-1, -1, -1}, {1, 1, 1}));
    form().float_params[k_form_spacing].set(0.5f);
    brush.float_params[k_brush_spacing].set(0.5f);
    const cPath path = straight_path({0, 0, 0}, 40.0f, 2);
    const cMesh sliced = place(path, 10.0f);
    EXPECT_EQ(sliced.vertex_count(), 44u);
    EXPECT_EQ(sliced.face_count(), 42u);
    // The piece runs -0.5..0.5 in Z, mapped onto the 40 of the path; the
    // bend adds each vertex's own Z along the point's Z axis, which looks
    // back along the path: 0 + 0.5 at the start, 40 - 0.5 at the end.
    const cBox_bounds b = sliced.bounds(false);
    EXPECT_NEAR(b.min.x, 0.5f, 1e-3f);
    EXPECT_NEAR(b.max.x, 39.5f, 1e-3f);
    // Cross scale 10 x 1 / 2 = 5, and 2 x 5 x 1 = 10 each side.
    for (float e : {b.min.y, b.min.z}) EXPECT_NEAR(e, -10.0f, 1e-3f);
    for (float e : {b.max.y, b.max.z}) EXPECT_NEAR(e, 10.0f, 1e-3f);

    values.options.segments_count = 4.0f;  // trunc(40 x 4 / 32) = 5 slices
    EXPECT_EQ(place(path, 10.0f).vertex_count(), 8u + 4u * 4u);
    values.options.length_slices = 0;
    EXPECT_EQ(place(path, 10.0f).vertex_count(), 8u);
    values.options.length_slices = 1;
    values.options.segments_count = 8.0f;
    values.options.slicer_vertex_limit = 8;  // the form has 8 vertices: not fewer
    EXPECT_EQ(place(path, 10.0f).vertex_count(), 8u);
    values.options.slice_highpoly = 1;
    EXPECT_EQ(place(path, 10.0f).vertex_count(), 44u);
}

TEST_F(Placement, sliced_stretch_pieces_are_relaxed_unless_forms_are_randomized)
{
    set_form(2, 1, closed_box({-1, -1, -1}, {1, 1, 1}));
    form().float_params[k_form_spacing].set(0.5f);
    brush.float_params[k_brush_spacing].set(0.5f);
    const cPath path = straight_path({0, 0, 0}, 40.0f, 2);
    const cMesh plain = place(path, 10.0f);
    values.options.relax_after_slicing = 1;
    const cMesh relaxed = place(path, 10.0f);
    ASSERT_EQ(relaxed.vertex_count(), plain.vertex_count());
    EXPECT_FALSE(same_geometry(relaxed, plain));
    values.options.randomizer = 1;
    values.options.randomize_mesh_form = 1;
    EXPECT_TRUE(same_geometry(place(path, 10.0f), plain));
}

TEST_F(Placement, unused_forms_and_empty_paths_give_empty_meshes)
{
    form().mesh = cMesh();
    EXPECT_EQ(place(straight_path({0, 0, 0}, 40.0f, 2), 10.0f).vertex_count(), 0u);
    form().make_circle(2, 8, 0.0f);
    EXPECT_EQ(place(cPath(), 10.0f).vertex_count(), 0u);
    cBrush_form orphan;
    orphan.make_circle(2, 8, 0.0f);
    EXPECT_EQ(place_form_along_path(orphan, straight_path({0, 0, 0}, 40.0f, 2), 10.0f, false, values).vertex_count(),
              0u);
}

// ---- randomizing ---------------------------------------------------------------------------------

TEST_F(Placement, randomized_forms_turn_by_the_seed_snapped_to_the_step_never_to_zero)
{
    struct cCase {
        float seed;
        uint8_t step;
        cVec3 lo, hi;  // the box 0..2 x 0..1 turned about Z
    };
    const cCase cases[] = {
        {0.1f, 90, {-1, 0, 0}, {0, 2, 1}},   // 36 degrees snaps up to 90
        {0.5f, 90, {-2, -1, 0}, {0, 0, 1}},  // 180
        {0.25f, 0, {-1, 0, 0}, {0, 2, 1}},   // no step: 90 as drawn
    };
    set_form(2, 0, closed_box({0, 0, 0}, {2, 1, 1}));
    values.options.randomizer = 1;
    values.options.randomize_mesh_form = 0;
    for (const cCase& c : cases) {
        values.stroke_seed = c.seed;
        values.options.rotation_step = c.step;
        brush.randomize_forms(values);
        const cBox_bounds b = form().stroke_mesh.bounds(false);
        expect_near(b.min, c.lo, 1e-5f, "seed " + std::to_string(c.seed));
        expect_near(b.max, c.hi, 1e-5f, "seed " + std::to_string(c.seed));
        expect_near(form().mesh.bounds(false).max, {2, 1, 1}, 0.0f, "the form mesh stays");
    }
}

TEST_F(Placement, mesh_variants_centre_shape_forms_and_leave_section_brushes_alone)
{
    values.options.randomizer = 1;
    values.options.randomize_mesh_form = 1;
    values.options.random_rotation = 0;
    values.stroke_seed = 0.3f;
    // A shape brush: the variant is centred on the origin.
    set_form(2, 0, closed_box({3, 3, 3}, {5, 4, 4}));
    ASSERT_TRUE(brush.is_shape_brush());
    brush.randomize_forms(values);
    ASSERT_GT(form().stroke_mesh.vertex_count(), 0u);
    expect_near(form().stroke_mesh.bounds(false).centre(), {0, 0, 0}, 1e-4f);
    // A brush whose first form is a section gets no variants.
    form().make_circle(2, 8, 0.0f);
    form().byte_params[k_form_as].set(0);
    brush.randomize_forms(values);
    EXPECT_TRUE(same_geometry(form().stroke_mesh, form().mesh));
}

TEST_F(Placement, built_in_brushes_and_the_randomizer_off_keep_the_form_as_it_is)
{
    set_form(2, 0, closed_box({0, 0, 0}, {2, 1, 1}));
    values.stroke_seed = 0.1f;
    values.options.randomizer = 1;
    values.options.randomize_mesh_form = 1;
    brush.built_in = 1;
    brush.randomize_forms(values);
    EXPECT_TRUE(same_geometry(form().stroke_mesh, form().mesh));
    brush.built_in = 0;
    values.options.randomizer = 0;
    brush.randomize_forms(values);
    EXPECT_TRUE(same_geometry(form().stroke_mesh, form().mesh));
}

TEST_F(Placement, real_strokes_place_the_stroke_mesh_and_previews_the_form_mesh)
{
    set_form(1, 0, closed_box({-1, -1, -1}, {1, 1, 1}));
    form().stroke_mesh = quads_mesh(3);
    cPath one_point;
    one_point.append_position({0, 0, 0});
    EXPECT_EQ(place(one_point, 10.0f).vertex_count(), 8u);
    values.preview = false;
    EXPECT_EQ(place(one_point, 10.0f).vertex_count(), 12u);
}

TEST(Placement_centring, center_and_tilt_centres_and_stands_a_flat_mesh_up)
{
    cMesh m = closed_box({2, 2, 2}, {6, 4, 3});  // 4 x 2 x 1
    center_and_tilt_form_mesh(m, false);
    expect_near(m.bounds(false).min, {2, 2, 2}, 0.0f, "nothing without apply");
    center_and_tilt_form_mesh(m, true);
    // Centred: -2..2, -1..1, -0.5..0.5; then Y and Z trade places.
    const cBox_bounds b = m.bounds(false);
    expect_near(b.min, {-2.0f, -0.5f, -1.0f}, 1e-5f);
    expect_near(b.max, {2.0f, 0.5f, 1.0f}, 1e-5f);
}

// ---- hard-smoothing --------------------------------------------------------------------------------

TEST_F(Placement, auto_hardsmooth_splits_section_and_small_stretch_strokes)
{
    // A square section along 5 points: 20 shared vertices; split at 45
    // degrees, each of the four flat sides keeps its own 10.
    form().make_circle(3, 8, 0.0f);
    const cMesh tube = place(straight_path({0, 0, 0}, 70.56f, 2), 32.0f);
    ASSERT_EQ(tube.vertex_count(), 20u);
    cStroke_options options;
    struct cCase {
        uint8_t built_in, sections;
        size_t vertices;
    };
    for (const cCase& c : {cCase{0, 1, 40}, cCase{1, 1, 20}, cCase{0, 0, 20}}) {
        cMesh m = tube;
        brush.built_in = c.built_in;
        options.hardsmooth_sections = c.sections;
        brush.auto_hardsmooth(8192, m, options);
        EXPECT_EQ(m.vertex_count(), c.vertices) << int{c.built_in} << int{c.sections};
    }
    brush.built_in = 0;

    // A stretched box: its six faces get four vertices each, unless the
    // mesh has at least the vertex limit.
    set_form(2, 1, closed_box({-1, -1, -1}, {1, 1, 1}));
    values.options.length_slices = 0;
    const cMesh piece = place(straight_path({0, 0, 0}, 40.0f, 2), 10.0f);
    ASSERT_EQ(piece.vertex_count(), 8u);
    cMesh small = piece, limit = piece;
    brush.auto_hardsmooth(9, small, options);
    brush.auto_hardsmooth(8, limit, options);
    EXPECT_EQ(small.vertex_count(), 24u);
    EXPECT_EQ(limit.vertex_count(), 8u);
}

// ---- the library's stroke values and the snapshot -------------------------------------------------

TEST(Placement_snapshot, takes_the_shared_values_counter_workplane_and_current_radius)
{
    const cMoved_workplane_services shell({1, 2, 3});
    g_brush_library.stroke_seed = 0.25f;
    g_brush_library.stroke_options.rotation_step = 45;
    g_finished_stroke_count.store(7);
    g_current_brush.float_params[k_brush_radius].set(20.0f);
    const cPlacement_snapshot s = take_placement_snapshot(true);
    EXPECT_EQ(s.stroke_seed, 0.25f);
    EXPECT_EQ(s.options.rotation_step, 45);
    EXPECT_EQ(s.stroke_counter, 7);
    expect_near(s.workplane.origin, {1, 2, 3}, 0.0f);
    EXPECT_EQ(s.current_scaled_radius, 20.0f * g_radius_scale);
    EXPECT_TRUE(s.preview);
    ASSERT_EQ(s.shared_stack.count(), 3);
    EXPECT_NE(s.shared_stack[2], g_brush_library.shared_stack[2]);  // a deep copy
    EXPECT_STREQ(s.shared_stack[2]->name, "Rotate 180 by X");

    g_brush_library.stroke_options = cStroke_options{};
    g_brush_library.stroke_seed = 0.0f;
    g_finished_stroke_count.store(0);
    g_current_brush.float_params[k_brush_radius].set(32.0f);
}

TEST(Placement_snapshot, the_stroke_options_start_at_their_defaults)
{
    const cStroke_options o;
    EXPECT_EQ(o.length_slices, 1);
    EXPECT_EQ(o.slice_highpoly, 0);
    EXPECT_EQ(o.slicer_vertex_limit, 4096);
    EXPECT_EQ(o.relax_after_slicing, 0);
    EXPECT_EQ(o.optimize_after_slicing, 0);
    EXPECT_EQ(o.segments_count, 8.0f);
    EXPECT_EQ(o.use_elongate, 0);
    EXPECT_EQ(o.randomizer, 0);
    EXPECT_EQ(o.randomize_mesh_form, 1);
    EXPECT_EQ(o.random_rotation, 1);
    EXPECT_EQ(o.rotation_step, 90);
    EXPECT_EQ(o.subdivision_allowed, 1);
    EXPECT_EQ(o.section_subdivision, 1);
    EXPECT_EQ(o.hardsmooth_sections, 1);
    EXPECT_EQ(o.hardsmooth_stretch, 1);
    EXPECT_EQ(o.hardsmooth_vertex_limit, 8192);
    EXPECT_EQ(o.angle_threshold, 45);
}

TEST(Placement_snapshot, the_preview_path_is_one_sine_wave_with_a_hump_of_channels)
{
    const cPath& p = g_brush_library.preview_path;
    ASSERT_EQ(p.count(), 36);
    expect_near(p.points[0].position(), {128, 0, 0}, 1e-4f);
    // Point 9 at 90 degrees: x = 128 - 64, y = -16.
    expect_near(p.points[9].position(), {64, -16, 0}, 1e-4f);
    // Channels sin^2(180 i / 36): 0 at the start, 1 at point 18.
    EXPECT_EQ(p.points[0].channel(ePath_channel::angle), 0.0f);
    EXPECT_NEAR(p.points[18].channel(ePath_channel::angle), 1.0f, 1e-6f);
    EXPECT_EQ(p.points[18].channel(ePath_channel::const_), 1.0f);
    for (int i = 0; i < 10; ++i) {
        g_brush_library.draw_stroke_seed();
        EXPECT_GE(g_brush_library.stroke_seed, 0.0f);
        EXPECT_LE(g_brush_library.stroke_seed, 1.0f);
    }
    g_brush_library.stroke_seed = 0.0f;
}

}  // namespace
