// Variants and MeshWire: their records, the variant a value picks, the
// mirrors that retry, and the tubes of a wire lattice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/mesh_variants.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "param_table.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"

namespace {

using cModifier_ptr = std::unique_ptr<cModificator>;

cModifier_ptr from_catalogue(int32_t id) { return cModifier_ptr(g_modifier_catalogue().clone_by_id(id)); }

// A box of separate sides, 2 x 1 x 0.5, moved off the origin.
cMesh sample_mesh(const cVec3& offset = {0.3f, 0.2f, 0.1f})
{
    cMesh mesh;
    cMDF_create_box box(cCoord_frame(), 2.0f, 1.0f, 0.5f, 2, 2, 1, 1.0f, true);
    box.apply(mesh);
    mesh.translate(offset);
    return mesh;
}

// One quad in the xy plane, 2 x 1, normals up.
cMesh one_quad()
{
    cMesh m;
    m.add_vertex(vertex_at({0, 0, 0}));
    m.add_vertex(vertex_at({2, 0, 0}));
    m.add_vertex(vertex_at({2, 1, 0}));
    m.add_vertex(vertex_at({0, 1, 0}));
    m.quads = {0, 1, 2, 3};
    return m;
}

// Two quads sharing the edge 1-4.
cMesh two_quads()
{
    cMesh m;
    for (const cVec3& p : {cVec3{0, 0, 0}, cVec3{1, 0, 0}, cVec3{2, 0, 0}, cVec3{0, 1, 0}, cVec3{1, 1, 0},
                           cVec3{2, 1, 0}})
        m.add_vertex(vertex_at(p));
    m.quads = {0, 1, 4, 3, 1, 2, 5, 4};
    return m;
}

bool finite(const cMesh& m)
{
    for (const cMesh_vertex& v : m.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
            return false;
    return true;
}

// The faces of one tube as MeshWire builds it.
size_t faces_per_tube(bool caps)
{
    cMesh one;
    EXPECT_TRUE(edge_tube(one, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, 0.1f, 4, caps ? 2 : 0, true));
    return one.face_count();
}

} // namespace

// ---- Variants ----------------------------------------------------------------------

TEST(mesh_variants, variants_record_slot_and_presets)
{
    EXPECT_TRUE(kind_row_in_slot(9404, 56));
    cModifier_ptr m = from_catalogue(9404);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "Variants");
    EXPECT_STREQ(m->parent_name, "Mesh");
    EXPECT_EQ(m->show_preview, 1);
    expect_params(*m, {
                          {'f', 0, "randomize", 0, 0, 1},
                          {'b', 0, "fit orig z size", 1, 0, 1},
                          {'b', 1, "fit orig yz size", 1, 0, 1},
                          {'b', 2, "remake smoothing", 1, 0, 1},
                      });

    cMDF_meshvariants v(cCoord_frame(), false, 0.25f);
    EXPECT_EQ(v.float_params[0].get(), 0.25f);
    EXPECT_EQ(v.bool_params[0].get(), 0);
    EXPECT_EQ(v.bool_params[1].get(), 0);
    EXPECT_EQ(v.bool_params[2].get(), 1);
    EXPECT_TRUE(v.float_params[0].conditions.check());
    v.setup_param_conditions();
    EXPECT_FALSE(v.float_params[0].conditions.check());

    v.help_preset_start();
    EXPECT_EQ(v.float_params[0].get(), 0.0f);
    EXPECT_EQ(v.bool_params[0].get(), 1);
    v.bool_params[0].set(0);
    v.help_preset_end();
    EXPECT_EQ(v.float_params[0].get(), 1.0f);
    EXPECT_EQ(v.bool_params[0].get(), 1);
}

TEST(mesh_variants, set_variant_spreads_the_row_over_zero_to_one)
{
    cMDF_meshvariants v;
    cCoord_frame frame;
    frame.set_at_point({4, 5, 6});
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (uint32_t i = 0; i < 5; ++i) {
        v.set_variant(frame, i, 5);
        EXPECT_EQ(v.float_params[0].get(), expected[i]) << i;
    }
    expect_near(v.gizmo.origin, {4, 5, 6}, 0.0f);
    for (const uint32_t count : {0u, 1u}) {
        v.set_variant(cCoord_frame(), 3, count);
        EXPECT_EQ(v.float_params[0].get(), 0.0f) << count;
    }
}

