// Subdivide and Tesselate Tris: their catalogue entries, the pass logic of
// Subdivide (iterations, merging back, relax, adaptive selection, chamfer,
// the memory refusal) and the per-face split of Tesselate Tris.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/subdivide_modifiers.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace {

// The returned pointer owns the clone, so a test can set parameters and apply it without touching
// the catalogue entry.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// (n + 1) x (n + 1) vertices at integer x, y row by row, n x n quads.
cMesh flat_grid(int n, float step = 1.0f)
{
    cMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.vertices.push_back(vertex_at({static_cast<float>(i) * step, static_cast<float>(j) * step, 0}));
    // Row length in vertices, one more than in faces. With n = 2 it is 3, so the quad at i = 1, j
    // = 1 starts at a = 4 and takes corners 4, 5, 8, 7, counter-clockwise seen from +z.
    const uint32_t row = static_cast<uint32_t>(n) + 1;
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t a = j * row + i;
            m.quads.insert(m.quads.end(), {a, a + 1, a + row + 1, a + row});
        }
    return m;
}

// A square "diamond" face of half diagonal d around (cx, 0): both diagonals
// are 2d exactly, so its quad_mean_half_diagonal is exactly d.
void add_diamond(cMesh& m, float cx, float d)
{
    // Taken before the four vertices are added, so the indices point at this face's own corners.
    // Diamonds never share a vertex, which keeps the size of each independent of its neighbours.
    const uint32_t b = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back(vertex_at({cx, -d, 0}));
    m.vertices.push_back(vertex_at({cx + d, 0, 0}));
    m.vertices.push_back(vertex_at({cx, d, 0}));
    m.vertices.push_back(vertex_at({cx - d, 0, 0}));
    m.quads.insert(m.quads.end(), {b, b + 1, b + 2, b + 3});
}

// Unpacks the mask so that one EXPECT_EQ compares its length as well as every bit.
std::vector<bool> bits(const cBit_vector& b)
{
    std::vector<bool> r;
    for (size_t i = 0; i < b.size(); ++i) r.push_back(b.get(i));
    return r;
}

