// The Normals and Piv->Nrm modifiers, cloned from the catalogue and applied
// through the shared pipeline.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/modifier_services.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/normals_modifiers.h"
#include "modifiers/primitives.h"
#include "param_table.h"

namespace {

using cModifier_ptr = std::unique_ptr<cModificator>;

// Takes ownership of the raw clone. A failed lookup would stay a null pointer, so the caller
// asserts on the result before using it.
cModifier_ptr from_catalogue(int32_t id) { return cModifier_ptr(g_modifier_catalogue().clone_by_id(id)); }

// A welded box 1 x 2 x 3 with 3 segments per axis, its normals then turned
// to arbitrary directions so that every rebuild is visible.
cMesh scrambled_box()
{
    cMDF_create_box box(cCoord_frame(), 1.0f, 2.0f, 3.0f, 3, 3, 3, 1.0f, false);
    cMesh mesh;
    box.apply(mesh);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const float t = static_cast<float>(i);
        // The constant 0.5 keeps the vector from ever being zero, so it can always be brought to
        // unit length. Vertex 0, for example, gets (0, 1, 0.5) scaled to about (0, 0.894, 0.447).
        mesh.vertices[i].normal = vec3_unit(cVec3{std::sin(t), std::cos(3 * t), 0.5f});
    }
    return mesh;
}

// A byte comparison covers every field of the vertex, not just position and normal. The sizes are
// compared first so that memcmp cannot run past the shorter array.
bool same_vertices(const cMesh& a, const cMesh& b)
{
    return a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)) == 0;
}

// Expects the reference normals times sign, so one reference mesh serves both the plain and the
// flipped rows. Equality is exact, and the positions must not have moved. A size mismatch ends
// only this helper, not the test that called it.
void expect_normals(const cMesh& actual, const cMesh& expected, float sign, const char* what)
{
    ASSERT_EQ(actual.vertices.size(), expected.vertices.size()) << what;
    for (size_t i = 0; i < actual.vertices.size(); ++i) {
        EXPECT_EQ(actual.vertices[i].normal, expected.vertices[i].normal * sign) << what << " " << i;
        EXPECT_EQ(actual.vertices[i].position, expected.vertices[i].position) << what << " " << i;
    }
}

// The object is the installed service provider for as long as it lives. Its destructor installs
// null and does not bring back an earlier provider, so two of these must not overlap.
class cFake_limit_services : public cModifier_services {
public:
    cFake_limit_services() { install_modifier_services(this); }
    ~cFake_limit_services() override { install_modifier_services(nullptr); }
    bool limit_modifiers() override { return true; }
};

// Some other kind of the Mesh category, for the limit it is subject to.
class cOther_mesh_kind : public cMDF_category_mesh {
public:
    cOther_mesh_kind() { set_name_and_id("Other", 3999); }
    cModificator* clone() const override { return new cOther_mesh_kind(*this); }
};

} // namespace

TEST(normals_modifiers, catalogue_entries_carry_their_names_parameters_and_texts)
{
    struct Row {
        int32_t id;
        const char* name;
        int slot;
        std::vector<cParam_row> params;
        const char* description;
        const char* category_description;
    };
    // Each parameter row lists type, index, name, default, minimum and maximum; only "Generate"
    // starts switched on. The texts are compared character for character, so a change to the
    // modifiers' wording has to be repeated here.
    const Row rows[] = {
        {3001,
         "Normals",
         48,
         {{'b', 0, "Generate", 1, 0, 1}, {'b', 1, "Flip", 0, 0, 1}, {'b', 2, "Old dirs", 0, 0, 1}, {'b', 3, "QFlip", 0, 0, 1}},
         "Use this modificator to generate normals, or to reverse their direction (flip). Use 'Normals' setting at "
         "'Viewport' window to show normals.",
         "Normals is are vectors from every vertices that using in lighting calculation and in some modifitators."},
        {3002,
         "Piv->Nrm",
         49,
         {},
         "Use this modificator to set normals direction as vector from modificator center to vertices.",
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cModifier_ptr m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Mesh");
        EXPECT_EQ(m->parent_id, 2);
        EXPECT_EQ(m->ui_colour.to_word(), 0x40ffff32u);
        EXPECT_EQ(m->work_mode, work_mode_per_vertex);
        EXPECT_EQ(m->show_preview, 0);
        EXPECT_EQ(m->normals_after, 0);
        EXPECT_EQ(m->weld_before, 0);
        EXPECT_EQ(m->replace_target, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        // One buffer serves both calls, so each text is compared before the next one is requested.
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), row.category_description);
        expect_params(*m, row.params);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
    }
}

