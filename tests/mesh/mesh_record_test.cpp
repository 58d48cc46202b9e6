/*
 * Covers the mesh as stored data: the byte layout and initialisers of a vertex, copying and
 * clearing, masks, removal of unusable faces, compaction, and the bit vector behind the masks.
 * drawn_mesh gives a mesh made-up buffer names, and cCounting_gl takes the place of the GL layer
 * and records which names are deleted, so buffer ownership is checked without a GL context. The
 * recorder has to be created before the meshes it watches, so that it is still installed when they
 * are destroyed. Tests that lower the memory budget run under a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "mesh/bit_vector.h"
#include "mesh/mesh.h"
#include "mesh/mesh_gl.h"
#include "mesh/mesh_memory.h"
#include "support/recorders.h"
#include "support/test_meshes.h"

namespace {

const cColor_rgba k_grey{178, 178, 178, 255};

// A vertex whose every byte is 0xAB, so a constructor that forgets a field shows.
cMesh_vertex garbage_vertex()
{
    cMesh_vertex v;
    std::memset(&v, 0xAB, sizeof v);
    return v;
}

cMesh_vertex tagged(float x, float y, int32_t tag)
{
    cMesh_vertex v;
    v.init_pos({x, y, 0});
    v.tag = tag;
    return v;
}

// Comparing bytes is stricter than comparing fields: it also catches a field the test does not
// name, and tells -0 from +0.
bool same_bytes(const cMesh_vertex& a, const cMesh_vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Records the buffer deletions of the meshes destroyed or cleared while it is installed.
class cCounting_gl : public cMesh_gl {
public:
    // The recorder must outlive the meshes whose deletions it should see. Locals are destroyed in
    // reverse order, hence gl is declared first in the tests.
    cCounting_gl() { install_mesh_gl(this); }
    ~cCounting_gl() override { install_mesh_gl(nullptr); }
    void delete_buffers(uint32_t vertex_buffer, uint32_t index_buffer) override
    {
        deleted.emplace_back(vertex_buffer, index_buffer);
    }
    std::vector<std::pair<uint32_t, uint32_t>> deleted;
};

cPath two_point_path(float x)
{
    cPath p;
    p.append_position({x, 0, 0});
    p.append_position({x, 1, 0});
    return p;
}

// Four vertices, one quad, a texture pointer, both masks with a bit set, a
// path and "drawn" GL state.
cMesh drawn_mesh(cTexture* texture)
{
    cMesh m;
    for (int i = 0; i < 4; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, i));
    m.quads = {0, 1, 2, 3};
    m.texture = texture;
    // The masks have no bits until this call, so it must come before the two set calls.
    m.sync_mask_sizes();
    m.vertex_mask.set(2);
    m.face_mask.set(0);
    m.paths.paths.push_back(two_point_path(7));
    // The names 5 and 6 belong to no real buffer. With vbo_created at 1 the mesh asks for their
    // deletion when destroyed, so a test either installs a recorder or sets the flag to 0. The
    // names have to survive the return; a copy of m would have dropped them.
    m.vbo_vertices = 5;
    m.vbo_indices = 6;
    m.vbo_created = 1;
    m.vbo_current = 1;
    return m;
}

class mesh_record_budget : public ::testing::Test {
protected:
    cBudget_guard budget;  // the default budget again when the test ends
};

} // namespace

// ---- vertices -------------------------------------------------------------------

TEST(mesh_vertex, vertex_record_bytes_are_the_gl_layout)
{
    cMesh_vertex v;
    v.init_full({1, 2, 3}, {4, 5, 6}, {10, 20, 30, 40}, 0.25f, 0.5f, -7, 9);
    // The checks fix the offsets: position 0, normal 12, colour 24, uv 28, tag 36 and link 40, the
    // last ending at 44. Moving, adding or resizing a field shifts what GL reads at those places.
    unsigned char bytes[44];
    std::memcpy(bytes, &v, sizeof bytes);
    float f[3];
    std::memcpy(f, bytes + 0, 12);
    EXPECT_EQ(f[2], 3.0f);
    std::memcpy(f, bytes + 12, 12);
    EXPECT_EQ(f[0], 4.0f);
    EXPECT_EQ(bytes[24], 10);
    EXPECT_EQ(bytes[27], 40);
    float uv[2];
    std::memcpy(uv, bytes + 28, 8);
    EXPECT_EQ(uv[1], 0.5f);
    int32_t words[2];
    std::memcpy(words, bytes + 36, 8);
    EXPECT_EQ(words[0], -7);
    EXPECT_EQ(words[1], 9);
}

TEST(mesh_vertex, constructors_set_every_field)
{
    const cVec3 p{1, 2, 3}, n{0, 0, 1};
    const cColor_rgba c{1, 2, 3, 4};
    struct cRow {
        cMesh_vertex v;
        cVec3 normal;
        cColor_rgba colour;
        float u, w;
        int32_t tag, link;
    };
    cMesh_vertex full = garbage_vertex();
    full.init_full(p, n, c, 0.5f, 0.75f, 6, 8);
    // Each initialiser starts from 0xAB bytes, so a field it leaves alone keeps that pattern and
    // fails its row. The shorter ones must fill in the rest: zero normal, grey colour, zero uv,
    // tag and link.
    cMesh_vertex a = garbage_vertex(), b = garbage_vertex(), d = garbage_vertex();
    const cRow rows[] = {
        {a.init_pos(p), {0, 0, 0}, k_grey, 0, 0, 0, 0},
        {b.init_pos_normal(p, n), n, k_grey, 0, 0, 0, 0},
        {d.init_pos_normal_colour(p, n, c), n, c, 0, 0, 0, 0},
        {full, n, c, 0.5f, 0.75f, 6, 8},
    };
    for (const cRow& r : rows) {
        EXPECT_EQ(r.v.position, p);
        EXPECT_EQ(r.v.normal, r.normal);
        EXPECT_EQ(r.v.colour, r.colour);
        EXPECT_EQ(r.v.uv[0], r.u);
        EXPECT_EQ(r.v.uv[1], r.w);
        EXPECT_EQ(r.v.tag, r.tag);
        EXPECT_EQ(r.v.link, r.link);
    }

    cMesh_vertex copy = garbage_vertex();
    EXPECT_TRUE(same_bytes(copy.assign(full), full));
    cMesh_vertex same_tag = garbage_vertex();
    EXPECT_TRUE(same_bytes(same_tag.copy_with_tag(full), full));
    cMesh_vertex new_tag = garbage_vertex();
    new_tag.copy_with_tag(full, 42);
    EXPECT_EQ(new_tag.tag, 42);
    // Putting the old tag back and comparing bytes proves that the tag was the one field that
    // changed.
    new_tag.tag = full.tag;
    EXPECT_TRUE(same_bytes(new_tag, full));
}

TEST(mesh_vertex, interpolate_averages_normal_and_colour_and_keeps_only_agreeing_scratch_words)
{
    cMesh_vertex a, b;
    // The normals add up to (2, 2, 0), which normalises to 0.7071 on x and y. Colours are averaged
    // per byte and rounded down: (21 + 20) / 2 gives 20, and 255 + 254 = 509 has to be summed in
    // something wider than a byte to give 254. The uv is reset to zero although both ends agree on
    // 0.5.
    a.init_full({0, 0, 0}, {2, 0, 0}, {10, 21, 255, 1}, 0.5f, 0.5f, 3, 7);
    b.init_full({4, 2, 0}, {0, 2, 0}, {11, 20, 254, 2}, 0.5f, 0.5f, 3, 8);
    cMesh_vertex m = garbage_vertex();
    m.interpolate(a, b, {9, 9, 9});
    EXPECT_EQ(m.position, (cVec3{9, 9, 9}));
    EXPECT_FLOAT_EQ(m.normal.x, 0.70710677f);
    EXPECT_FLOAT_EQ(m.normal.y, 0.70710677f);
    EXPECT_EQ(m.normal.z, 0.0f);
    EXPECT_EQ(m.colour, (cColor_rgba{10, 20, 254, 1}));  // per byte, truncated, alpha too
    EXPECT_EQ(m.uv[0], 0.0f);
    EXPECT_EQ(m.uv[1], 0.0f);
    EXPECT_EQ(m.tag, 3);   // 3 and 3
    EXPECT_EQ(m.link, 0);  // 7 and 8

    b.tag = 4;
    b.link = 7;
    b.normal = {-2, 0, 0};  // opposite normals: the zero sum stays zero
    // m still holds the previous result, so the differing tags 3 and 4 must actively write 0.
    // init_midpoint works out the position itself, (0, 0, 0) and (4, 2, 0) giving (2, 1, 0), where
    // interpolate is handed one.
    m.init_midpoint(a, b);
    EXPECT_EQ(m.position, (cVec3{2, 1, 0}));
    EXPECT_EQ(m.normal, (cVec3{0, 0, 0}));
    EXPECT_EQ(m.tag, 0);
    EXPECT_EQ(m.link, 7);
}

// ---- construction, copies and clearing ------------------------------------------

TEST(mesh_record, default_mesh_is_all_empty)
{
    cMesh m;
    EXPECT_TRUE(m.is_empty());
    EXPECT_EQ(m.texture, nullptr);
    EXPECT_EQ(m.vbo_vertices | m.vbo_indices | m.vbo_created | m.vbo_current, 0u);
    EXPECT_EQ(m.vertex_mask.size() + m.face_mask.size(), 0u);
    m.paths.paths.push_back(two_point_path(0));
    EXPECT_FALSE(m.is_empty());  // paths alone make a mesh non-empty
    cMesh points;
    points.add_vertex(tagged(0, 0, 0));
    EXPECT_FALSE(points.is_empty());
}

TEST(mesh_record, copies_hold_no_gl_names_and_leave_the_source_buffers_alone)
{
    cCounting_gl gl;
    // The address belongs to no object. That works because copying, comparing and destroying the
    // mesh treat the pointer as a plain value and do not follow it.
    cTexture* texture = reinterpret_cast<cTexture*>(0x1000);
    {
        cMesh source = drawn_mesh(texture);
        {
            cMesh copy(source);
            EXPECT_EQ(copy.vbo_vertices | copy.vbo_indices | copy.vbo_created | copy.vbo_current, 0u);
            EXPECT_EQ(copy.vertices.size(), 4u);
            EXPECT_EQ(copy.vertices[3].tag, 3);
            EXPECT_EQ(copy.quads, source.quads);
            EXPECT_EQ(copy.texture, texture);
            EXPECT_EQ(copy.vertex_mask.size(), 4u);
            EXPECT_TRUE(copy.vertex_mask.get(2));
            EXPECT_EQ(copy.face_mask.size(), 1u);
            EXPECT_TRUE(copy.face_mask.get(0));
            EXPECT_EQ(copy.paths.count(), 1);

            cMesh assigned;
            assigned = source;
            EXPECT_EQ(assigned.vbo_vertices | assigned.vbo_indices | assigned.vbo_created | assigned.vbo_current,
                      0u);
            EXPECT_EQ(assigned.quads, source.quads);
        }
        EXPECT_TRUE(gl.deleted.empty());  // the copies were destroyed without touching GL
        EXPECT_EQ(source.vbo_vertices, 5u);
        EXPECT_EQ(source.vbo_created, 1);
    }
    // The source owned its buffers and deletes them once.
    ASSERT_EQ(gl.deleted.size(), 1u);
    EXPECT_EQ(gl.deleted[0], std::make_pair(5u, 6u));
}

TEST(mesh_record, init_copy_of_copies_vertices_and_texture_and_only_the_chosen_parts)
{
    cCounting_gl gl;
    cTexture* texture = reinterpret_cast<cTexture*>(0x2000);
    const cMesh source = drawn_mesh(texture);

    // The target starts with masks and buffer names of its own, and is given faces that fit
    // nothing, so that leftovers show: they must be gone afterwards, not merged with the source's.
    cMesh points = drawn_mesh(nullptr);
    points.vertices.clear();
    points.quads = {9, 9, 9, 9};
    points.paths.clear();
    points.init_copy_of(source, false, false);
    EXPECT_EQ(points.vertices.size(), 4u);
    EXPECT_TRUE(points.quads.empty());  // a point set
    EXPECT_EQ(points.texture, texture);
    EXPECT_TRUE(points.paths.empty());
    EXPECT_EQ(points.vertex_mask.size() + points.face_mask.size(), 0u);
    EXPECT_EQ(points.vbo_vertices | points.vbo_indices | points.vbo_created | points.vbo_current, 0u);

    // Masks stay behind even with both options on, whereas a copy-constructed mesh takes them
    // along.
    cMesh full;
    full.init_copy_of(source, true, true);
    EXPECT_EQ(full.quads, source.quads);
    EXPECT_EQ(full.paths.count(), 1);
    EXPECT_EQ(full.vertex_mask.size(), 0u);

    // Copying itself with paths does not duplicate them.
    full.init_copy_of(full, true, true);
    EXPECT_EQ(full.paths.count(), 1);
    EXPECT_EQ(full.quads.size(), 4u);
    EXPECT_EQ(full.vertices.size(), 4u);
    EXPECT_TRUE(gl.deleted.empty());
}

TEST(mesh_record, clear_follows_its_three_options)
{
    struct cRow {
        bool release_gl, clear_paths, shrink;
    };
    const cRow rows[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
                         {true, true, true}};
    for (const cRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.release_gl << r.clear_paths << r.shrink);
        cCounting_gl gl;
        cMesh m = drawn_mesh(nullptr);
        m.clear(r.release_gl, r.clear_paths, r.shrink);
        EXPECT_TRUE(m.vertices.empty());
        EXPECT_TRUE(m.quads.empty());
        EXPECT_EQ(m.vertex_mask.size() + m.face_mask.size(), 0u);
        EXPECT_EQ(m.vbo_created | m.vbo_current, 0);
        EXPECT_EQ(m.vbo_vertices | m.vbo_indices, 0u);  // deleted or forgotten, never kept
        // Without release_gl no deletion is requested; the names are set to zero and can no longer
        // be deleted through this mesh.
        EXPECT_EQ(gl.deleted.size(), r.release_gl ? 1u : 0u);
        EXPECT_EQ(m.paths.count(), r.clear_paths ? 0 : 1);
        // A plain clear keeps the allocated storage for reuse; shrink gives it back.
        EXPECT_EQ(m.vertices.capacity() == 0, r.shrink);
        EXPECT_EQ(m.quads.capacity() == 0, r.shrink);
    }
}

TEST(mesh_record, reserve_vertices_exact_sets_the_capacity_to_n_and_keeps_the_vertices)
{
    cMesh m;
    for (int i = 0; i < 5; ++i) m.add_vertex(tagged(0, 0, i));
    // Unlike std::vector::reserve, this also lowers the capacity: 9, then 6, and a request for 2
    // stops at the five vertices present.
    m.reserve_vertices_exact(9);
    EXPECT_EQ(m.vertices.capacity(), 9u);
    m.reserve_vertices_exact(6);
    EXPECT_EQ(m.vertices.capacity(), 6u);
    m.reserve_vertices_exact(2);  // never below the count
    EXPECT_EQ(m.vertices.capacity(), 5u);
    ASSERT_EQ(m.vertices.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.vertices[static_cast<size_t>(i)].tag, i);

    m.shrink_to_fit(true);
    EXPECT_EQ(m.vertices.capacity(), 5u);
}

// ---- masks ------------------------------------------------------------------------

TEST(mesh_masks, masks_follow_the_counts_only_when_synced_and_new_bits_are_clear)
{
    cMesh m;
    for (int i = 0; i < 3; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, 0));
    m.quads = {0, 1, 2, 0};
    EXPECT_EQ(m.vertex_mask.size(), 0u);  // lazily synced
    m.sync_mask_sizes();
    EXPECT_EQ(m.vertex_mask.size(), 3u);
    EXPECT_EQ(m.face_mask.size(), 1u);
    m.vertex_mask.set(2);
    for (int i = 0; i < 40; ++i) m.add_vertex(tagged(0, 1, 0));
    m.quads.insert(m.quads.end(), {0, 1, 2, 3, 4, 5, 6});  // one face and a partial one
    m.sync_mask_sizes();
    EXPECT_EQ(m.vertex_mask.size(), 43u);
    EXPECT_EQ(m.face_mask.size(), 2u);
    EXPECT_EQ(mask_count(m.vertex_mask), 1u);
    EXPECT_TRUE(m.vertex_mask.get(2));

    // The masks still hold 43 and 2 bits at this point. invert_masks cuts them to the new counts
    // first, so bit 2 is dropped and bit 0, clear until now, becomes set.
    m.vertices.resize(1);
    m.quads.clear();
    m.invert_masks(true, false);  // syncs to 1 vertex and no faces first
    EXPECT_EQ(m.vertex_mask.size(), 1u);
    EXPECT_EQ(m.face_mask.size(), 0u);
    EXPECT_TRUE(m.vertex_mask.get(0));
}

TEST(mesh_masks, clear_and_invert_touch_only_the_chosen_masks)
{
    cMesh m = drawn_mesh(nullptr);
    // No recorder is installed here, so the mesh must not ask for buffer deletion when it is
    // destroyed.
    m.vbo_created = 0;
    m.invert_masks(false, true);
    EXPECT_FALSE(m.face_mask.get(0));
    EXPECT_EQ(mask_count(m.vertex_mask), 1u);
    m.invert_masks(true, false);
    EXPECT_EQ(mask_count(m.vertex_mask), 3u);
    EXPECT_FALSE(m.vertex_mask.get(2));
    m.face_mask.set(0);
    m.clear_masks(true, false);
    EXPECT_TRUE(mask_none_set(m.vertex_mask));
    EXPECT_TRUE(m.face_mask.get(0));
    m.clear_masks(false, true);
    EXPECT_FALSE(m.face_mask.get(0));
}

// ---- degenerate and removed faces ---------------------------------------------

TEST(mesh_degenerate, fewer_than_three_distinct_indices_is_degenerate)
{
    struct cRow {
        uint32_t a, b, c, d;
        bool degenerate;
    };
    // Three distinct indices make a triangle wherever the repeated corner stands. {1, 0, 1, 0} has
    // no two equal neighbours and still just two distinct indices, so comparing adjacent corners
    // would not find it.
    const cRow rows[] = {
        {0, 1, 2, 3, false}, {0, 1, 2, 0, false}, {0, 1, 2, 2, false}, {0, 1, 1, 2, false},
        {0, 0, 1, 1, true},  {0, 0, 0, 1, true},  {1, 0, 1, 0, true},  {5, 5, 5, 5, true},
    };
    for (const cRow& r : rows)
        EXPECT_EQ(quad_indices_degenerate(r.a, r.b, r.c, r.d), r.degenerate) << r.a << r.b << r.c << r.d;
}

TEST(mesh_degenerate, remove_degenerate_quads_keeps_the_order_of_the_others)
{
    const uint32_t x = k_removed_index;
    cMesh m;
    for (int i = 0; i < 4; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, 0));
    m.quads = {0, 1, 2, 0,  // kept
               0, 0, 1, 1,  // removed
               0, 1, 2, 2,  // kept
               0, 0, 0, 1,  // removed
               x, x, x, x,  // removed
               0, 1, x, 2};  // kept: one -1 among three distinct
    m.sync_mask_sizes();
    m.vbo_current = 1;
    EXPECT_TRUE(m.has_degenerate_quads());
    EXPECT_EQ(m.remove_degenerate_quads(), 3);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 0, 0, 1, 2, 2, 0, 1, x, 2}));
    EXPECT_FALSE(m.has_degenerate_quads());
    EXPECT_EQ(m.face_mask.size(), 6u);  // the masks are not resized
    EXPECT_EQ(m.vbo_current, 0);
    EXPECT_EQ(m.remove_degenerate_quads(), 0);
}

TEST_F(mesh_record_budget, remove_degenerate_quads_without_memory_changes_nothing)
{
    cMesh m;
    for (int i = 0; i < 3; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, 0));
    m.quads = {0, 0, 1, 1, 0, 1, 2, 0};
    set_mesh_memory_budget(16);  // less than the 32 bytes of a new face list
    // The new list is sized for all eight old indices, not for the four that would stay. A result
    // of 0 also means that nothing needed removing, so has_degenerate_quads is the way to tell the
    // two cases apart.
    EXPECT_EQ(m.remove_degenerate_quads(), 0);
    EXPECT_EQ(m.quads.size(), 8u);
}

TEST(mesh_degenerate, drop_removed_quads_keeps_whole_faces_without_a_removed_corner)
{
    const uint32_t x = k_removed_index;
    cMesh m;
    // Faces 1 and 3 hold a removed corner and go, whatever their other corners are.
    // remove_degenerate_quads would keep {x, 1, 2, 3}, which has more than two distinct indices.
    // The last three indices make no face and are dropped too.
    m.quads = {0, 1, 2, 3, x, 1, 2, 3, 4, 5, 6, 7, 0, 1, x, x, 8, 9, 10};
    m.vbo_current = 1;
    m.drop_removed_quads();
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m.vbo_current, 0);
}

// ---- compaction -------------------------------------------------------------------

TEST(mesh_compact, compact_keeps_used_vertices_in_old_order_and_renumbers_faces)
{
    const uint32_t x = k_removed_index;
    cMesh m;
    for (int i = 0; i < 8; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, i));
    // Faces on vertices 5 and 2 only, a face with a removed corner on 0, 1, 3,
    // and three trailing indices 4, 6, 7 that make no face.
    m.quads = {5, 2, 5, 2, 0, 1, x, 3, 2, 5, 2, 2, 4, 6, 7};
    m.sync_mask_sizes();
    m.vertex_mask.set(7);
    m.face_mask.set(1);
    m.vbo_current = 1;
    m.compact();
    ASSERT_EQ(m.vertices.size(), 2u);
    EXPECT_EQ(m.vertices[0].tag, 2);
    EXPECT_EQ(m.vertices[1].tag, 5);
    // Old vertex 2 becomes 0 and old 5 becomes 1, so {5, 2, 5, 2} turns into {1, 0, 1, 0} and {2,
    // 5, 2, 2} into {0, 1, 0, 0}. Both are degenerate and stay: compact drops faces with a removed
    // corner, not degenerate ones. Vertices 0, 1 and 3 go because a dropped face does not count as
    // a use.
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{1, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(m.vertex_mask.size(), 2u);
    EXPECT_TRUE(mask_none_set(m.vertex_mask));
    EXPECT_EQ(m.face_mask.size(), 3u);  // left as it was
    EXPECT_TRUE(m.face_mask.get(1));
    EXPECT_EQ(m.vertices.capacity(), 2u);
    EXPECT_EQ(m.quads.capacity(), 8u);
    EXPECT_EQ(m.vbo_current, 0);
}

// Use is decided by faces alone, so a mesh without faces loses all its vertices; code that wants
// to keep a point set must not compact it.
TEST(mesh_compact, compact_of_a_point_set_drops_every_vertex)
{
    cMesh m;
    for (int i = 0; i < 3; ++i) m.add_vertex(tagged(0, 0, i));
    m.compact();
    EXPECT_TRUE(m.vertices.empty());
}

TEST_F(mesh_record_budget, compact_out_of_memory_keeps_the_mesh_and_tells_the_user)
{
    cRecording_ui_services ui;
    cMesh m;
    for (int i = 0; i < 6; ++i) m.add_vertex(tagged(static_cast<float>(i), 0, i));
    m.quads = {0, 1, 2, 0, 3, 4, 5, 3};
    set_mesh_memory_budget(5 * sizeof(cMesh_vertex));  // six used vertices do not fit
    m.compact();
    // compact must secure its memory before it changes anything, as a half-finished run would
    // leave faces pointing at the wrong vertices.
    EXPECT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 0, 3, 4, 5, 3}));
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error. Too many vertices, out of memory limits.");
    EXPECT_EQ(messages[0].type, 1);
    EXPECT_EQ(messages[0].seconds, 4.0f);
}

// ---- bit vectors ------------------------------------------------------------------

TEST(bit_vector, resizing_keeps_old_bits_and_clears_new_ones)
{
    cBit_vector b;
    b.resize(70);
    b.set(0);
    b.set(40);
    b.set(69);
    // Shrinking has to clear the dropped bits, or the later growth to 100 would bring them back.
    // Bit 40 is the harder case, since it may share a storage word with bits that stay.
    b.resize(35);  // drops 40 and 69
    b.resize(100);
    EXPECT_EQ(mask_count(b), 1u);
    EXPECT_TRUE(b.get(0));
    EXPECT_FALSE(b.get(40));
    EXPECT_FALSE(b.get(69));
    b.assign(99, true);
    b.assign(0, false);
    EXPECT_TRUE(b.get(99));
    EXPECT_FALSE(b.get(0));
    b.reset(99);
    EXPECT_TRUE(mask_none_set(b));
}

TEST(bit_vector, invert_and_clear_stay_within_the_count)
{
    cBit_vector b;
    b.resize(37);
    b.set(3);
    b.invert_all();
    EXPECT_EQ(mask_count(b), 36u);  // the five spare bits of the last word stay clear
    EXPECT_FALSE(b.get(3));
    mask_invert(b);
    EXPECT_EQ(mask_count(b), 1u);
    // Growing from 37 to 64 uncovers the unused end of the storage. Had the inversions left bits
    // set there, the count would jump above 1.
    b.resize(64);
    EXPECT_EQ(mask_count(b), 1u);
    b.clear_all();
    EXPECT_TRUE(mask_none_set(b));
}

TEST(bit_vector, append_places_the_other_bits_after_its_own)
{
    cBit_vector a, b;
    a.resize(5);
    a.set(1);
    b.resize(40);
    b.set(0);
    b.set(39);
    // b's bits land at their positions plus 5, the old size of a: 0 goes to 5 and 39 to 44.
    a.append(b);
    ASSERT_EQ(a.size(), 45u);
    EXPECT_EQ(mask_count(a), 3u);
    EXPECT_TRUE(a.get(1));
    EXPECT_TRUE(a.get(5));
    EXPECT_TRUE(a.get(44));

    // Source and target are one object here, so the old size of 45 must be fixed before growing.
    // Bits 1, 5 and 44 reappear at 46, 50 and 89.
    a.append(a);  // onto itself: doubles
    ASSERT_EQ(a.size(), 90u);
    EXPECT_EQ(mask_count(a), 6u);
    EXPECT_TRUE(a.get(46));
    EXPECT_TRUE(a.get(50));
    EXPECT_TRUE(a.get(89));
}

TEST(bit_vector, mask_queries_and_combinations)
{
    cBit_vector empty;
    EXPECT_TRUE(mask_none_set(empty));
    // With no bits both mask_none_set and mask_all_set hold, so a caller that takes the latter to
    // mean a full selection must check the size too.
    EXPECT_TRUE(mask_all_set(empty));
    EXPECT_FALSE(mask_any_set(empty));

    cBit_vector a, b;
    a.resize(10);
    b.resize(12);
    b.set(2);
    b.set(9);
    b.set(11);  // beyond a's count: ignored
    mask_or(a, b);
    EXPECT_EQ(mask_count(a), 2u);
    EXPECT_TRUE(mask_any_set(a));
    EXPECT_FALSE(mask_all_set(a));
    a.set(4);
    // a holds 2, 4 and 9; taking out b's 2, 9 and 11 leaves 4.
    mask_and_not(a, b);
    EXPECT_EQ(mask_count(a), 1u);
    EXPECT_TRUE(a.get(4));
    a.invert_all();
    a.set(4);
    EXPECT_TRUE(mask_all_set(a));

    // The largest value is searched for like any other and is not treated as an end marker.
    EXPECT_TRUE(u32_list_contains({3, 7, 0xFFFFFFFFu}, 0xFFFFFFFFu));
    EXPECT_FALSE(u32_list_contains({}, 0));
    EXPECT_TRUE(i32_list_contains({-1, 4}, -1));
    EXPECT_FALSE(i32_list_contains({-1, 4}, 5));
}

TEST(bit_vector, set_atomic_from_a_parallel_loop_loses_no_bit)
{
    // schedule(static, 1) hands neighbouring indices to different threads, so they may update the
    // same word at once. With a plain read, change and write, one thread could overwrite the bit
    // another had just set; set_atomic has to prevent that.
    const long long n = 100003;
    cBit_vector b;
    b.resize(static_cast<size_t>(n));
    // Neighbouring iterations share words; every third bit is set.
#pragma omp parallel for schedule(static, 1)
    for (long long i = 0; i < n; ++i)
        if (i % 3 == 0) b.set_atomic(static_cast<size_t>(i));
    // The multiples of 3 from 0 to 100002 number 100005 / 3 = 33335. A lost bit makes the count
    // smaller, and the loop below then names the first wrong position.
    EXPECT_EQ(mask_count(b), static_cast<size_t>((n + 2) / 3));
    for (long long i = 0; i < n; ++i)
        if (b.get(static_cast<size_t>(i)) != (i % 3 == 0)) FAIL() << "bit " << i;
}
