// "To surface" and the surface builders: rows of vertices from paths, their
// quads, caps and orientation; rings of points; tubes along paths (one and
// many threads); surfaces of revolution.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/surface_builders.h"
#include "param_table.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

cPath path_through(const std::vector<cVec3>& positions)
{
    cPath p;
    for (const cVec3& q : positions) p.append_position(q);
    return p;
}

// n rows along +y at x = 0, 1, 2, ..., each of `count` points one unit apart.
cMesh mesh_with_rows(int n, int count, bool reversed = false)
{
    cMesh m;
    for (int i = 0; i < n; ++i) {
        std::vector<cVec3> row;
        for (int j = 0; j < count; ++j) {
            const float y = static_cast<float>(reversed ? count - 1 - j : j);
            row.push_back({static_cast<float>(i), y, 0.0f});
        }
        m.paths.paths.push_back(path_through(row));
    }
    return m;
}

cMesh surface_of(cMesh mesh, bool loop, int32_t holes, bool smooth = false)
{
    cMDF_create_surface s(5, smooth, loop, holes, false);
    s.process(mesh);
    return mesh;
}

std::vector<uint32_t> quads_from(const std::vector<std::vector<uint32_t>>& faces)
{
    std::vector<uint32_t> out;
    for (const auto& f : faces) out.insert(out.end(), f.begin(), f.end());
    return out;
}

} // namespace

// ---- To surface ------------------------------------------------------------------------

TEST(to_surface, declares_its_identity_and_parameter_table)
{
    cMDF_create_surface s(7, true, false, 2, true);
    EXPECT_STREQ(s.name, "To surface");
    EXPECT_EQ(s.id, 1021);
    EXPECT_STREQ(s.parent_name, "Spline");
    EXPECT_EQ(s.parent_id, 9);
    EXPECT_EQ(s.ui_colour.to_word(), 0x407f7f00u);
    EXPECT_EQ(s.show_preview, 1);
    EXPECT_EQ(s.normals_30, 1);
    EXPECT_TRUE(s.needs_smooth_normals_after());
    EXPECT_EQ(cMDF_create_surface(7, true, false, 2, false).normals_30, 0);

    expect_params(s, {{'i', 0, "optimization thres", 7, 1, 30},
                      {'i', 1, "holes", 2, 0, 2},
                      {'b', 0, "smooth", 1, 0, 1},
                      {'b', 1, "loop", 0, 0, 1}});

    std::unique_ptr<cModificator> copy(s.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<cMDF_create_surface*>(copy.get()), nullptr);
    EXPECT_EQ(copy->change_hash(), s.change_hash());
}

TEST(to_surface, is_registered_but_not_listed)
{
    EXPECT_TRUE(kind_row_in_slot(1021, 0));
    EXPECT_EQ(g_modifier_catalogue().clone_by_id(1021), nullptr);
    std::unique_ptr<cModificator> made(create_modifier(1021));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "To surface");
}

TEST(to_surface, two_rows_make_a_grid_with_row_and_point_coordinates)
{
    const cMesh open = surface_of(mesh_with_rows(2, 3), false, 0);
    ASSERT_EQ(open.vertex_count(), 6u);
    EXPECT_EQ(open.quads, quads_from({{0, 3, 4, 1}, {1, 4, 5, 2}}));
    const float u[] = {0, 0, 0, 1, 1, 1}, v[] = {0, 0.5f, 1, 0, 0.5f, 1};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(open.vertices[i].uv[0], u[i]) << i;
        EXPECT_EQ(open.vertices[i].uv[1], v[i]) << i;
        expect_near(open.vertices[i].position, {u[i], 2 * v[i], 0}, 0.0f);
    }
    EXPECT_TRUE(open.paths.empty());

    const cMesh looped = surface_of(mesh_with_rows(2, 3), true, 0);
    EXPECT_EQ(looped.quads, quads_from({{0, 3, 4, 1}, {1, 4, 5, 2}, {3, 0, 1, 4}, {4, 1, 2, 5}}));
}

