// Optimize, Unweld, Hardsmooth and Weld, taken from the catalogue as the
// program takes them (or built with their constructors), applied through the
// pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "modifiers/modifier_stack.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace {

// Runs mesh modifiers on small hand-built meshes and compares the result with counts, positions
// and flags worked out by hand. The helpers build a strip, a grid and a cube whose vertex
// numbering the tests rely on, so a change of numbering there breaks expectations further down. A
// test sets parameters or selection masks first and then calls apply(), which edits the mesh in
// place, so the starting mesh is copied wherever it is needed again. The modifier is read after
// the run too, since its failed flag and some of its own fields are part of the result.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    // The catalogue hands out a raw pointer to a clone and the unique_ptr takes ownership of it,
    // so parameters set in one test do not reach the next.
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// A strip of ten unit quads along x sharing its 22 vertices (vertex 2i at
// (i, 0), 2i + 1 at (i, 1)); face i is (2i, 2i + 2, 2i + 3, 2i + 1).
cMesh strip()
{
    cMesh m;
    // x runs in the outer loop and y in the inner one, which puts the two vertices of each x side
    // by side: 11 * 2 = 22 vertices.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j < 2; ++j) m.vertices.push_back(vertex_at({static_cast<float>(i), static_cast<float>(j), 0}));
    // Face 3 is (6, 8, 9, 7), at (3, 0), (4, 0), (4, 1), (3, 1): counter-clockwise seen from +z.
    for (uint32_t i = 0; i < 10; ++i) m.quads.insert(m.quads.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    return m;
}

// (n + 1) x (n + 1) vertices at integer x, y row by row, n x n quads.
cMesh flat_grid(int n)
{
    cMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.vertices.push_back(vertex_at({static_cast<float>(i), static_cast<float>(j), 0}));
    // Vertices per row, one more than the quads per row; adding it to an index steps one up in y.
    const uint32_t row = static_cast<uint32_t>(n) + 1;
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            // With n = 3 a row has 4 vertices, so i = 1, j = 1 gives vertex 5 at (1, 1), the one
            // the selection test for Optimize picks.
            const uint32_t a = j * row + i;
            m.quads.insert(m.quads.end(), {a, a + 1, a + row + 1, a + row});
        }
    return m;
}

// A unit cube centred on the origin, its six faces wound outward, normals
// pointing out of the corners. Shared: 8 corners; else 4 per face.
cMesh cube(bool shared)
{
    // Corner numbers are bit patterns: bit 0 chooses the sign of x, bit 1 of y, bit 2 of z. Face
    // {0, 2, 3, 1} has bit 2 clear throughout, so it is the z = -0.5 side.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    auto corner = [](int i) { return cVec3{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}; };
    cMesh m;
    if (shared) {
        // The unit vector towards a corner has components of size 1 / sqrt 3, the value the
        // Hardsmooth test expects in the normals.
        for (int i = 0; i < 8; ++i) m.vertices.push_back(vertex_at(corner(i), vec3_unit(corner(i))));
        for (const auto& f : faces)
            for (int k : f) m.quads.push_back(static_cast<uint32_t>(k));
    } else {
        for (const auto& f : faces)
            for (int k : f) {
                // The index is taken before the vertex is appended, when size() is still the slot
                // that vertex will get. Swapping the two lines would shift each index by one.
                m.quads.push_back(static_cast<uint32_t>(m.vertices.size()));
                m.vertices.push_back(vertex_at(corner(k), vec3_unit(corner(k))));
            }
    }
    return m;
}

// The same quads, every face with four vertices of its own.
cMesh unshared(const cMesh& shared)
{
    cMesh m;
    // Walks the index list, so a vertex used by two faces is copied twice, normal included. The
    // new indices simply count up: corner k of face f becomes vertex 4f + k. The strip grows from
    // 22 to 40 vertices. Indices are not checked, so the input must name existing vertices.
    for (uint32_t index : shared.quads) {
        m.quads.push_back(static_cast<uint32_t>(m.vertices.size()));
        m.vertices.push_back(shared.vertices[index]);
    }
    return m;
}