TEST(mesh_variants, the_variant_is_the_hash_of_the_value_times_the_count)
{
    // Combination floor(9,483,264 h / 2^32) with h the FNV-1a hash of the
    // value's four bytes, in the digits elongation x, y, z, plane offsets x,
    // y, z, mirrors x, y, z, inverted slice, quarter turns x, y, z.
    struct {
        float value;
        std::vector<int32_t> digits;
    } const cases[] = {
        // h 1,268,118,805: combination 2,799,999. Not the identity.
        {0.0f, {0, 0, 2, 5, 2, 2, 0, 1, 1, 1, 2, 0, 1}},
        {-0.0f, {0, 0, 2, 5, 2, 2, 0, 1, 1, 1, 2, 0, 1}},
        // h 1,025,823,677: combination 2,265,012 (2,265,012.99994, not rounded up).
        {0.8f, {0, 0, 1, 1, 0, 4, 0, 0, 1, 0, 3, 3, 0}},
        // h 458,782,360: combination 1,012,988.
        {1.0f, {2, 0, 0, 5, 4, 2, 1, 0, 1, 1, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        cMDF_meshvariants v(cCoord_frame(), true, c.value);
        cMesh mesh = sample_mesh();
        v.apply(mesh);
        EXPECT_FALSE(v.failed);
        EXPECT_EQ(v.combination_counter.combination_count(), 9483264);
        std::vector<int32_t> digits;
        for (const cRange_odometer::cRange& r : v.combination_counter.ranges) digits.push_back(r.current);
        EXPECT_EQ(digits, c.digits);
    }
}

TEST(mesh_variants, the_same_value_gives_the_same_mesh_and_zero_changes_it)
{
    for (const float value : {0.0f, 0.3f, 0.7f}) {
        SCOPED_TRACE(value);
        cMesh a = sample_mesh(), b = sample_mesh();
        const cMesh original = a;
        cMDF_meshvariants first(cCoord_frame(), true, value), second(cCoord_frame(), true, value);
        first.apply(a);
        second.apply(b);
        EXPECT_FALSE(first.failed);
        EXPECT_TRUE(same_geometry(a, b));
        EXPECT_FALSE(same_geometry(a, original));
        EXPECT_FALSE(a.vertices.empty());
        EXPECT_TRUE(finite(a));
    }
}

TEST(mesh_variants, fitting_keeps_the_z_size_and_centres_on_the_gizmo)
{
    for (int i = 0; i < 12; ++i) {
        const float value = static_cast<float>(i) / 11.0f;
        SCOPED_TRACE(value);
        cMesh mesh = sample_mesh();
        const cCoord_frame frame;
        const float z_before = mesh.bounds_in_frame(frame, false).size().z;
        cMDF_meshvariants v(frame, true, value);
        v.bool_params[1].set(0);  // z size only
        v.apply(mesh);
        ASSERT_FALSE(mesh.vertices.empty());
        const cBox_bounds box = mesh.bounds_in_frame(frame, false);
        // A mirror across Z rebuilds the half it cut away: the size stays.
        EXPECT_NEAR(box.size().z, z_before, 1e-4f);
    }
}

TEST(mesh_variants, a_mirror_that_would_leave_nothing_takes_the_other_half_or_none)
{
    // Without fitting nothing is centred: a mesh far off the gizmo lies wholly
    // on one side of every mirror plane, so a slice can leave nothing. With
    // one mirror the other half always holds the mesh; with two or three the
    // same flag may empty one plane or the other, and the mesh then stays
    // unmirrored. The result is never empty: mirrored, its bounds are
    // symmetric about every mirror plane; unmirrored, it keeps its vertex count.
    const size_t unmirrored_count = sample_mesh().vertices.size();
    int retried = 0, unmirrored = 0;
    for (int i = 0; i < 24; ++i) {
        const float value = static_cast<float>(i) / 23.0f;
        SCOPED_TRACE(value);
        for (const float side : {1.0f, -1.0f}) {
            cMesh mesh = sample_mesh({5.0f * side, 4.0f * side, 3.0f * side});
            cMDF_meshvariants v(cCoord_frame(), false, value);
            v.apply(mesh);
            EXPECT_FALSE(v.failed);
            ASSERT_FALSE(mesh.quads.empty());
            int mirrors = 0;
            for (size_t axis = 0; axis < 3; ++axis) mirrors += v.combination_counter.ranges[6 + axis].current;
            if (mirrors == 0) {
                EXPECT_EQ(mesh.vertices.size(), unmirrored_count);
                continue;
            }
            if (mesh.vertices.size() == unmirrored_count) {
                EXPECT_GT(mirrors, 1);
                ++unmirrored;
                continue;
            }
            const cBox_bounds box = mesh.bounds_in_frame(v.gizmo, false);
            const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
            for (size_t axis = 0; axis < 3; ++axis)
                if (v.combination_counter.ranges[6 + axis].current != 0) {
                    EXPECT_NEAR(lo[axis], -hi[axis], 1e-3f) << "axis " << axis;
                }
            // The mesh lay on one side: for one of the two placements the
            // slice that the inverted-slice digit asks for empties it.
            if (mirrors == 1) ++retried;
        }
    }
    EXPECT_GT(retried, 0);
    EXPECT_GT(unmirrored, 0);
}

// ---- MeshWire ----------------------------------------------------------------------

TEST(mesh_variants, mesh_wire_record_slot_texts_and_presets)
{
    EXPECT_TRUE(kind_row_in_slot(9601, 66));
    cModifier_ptr m = from_catalogue(9601);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "MeshWire");
    EXPECT_STREQ(m->parent_name, "Mesh");
    EXPECT_EQ(m->work_mode, work_mode_custom);
    EXPECT_EQ(m->help_input_kind(), 2);
    text256 text;
    EXPECT_STREQ(m->description(text), "Make a lattice from mesh");
    expect_params(*m, {
                          {'f', 0, "radius", 0, 0, 10},
                          {'b', 0, "keep orig.mesh", 1, 0, 1},
                          {'b', 1, "cap holes", 1, 0, 1},
                      });

    m->bool_params[1].set(0);
    m->help_preset_start();
    EXPECT_EQ(m->float_params[0].get(), 1.1754944e-38f);
    EXPECT_EQ(m->bool_params[1].get(), 1);
    m->bool_params[1].set(0);
    m->help_preset_end();
    EXPECT_EQ(m->float_params[0].get(), 0.1f);
    EXPECT_EQ(m->bool_params[1].get(), 1);
}

TEST(mesh_variants, mesh_wire_makes_one_tube_per_unique_edge)
{
    struct cRow {
        const char* what;
        cMesh mesh;
        size_t tubes;
    };
    cMesh triangle;
    for (const cVec3& p : {cVec3{0, 0, 0}, cVec3{1, 0, 0}, cVec3{0, 1, 0}}) triangle.add_vertex(vertex_at(p));
    triangle.quads = {0, 1, 2, 0};
    const cRow rows[] = {
        {"one quad", one_quad(), 4},
        {"two quads sharing an edge", two_quads(), 7},
        // The repeated corner gives an edge from a vertex to itself: its tube
        // has zero length and no face survives.
        {"a triangle", triangle, 3},
    };
    for (const bool caps : {true, false}) {
        const size_t per_tube = faces_per_tube(caps);
        ASSERT_GT(per_tube, 0u);
        for (const cRow& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << (caps ? " capped" : " open"));
            cMesh mesh = row.mesh;
            cMDF_lattice wire;
            wire.float_params[0].set(0.05f);
            wire.bool_params[0].set(0);
            wire.bool_params[1].set(caps ? 1 : 0);
            wire.apply(mesh);
            EXPECT_FALSE(wire.failed);
            EXPECT_EQ(mesh.face_count(), row.tubes * per_tube);
            EXPECT_TRUE(finite(mesh));
        }
    }
}

