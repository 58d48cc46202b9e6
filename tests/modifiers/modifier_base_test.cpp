/*
 * Pins down what the modifier base class does by itself: its default field values, its parameter
 * helpers, what a clone carries over and how its virtual hooks fall back on one another. The small
 * subclasses supply the clone the base asks for and mostly override one hook, so an expectation
 * shows the base's work around that hook. Meshes, vertices and paths are built inside the tests.
 * The file-level predicate and byte serve only as things for parameter conditions to refer to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "modifiers/categories.h"
#include "modifiers/modificator.h"
#include "test_kinds.h"

using namespace test_kinds;

namespace {

// The base class as it is after default construction (no category).
class cBare : public cModificator {
public:
    // Copies through the copy constructor and hands back a raw pointer that the caller owns; the
    // copy test below puts it in a unique_ptr.
    cModificator* clone() const override { return new cBare(*this); }
};

// Scales x by 2: a non-rigid deformation, so frame ends and normals show it.
class cStretch_x : public cModificator {
public:
    cModificator* clone() const override { return new cStretch_x(*this); }
    // Edits the point in place. The base calls this for positions, normal tips and frame ends
    // alike, so one line here shows up in several tests.
    void deform_point(cVec3& p) override { p.x *= 2.0f; }
};

// A finished kind: category constructor, then its own name and id.
class cTest_deformer : public cMDF_category_parametric_deformers {
public:
    // The category constructor has run by now, so this is the second naming: it pushes the
    // category's name and id into the parent fields.
    cTest_deformer() { set_name_and_id("Test bend", 99100); }
    cModificator* clone() const override { return new cTest_deformer(*this); }
};

// Records what the neighbour hook is given.
class cNeighbour_recorder : public cModificator {
public:
    cModificator* clone() const override { return new cNeighbour_recorder(*this); }
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& n, float w) override
    {
        // Recorded before delegating to the base, whose own version must then reach process_vertex
        // below.
        weight = w;
        size = n.size();
        cModificator::process_vertex_neighbours(v, n, w);
    }
    // The tag is the evidence that the chain of fallbacks ended here.
    void process_vertex(cMesh_vertex& v) override { v.tag = 42; }
    // The starting values differ from the expected 1 and 2, so a hook that was not called cannot
    // pass the test.
    float weight = -1.0f;
    size_t size = 99;
};

// Its answer does not matter here; the reset test needs a non-null predicate to clear.
bool always() { return true; }
uint8_t g_byte = 1;

} // namespace

TEST(modifier_base, default_construction_values)
{
    cBare m;
    EXPECT_STREQ(m.name, "Modificator");
    EXPECT_STREQ(m.parent_name, "No parent");
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(m.parent_id, 0);
    EXPECT_EQ(m.enabled, 1);
    EXPECT_EQ(m.frozen, 0);
    EXPECT_EQ(m.failed, 0);
    EXPECT_EQ(m.work_mode, work_mode_per_vertex);
    EXPECT_EQ(m.normals_30, 1);
    EXPECT_EQ(m.show_preview, 1);
    EXPECT_EQ(m.relative_radius, 1);
    EXPECT_EQ(m.place_gizmo_at_target, 1);
    // Flags that start at 0 are checked in one loop, so a failure reports the value but not which
    // flag it was.
    const uint8_t zero_flags[] = {m.align_to_box,  m.weld_before,    m.grid_keeps_vertices, m.grid_full_triangles,
                                  m.normals_after, m.replace_target, m.cancel_by_key,       m.show_progress,
                                  m.progress_style, m.weld_normals};
    for (uint8_t f : zero_flags) EXPECT_EQ(f, 0);
    EXPECT_FALSE(m.is_cancelled());
    EXPECT_EQ(m.bool_params.count, 0u);
    EXPECT_EQ(m.float_params.count, 0u);
    EXPECT_EQ(m.int_params.count, 0u);
    EXPECT_TRUE(m.gizmo.is_identity());
    EXPECT_TRUE(m.output.vertices.empty());
    EXPECT_EQ(m.target, nullptr);

    // The simple slots of the base.
    EXPECT_EQ(m.size_param(), nullptr);
    EXPECT_EQ(m.pass_count(), 1);
    EXPECT_FALSE(m.draw_gizmo());
    EXPECT_FALSE(m.draw_gizmo_extra());
    EXPECT_FALSE(m.reserved_21());
    EXPECT_EQ(m.help_input_kind(), 1);
    EXPECT_TRUE(m.help_smooth_normals());
    text256 buffer;
    // Text is put in first, so a description that returned the buffer unwritten would fail.
    text_copy(buffer, "stale");
    EXPECT_STREQ(m.description(buffer), "");
    text_copy(buffer, "stale");
    EXPECT_STREQ(m.category_description(buffer), "");
}

// Each call moves the current name and id into the parent fields before storing the new ones. Here
// "Modificator"/0 becomes the parent of "Deform"/5, which in turn becomes the parent of
// "Bend"/2007. A kind must therefore be named after its category, and exactly once.
TEST(modifier_base, set_name_and_id_twice_leaves_the_category_as_parent)
{
    cBare m;
    m.set_name_and_id("Deform", 5);
    EXPECT_STREQ(m.name, "Deform");
    EXPECT_STREQ(m.parent_name, "Modificator");
    EXPECT_EQ(m.parent_id, 0);
    m.set_name_and_id("Bend", 2007);
    EXPECT_STREQ(m.name, "Bend");
    EXPECT_EQ(m.id, 2007);
    EXPECT_STREQ(m.parent_name, "Deform");
    EXPECT_EQ(m.parent_id, 5);

    cTest_deformer kind;
    EXPECT_STREQ(kind.name, "Test bend");
    EXPECT_EQ(kind.id, 99100);
    EXPECT_STREQ(kind.parent_name, "Deform");
    EXPECT_EQ(kind.parent_id, category_deform);
}

TEST(modifier_base, divs_and_relative_radius_parameters)
{
    cBare m;
    // The second argument is the parameter's index: placing it at 2 in an empty list makes the
    // count 3. The call also remembers that index, sets the work mode and turns relative_radius
    // off.
    m.add_divs_param(work_mode_cell_grid, 2, 32);
    ASSERT_EQ(m.int_params.count, 3u);
    EXPECT_STREQ(m.int_params[2].name, "Divs (resolution)");
    EXPECT_EQ(m.int_params[2].get(), 32);
    EXPECT_EQ(m.int_params[2].min, 4);
    EXPECT_EQ(m.int_params[2].max, 256);
    EXPECT_EQ(m.divs_param_index, 2);
    EXPECT_EQ(m.work_mode, work_mode_cell_grid);
    EXPECT_EQ(m.relative_radius, 0);

    // The later helper wins: it replaces the work mode and turns relative_radius on again, while
    // the divisions parameter stays in its own integer list.
    m.add_relative_radius_param(work_mode_near_vertices, 1, 0.2f);
    ASSERT_EQ(m.float_params.count, 2u);
    EXPECT_STREQ(m.float_params[1].name, "Relative radius");
    EXPECT_EQ(m.float_params[1].get(), 0.2f);
    EXPECT_EQ(m.float_params[1].min, 0.01f);
    EXPECT_EQ(m.float_params[1].max, 0.5f);
    EXPECT_EQ(m.radius_param_index, 1u);
    EXPECT_EQ(m.work_mode, work_mode_near_vertices);
    EXPECT_EQ(m.relative_radius, 1);
}

TEST(modifier_base, neighbour_radius_uses_the_largest_extent)
{
    cBare m;
    // Both parameters are declared, so relative_radius alone decides which formula is used in the
    // cases below.
    m.add_divs_param(work_mode_cell_grid, 0, 8);
    m.add_relative_radius_param(work_mode_cell_grid, 0, 0.25f);
    const struct {
        cVec3 lo, hi;
        uint8_t relative;
        float radius;
    } cases[] = {
        {{0, 0, 0}, {4, 2, 0}, 1, 1.0f},     // flat box: 0.25 x 4
        {{0, 0, 0}, {4, 2, 0}, 0, 0.5f},     // 4 / 8 divisions
        {{-1, -1, -3}, {0, 0, 5}, 1, 2.0f},  // z is the largest extent
        {{2, 2, 2}, {2, 2, 2}, 1, 0.0f},     // a point-sized box
        {{2, 2, 2}, {2, 2, 2}, 0, 0.0f},
    };
    for (const auto& c : cases) {
        cBox_bounds box;
        box.set_from_two(c.lo, c.hi);
        // With the flag set, the radius is the parameter times the largest extent; otherwise it is
        // that extent divided by the divisions. In the third case z runs from -3 to 5, so the
        // result is 0.25 x 8 = 2.
        m.relative_radius = c.relative;
        EXPECT_EQ(m.neighbour_radius(box), c.radius) << c.hi.x << " relative " << int(c.relative);
    }
    // No declared parameter to read: 0 instead of a read past the list.
    cBare bare;
    cBox_bounds box;
    box.set_from_two({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(bare.neighbour_radius(box), 0.0f);
    // The other branch reads the integer list, so its missing parameter needs a check of its own.
    bare.relative_radius = 0;
    EXPECT_EQ(bare.neighbour_radius(box), 0.0f);
}

TEST(modifier_base, reset_param_conditions_leaves_every_record_enabled_and_empty)
{
    cBare m;
    // Index 1 in an empty list leaves a filler at 0. The loops below run over both records, so the
    // reset has to cover fillers too.
    m.bool_params.add_bool_param(1, "Weld", 1, 0, 1);
    m.float_params.add_float_param(0, "Strength", 1, 0, 1);
    m.int_params.add_int_param(0, "Count", 3, 1, 9);
    for (cParam_bool& p : m.bool_params.records) {
        p.conditions.require_byte(&g_byte, 1);
        p.conditions.enabled = 0;
    }
    // The three lists are dirtied in different ways: byte conditions with enabled 0, a predicate
    // with an integer condition, and enabled 2. The last one shows that the reset writes 1 and
    // does not keep a nonzero value.
    m.float_params[0].conditions.predicate = always;
    m.float_params[0].conditions.int_conditions.push_back(cUI_int_condition{});
    m.int_params[0].conditions.enabled = 2;
    m.reset_param_conditions();
    auto fresh = [](const cSmthing_with_working_conditions& c) {
        return c.enabled == 1 && c.byte_conditions.empty() && c.int_conditions.empty() && c.predicate == nullptr;
    };
    for (const cParam_bool& p : m.bool_params.records) EXPECT_TRUE(fresh(p.conditions));
    EXPECT_TRUE(fresh(m.float_params[0].conditions));
    EXPECT_TRUE(fresh(m.int_params[0].conditions));
    EXPECT_EQ(m.bool_params[1].get(), 1);  // values untouched
}

TEST(modifier_base, smooth_normals_after_only_for_three_kinds)
{
    // Both the id and normals_30 must agree. 9307 lies right after 9306, so it shows that ids are
    // matched exactly and not as a range.
    const struct {
        int32_t id;
        uint8_t normals_30;
        bool needed;
    } cases[] = {{1021, 1, true}, {2204, 1, true}, {9306, 1, true}, {1021, 0, false},
                 {2204, 0, false}, {2007, 1, false}, {0, 1, false},   {9307, 1, false}};
    for (const auto& c : cases) {
        cBare m;
        m.id = c.id;
        m.normals_30 = c.normals_30;
        EXPECT_EQ(m.needs_smooth_normals_after(), c.needed) << c.id << " " << int(c.normals_30);
    }
}

// The fields are set to values unlike their defaults, so a copy that leaves one of them out shows
// up here. A new field in the base needs a line in both halves of this test.
TEST(modifier_base, copies_keep_every_field_and_the_target)
{
    cMesh mesh = grid_mesh(2, 2);
    float outside = 4.0f;
    cTest_deformer m;
    m.target = &mesh;
    m.failed = 1;
    m.cancel_by_key = 1;
    m.show_progress = 1;
    m.progress_style = 3;
    m.weld_normals = 1;
    m.frozen = 1;
    m.enabled = 0;
    m.replace_target = 1;
    m.divs_param_index = 4;
    m.radius_param_index = 2;
    m.gizmo.move_origin_to({1, 2, 3});
    // This parameter keeps its value in a variable outside the modifier, unlike the one at index 0
    // that the category added.
    m.float_params.add_bound_float_param("Bound", &outside, 0, 8);
    m.output.vertices.push_back(vertex_at(1, 1, 1));

    std::unique_ptr<cModificator> copy(m.clone());
    EXPECT_EQ(copy->target, &mesh);
    EXPECT_STREQ(copy->name, "Test bend");
    EXPECT_STREQ(copy->parent_name, "Deform");
    EXPECT_EQ(copy->id, 99100);
    EXPECT_EQ(copy->failed, 1);
    EXPECT_EQ(copy->cancel_by_key, 1);
    EXPECT_EQ(copy->show_progress, 1);
    EXPECT_EQ(copy->progress_style, 3);
    EXPECT_EQ(copy->weld_normals, 1);
    EXPECT_EQ(copy->frozen, 1);
    EXPECT_EQ(copy->enabled, 0);
    EXPECT_EQ(copy->replace_target, 1);
    EXPECT_EQ(copy->normals_after, 1);  // set by the category
    EXPECT_EQ(copy->divs_param_index, 4);
    EXPECT_EQ(copy->radius_param_index, 2u);
    EXPECT_EQ(copy->gizmo.origin.z, 3.0f);
    EXPECT_EQ(copy->output.vertices.size(), 1u);
    ASSERT_EQ(copy->float_params.count, 2u);
    // The pointer must be set anew when copying. Copied as it is, it would still point into the
    // source's record, so edits would reach the source and the pointer would dangle once that is
    // destroyed. A bound parameter keeps its outside address.
    EXPECT_EQ(copy->float_params[0].value_ptr, &copy->float_params[0].value);
    EXPECT_EQ(copy->float_params[1].value_ptr, &outside);

    // The copy's size parameter is its own.
    copy->scale_size_params(3.0f);
    EXPECT_EQ(copy->float_params[0].get(), 3.0f);
    EXPECT_EQ(m.float_params[0].get(), 1.0f);

    // apply puts its own mesh into target.
    cMesh other = grid_mesh(2, 2);
    // The copy took over the disabled state, the replace and cancel flags and a vertex in its
    // output. They are put back so that apply makes a plain run.
    copy->enabled = 1;
    copy->replace_target = 0;
    copy->cancel_by_key = 0;
    copy->output.clear(true, true, true);
    copy->apply(other);
    EXPECT_EQ(copy->target, &other);
}

TEST(modifier_base, scale_size_params_without_a_size_parameter_changes_nothing)
{
    // The base names no size parameter, and a float parameter at index 0 must not be taken for
    // one.
    cBare m;
    m.float_params.add_float_param(0, "Strength", 0.5f, 0, 1);
    m.scale_size_params(4.0f);
    EXPECT_EQ(m.float_params[0].get(), 0.5f);
}

// The normal is carried as a second point, its tip at position plus normal. Both go through
// deform_point, and their difference is made unit length, so a kind that overrides only
// deform_point gets matching normals.
TEST(modifier_base, base_process_vertex_moves_position_and_normal_through_deform_point)
{
    cStretch_x m;
    cMesh_vertex v = vertex_at(1, 0, 0);
    v.normal = {1, 1, 0};
    m.process_vertex(v);
    EXPECT_EQ(v.position.x, 2.0f);
    // tip (2, 1, 0) -> (4, 1, 0); normal = unit((4, 1, 0) - (2, 0, 0)) = unit(2, 1, 0)
    const float len = std::sqrt(5.0f);
    EXPECT_FLOAT_EQ(v.normal.x, 2.0f / len);
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f / len);
    EXPECT_EQ(v.normal.z, 0.0f);

    // A zero normal stays zero.
    cMesh_vertex w = vertex_at(3, 1, 0);
    // Here the tip falls on the vertex itself, so the difference has length 0; dividing by that
    // length would give NaN and fail the comparisons.
    w.normal = {0, 0, 0};
    m.process_vertex(w);
    EXPECT_EQ(w.position.x, 6.0f);
    EXPECT_EQ(w.normal.x, 0.0f);
    EXPECT_EQ(w.normal.y, 0.0f);
    EXPECT_EQ(w.normal.z, 0.0f);
}

TEST(modifier_base, base_deform_path_moves_all_four_frame_points_without_recomputing_x)
{
    cStretch_x m;
    cMulti_path paths;
    cPath path;
    cPath_point p(cPath_point::no_draw_t{});
    // The origin, z end and y end share x = 1, so the stretch must bring all three to 2.
    p.frame.set_from_points({1, 0, 0}, {1, 0, 1}, {1, 1, 0});
    p.frame.x_end = {3, 5, 7};  // deliberately not derived from the other ends
    path.points.push_back(p);
    path.points.push_back(p);
    paths.paths.push_back(path);
    paths.paths.push_back(path);
    m.deform_paths(paths);
    for (const cPath& q : paths.paths)
        for (const cPath_point& point : q.points) {
            EXPECT_EQ(point.frame.origin.x, 2.0f);
            EXPECT_EQ(point.frame.z_end.x, 2.0f);
            EXPECT_EQ(point.frame.y_end.x, 2.0f);
            // 3 x 2 = 6, while 5 and 7 come through unchanged. An x end rebuilt from the other
            // points would lose them.
            EXPECT_EQ(point.frame.x_end.x, 6.0f);
            EXPECT_EQ(point.frame.x_end.y, 5.0f);
            EXPECT_EQ(point.frame.x_end.z, 7.0f);
        }
}

TEST(modifier_base, neighbour_and_connected_hooks_fall_back_to_process_vertex)
{
    cNeighbour_recorder m;
    cMesh_vertex v = vertex_at(0, 0, 0);
    const uint32_t indices[] = {0, 1};
    cMesh_vertex two[] = {v, v};
    cVertex_neighbours links{two, indices};
    // The connected hook calls the neighbour hook with weight 1 and the same links, and that one
    // calls process_vertex.
    m.process_vertex_connected(v, links);
    EXPECT_EQ(m.weight, 1.0f);
    EXPECT_EQ(m.size, 2u);
    EXPECT_EQ(v.tag, 42);
}

TEST(modifier_base, mask_tests_see_any_set_bit)
{
    cMesh m = grid_mesh(3, 3);
    EXPECT_FALSE(mesh_has_masked_faces(m));
    EXPECT_FALSE(mesh_has_masked_vertices(m));
    // Only a face bit is set at first, which shows that the vertex test does not look at the face
    // mask.
    m.face_mask.set(3);
    EXPECT_TRUE(mesh_has_masked_faces(m));
    EXPECT_FALSE(mesh_has_masked_vertices(m));
    m.vertex_mask.set(8);
    EXPECT_TRUE(mesh_has_masked_vertices(m));
    cMesh empty;
    EXPECT_FALSE(mesh_has_masked_faces(empty));
    EXPECT_FALSE(mesh_has_masked_vertices(empty));
}