// Looks the corner up through the index list, so meshes whose vertices are numbered differently
// can still be compared face by face.
cVec3 corner_position(const cMesh& m, size_t face, size_t k) { return m.vertices[m.quads[4 * face + k]].position; }

// Returning a count rather than a yes or no lets a test tell a missing position (0) from a
// duplicated one (2 or more).
size_t count_at(const cMesh& m, const cVec3& p)
{
    return static_cast<size_t>(
        std::count_if(m.vertices.begin(), m.vertices.end(), [&](const cMesh_vertex& v) { return v.position == p; }));
}

// ---- golden tables ----

// A golden row and whether the panel shows the value enabled.
struct cEnabled_row {
    char list;  // 'b', 'f', 'i'
    uint32_t index;
    const char* name;
    float value, min, max;
    uint8_t enabled;
};

// Drops the enabled column and passes the rest to the overload for plain cParam_row lists, then
// checks the enabled flags itself.
void expect_params(const cModificator& m, const std::vector<cEnabled_row>& rows)
{
    std::vector<cParam_row> plain;
    for (const cEnabled_row& r : rows) plain.push_back({r.list, r.index, r.name, r.value, r.min, r.max});
    expect_params(m, plain);
    for (const cEnabled_row& r : rows) {
        SCOPED_TRACE(r.name);
        // 255 matches neither 0 nor 1, so a row with an unknown list letter or an index past the
        // end of its list fails the comparison below instead of reading out of range.
        uint8_t enabled = 255;
        if (r.list == 'b' && r.index < m.bool_params.count) enabled = m.bool_params[r.index].conditions.enabled;
        if (r.list == 'f' && r.index < m.float_params.count) enabled = m.float_params[r.index].conditions.enabled;
        if (r.list == 'i' && r.index < m.int_params.count) enabled = m.int_params[r.index].conditions.enabled;
        EXPECT_EQ(enabled, r.enabled);
    }
}

// The smallest positive normalised float. Weld has it as both default and minimum radius, so the
// radius stays above zero.
constexpr float k_smallest = 1.1754944e-38f;

} // namespace

TEST(mesh_ops_modifiers, catalogue_entries_carry_their_parameters_flags_and_texts)
{
    struct cRow {
        int32_t id;
        const char* name;
        int slot;  // in the add-modifier panels
        std::vector<cEnabled_row> params;
        uint8_t work_mode, weld_before, replace_target, weld_normals;
        bool help_smooth_normals;
        const char* description;
        std::vector<float> preset_start, preset_end;  // floats, ints, bools in order
    };
    const cRow rows[] = {
        {9306, "Optimize", 52, {{'i', 0, "Iterations", 1, 0, 8, 1}}, work_mode_custom, 1, 0, 0, true, "Simplifies mesh",
         {0}, {6}},
        {9303,
         "Unweld",
         63,
         {{'f', 0, "Z Bias", 0, -10, 10, 1}, {'f', 1, "Q Size", 1, 0, 5, 1}},
         work_mode_per_face,
         0,
         1,
         0,
         true,
         "Divides polygons from each other.",
         {0, 1},
         {1, 0.5f}},
        {9307,
         "Hardsmooth",
         64,
         {{'f', 0, "angle thres", 30, 0, 180, 1}, {'b', 0, "weld before (very slow)", 0, 0, 1, 0}},
         work_mode_per_vertex,
         0,
         0,
         0,
         false,
         "Breaks mesh to parts by angles (looks like smoothing groups, but it's not. default angle thres for "
         "modifier is 30). Use 'Weld' to do vise versa",
         {0, 0},
         {180, 0}},
        {9302,
         "Weld",
         65,
         {{'f', 0, "radius", k_smallest, k_smallest, 100, 1}, {'b', 0, "relative", 0, 0, 1, 1}},
         work_mode_per_vertex,
         0,
         0,
         1,
         true,
         "Connects near vertices together. It can be used to reduce amount of polygons. Works slowly.",
         {0.1f, 0},
         {0.2f, 0}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = from_catalogue(row.id);
        // An ASSERT, because the lines below dereference the pointer.
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Mesh");
        EXPECT_EQ(m->parent_id, 2);
        EXPECT_EQ(m->ui_colour.to_word(), 0x40ffff32u);
        expect_params(*m, row.params);
        EXPECT_EQ(m->work_mode, row.work_mode);
        EXPECT_EQ(m->weld_before, row.weld_before);
        EXPECT_EQ(m->replace_target, row.replace_target);
        EXPECT_EQ(m->weld_normals, row.weld_normals);
        EXPECT_EQ(m->normals_after, 0);
        EXPECT_EQ(m->show_preview, 0);
        EXPECT_EQ(m->needs_smooth_normals_after(), row.id == 9306);
        EXPECT_EQ(m->help_smooth_normals(), row.help_smooth_normals);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);

        // The preset lists follow the order floats, ints, bools: Weld's {0.1f, 0} means radius 0.1
        // with "relative" off.
        expect_clone_and_presets(*m, row.preset_start, row.preset_end);
    }
}