TEST(to_surface, orientation_follows_the_mean_path_direction)
{
    // Rows along +y do not run against their box: the faces keep their
    // winding and the computed normals are negated. Rows along -y do: the
    // faces are reversed and the computed normals kept. The same sheet ends
    // with the same normals either way, its winding reversed.
    const cMesh forward = surface_of(mesh_with_rows(2, 3), false, 0);
    const cMesh backward = surface_of(mesh_with_rows(2, 3, true), false, 0);
    EXPECT_EQ(backward.quads, quads_from({{1, 4, 3, 0}, {2, 5, 4, 1}}));
    for (const cMesh* m : {&forward, &backward}) {
        for (const cMesh_vertex& vx : m->vertices) expect_near(vx.normal, {0, 0, 1}, 1e-6f);
    }
}

TEST(to_surface, fewer_than_two_rows_change_nothing)
{
    struct Case {
        const char* what;
        cMesh mesh;
    } cases[] = {
        {"one path", mesh_with_rows(1, 3)},
        {"first path of one point", [] {
             cMesh m = mesh_with_rows(2, 3);
             m.paths.paths[0] = path_through({{0, 0, 0}});
             return m;
         }()},
        {"no paths", cMesh()},
    };
    for (Case& c : cases) {
        const int paths_before = c.mesh.paths.count();
        const cMesh out = surface_of(c.mesh, true, 2);
        EXPECT_EQ(out.vertex_count(), 0u) << c.what;
        EXPECT_TRUE(out.quads.empty()) << c.what;
        EXPECT_EQ(out.paths.count(), paths_before) << c.what;
    }
}

TEST(to_surface, holes_cap_the_ends_by_their_mode)
{
    // Four rows of three points: 12 row vertices, 6 side quads.
    struct Case {
        int32_t holes;
        size_t vertices;
        size_t faces;
    } cases[] = {
        {0, 12, 6},
        {1, 12, 6 + 2},      // a ladder of 4 end vertices is one quad per end
        {2, 12 + 8, 6 + 2},  // the caps have vertices of their own
        {3, 12, 6 + 4},      // a band between the first and last vertices, closed around
        {-1, 12, 6},         // outside 0..3 counts as 0
        {9, 12, 6},
    };
    for (const Case& c : cases) {
        const cMesh out = surface_of(mesh_with_rows(4, 3), false, c.holes);
        EXPECT_EQ(out.vertex_count(), c.vertices) << c.holes;
        EXPECT_EQ(out.face_count(), c.faces) << c.holes;
        for (uint32_t index : out.quads) EXPECT_LT(index, out.vertex_count()) << c.holes;
    }
    // holes 2: the cap copies sit where the row ends are and only caps use them.
    const cMesh capped = surface_of(mesh_with_rows(4, 3), false, 2);
    for (size_t k = 0; k < 8; ++k) {
        const cVec3 p = capped.vertices[12 + k].position;
        EXPECT_EQ(p.y, k < 4 ? 0.0f : 2.0f) << k;
        EXPECT_EQ(p.x, static_cast<float>(k % 4)) << k;
    }
    // The caps come first, then the side quads.
    for (size_t f = 0; f < 2; ++f)
        for (size_t k = 0; k < 4; ++k) EXPECT_GE(capped.quads[4 * f + k], 12u);
    for (size_t f = 2; f < 8; ++f)
        for (size_t k = 0; k < 4; ++k) EXPECT_LT(capped.quads[4 * f + k], 12u);
}