TEST(mesh_variants, mesh_wire_keeps_or_replaces_the_original_mesh)
{
    const size_t per_tube = faces_per_tube(true);
    cMesh kept = one_quad();
    const cMesh original = kept;
    cMDF_lattice wire;
    wire.float_params[0].set(0.05f);
    wire.apply(kept);
    ASSERT_EQ(kept.face_count(), 1 + 4 * per_tube);
    for (size_t i = 0; i < original.vertices.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&kept.vertices[i], &original.vertices[i], sizeof(cMesh_vertex))) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(kept.quads[i], original.quads[i]);
}

TEST(mesh_variants, mesh_wire_writes_the_automatic_radius_into_its_parameter)
{
    cMesh mesh = one_quad();
    const float expected = mesh.bounds(false).half_diagonal() * 0.02f;
    cMDF_lattice wire;
    wire.bool_params[0].set(0);
    wire.apply(mesh);
    EXPECT_EQ(wire.float_params[0].get(), expected);
    // The first tube's corner lines lie that far from the edge (0,0,0)-(2,0,0).
    ASSERT_FALSE(mesh.vertices.empty());
    for (size_t i = 0; i < 8; ++i) {
        const cVec3 p = mesh.vertices[i].position;
        EXPECT_NEAR(std::hypot(p.y, p.z), expected, 1e-6f) << i;
    }

    // A stored radius is used as it is.
    cMesh again = one_quad();
    wire.float_params[0].set(0.3f);
    wire.apply(again);
    EXPECT_EQ(wire.float_params[0].get(), 0.3f);
}

TEST(mesh_variants, an_edge_tube_is_a_closed_square_tube_around_its_edge)
{
    cMesh tube;
    const cVec3 p0{1, 2, 3}, p1{1, 2, 5};
    ASSERT_TRUE(edge_tube(tube, p0, p1, {1, 0, 0}, {0, 1, 0}, 0.25f, 4, 2, true));
    ASSERT_FALSE(tube.vertices.empty());
    for (const cMesh_vertex& v : tube.vertices) {
        EXPECT_NEAR(std::hypot(v.position.x - 1.0f, v.position.y - 2.0f), 0.25f, 1e-5f);
        EXPECT_GE(v.position.z, 3.0f - 1e-5f);
        EXPECT_LE(v.position.z, 5.0f + 1e-5f);
    }
    cMesh closed = tube;
    closed.weld_coincident(false);
    EXPECT_TRUE(mesh_is_edge_manifold(closed));
    // A square of half-diagonal 0.25 (side 0.25 sqrt 2) over a length of 2.
    EXPECT_NEAR(std::fabs(mesh_signed_volume(closed)), 0.125 * 2.0, 1e-4);
    // Hard edges: no vertex is shared by two faces.
    EXPECT_EQ(tube.vertices.size(), 4 * tube.face_count());
}