TEST(mesh_ops_modifiers, own_fields_constructors_clones_and_weld_conditions)
{
    // Turns recompute_normals off, where the catalogue's entry has it on, so a clone that fell
    // back to that setting would be noticed.
    const cMDF_mesh_optimize optimize(3, false, false);
    EXPECT_EQ(optimize.int_params[0].get(), 3);
    EXPECT_EQ(optimize.recompute_normals, 0);
    EXPECT_EQ(optimize.weld_before, 0);
    std::unique_ptr<cModificator> optimize_copy(optimize.clone());
    EXPECT_EQ(static_cast<cMDF_mesh_optimize&>(*optimize_copy).recompute_normals, 0);
    EXPECT_EQ(static_cast<cMDF_mesh_optimize&>(*from_catalogue(9306)).recompute_normals, 1);

    cMDF_mesh_unweld unweld;
    EXPECT_EQ(unweld.partial_selection, 0);
    // Changed from its initial 0 before cloning; otherwise a clone that forgot the field would
    // still pass.
    unweld.partial_selection = 1;
    std::unique_ptr<cModificator> unweld_copy(unweld.clone());
    EXPECT_EQ(static_cast<cMDF_mesh_unweld&>(*unweld_copy).partial_selection, 1);

    cMDF_weld weld(0.25f, false);
    EXPECT_EQ(weld.float_params[0].get(), 0.25f);
    EXPECT_EQ(weld.weld_normals, 0);
    // The order matters: reset first, then setup, which switches both parameters off for this
    // weld. The later reset, with no setup after it, brings the radius back to enabled.
    weld.reset_param_conditions();
    weld.setup_param_conditions();
    EXPECT_EQ(weld.float_params[0].conditions.enabled, 0);
    EXPECT_EQ(weld.bool_params[0].conditions.enabled, 0);
    EXPECT_FALSE(weld.float_params[0].conditions.check());
    weld.reset_param_conditions();
    EXPECT_EQ(weld.float_params[0].conditions.enabled, 1);
}