TEST(to_surface, unequal_rows_are_joined_within_their_own_rows)
{
    // Rows of 3, 5 and 2 points: the vertex ranges 0..2, 3..7 and 8..9.
    cMesh m;
    m.paths.paths.push_back(path_through({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}));
    m.paths.paths.push_back(path_through({{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}}));
    m.paths.paths.push_back(path_through({{2, 0, 0}, {2, 1, 0}}));
    for (bool loop : {false, true}) {
        const cMesh out = surface_of(m, loop, 0);
        ASSERT_EQ(out.vertex_count(), 10u);
        // 3|5: 2 quads, 5|2: 1 quad, loop 2|3: 1 quad.
        std::vector<uint32_t> expected = quads_from({{0, 3, 4, 1}, {1, 4, 5, 2}, {3, 8, 9, 4}});
        if (loop) expected = quads_from({{0, 3, 4, 1}, {1, 4, 5, 2}, {3, 8, 9, 4}, {8, 0, 1, 9}});
        EXPECT_EQ(out.quads, expected) << loop;
        const float v5[] = {0, 0.25f, 0.5f, 0.75f, 1};
        for (size_t j = 0; j < 5; ++j) EXPECT_EQ(out.vertices[3 + j].uv[1], v5[j]);
        EXPECT_EQ(out.vertices[8].uv[0], 1.0f);
        EXPECT_EQ(out.vertices[3].uv[0], 0.5f);
    }
}

TEST(to_surface, a_one_point_row_gets_v_zero_and_no_quads)
{
    cMesh m;
    m.paths.paths.push_back(path_through({{0, 0, 0}, {0, 1, 0}}));
    m.paths.paths.push_back(path_through({{1, 0.5f, 0}}));
    m.paths.paths.push_back(path_through({{2, 0, 0}, {2, 1, 0}}));
    const cMesh out = surface_of(m, true, 0);
    ASSERT_EQ(out.vertex_count(), 5u);
    EXPECT_EQ(out.vertices[2].uv[1], 0.0f);
    EXPECT_FALSE(std::isnan(out.vertices[2].uv[1]));
    // Only the loop joins the two two-point rows.
    EXPECT_EQ(out.quads, quads_from({{3, 0, 1, 4}}));
}

TEST(to_surface, smooth_replaces_the_rows_by_their_curves_and_the_pipeline_smooths_normals)
{
    cMesh rows;
    rows.paths.paths.push_back(path_through({{0, 0, 0}, {0, 1, 1}, {0, 2, 0}, {0, 3, 1}}));
    rows.paths.paths.push_back(path_through({{1, 0, 0}, {1, 1, 1}, {1, 2, 0}, {1, 3, 1}}));
    const long long curve_points = rows.paths.to_bezier().total_points();
    ASSERT_GT(curve_points, 8);
    const cMesh out = surface_of(rows, false, 0, true);
    EXPECT_EQ(static_cast<long long>(out.vertex_count()), curve_points);

    // Through the whole pipeline with the normals flag: the target gets the
    // surface and its normals are smoothed at 30 degrees (faces split).
    cMesh target = mesh_with_rows(3, 3);
    target.paths.paths[1] = path_through({{1, 0, 1}, {1, 1, 1}, {1, 2, 1}});  // a 45-degree fold
    cMDF_create_surface with_normals(5, false, false, 0, true);
    with_normals.apply(target);
    EXPECT_FALSE(with_normals.failed);
    EXPECT_EQ(target.face_count(), 4u);
    EXPECT_GT(target.vertex_count(), 9u);  // the fold's row is split into two
    EXPECT_TRUE(target.paths.empty());
}

// ---- rings ---------------------------------------------------------------------------