// Orders by x, then y, then z, which makes a comparison independent of vertex numbering.
// Duplicates are kept, so a mesh with an unwelded vertex still differs from one without.
std::vector<cVec3> sorted_positions(const cMesh& m)
{
    std::vector<cVec3> p;
    for (const cMesh_vertex& v : m.vertices) p.push_back(v.position);
    std::sort(p.begin(), p.end(), [](const cVec3& a, const cVec3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    return p;
}

} // namespace

// ---- catalogue entries ----------------------------------------------------------------------

TEST(subdivide_modifiers, catalogue_entries_declare_the_golden_parameter_tables)
{
    using cParam = cParam_row;
    const struct {
        int32_t id;
        const char* name;
        int slot;
        uint8_t work_mode, weld_before;
        std::vector<cParam> params;
        const char* description;
        // For Subdivide the end preset reads Chamfer 0, Iterations 4, Weld 1, Relax 1, Adaptive 0.
        // The 4 is above the parameter's maximum of 3, so presets are not bound by that range.
        std::vector<float> preset_start, preset_end;  // floats, ints, bools
    } rows[] = {
        {9301,
         "Subdivide",
         50,
         work_mode_custom,
         1,
         {{'i', 0, "Iterations", 1, 0, 3},
          {'b', 0, "Weld", 1, 0, 1},
          {'b', 1, "Relax", 1, 0, 1},
          {'b', 2, "Adaptive (skip highpoly areas)", 0, 0, 1},
          {'f', 0, "Chamfer", 0, 0, 0.95f}},
         "Divides quads to 4.",
         {0, 0, 1, 1, 0},
         {0, 4, 1, 1, 0}},
        {9305, "Tesselate Tris", 51, work_mode_per_face, 0, {}, "Divides all quads to triangles.", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
        EXPECT_STREQ(m->name, row.name);
        EXPECT_STREQ(m->parent_name, "Mesh");
        EXPECT_EQ(m->work_mode, row.work_mode);
        EXPECT_EQ(m->weld_before, row.weld_before);
        EXPECT_EQ(m->normals_after, 0);
        expect_params(*m, row.params);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        expect_clone_and_presets(*m, row.preset_start, row.preset_end);
    }
    // The constructor takes (Iterations, Weld, Relax, Adaptive, Chamfer).
    const cMDF_mesh_tesselate built(2, false, true, true, 0.5f);
    // Values are listed as floats, ints, bools, so Chamfer comes first here although the
    // constructor takes it last.
    EXPECT_EQ(param_values(built), (std::vector<float>{0.5f, 2, 0, 1, 1}));
    EXPECT_EQ(param_values(cMDF_mesh_tesselate(1, true, true, false, 0.0f)), param_values(*from_catalogue(9301)));
}

TEST(subdivide_modifiers, parameter_conditions_tie_relax_to_weld_and_chamfer_to_two_iterations_without_relax)
{
    cMDF_mesh_tesselate m;
    m.setup_param_conditions();
    EXPECT_EQ(m.bool_params[0].conditions.enabled, 0);
    EXPECT_EQ(m.float_params[0].conditions.enabled, 0);
    EXPECT_EQ(m.bool_params[2].conditions.check(), true);
    const cSmthing_with_working_conditions& relax = m.bool_params[1].conditions;
    const cSmthing_with_working_conditions& chamfer = m.float_params[0].conditions;
    // The loop below indexes element 0 of both lists, so their sizes must be established first.
    ASSERT_EQ(chamfer.int_conditions.size(), 1u);
    ASSERT_EQ(chamfer.byte_conditions.size(), 1u);
    const struct {
        uint8_t weld, relax;
        int32_t iterations;
        bool relax_shown, chamfer_iterations_hold, chamfer_relax_holds;
    } cases[] = {{1, 1, 1, true, false, false}, {0, 0, 2, false, true, true}, {1, 0, 3, true, true, true},
                 {1, 1, 2, true, true, false}};
    // The two references are taken once, before any value is set. The conditions must therefore
    // look at the current parameter values on each check: Relax follows Weld, and the chamfer
    // parts need Iterations of at least 2 and Relax off.
    for (const auto& c : cases) {
        m.bool_params[0].set(c.weld);
        m.bool_params[1].set(c.relax);
        m.int_params[0].set(c.iterations);
        EXPECT_EQ(relax.check(), c.relax_shown);
        // The two parts are read one by one because the combined check() stays false even where
        // both hold, as with Iterations 3 and Relax 0.
        EXPECT_EQ(chamfer.int_conditions[0].holds(), c.chamfer_iterations_hold);
        EXPECT_EQ(chamfer.byte_conditions[0].holds(), c.chamfer_relax_holds);
        EXPECT_FALSE(chamfer.check());  // disabled
    }
}

// ---- Subdivide passes ------------------------------------------------------------------------

TEST(subdivide_modifiers, zero_iterations_change_nothing_but_clear_the_tags_and_set_normals_after)
{
    // process() decides normals_after from the switches, even with no pass to run: among these
    // rows only Weld without Relax asks for normals. The catalogue value is 0, so the 1 has to be
    // written during the call.
    const struct {
        bool weld, relax;
        uint8_t normals_after;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        cMesh m = flat_grid(2);
        m.set_all_tags(5, true);
        cMesh expected = m;
        expected.set_all_tags(0, true);
        cMDF_mesh_tesselate sub(0, c.weld, c.relax, false, 0.0f);
        // Called directly rather than through apply(), so the weld that weld_before requests from
        // the pipeline takes no part in the result.
        sub.process(m);
        EXPECT_TRUE(same_geometry(m, expected));
        EXPECT_EQ(sub.normals_after, c.normals_after);
        EXPECT_EQ(sub.failed, 0);
    }
}

TEST(subdivide_modifiers, relax_on_resets_a_stored_chamfer_to_zero)
{
    cMesh m = flat_grid(2);
    cMDF_mesh_tesselate sub(1, true, true, false, 0.5f);
    sub.apply(m);
    // The stored parameter itself is overwritten, not just a working copy: whoever reads Chamfer
    // after apply() gets 0 and no longer 0.5.
    EXPECT_EQ(sub.float_params[0].get(), 0.0f);
    EXPECT_EQ(m.face_count(), 16u);
    // Without relax the chamfer is kept.
    cMesh n = flat_grid(2);
    cMDF_mesh_tesselate kept(1, true, false, false, 0.5f);
    kept.apply(n);
    EXPECT_EQ(kept.float_params[0].get(), 0.5f);
}

// One pass over a quad creates only edge midpoints and a centre, and the centre never moves. The
// inner vertices a chamfer can pull exist from the second pass on, so the 0.3 has no effect here.
TEST(subdivide_modifiers, chamfer_with_one_iteration_equals_plain_subdivision)
{
    cMesh a = flat_grid(2), b = flat_grid(2);
    cMDF_mesh_tesselate chamfered(1, true, false, false, 0.3f), plain(1, true, false, false, 0.0f);
    chamfered.apply(a);
    plain.apply(b);
    EXPECT_TRUE(same_geometry(a, b));
    EXPECT_EQ(a.face_count(), 16u);
}

TEST(subdivide_modifiers, chamfer_after_two_passes_pulls_the_inner_vertices_towards_the_old_edges)
{
    cMesh m = flat_grid(1);
    // Corner vertices use the amount capped at 0.45, edge vertices the full one. At 0.2 the cap is
    // not reached and both are 0.2.
    const float v = 0.2f, e = std::min(v, 0.45f);
    cMDF_mesh_tesselate sub(2, true, false, false, v);
    sub.apply(m);
    ASSERT_EQ(m.face_count(), 16u);
    ASSERT_EQ(m.vertices.size(), 25u);
    // Positions are compared exactly, so the form of the blend matters: p + t * (q - p) is equal
    // on paper but may round differently.
    auto toward = [](float p, float q, float t) { return (1.0f - t) * p + t * q; };
    // The boundary keeps its 16 points; of the 3 x 3 inner points the four
    // diagonal ones move by e towards the old corners, the four next to an
    // edge by v towards it, the centre stays.
    std::vector<cVec3> expected;
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            if (i == 0 || i == 4 || j == 0 || j == 4) expected.push_back({0.25f * i, 0.25f * j, 0});
    expected.push_back({0.5f, 0.5f, 0});
    for (float cx : {0.0f, 1.0f})
        for (float cy : {0.0f, 1.0f}) {
            // The inner vertex nearest the old corner (0, 0) starts at (0.25, 0.25) and ends at
            // about (0.2, 0.2), the one nearest (1, 1) goes from 0.75 to about 0.8 on both axes.
            const float px = cx == 0 ? 0.25f : 0.75f, py = cy == 0 ? 0.25f : 0.75f;
            expected.push_back({toward(px, cx, e), toward(py, cy, e), 0});
        }
    expected.push_back({0.5f, toward(0.25f, 0.0f, v), 0});
    expected.push_back({0.5f, toward(0.75f, 1.0f, v), 0});
    expected.push_back({toward(0.25f, 0.0f, v), 0.5f, 0});
    expected.push_back({toward(0.75f, 1.0f, v), 0.5f, 0});
    cMesh reference;
    for (const cVec3& p : expected) reference.vertices.push_back(vertex_at(p));
    EXPECT_EQ(sorted_positions(m), sorted_positions(reference));
    // Tags that steer the chamfer must not outlive the call, or a later modifier would find them.
    for (const cMesh_vertex& vertex : m.vertices) EXPECT_EQ(vertex.tag, 0);
}

// A corner moves only if it has tag 0 and the other three have exactly 16. It then gets 17, which
// no longer counts as 16, so a face with such a corner is left alone, as the last row shows.
TEST(subdivide_modifiers, pull_lone_new_corner_moves_only_a_lone_inside_corner)
{
    const struct {
        int32_t tags[4];
        int moved;  // -1: none
    } cases[] = {{{16, 16, 0, 16}, 2}, {{0, 16, 16, 16}, 0}, {{0, 0, 16, 16}, -1}, {{16, 16, 16, 16}, -1},
                 {{17, 16, 0, 16}, -1}};
    for (const auto& c : cases) {
        cMesh m = flat_grid(1);
        // Tags are given by position in the quad, not by vertex number: this quad is 0, 1, 3, 2,
        // so tags[2] lands on vertex 3.
        for (int k = 0; k < 4; ++k) m.vertices[m.quads[size_t(k)]].tag = c.tags[k];
        const cMesh before = m;
        cMDF_mesh_tesselate sub;
        sub.pull_lone_new_corner(m, 0, 0.25f);
        for (int k = 0; k < 4; ++k) {
            const cMesh_vertex& v = m.vertices[m.quads[size_t(k)]];
            const cMesh_vertex& was = before.vertices[before.quads[size_t(k)]];
            if (k != c.moved) {
                EXPECT_EQ(v.position, was.position);
                EXPECT_EQ(v.tag, was.tag);
                continue;
            }
            // The corner two steps on is the opposite one; the mask wraps the index. For k = 2
            // that is corner 0, so (1, 1) moves by 0.25 to (0.75, 0.75).
            const cVec3 q = before.vertices[before.quads[size_t((k + 2) & 3)]].position;
            EXPECT_EQ(v.position.x, 0.75f * was.position.x + 0.25f * q.x);
            EXPECT_EQ(v.position.y, 0.75f * was.position.y + 0.25f * q.y);
            EXPECT_EQ(v.tag, 17);
        }
    }
    cMDF_mesh_tesselate big(2, true, false, false, 0.9f);
    EXPECT_EQ(big.corner_chamfer_amount(), 0.45f);
}

TEST(subdivide_modifiers, mask_large_faces_marks_faces_from_a_quarter_of_the_size_range)
{
    // Sizes 1, 1.9999, 2, 3, 5: normalised 0, just below 0.25, 0.25, 0.5, 1.
    cMesh m;
    const float sizes[] = {1.0f, 1.9999f, 2.0f, 3.0f, 5.0f};
    for (int i = 0; i < 5; ++i) add_diamond(m, 20.0f * i, sizes[i]);
    m.sync_mask_sizes();
    m.face_mask.set(0);
    mask_large_faces(m, 0.25f);
    EXPECT_EQ(bits(m.face_mask), (std::vector<bool>{false, false, true, true, true}));

    // Equal sizes (and a single face): nothing is masked.
    cMesh equal;
    for (int i = 0; i < 3; ++i) add_diamond(equal, 20.0f * i, 2.0f);
    // The mask was never sized for this mesh, so the function has to do it to give three bits.
    mask_large_faces(equal, 0.25f);
    EXPECT_EQ(bits(equal.face_mask), std::vector<bool>(3, false));
    // Even a threshold of 0, which any normalised size would meet, masks nothing: with equal sizes
    // the range is 0 and there is nothing to divide by.
    mask_large_faces(equal, 0.0f);
    EXPECT_EQ(bits(equal.face_mask), std::vector<bool>(3, false));

    // A removed face counts with size 0.
    cMesh removed;
    add_diamond(removed, 0, 4.0f);
    add_diamond(removed, 20, 5.0f);
    // One removed corner index is enough to make the whole face count as removed. The sizes 4, 5
    // and 0 normalise to 0.8, 1 and 0, so only the second reaches 0.9.
    removed.quads.insert(removed.quads.end(), {0, 1, k_removed_index, 3});
    mask_large_faces(removed, 0.9f);
    EXPECT_EQ(bits(removed.face_mask), (std::vector<bool>{false, true, false}));
}

TEST(subdivide_modifiers, mask_large_faces_in_parallel_equals_the_direct_rule)
{
    cMesh m;
    const int n = 600;  // above the 256-face threshold
    // 37 and 101 have no common factor, so the remainders run through all of 0 to 100 and the
    // sizes through 1 to 101. That fixes the minimum at 1 and the range at 100, which the direct
    // rule below relies on. Remainder 25 sits exactly on the limit and is masked.
    for (int i = 0; i < n; ++i) add_diamond(m, 20.0f * i, 1.0f + static_cast<float>((i * 37) % 101));
    mask_large_faces(m, 0.25f);
    ASSERT_EQ(m.face_mask.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float s = 1.0f + static_cast<float>((i * 37) % 101);
        EXPECT_EQ(m.face_mask.get(size_t(i)), 0.25f <= (s - 1.0f) / 100.0f) << i;
    }
}

TEST(subdivide_modifiers, adaptive_mode_subdivides_only_the_large_faces_and_clears_the_masks)
{
    // Equal faces: every face is subdivided.
    cMesh equal = flat_grid(3);
    // Equal faces leave the mask empty, and an empty mask means all faces: 9 become 36.
    cMDF_mesh_tesselate adaptive(1, true, false, true, 0.0f);
    adaptive.apply(equal);
    EXPECT_EQ(equal.face_count(), 36u);
    // One small and one large face: only the large one is.
    cMesh mixed;
    add_diamond(mixed, 0, 1.0f);
    add_diamond(mixed, 20, 4.0f);
    mixed.sync_mask_sizes();
    // Set beforehand so that the last check proves the run clears vertex bits it did not set
    // itself.
    mixed.vertex_mask.set(1);
    adaptive.apply(mixed);
    // Sizes 1 and 4 normalise to 0 and 1. The large face becomes four and the small one stays,
    // giving 5.
    EXPECT_EQ(mixed.face_count(), 5u);
    EXPECT_EQ(bits(mixed.face_mask), std::vector<bool>(5, false));
    EXPECT_EQ(bits(mixed.vertex_mask), std::vector<bool>(mixed.vertices.size(), false));
}

// Each pass multiplies the faces by four. Four iterations exceed the parameter's maximum of 3 and
// still run in full, since the constructor does not clamp.
TEST(subdivide_modifiers, iterations_run_the_count_they_are_given)
{
    const struct {
        int32_t iterations;
        size_t faces;
    } cases[] = {{1, 4}, {2, 16}, {3, 64}, {4, 256}};
    for (const auto& c : cases) {
        cMesh m = flat_grid(1);
        cMDF_mesh_tesselate sub(c.iterations, true, true, false, 0.0f);
        sub.apply(m);
        EXPECT_EQ(m.face_count(), c.faces) << c.iterations;
        EXPECT_EQ(sub.failed, 0);
    }
    // The help end preset takes four passes.
    cMesh m = flat_grid(1);
    cMDF_mesh_tesselate preset;
    preset.help_preset_end();
    preset.apply(m);
    EXPECT_EQ(m.face_count(), 256u);
}

TEST(subdivide_modifiers, a_pass_refused_by_the_budget_ends_the_passes_without_relax)
{
    // Three welded passes of one quad fit in 12000 bytes (81 vertices); the
    // fourth (289 vertices) does not.
    cMesh reference = flat_grid(1);
    cMDF_mesh_tesselate three(3, true, true, false, 0.0f);
    three.apply(reference);
    ASSERT_EQ(reference.face_count(), 64u);

    // Must exist before apply() runs, because it collects the message the refused pass reports.
    cRecording_ui_services ui;
    cMesh m = flat_grid(1);
    cMDF_mesh_tesselate runaway(20, true, true, false, 0.0f);
    {
        // The inner scope limits the budget to this one call; the reference above was built
        // without it.
        cBudget_guard budget(12000);
        runaway.apply(m);
    }
    EXPECT_EQ(runaway.failed, 1);
    // The three passes stay, without a Relax after the refused one.
    EXPECT_TRUE(same_geometry(m, reference));
    const auto messages = ui.messages();
    // A single message, although 17 of the 20 passes were still to come: the loop stops at the
    // first refusal instead of trying and reporting again.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error. Too many vertices, out of memory limits.");
    EXPECT_EQ(messages[0].type, k_message_error);
}

TEST(subdivide_modifiers, minus_one_after_one_pass_restores_the_original_corners)
{
    for (bool weld : {false, true}) {
        SCOPED_TRACE(weld);
        cMesh m = flat_grid(2);
        const cMesh original = m;
        // Relax and Chamfer stay off in both directions, so merging has no moved vertices to undo.
        cMDF_mesh_tesselate up(1, weld, false, false, 0.0f), down(-1, weld, false, false, 0.0f);
        up.apply(m);
        ASSERT_EQ(m.face_count(), 16u);
        down.apply(m);
        ASSERT_EQ(m.face_count(), 4u);
        // Corners are looked up through the quads, so vertex numbering may change, but the order
        // of faces and of corners within a face must survive the round trip.
        for (size_t f = 0; f < 4; ++f)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(m.vertices[m.quads[4 * f + k]].position,
                          original.vertices[original.quads[4 * f + k]].position)
                    << f << " " << k;
    }
}

TEST(subdivide_modifiers, stored_negative_iterations_are_read_back_and_merge)
{
    // From the parameter bytes: -1 arrives as it was written.
    cMDF_mesh_tesselate writer(-1, true, false, false, 0.0f);
    std::vector<uint8_t> bytes;
    writer.write_param_bytes(bytes);
    cMDF_mesh_tesselate reader;
    ASSERT_TRUE(reader.read_param_bytes(bytes));
    // Reading the bytes does not clamp to the widget range, which would turn -1 into 0 and the
    // merge into no pass at all.
    EXPECT_EQ(reader.int_params[0].get(), -1);
    cMesh m = flat_grid(4);
    reader.apply(m);
    EXPECT_EQ(m.face_count(), 4u);

    // From a file's values: Iterations is kept within -3..3; the widget range stays 0..3.
    const struct {
        long long read;
        int32_t stored;
    } cases[] = {{-1, -1}, {-3, -3}, {-7, -3}, {2, 2}, {9, 3}, {LLONG_MIN, -3}};
    // The value has to be limited while it is still 64 bits wide. Cut to 32 bits first, LLONG_MIN
    // would become 0 instead of -3.
    for (const auto& c : cases) {
        cMDF_mesh_tesselate sub;
        cModificator& base = sub;
        cParam_values read;
        read.ints = {c.read};
        // Called through the base class, as code holding any kind of modifier would. The lower
        // limit of -3 cannot come from the parameter's min, which is 0.
        base.clamp_params_to_ranges(read);
        EXPECT_EQ(sub.int_params[0].get(), c.stored) << c.read;
        EXPECT_EQ(sub.int_params[0].min, 0);
        EXPECT_EQ(sub.int_params[0].max, 3);
    }
}

TEST(subdivide_modifiers, merges_are_counted_without_overflow_and_capped)
{
    // The 16 faces become 4, then 1, and further merges leave the single quad alone without
    // failing. INT_MIN has no positive counterpart in 32 bits, so the number of merges cannot be
    // found by simply negating it.
    const struct {
        int32_t iterations;
        size_t faces;
    } cases[] = {{-1, 4}, {-2, 1}, {-16, 1}, {INT_MIN, 1}};
    for (const auto& c : cases) {
        cMesh m = flat_grid(4);
        cMDF_mesh_tesselate sub(c.iterations, false, false, false, 0.0f);
        sub.apply(m);
        EXPECT_EQ(m.face_count(), c.faces) << c.iterations;
        EXPECT_EQ(sub.failed, 0);
    }
}

// ---- Tesselate Tris ------------------------------------------------------------------------------

TEST(subdivide_modifiers, tesselate_tris_splits_each_face_that_existed_once)
{
    // Each split adds one face and one vertex. With no selection all four faces are split, 4 + 4 =
    // 8 faces and 9 + 4 = 13 vertices; with one selected it is 5 and 10. Faces made by the split
    // are not split again.
    const struct {
        std::vector<bool> selected;
        size_t faces, vertices;
    } cases[] = {{{}, 8, 13}, {{false, true, false, false}, 5, 10}};
    for (const auto& c : cases) {
        cMesh m = flat_grid(2);
        // The mask needs a bit per face before assign() can address them.
        m.sync_mask_sizes();
        for (size_t f = 0; f < c.selected.size(); ++f) m.face_mask.assign(f, c.selected[f]);
        auto tris = from_catalogue(9305);
        ASSERT_NE(tris, nullptr);
        tris->apply(m);
        EXPECT_EQ(m.face_count(), c.faces);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_EQ(tris->failed, 0);
    }
}