TEST(mesh_ops_modifiers, unweld_gives_faces_vertices_of_their_own_replacing_or_keeping_the_target)
{
    struct cRow {
        const char* what;
        std::vector<size_t> selected;
        size_t vertices;
        uint8_t partial;
    };
    // Ten faces with four vertices each give 40. Selecting every face gives the same result as
    // selecting none, and partial stays 0.
    const cRow rows[] = {
        {"no selection", {}, 40, 0},
        {"every face selected", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 40, 0},
        // The 22 vertices stay (the other faces use them all), plus 8.
        {"two of ten faces selected", {3, 7}, 30, 1},
    };
    const cMesh start = strip();
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto m = from_catalogue(9303);
        cMesh mesh = start;
        // The masks have to match the mesh's size before a bit is set in them.
        mesh.sync_mask_sizes();
        for (size_t f : row.selected) mesh.face_mask.set(f);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_EQ(static_cast<cMDF_mesh_unweld&>(*m).partial_selection, row.partial);
        // apply() itself changes this flag: the catalogue's entry starts with 1, and a partial
        // selection turns it to 0 so that the copies join the remaining faces instead of replacing
        // them.
        EXPECT_EQ(m->replace_target, row.partial ? 0 : 1);
        ASSERT_EQ(mesh.vertex_count(), row.vertices);
        ASSERT_EQ(mesh.face_count(), 10u);
        // The faces in their new order: the unselected ones, then the copies.
        std::vector<size_t> order;
        // For the selection {3, 7} the order becomes 0, 1, 2, 4, 5, 6, 8, 9, 3, 7, which makes
        // faces 8 and 9 the copies.
        if (row.partial) {
            for (size_t f = 0; f < 10; ++f)
                if (std::find(row.selected.begin(), row.selected.end(), f) == row.selected.end()) order.push_back(f);
            order.insert(order.end(), row.selected.begin(), row.selected.end());
        } else {
            for (size_t f = 0; f < 10; ++f) order.push_back(f);
        }
        for (size_t f = 0; f < 10; ++f)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(corner_position(mesh, f, k), corner_position(start, order[f], k)) << f << " " << k;
        // Copies use four vertices no other face uses.
        const size_t first_copy = row.partial ? 10 - row.selected.size() : 0;
        for (size_t f = first_copy; f < 10; ++f)
            for (size_t g = 0; g < 10; ++g)
                for (size_t k = 0; k < 4; ++k)
                    for (size_t j = 0; j < 4; ++j) {
                        // Skips only the comparison of a corner with itself, so a copy that
                        // repeated a vertex within its own face would fail as well.
                        if (g == f && j == k) continue;
                        EXPECT_NE(mesh.quads[4 * f + k], mesh.quads[4 * g + j]) << f << " " << g;
                    }
        if (!row.partial) {
            for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(mesh.quads[i], i);
        }
    }
}

TEST(mesh_ops_modifiers, unweld_q_size_and_z_bias_shape_each_copy)
{
    // A unit quad with corner normals +z: centre (0.5, 0.5), half mean
    // diagonal d = (sqrt 2 + sqrt 2) / 4 = 0.7071068.
    const float d = 0.7071068f;
    struct cRow {
        float z_bias, q_size;
        cVec3 corner0;  // the others follow by symmetry
        float z;
        size_t faces;
    };
    // Q Size scales the corners about the centre: at 0.5 the corner (0, 0) moves to 0.5 - 0.5 *
    // 0.5 = 0.25. Z Bias shifts along the normal in units of d, taken from the quad before
    // scaling, so -2 gives about -1.414 even at half size.
    const cRow rows[] = {
        {0, 1, {0, 0, 0}, 0, 1},
        {0, 0.5f, {0.25f, 0.25f, 0}, 0, 1},
        {1, 1, {0, 0, 0}, d, 1},
        {-2, 0.5f, {0.25f, 0.25f, 0}, -2 * d, 1},
        // Collapsed onto the centre: no area, so no face, but the four vertices.
        {0, 0, {0.5f, 0.5f, 0}, 0, 0},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.q_size);
        SCOPED_TRACE(row.z_bias);
        cMesh mesh;
        for (const cVec3& p : {cVec3{0, 0, 0}, cVec3{1, 0, 0}, cVec3{1, 1, 0}, cVec3{0, 1, 0}})
            mesh.vertices.push_back(vertex_at(p));
        mesh.quads = {0, 1, 2, 3};
        auto m = from_catalogue(9303);
        m->float_params[0].set(row.z_bias);
        m->float_params[1].set(row.q_size);
        m->apply(mesh);
        ASSERT_EQ(mesh.vertex_count(), 4u);
        EXPECT_EQ(mesh.face_count(), row.faces);
        const float lo = row.corner0.x, hi = 1.0f - row.corner0.x;
        const cVec3 expected[4] = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}};
        // Reads the vertices directly and not through the index list, because the collapsed row
        // has no face left to go through.
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(mesh.vertices[k].position.x, expected[k].x, 1e-6f) << k;
            EXPECT_NEAR(mesh.vertices[k].position.y, expected[k].y, 1e-6f) << k;
            EXPECT_NEAR(mesh.vertices[k].position.z, row.z, 1e-6f) << k;
        }
    }
}