TEST(ellipse_ring, steps_by_whole_degrees_from_the_start_angle)
{
    // The default frame's X is world -x, its Y world +y.
    cCoord_frame frame;
    frame.translate({1, 2, 3});
    cPath eight;
    append_ellipse_to_path(eight, frame, 2.0f, 8, 45.0f, 1.0f, 0.5f);
    ASSERT_EQ(eight.count(), 9);
    for (int k = 0; k < 9; ++k) {
        const float a = 45.0f + 45.0f * static_cast<float>(k);
        const cPath_point& p = eight.points[static_cast<size_t>(k)];
        expect_near(p.frame.origin, {1 - 2 * cos_deg(a), 2 + 1 * sin_deg(a), 3}, 1e-6f, "angle " + std::to_string(a));
        expect_near(p.frame.z_end, p.frame.origin + cVec3{0, 0, 1}, 0.0f);
        expect_near(p.frame.y_end, p.frame.origin + cVec3{0, 1, 0}, 0.0f);
        for (float c : p.channels) EXPECT_EQ(c, 1.0f);
        EXPECT_EQ(p.weight, 1.0f);
    }
    expect_near(eight.points.back().frame.origin, eight.points.front().frame.origin, 1e-6f);

    // 7 does not divide 360: 0, 51, ..., 357, the first not repeated.
    cPath seven;
    append_ellipse_to_path(seven, cCoord_frame(), 1.0f, 7, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(seven.count(), 8);
    for (int k = 0; k < 8; ++k) {
        const float a = 51.0f * static_cast<float>(k);
        expect_near(seven.points[static_cast<size_t>(k)].frame.origin, {-cos_deg(a), sin_deg(a), 0}, 1e-6f);
    }

    struct Count {
        int32_t k;
        int points;
    } counts[] = {{0, 0}, {-5, 0}, {1, 2}, {360, 361}, {1000, 361}, {2147483647, 361}};
    for (const Count& c : counts) {
        cPath p;
        append_ellipse_to_path(p, cCoord_frame(), 1.0f, c.k, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(p.count(), c.points) << c.k;
    }
}

// ---- tubes ---------------------------------------------------------------------------

namespace {

cPath straight_path(float x0, float y, int points)
{
    std::vector<cVec3> q;
    for (int i = 0; i < points; ++i) q.push_back({x0 + static_cast<float>(i), y, 0.0f});
    return path_through(q);
}

struct cTube_options {
    float radius = 0.25f;
    int32_t segments = 8;
    int32_t holes = 0;
    bool hard = false;
    bool ends = false;
    float end_length = 0.0f;
    float end_factor = 0.5f;
    bool random = false;
};

cMesh tube(const cPath& path, const cTube_options& o)
{
    cMesh out;
    make_tube_along_path(out, path, o.radius, o.segments, o.holes, o.hard, 1.0f, 1.0f, 0.0f, 0, o.ends,
                         o.end_length, o.end_factor, o.random);
    return out;
}

cMesh tubes(const cMulti_path& paths, const cTube_options& o)
{
    cMesh out;
    make_tubes_along_paths(out, paths, o.radius, o.segments, o.holes, o.hard, 1.0f, 1.0f, 0.0f, 0, o.ends,
                           o.end_length, o.end_factor, o.random);
    return out;
}

} // namespace

TEST(tube_along_path, one_ring_per_point_and_end_rings)
{
    // Rings of 9 points (8 segments, the first repeated) at 3 path points:
    // 9 longitudinal rows of 3, joined into 8 x 2 quads.
    struct Case {
        const char* what;
        cTube_options o;
        size_t vertices, faces;
    } cases[] = {
        {"plain", {}, 27, 16},
        {"end rings", {.ends = true, .end_length = 2.0f}, 45, 32},
        {"end rings off at length 0", {.ends = true, .end_length = 0.0f}, 27, 16},
        {"hard edges", {.hard = true}, 64, 16},
    };
    for (const Case& c : cases) {
        const cMesh m = tube(straight_path(0, 0, 3), c.o);
        EXPECT_EQ(m.vertex_count(), c.vertices) << c.what;
        EXPECT_EQ(m.face_count(), c.faces) << c.what;
        EXPECT_TRUE(m.paths.empty()) << c.what;
    }
    // The start ring sits end length x radius before the first point, with
    // radius r x end factor; the end ring at the last point.
    const cMesh ended = tube(straight_path(0, 0, 3), {.ends = true, .end_length = 2.0f});
    const cBox_bounds box = ended.bounds(false);
    EXPECT_NEAR(box.min.x, -0.5f, 1e-6f);
    EXPECT_NEAR(box.max.x, 2.0f, 1e-6f);
    float start_ring_radius = 0;
    for (const cMesh_vertex& v : ended.vertices)
        if (v.position.x < -0.4f) start_ring_radius = std::max(start_ring_radius, std::hypot(v.position.y, v.position.z));
    EXPECT_NEAR(start_ring_radius, 0.125f, 1e-6f);

    EXPECT_EQ(tube(path_through({{0, 0, 0}}), {}).vertex_count(), 0u);
}

TEST(tube_along_path, capped_tube_is_closed_and_encloses_the_ring_area_times_length)
{
    cMesh m = tube(straight_path(0, 0, 3), {.radius = 1.0f, .holes = 1});
    m.weld_coincident(false);
    EXPECT_TRUE(mesh_is_edge_manifold(m));
    // An octagon of circumradius 1 has area 2 sqrt 2; the tube is 2 long.
    EXPECT_NEAR(std::fabs(mesh_signed_volume(m)), 4.0 * std::sqrt(2.0), 1e-4);
}

TEST(tubes_along_paths, match_single_tubes_in_path_order_and_any_thread_count)
{
    cMulti_path three;
    for (int i = 0; i < 3; ++i) three.paths.push_back(straight_path(0, 3.0f * static_cast<float>(i), 2 + i));
    cMesh one_by_one;
    for (const cPath& p : three.paths) {
        cMesh t = tube(p, {});
        one_by_one.append(t, false);
    }
    EXPECT_TRUE(same_geometry(tubes(three, {}), one_by_one));

    // 100 tubes with random end lengths: identical on one and on all threads.
    cMulti_path many;
    for (int i = 0; i < 100; ++i) many.paths.push_back(straight_path(0, 2.0f * static_cast<float>(i), 4));
    const cTube_options random_ends{.ends = true, .end_length = 1.0f, .random = true};
    cMesh serial, parallel;
    {
        cSeeded_random seed(1234);
        cThread_count_guard one_thread(1);
        serial = tubes(many, random_ends);
    }
    {
        cSeeded_random seed(1234);
        parallel = tubes(many, random_ends);
    }
    EXPECT_TRUE(same_geometry(serial, parallel));
    // The end lengths differ from path to path: the start rings do not line up.
    std::set<float> starts;
    const size_t per_tube = serial.vertex_count() / 100;
    for (size_t t = 0; t < 100; ++t) {
        float lo = 1e9f;
        for (size_t k = 0; k < per_tube; ++k) lo = std::min(lo, serial.vertices[t * per_tube + k].position.x);
        starts.insert(lo);
    }
    EXPECT_GT(starts.size(), 90u);
}

// ---- surfaces of revolution ----------------------------------------------------------

namespace {

struct cRevolve_options {
    int32_t copies = 8;
    int32_t axis = 2;
    int32_t holes = 0;
    bool simplify = false;
    float threshold = 5.0f;
    bool mirror = false;
    const cMesh* profile = nullptr;
    float snap = 0.0f;
};

cMesh revolved(const cPath& first, const cRevolve_options& o)
{
    cMesh m;
    m.paths.paths.push_back(first);
    make_revolved_surface(m, cCoord_frame(), o.copies, o.axis, o.holes, o.simplify, o.threshold, 0, 0.0f, o.mirror,
                          o.profile, 0, 0.0f, o.snap, false);
    return m;
}

// The largest distance of a vertex from the line through the origin along the world axis.
float max_distance_from_axis(const cMesh& m, int axis)
{
    float d = 0;
    for (const cMesh_vertex& v : m.vertices) {
        const cVec3& p = v.position;
        d = std::max(d, axis == 0 ? std::hypot(p.y, p.z) : axis == 1 ? std::hypot(p.x, p.z) : std::hypot(p.x, p.y));
    }
    return d;
}

} // namespace

TEST(revolved_surface, turns_copies_of_the_first_path_about_the_chosen_axis)
{
    struct Case {
        const char* what;
        cPath first;
        cRevolve_options o;
        size_t vertices, faces;
        int world_axis;
    } cases[] = {
        {"about z", path_through({{1, 0, 0}, {1, 0, 1}}), {}, 16, 8, 2},
        {"about x", path_through({{0, 1, 0}, {1, 1, 0}}), {.axis = 0}, 16, 8, 0},
        {"about y", path_through({{1, 0, 0}, {1, 1, 0}}), {.axis = 1}, 16, 8, 1},
        {"four copies", path_through({{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}), {.copies = 4}, 12, 8, 2},
        {"simplified", path_through({{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}), {.copies = 4, .simplify = true}, 8,
         4, 2},
        {"mirrored", path_through({{1, 0, 0.5f}, {1, 0, 1}}), {.copies = 4, .mirror = true}, 16, 12, 2},
        {"capped", path_through({{1, 0, 0}, {1, 0, 1}}), {.holes = 2}, 32, 8 + 2 * 3, 2},
        // A slanted segment snapped to the axis (5.7 degrees off, step 45).
        {"snapped", path_through({{1, 0, 0}, {1.1f, 0, 1}}), {.snap = 45.0f}, 16, 8, 2},
        {"snapped downward", path_through({{1, 0, 1}, {1.1f, 0, 0}}), {.snap = 45.0f}, 16, 8, 2},
    };
    for (const Case& c : cases) {
        const cMesh m = revolved(c.first, c.o);
        EXPECT_EQ(m.vertex_count(), c.vertices) << c.what;
        EXPECT_EQ(m.face_count(), c.faces) << c.what;
        EXPECT_NEAR(max_distance_from_axis(m, c.world_axis), 1.0f, 1e-5f) << c.what;
        EXPECT_TRUE(m.paths.empty()) << c.what;
    }
    // The mirror reflects the path through the frame's XY plane, originals kept.
    const cMesh mirrored = revolved(path_through({{1, 0, 0.5f}, {1, 0, 1}}), {.copies = 4, .mirror = true});
    const cBox_bounds box = mirrored.bounds(false);
    EXPECT_NEAR(box.min.z, -1.0f, 1e-6f);
    EXPECT_NEAR(box.max.z, 1.0f, 1e-6f);
}

TEST(revolved_surface, closed_cylinder_from_a_capped_revolution)
{
    cMesh m = revolved(path_through({{1, 0, 0}, {1, 0, 1}}), {.holes = 1});
    m.weld_coincident(false);
    EXPECT_TRUE(mesh_is_edge_manifold(m));
    EXPECT_NEAR(std::fabs(mesh_signed_volume(m)), 2.0 * std::sqrt(2.0), 1e-4);
}

TEST(revolved_surface, profile_mesh_follows_the_first_path)
{
    // A square profile of four vertices at distance measure |x + y| = 1 and
    // 2 along a path of three points: four rows of three, closed around.
    cMesh profile;
    for (const cVec3 p : {cVec3{0.1f, 0, 0}, cVec3{0, 0.1f, 0}, cVec3{-0.1f, 0, 0}, cVec3{0, -0.1f, 0}})
        profile.add_vertex(vertex_at(p));
    const cMesh m = revolved(path_through({{1, 0, 0}, {2, 0, 1}, {1, 0, 2}}), {.profile = &profile});
    ASSERT_EQ(m.vertex_count(), 12u);
    EXPECT_EQ(m.face_count(), 8u);
    // Row k is profile vertex k at every point: scaled by |x + y|, z from the point.
    const float scale[] = {1, 2, 1}, z[] = {0, 1, 2};
    for (size_t k = 0; k < 4; ++k)
        for (size_t j = 0; j < 3; ++j) {
            cVec3 expected = profile.vertices[k].position * scale[j];
            expected.z = z[j];
            expect_near(m.vertices[3 * k + j].position, expected, 1e-6f);
        }
}
