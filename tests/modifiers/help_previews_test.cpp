// The help previews: the sample meshes, the blend between the presets, the
// frames (also built for the whole catalogue at once on several threads) and
// the full-strength mesh; and the per-thread random streams the frames draw
// from.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/fnv_hash.h"
#include "foundation/random.h"
#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/test_kinds.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

using test_kinds::mesh_bits;

std::unique_ptr<cModificator> entry(int32_t id)
{
    std::unique_ptr<cModificator> m(g_modifier_catalogue().clone_by_id(id));
    EXPECT_NE(m, nullptr) << "no catalogue entry " << id;
    return m;
}

uint32_t mesh_hash(const cMesh& m)
{
    const std::vector<uint8_t> bits = mesh_bits(m);
    return fnv1a(bits.data(), bits.size());
}

// A kind with one parameter of each sort that the presets change and one
// that they leave alone, at values whose blend in float would not come back
// exactly (3 (1 - t) + 3 t is just below 3 for some t).
class cBlend_probe : public cModificator {
public:
    cBlend_probe()
    {
        bool_params.add_bool_param(0, "switch on", 0, 0, 1);
        bool_params.add_bool_param(1, "kept on", 1, 0, 1);
        bool_params.add_bool_param(2, "switch off", 1, 0, 1);
        float_params.add_float_param(0, "ramp", 0.0f, -10.0f, 10.0f);
        float_params.add_float_param(1, "kept", 0.1f, 0.0f, 1.0f);
        int_params.add_int_param(0, "steps", 0, 0, 100);
        int_params.add_int_param(1, "kept", 3, 0, 100);
        int_params.add_int_param(2, "down", 2, -5, 5);
    }
    cModificator* clone() const override { return new cBlend_probe(*this); }
    void help_preset_start() override
    {
        bool_params[0].set(0);
        float_params[0].set(-2.0f);
        int_params[0].set(0);
        int_params[2].set(2);
    }
    void help_preset_end() override
    {
        bool_params[0].set(1);
        bool_params[2].set(0);
        float_params[0].set(4.0f);
        int_params[0].set(15);
        int_params[2].set(-2);
    }
};

} // namespace

// ---- sample meshes ----------------------------------------------------------------