TEST(mesh_ops_modifiers, unweld_skips_faces_naming_missing_vertices)
{
    cMesh mesh = strip();
    // The strip has only 22 vertices, so index 99 names none. One bad corner is enough to drop the
    // whole face.
    mesh.quads.insert(mesh.quads.end(), {0, 1, 99, 2});
    mesh.quads.insert(mesh.quads.end(), {k_removed_index, 1, 2, 3});
    auto m = from_catalogue(9303);
    m->apply(mesh);
    EXPECT_EQ(m->failed, 0);
    // 40 and not 48: the two skipped faces add no vertices either.
    EXPECT_EQ(mesh.vertex_count(), 40u);
    EXPECT_EQ(mesh.face_count(), 10u);
}

TEST(mesh_ops_modifiers, unweld_out_of_memory_fails_and_keeps_the_target)
{
    cRecording_ui_services ui;
    cMesh mesh = strip();
    const cMesh before = mesh;
    auto m = from_catalogue(9303);
    {
        // The inner scope limits the budget to apply(); the comparisons below allocate freely
        // again.
        cBudget_guard budget(64);
        m->apply(mesh);
    }
    EXPECT_EQ(m->failed, 1);
    EXPECT_TRUE(same_geometry(mesh, before));
    // An ASSERT, so that messages()[0] is read only if it exists.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Error. Too many vertices, out of memory limits.");
}