TEST(normals_modifiers, constructors_and_clones_keep_switches_and_frame)
{
    // The arguments land in bool_params 0 to 3 in the order generate, flip, old dirs, QFlip. The
    // first three differ from the catalogue defaults 1, 0, 0, so a clone built from defaults
    // instead of copied values would show up.
    cMDF_normals_mdf normals(false, true, true, false);
    const uint8_t expected[] = {0, 1, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(normals.bool_params[i].get(), expected[i]) << i;
    cModifier_ptr copy(normals.clone());
    ASSERT_NE(copy, nullptr);
    const cModificator& copied = *copy;
    // Applied to a reference to a polymorphic object, typeid gives the type of the actual object,
    // so this catches a clone that comes back as another class.
    EXPECT_EQ(typeid(copied), typeid(cMDF_normals_mdf));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(copy->bool_params[i].get(), expected[i]) << i;

    cCoord_frame frame;
    frame.set_at_point({1, 2, 3});
    cMDF_nrm_from_crd pivot(frame);
    cModifier_ptr pivot_copy(pivot.clone());
    ASSERT_NE(pivot_copy, nullptr);
    const cModificator& pivot_copied = *pivot_copy;
    EXPECT_EQ(typeid(pivot_copied), typeid(cMDF_nrm_from_crd));
    EXPECT_EQ(std::memcmp(&pivot_copy->gizmo, &frame, sizeof frame), 0);
}

TEST(normals_modifiers, switches_generate_flip_keep_the_side_or_turn_the_faces)
{
    const cMesh input = scrambled_box();
    // The references come from the mesh's own operations, and the modifier has to reproduce them
    // exactly. Whether a rebuild points the right way is left to the next test.
    cMesh computed(input), kept(input);
    computed.compute_normals(false);
    kept.compute_normals(true);
    cMesh flipped_faces(input);
    flipped_faces.flip_faces();

    struct Row {
        const char* what;
        bool generate, flip, old_dirs, qflip;
        const cMesh* normals_like;
        float sign;
        bool faces_turned;
    };
    // "Old dirs" matters only together with "Generate"; alone it must leave the mesh as it was.
    // "QFlip" turns the faces and keeps the normals, while "Flip" negates the normals and keeps
    // the faces.
    const Row rows[] = {
        {"every switch off", false, false, false, false, &input, 1.0f, false},
        {"generate", true, false, false, false, &computed, 1.0f, false},
        {"generate and flip", true, true, false, false, &computed, -1.0f, false},
        {"generate with old dirs", true, false, true, false, &kept, 1.0f, false},
        {"flip alone", false, true, false, false, &input, -1.0f, false},
        {"qflip alone", false, false, false, true, &input, 1.0f, true},
        {"old dirs alone", false, false, true, false, &input, 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cMesh mesh(input);
        // Set to 1 beforehand so that clearing it is visible. Applying the modifier resets it even
        // when every switch is off.
        mesh.vbo_current = 1;
        cMDF_normals_mdf m(row.generate, row.flip, row.old_dirs, row.qflip);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(mesh.vbo_current, 0);
        expect_normals(mesh, *row.normals_like, row.sign, row.what);
        EXPECT_EQ(mesh.quads, row.faces_turned ? flipped_faces.quads : input.quads);
        if (!row.generate && !row.flip && !row.qflip) {
            EXPECT_TRUE(same_vertices(mesh, input));
        }
    }
    // The scramble is visible to every row: the rebuilt normals differ from it.
    EXPECT_FALSE(same_vertices(computed, input));
}

TEST(normals_modifiers, generate_with_old_dirs_keeps_normals_that_face_against_the_winding)
{
    // The box's own normals point out; a plain rebuild follows the winding and
    // points in, the rebuild with "Old dirs" keeps them out.
    cMDF_create_box box(cCoord_frame(), 1, 1, 1, 2, 2, 2, 1.0f, true);
    cMesh input;
    box.apply(input);
    for (bool old_dirs : {false, true}) {
        cMesh mesh(input);
        cMDF_normals_mdf m(true, false, old_dirs, false);
        m.apply(mesh);
        // For unit normals the dot product is 1 when they agree and -1 when they are opposed. The
        // small tolerance allows for rounding in the rebuild, since the directions are computed
        // anew and not copied.
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            EXPECT_NEAR(mesh.vertices[i].normal.dot(input.vertices[i].normal), old_dirs ? 1.0f : -1.0f, 1e-5f) << i;
    }
}

TEST(normals_modifiers, pivot_normals_point_away_from_the_gizmo_origin)
{
    cCoord_frame frame;
    frame.set_at_point({1, 2, 3});
    frame.rotate_own_axes(10, 20, 30);  // only the origin matters
    struct Row {
        const char* what;
        size_t segments;  // of the test box: 3 -> 56 vertices, 12 -> 866 (the parallel pass)
    };
    // A welded box with s segments per axis has 6 * s * s + 2 surface vertices: 56 for 3 and 866
    // for 12. Both sizes must pass the same checks, so the parallel pass may not differ from the
    // serial one.
    for (const Row& row : {Row{"serial", 3}, Row{"parallel", 12}}) {
        SCOPED_TRACE(row.what);
        const int32_t s = static_cast<int32_t>(row.segments);
        cMDF_create_box box(cCoord_frame(), 4, 5, 6, s, s, s, 1.0f, false);
        cMesh mesh;
        box.apply(mesh);
        // One vertex exactly at the gizmo origin gets the zero normal.
        cMesh_vertex at_origin;
        // Starts with a non-zero normal, so a modifier that skipped this vertex instead of writing
        // zero would fail.
        at_origin.init_pos_normal(frame.origin, {0, 0, 1});
        mesh.add_vertex(at_origin);
        const cMesh before(mesh);
        cMDF_nrm_from_crd m(frame);
        m.apply(mesh);
        ASSERT_EQ(mesh.vertex_count(), before.vertex_count());
        for (size_t i = 0; i < mesh.vertex_count(); ++i) {
            // The direction runs from the origin to the vertex: a vertex at (3, 2, 3) would give
            // (2, 0, 0) and so the normal (1, 0, 0). The old normal plays no part.
            cVec3 expected = before.vertices[i].position - frame.origin;
            expected.normalize();
            EXPECT_EQ(mesh.vertices[i].normal, expected) << i;
            EXPECT_EQ(mesh.vertices[i].position, before.vertices[i].position) << i;
        }
        // Checked against a literal zero as well, because the loop's expected value comes from
        // normalize and would follow whatever that returns for a zero vector.
        EXPECT_EQ(mesh.vertices.back().normal, (cVec3{0, 0, 0}));
        EXPECT_EQ(mesh.quads, before.quads);
    }
}

TEST(normals_modifiers, both_are_exempt_from_the_mesh_category_vertex_limit)
{
    // Has to exist before the checks and outlive them, since the limit applies only while the
    // installed services report it as switched on.
    cFake_limit_services limits;
    cMesh large;
    large.vertices.resize(0x30001);
    cMDF_normals_mdf normals;
    cMDF_nrm_from_crd pivot;
    // Acts as the control: its refusal proves that the limit is in force and that 0x30001 (196609)
    // vertices exceed it. Without it, the two passes above would also succeed with no limit at
    // all.
    cOther_mesh_kind other;
    EXPECT_TRUE(normals.fits_vertex_limits(&large));
    EXPECT_TRUE(pivot.fits_vertex_limits(&large));
    EXPECT_FALSE(other.fits_vertex_limits(&large));
}