TEST(help_previews, sample_kinds_have_their_shapes_colours_and_uvs)
{
    struct cRow {
        int32_t id;
        int kind;
        size_t vertices, faces;
        cVec3 lo, hi;
    };
    const float c36 = 0.7f * std::cos(36.0f * 3.14159265f / 180.0f);
    const float s72 = 0.7f * std::sin(72.0f * 3.14159265f / 180.0f);
    const cRow rows[] = {
        // Box (Create): nothing
        {1003, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        // Bend: 5 x 5 x 5 joined box, split into its six sides by the 30-degree smoothing
        {2007, 1, 6 * 36, 150, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        // Inflat: the same box unsmoothed, welded (6 * 25 + 2 vertices)
        {2006, 1, 152, 150, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        // Scatter (Clone): one segment per side, separate sides
        {8003, 2, 24, 6, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        // Mirror: 1 x 0.5 x 1 moved by -0.5 along x
        {5006, 3, 24, 6, {-1.0f, -0.25f, -0.5f}, {0.0f, 0.25f, 0.5f}},
        // ArrSymm: pentagonal cylinder, radius 0.7, height 1, a corner at +x as the primitive builds it
        {8004, 4, 0, 0, {-c36, -s72, 0.0f}, {0.7f, s72, 1.0f}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<cModificator> m = entry(row.id);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->help_input_kind(), row.kind);
        cMesh mesh = closed_box({5, 5, 5}, {6, 6, 6});  // emptied first
        m->make_help_input(mesh);
        if (row.kind == 0) {
            EXPECT_TRUE(mesh.vertices.empty());
            EXPECT_EQ(mesh.face_count(), 0u);
            continue;
        }
        if (row.kind != 4) {
            EXPECT_EQ(mesh.vertices.size(), row.vertices);
            EXPECT_EQ(mesh.face_count(), row.faces);
        } else {
            // 25 sides in 5 hard columns of 6 x 2 vertices, and the two caps.
            EXPECT_GT(mesh.face_count(), 25u);
            EXPECT_GE(mesh.vertices.size(), 60u);
        }
        const cBox_bounds b = mesh.bounds(false);
        expect_near(b.min, row.lo, 1e-5f, "min");
        expect_near(b.max, row.hi, 1e-5f, "max");
        bool uv_spread = false;
        for (const cMesh_vertex& v : mesh.vertices) {
            EXPECT_EQ(v.colour, (cColor_rgba{255, 255, 255, 255}));
            if (row.kind <= 2) {  // box uvs of a centred unit box: 0..1 (the cylinder's: next test)
                EXPECT_GE(v.uv[0], -1e-5f);
                EXPECT_LE(v.uv[0], 1.0f + 1e-5f);
                EXPECT_GE(v.uv[1], -1e-5f);
                EXPECT_LE(v.uv[1], 1.0f + 1e-5f);
            }
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            uv_spread = uv_spread || v.uv[0] != mesh.vertices[0].uv[0] || v.uv[1] != mesh.vertices[0].uv[1];
        }
        EXPECT_TRUE(uv_spread) << "no texture coordinates";
    }
}

TEST(help_previews, cylinder_sample_has_cylinder_uvs)
{
    std::unique_ptr<cModificator> m = entry(8005);  // BendSymm
    ASSERT_NE(m, nullptr);
    cMesh mesh;
    m->make_help_input(mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    // "UV Map Cylinder" at height 1: u is the height.
    for (const cMesh_vertex& v : mesh.vertices) EXPECT_NEAR(v.uv[0], v.position.z + 0.5f, 1e-5f);
}

TEST(help_previews, only_inflat_inflat_directional_and_hardsmooth_keep_their_sample_unsmoothed)
{
    Modificator_List& catalogue = g_modifier_catalogue();
    for (int i = 0; i < catalogue.count(); ++i) {
        cModificator* m = catalogue[i];
        const bool expected = !(m->id == 2006 || m->id == 2303 || m->id == 9307);
        EXPECT_EQ(m->help_smooth_normals(), expected) << m->id;
    }
}

TEST(help_previews, colour_and_array_kinds_keep_their_own_samples)
{
    // The colour category: a 15 x 15 x 15 box painted in blocks, not white.
    std::unique_ptr<cModificator> fill = entry(7001);
    ASSERT_NE(fill, nullptr);
    cMesh painted;
    fill->make_help_input(painted);
    EXPECT_EQ(painted.face_count(), 6u * 15 * 15);
    size_t white = 0;
    for (const cMesh_vertex& v : painted.vertices) white += v.colour == cColor_rgba{255, 255, 255, 255};
    EXPECT_LT(white, painted.vertices.size());

    // Array: a 0.2 box moved to x = -1.
    std::unique_ptr<cModificator> array = entry(8001);
    ASSERT_NE(array, nullptr);
    cMesh small;
    array->make_help_input(small);
    ASSERT_EQ(small.face_count(), 6u);
    const cBox_bounds b = small.bounds(false);
    expect_near(b.min, {-1.1f, -0.1f, -0.1f}, 1e-5f);
    expect_near(b.max, {-0.9f, 0.1f, 0.1f}, 1e-5f);
}

// ---- the blend ------------------------------------------------------------------------

TEST(help_previews, blend_moves_values_between_the_presets_and_flips_switches_only_at_the_end)
{
    struct cRow {
        float t;
        uint8_t switch_on, switch_off;
        float ramp;
        int32_t steps, down;
    };
    const cRow rows[] = {
        {0.0f, 0, 1, -2.0f, 0, 2},
        {0.5f, 0, 0, 1.0f, 7, 0},
        {14.0f / 15.0f, 0, 0, -2.0f * (1.0f / 15.0f) + 4.0f * (14.0f / 15.0f), 14, -1},
        {1.0f, 1, 0, 4.0f, 15, -2},
        {-1.0f, 0, 1, -2.0f, 0, 2},  // clamped to 0
        {3.0f, 1, 0, 4.0f, 15, -2},  // clamped to 1
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.t);
        cBlend_probe m;
        m.blend_help_presets(row.t);
        EXPECT_EQ(m.bool_params[0].get(), row.switch_on);
        EXPECT_EQ(m.bool_params[2].get(), row.switch_off);
        EXPECT_NEAR(m.float_params[0].get(), row.ramp, 1e-5f);
        EXPECT_EQ(m.int_params[0].get(), row.steps);
        EXPECT_EQ(m.int_params[2].get(), row.down);
    }
    // Values the presets leave alone come back bit for bit at every frame.
    for (int k = 0; k <= k_help_frame_count; ++k) {
        cBlend_probe m;
        m.blend_help_presets(help_frame_strength(k));
        EXPECT_EQ(m.bool_params[1].get(), 1) << k;
        EXPECT_EQ(m.float_params[1].get(), 0.1f) << k;
        EXPECT_EQ(m.int_params[1].get(), 3) << k;
        EXPECT_EQ(m.bool_params[0].get(), k == k_help_frame_count ? 1 : 0) << k;
    }
}

TEST(help_previews, mirror_switches_stay_off_in_every_frame_below_full_strength)
{
    std::unique_ptr<cModificator> mirror = entry(5006);
    ASSERT_NE(mirror, nullptr);
    for (int k = 0; k < k_help_frame_count; ++k) {
        std::unique_ptr<cModificator> c(mirror->clone());
        c->blend_help_presets(help_frame_strength(k));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(c->bool_params[i].get(), 0) << k;
    }
    // So every frame is the bare sample; the full-strength mesh is mirrored
    // in all three axes: x from -1..0 to 0..1.
    cMesh sample, frame, full;
    mirror->make_help_input(sample);
    mirror->make_help_frame(frame, 14.0f / 15.0f);
    EXPECT_EQ(mesh_bits(frame), mesh_bits(sample));
    mirror->make_help_mesh(full);
    const cBox_bounds b = full.bounds(false);
    expect_near(b.min, {0.0f, -0.25f, -0.5f}, 1e-5f);
    expect_near(b.max, {1.0f, 0.25f, 0.5f}, 1e-5f);
}

// ---- frames ---------------------------------------------------------------------------

TEST(help_previews, create_kind_frames_are_built_from_an_empty_input)
{
    for (int32_t id : {1003, 1004, 1002}) {
        std::unique_ptr<cModificator> m = entry(id);
        ASSERT_NE(m, nullptr);
        for (int k : {0, 7, 14}) {
            SCOPED_TRACE(testing::Message() << id << " frame " << k);
            cMesh frame = closed_box({5, 5, 5}, {6, 6, 6});
            m->make_help_frame(frame, help_frame_strength(k), 1);
            std::unique_ptr<cModificator> c(m->clone());
            c->blend_help_presets(help_frame_strength(k));
            cMesh alone;
            c->apply(alone);
            ASSERT_GT(alone.face_count(), 0u);
            EXPECT_EQ(mesh_bits(frame), mesh_bits(alone));
        }
    }
}

TEST(help_previews, skipped_kinds_give_the_bare_sample_at_every_strength)
{
    const int32_t skipped[] = {2304, 8003, 2251, 2201, 2202};
    Modificator_List& catalogue = g_modifier_catalogue();
    for (int i = 0; i < catalogue.count(); ++i) {
        const int32_t id = catalogue[i]->id;
        EXPECT_EQ(catalogue[i]->skips_help_blend(), std::find(std::begin(skipped), std::end(skipped), id) !=
                                                         std::end(skipped))
            << id;
    }
    for (int32_t id : skipped) {
        std::unique_ptr<cModificator> m = entry(id);
        ASSERT_NE(m, nullptr);
        cMesh sample;
        m->make_help_input(sample);
        ASSERT_GT(sample.face_count(), 0u);
        for (int k = 0; k <= k_help_frame_count; ++k) {
            cMesh frame;
            m->make_help_frame(frame, help_frame_strength(k), 7);
            EXPECT_EQ(mesh_bits(frame), mesh_bits(sample)) << id << " frame " << k;
        }
    }
}

TEST(help_previews, first_and_last_frames_differ_where_the_blended_values_do)
{
    for (int32_t id : {2007, 2004, 5001, 5003, 9301, 7002, 1004}) {
        std::unique_ptr<cModificator> m = entry(id);
        ASSERT_NE(m, nullptr);
        // The fixture's premise: some value differs between the two strengths.
        std::unique_ptr<cModificator> a(m->clone()), b(m->clone());
        a->blend_help_presets(0.0f);
        b->blend_help_presets(14.0f / 15.0f);
        std::vector<uint8_t> pa, pb;
        a->write_param_bytes(pa);
        b->write_param_bytes(pb);
        ASSERT_NE(pa, pb) << id;

        cMesh first, last;
        m->make_help_frame(first, 0.0f, 3);
        m->make_help_frame(last, 14.0f / 15.0f, 3);
        EXPECT_NE(mesh_bits(first), mesh_bits(last)) << id;
    }
}

TEST(help_previews, subdivide_frames_step_through_the_iterations)
{
    std::unique_ptr<cModificator> m = entry(9301);
    ASSERT_NE(m, nullptr);
    // "Iterations" 0 -> 4: 0 below t = 1/4, 3 at 14/15; 150 faces times 4^n.
    const std::pair<int, size_t> rows[] = {{0, 150}, {3, 150}, {4, 600}, {8, 2400}, {14, 9600}};
    for (const auto& [k, faces] : rows) {
        cMesh frame;
        m->make_help_frame(frame, help_frame_strength(k), 1);
        EXPECT_EQ(frame.face_count(), faces) << k;
    }
}

TEST(help_previews, seeded_frames_repeat_and_the_seed_picks_the_noise)
{
    std::unique_ptr<cModificator> noise = entry(7103);
    ASSERT_NE(noise, nullptr);
    const float t = help_frame_strength(10);
    cMesh a, b, c;
    noise->make_help_frame(a, t, 11);
    noise->make_help_frame(b, t, 11);
    noise->make_help_frame(c, t, 12);
    EXPECT_EQ(mesh_bits(a), mesh_bits(b));
    EXPECT_NE(mesh_bits(a), mesh_bits(c));
    EXPECT_EQ(help_frame_seed(*noise), help_frame_seed(*entry(7103)));
    EXPECT_NE(help_frame_seed(*noise), help_frame_seed(*entry(2007)));
}

// The 15 frames of a fixed set of catalogue entries, one entry per worker,
// against the same frames built one after the other on this thread; no
// catalogue entry is changed by either. The whole catalogue takes half a
// minute under the sanitizers (bench_help_frames times it), so the set holds
// one or two kinds of every sample and category, and the random kinds:
// "Noise" draws per vertex, "Scatter" would if it were blended.
TEST(help_previews, frames_built_in_parallel_equal_a_one_thread_build)
{
    cThread_count_guard threads;
    Modificator_List& catalogue = g_modifier_catalogue();
    std::vector<uint32_t> hashes_before;
    for (int i = 0; i < catalogue.count(); ++i) hashes_before.push_back(catalogue[i]->change_hash());

    const int32_t ids[] = {1004, 1005, 5002, 5006, 7103, 2007, 2009, 9303, 8001, 8002, 8003, 8004, 9501};
    std::vector<cModificator*> entries;
    for (int32_t id : ids) {
        const int i = catalogue.index_of_id(id);
        ASSERT_EQ(catalogue[i]->id, id);
        entries.push_back(catalogue[i]);
    }
    const int n = static_cast<int>(entries.size());
    auto build = [&](int i, std::vector<uint32_t>& out) {
        cModificator* m = entries[static_cast<size_t>(i)];
        for (int k = 0; k < k_help_frame_count; ++k) {
            cMesh frame;
            m->make_help_frame(frame, help_frame_strength(k), help_frame_seed(*m));
            out[static_cast<size_t>(i * k_help_frame_count + k)] = mesh_hash(frame);
        }
    };
    const size_t total = static_cast<size_t>(n * k_help_frame_count);
    std::vector<uint32_t> serial(total), parallel(total);
    for (int i = 0; i < n; ++i) build(i, serial);

    omp_set_num_threads(std::max(4, omp_get_num_procs()));
    std::atomic<int> workers{0};
#pragma omp parallel
    {
#pragma omp single
        workers = omp_get_num_threads();
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < n; ++i) build(i, parallel);
    }
    EXPECT_GT(workers.load(), 1);

    for (int i = 0; i < n; ++i)
        for (int k = 0; k < k_help_frame_count; ++k) {
            const size_t j = static_cast<size_t>(i * k_help_frame_count + k);
            EXPECT_EQ(parallel[j], serial[j]) << entries[static_cast<size_t>(i)]->id << " frame " << k;
        }
    for (int i = 0; i < catalogue.count(); ++i)
        EXPECT_EQ(catalogue[i]->change_hash(), hashes_before[static_cast<size_t>(i)]) << catalogue[i]->id;
}

// ---- random streams ---------------------------------------------------------------

TEST(help_previews, a_random_stream_scope_draws_its_own_sequence_on_its_thread_only)
{
    // The first outputs of a Mersenne Twister seeded with 42, and with 7.
    const std::vector<uint32_t> expected = {1608637542u, 3421126067u, 4083286876u, 787846414u,
                                            3143890026u, 3348747335u, 2571218620u, 2563451924u};

    std::vector<uint32_t> seen;
    {
        cRandom_stream_scope outer(42);
        seen.push_back(random_engine_draw());
        {
            cRandom_stream_scope inner(7);
            EXPECT_EQ(random_engine_draw(), 327741615u);
        }
        // Another thread keeps the process-wide engine and leaves this stream alone.
        std::thread other([] { random_engine_draw(); });
        other.join();
        for (int i = 1; i < 8; ++i) seen.push_back(random_engine_draw());
    }
    EXPECT_EQ(seen, expected);

    // Floats use the engine formulas in a scope, even on the rand() path.
    const bool saved = use_mersenne_twister.exchange(false);
    float f1, f2;
    {
        cRandom_stream_scope s(5);
        f1 = random_float(0.0f, 1.0f);
    }
    {
        cRandom_stream_scope s(5);
        f2 = random_float(0.0f, 1.0f);
    }
    use_mersenne_twister.store(saved);
    EXPECT_EQ(f1, f2);
}