TEST(mesh_ops_modifiers, hardsmooth_merges_at_180_and_splits_by_the_angle_below)
{
    struct cRow {
        const char* what;
        cMesh mesh;
        float angle;
        uint8_t weld_first;
        size_t vertices, faces;
    };
    const float inv_sqrt3 = 1.0f / std::sqrt(3.0f);
    // Neighbouring cube faces meet at 90 degrees: a threshold of 30 splits them into 6 * 4 = 24
    // vertices, while 100 keeps them together, but only once the weld has made them share
    // vertices. At 180 separate faces merge even without the weld. At 0 coplanar faces split too,
    // so the 2 x 2 grid goes from 9 vertices to 16.
    cRow rows[] = {
        {"separate cube faces at 180: one group", cube(false), 180, 0, 8, 6},
        {"shared cube at 30: six groups", cube(true), 30, 0, 24, 6},
        {"shared cube at 0: every face its own", cube(true), 0, 0, 24, 6},
        {"flat grid at 30: one group", flat_grid(2), 30, 0, 9, 4},
        {"flat grid at 0: every face its own", flat_grid(2), 0, 0, 16, 4},
        {"separate cube faces at 100 after the weld", cube(false), 100, 1, 8, 6},
        {"separate cube faces at 100 without it", cube(false), 100, 0, 24, 6},
    };
    for (cRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto m = from_catalogue(9307);
        m->float_params[0].set(row.angle);
        m->bool_params[0].set(row.weld_first);
        m->apply(row.mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_EQ(row.mesh.vertex_count(), row.vertices);
        EXPECT_EQ(row.mesh.face_count(), row.faces);
        // Only the fully merged cubes have 8 vertices. Each normal must still point out of its
        // corner, so its components take the signs of the position.
        if (row.vertices == 8) {
            for (const cMesh_vertex& v : row.mesh.vertices) {
                EXPECT_NEAR(v.normal.x, std::copysign(inv_sqrt3, v.position.x), 1e-6f);
                EXPECT_NEAR(v.normal.z, std::copysign(inv_sqrt3, v.position.z), 1e-6f);
            }
        }
    }
}

TEST(mesh_ops_modifiers, weld_with_the_smallest_radius_merges_only_coincident_vertices)
{
    // Ten faces with vertices of their own (40), one corner nudged by 1e-6.
    cMesh start = unshared(strip());
    // Vertex 5 is the second corner of face 1, at (2, 0). The nudge is larger than the spacing of
    // floats near 2, so it survives rounding and leaves one extra position: 22 + 1 = 23.
    start.vertices[5].position.x += 1e-6f;
    // The strip is flat, so a rebuilt normal points along z. Starting along x makes kept and
    // rebuilt normals impossible to confuse.
    for (cMesh_vertex& v : start.vertices) v.normal = {1, 0, 0};
    struct cRow {
        const char* what;
        std::unique_ptr<cModificator> m;
        size_t vertices;
        bool normals_rebuilt;
    };
    cRow rows[] = {
        {"the catalogue's smallest radius", from_catalogue(9302), 23, true},
        {"radius 0.01", std::make_unique<cMDF_weld>(0.01f, true), 22, true},
        {"smallest radius, normals kept", std::make_unique<cMDF_weld>(k_smallest, false), 23, false},
    };
    for (cRow& row : rows) {
        SCOPED_TRACE(row.what);
        cMesh mesh = start;
        row.m->apply(mesh);
        EXPECT_EQ(row.m->failed, 0);
        EXPECT_EQ(mesh.vertex_count(), row.vertices);
        EXPECT_EQ(mesh.face_count(), 10u);
        for (const cMesh_vertex& v : mesh.vertices) {
            if (row.normals_rebuilt) {
                EXPECT_FLOAT_EQ(std::fabs(v.normal.z), 1.0f);
            } else {
                EXPECT_EQ(v.normal, (cVec3{1, 0, 0}));
            }
        }
    }
}

TEST(mesh_ops_modifiers, optimize_with_0_iterations_only_recomputes_normals)
{
    // normals_30 off, so nothing after the modifier's own steps touches normals.
    cMesh start = strip();
    for (cMesh_vertex& v : start.vertices) v.normal = {1, 0, 0};
    for (bool recompute : {true, false}) {
        SCOPED_TRACE(recompute);
        cMDF_mesh_optimize m(0, recompute, false);
        // Has to be cleared before apply(); otherwise the later smoothing could hide what
        // recompute_normals does alone.
        m.normals_30 = 0;
        cMesh mesh = start;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        cMesh expected = start;
        if (recompute) expected.compute_normals(true);
        EXPECT_TRUE(same_geometry(mesh, expected));
        if (recompute) {
            EXPECT_EQ(std::fabs(mesh.vertices[0].normal.z), 1.0f);
        }
    }
    // The catalogue's entry also welds before and smooths normals at 30
    // degrees: the separate faces of the strip are joined again.
    auto m = from_catalogue(9306);
    // With no iterations, the drop from 40 vertices to 22 can come only from the weld and the
    // smoothing.
    m->int_params[0].set(0);
    cMesh mesh = unshared(start);
    m->apply(mesh);
    EXPECT_EQ(mesh.vertex_count(), 22u);
    EXPECT_EQ(mesh.face_count(), 10u);
    // Exactly one vertex per starting position: none lost, none left doubled.
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(count_at(mesh, start.vertices[i].position), 1u) << i;
}

TEST(mesh_ops_modifiers, optimize_honours_the_selection_in_its_first_iteration_then_clears_it)
{
    // 4 x 4 grid vertices; vertex 5 at (1, 1) selected. Its nearest quad-mate
    // (first found at distance 1) is vertex 1 at (1, 0): it moves halfway there.
    const cMesh start = flat_grid(3);
    struct cRow {
        int32_t iterations;
        bool only_the_selected_moved;
    };
    for (const cRow& row : {cRow{1, true}, cRow{2, false}}) {
        SCOPED_TRACE(row.iterations);
        cMDF_mesh_optimize m(row.iterations, true, false);
        m.normals_30 = 0;
        cMesh mesh = start;
        mesh.sync_mask_sizes();
        mesh.vertex_mask.set(5);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        // Brings the masks to the size of the resulting mesh before they are read.
        mesh.sync_mask_sizes();
        EXPECT_FALSE(mask_any_set(mesh.vertex_mask));
        EXPECT_FALSE(mask_any_set(mesh.face_mask));
        size_t unmoved = 0;
        // Counts the starting positions that are still occupied, whatever the order of the
        // vertices after the run.
        for (const cMesh_vertex& v : start.vertices) unmoved += count_at(mesh, v.position) > 0 ? 1 : 0;
        // One iteration moves only vertex 5, from (1, 1) to the midpoint (1, 0.5), so 15 of the 16
        // positions remain. A second iteration runs without the selection and moves others, hence
        // fewer than 15.
        if (row.only_the_selected_moved) {
            EXPECT_EQ(mesh.vertex_count(), 16u);
            EXPECT_EQ(unmoved, 15u);
            EXPECT_EQ(count_at(mesh, {1, 0.5f, 0}), 1u);
            EXPECT_EQ(count_at(mesh, {1, 1, 0}), 0u);
        } else {
            EXPECT_LT(unmoved, 15u);
        }
    }
}
