// Saving a scene and opening the file again: the tree, ids, names, flags,
// modifier stacks, colours and voxel cells come back, positions within the
// six digits the file keeps, and saving the opened scene once more writes
// the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"

namespace {

// Tests work on the global scene and loader settings, so the fixture puts both into a known state.
// Members are built before the constructor body and destroyed after the destructor body, which
// means the settings made there act on a scene that is already reset.
class scene_round_trip : public ::testing::Test {
protected:
    scene_round_trip()
    {
        g_scene.loader = cLoader_settings{};
        g_scene_writer_settings = cScene_writer_settings{};
        // The root keeps its id through new_scene; the objects' ids differ from it.
        g_scene.root.set_id(9);
        clear_recent();
    }
    ~scene_round_trip() override
    {
        // Single tests change colors_as_texture, create_mtl and unit_scale; without this line
        // those values would reach whatever test runs next in the same process.
        g_scene.loader = cLoader_settings{};
        clear_recent();
    }
    static void clear_recent()
    {
        for (char* p : g_scene.recent_registry.paths) p[0] = 0;
    }

    // Saves the scene as `name`, opens the file and returns what was saved.
    std::string save_and_open(const std::string& name)
    {
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        // The text is read before the file is opened, so it is exactly what the first save wrote.
        // Opening replaces the objects, so pointers taken before this call must not be used after
        // it.
        const std::string path = folder.file(name);
        EXPECT_EQ(save_scene(path.c_str(), false), save_done);
        const std::string text = cTemp_folder::read(path);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(g_scene.open(path.c_str(), true));
        EXPECT_STREQ(g_scene.file_path, path.c_str());
        EXPECT_EQ(g_scene.untitled, 0);
        return text;
    }
    // Saves the opened scene over its own file again and returns the text.
    std::string save_again()
    {
        // Call this only after save_and_open, when file_path names a real file. The path is copied
        // first, so the argument does not point into the scene while the scene is being saved.
        const std::string path = g_scene.file_path;
        EXPECT_EQ(save_scene(path.c_str(), false), save_done);
        return cTemp_folder::read(path);
    }

    // Declared first, so it is built before the recorders and destroyed after them.
    cScene_reset reset;
    cRecording_scene_render_services render;
    cRecording_scene_shell_services shell;
    cRecording_ui_services ui;
    cLog_capture log;  // a fresh program folder for the recent list
    cTemp_folder folder;
};

// Positions that "%g" keeps to six digits only.
const cVec3 k_quad_corners[4] = {{0.1f, 0.2f, 0.3f}, {1.7f, 0.2f, 0.3f}, {1.7f, 2.9f, 0.3f}, {0.1f, 2.9f, -1.0f / 3.0f}};
// Zeros and ones survive the text form unchanged, which lets the tests compare uv with EXPECT_EQ
// where positions need a tolerance.
const float k_quad_uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Two of the alphas are not 255, so a lost alpha channel is noticed as well.
const cColor_rgba k_colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {10, 20, 30, 40}};

void add_quad(cMesh& mesh)
{
    // The mesh has to be empty on entry: the face is assigned, not appended, and names vertices 0
    // to 3. No colour is set here; make_group_scene does that afterwards.
    for (int i = 0; i < 4; ++i) {
        cMesh_vertex v = vertex_at(k_quad_corners[i]);
        v.uv[0] = k_quad_uv[i][0];
        v.uv[1] = k_quad_uv[i][1];
        mesh.add_vertex(v);
    }
    mesh.quads = {0, 1, 2, 3};
}

void expect_close(const cVec3& actual, const cVec3& expected)
{
    // The tolerance is relative, with a floor for values near zero. -1/3 is kept as -0.333333,
    // about 3.3e-7 off, where 3.3e-6 is allowed. For an expected 0 only 1e-11 remains, so a zero
    // has to come back practically exact.
    const auto near = [](float a, float e) { return std::fabs(a - e) <= 1e-5f * std::max(std::fabs(e), 1e-6f); };
    EXPECT_TRUE(near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.z, expected.z))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// The quad of add_quad: its positions, its faces and its normal +z.
void expect_quad(const cMesh& mesh)
{
    // Must hold before the loop indexes the vertices. It also shows that vertices were neither
    // merged nor split.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
    for (size_t i = 0; i < 4; ++i) {
        expect_close(mesh.vertices[i].position, k_quad_corners[i]);
        // The fourth corner lies off the plane of the other three, so a normal computed from the
        // two edges at corner 0 would lean towards y. Getting +z at every corner means the stored
        // normals were read.
        expect_close(mesh.vertices[i].normal, {0, 0, 1});
    }
}

// Expected values are written as bare braces in this member order: {1, 0, 1, 0, 0} is visible,
// lit, expanded, no voxels, not frozen.
struct cFlags {
    int visible, unlit, expanded, voxel, frozen;
};
void expect_flags(const cScene_object& o, const cFlags& f)
{
    // The name is added to the message because one test checks several objects through this
    // helper.
    EXPECT_EQ(o.visible, f.visible) << o.name;
    EXPECT_EQ(o.unlit, f.unlit) << o.name;
    EXPECT_EQ(o.expanded, f.expanded) << o.name;
    EXPECT_EQ(o.is_voxel, f.voxel) << o.name;
    EXPECT_EQ(o.frozen, f.frozen) << o.name;
}

// The group scene: "grp" (collapsed, unlit) holding "a" (hidden, the quad
// with four colours) and "b" (frozen, empty).
void make_group_scene()
{
    // Reuses the object the reset scene already has, so the root ends up with one child and not
    // two.
    cScene_object* grp = g_scene.current;
    text_copy(grp->name, "grp");
    grp->set_id(500);
    grp->expanded = 0;
    grp->unlit = 1;
    cScene_object* a = grp->add_child(nullptr, "a");
    // "b" is added with "a" as its neighbour and has to follow it; expect_group_scene checks that
    // order.
    cScene_object* b = grp->add_child(a, "b");
    a->set_id(501);
    b->set_id(502);
    add_quad(a->base_mesh);
    // Runs after add_quad, which creates the vertices being coloured.
    for (size_t i = 0; i < 4; ++i) a->base_mesh.vertices[i].colour = k_colours[i];
    a->visible = 0;
    b->frozen = 1;
}

void expect_group_scene()
{
    // The count checks come before each indexing; a failure ends this helper early, while the
    // calling test continues.
    ASSERT_EQ(g_scene.root.children.size(), 1u);
    const cScene_object& grp = *g_scene.root.children[0];
    EXPECT_STREQ(grp.name, "grp");
    EXPECT_EQ(grp.id(), 500);
    EXPECT_EQ(grp.parent, &g_scene.root);
    expect_flags(grp, {1, 1, 0, 0, 0});
    EXPECT_EQ(grp.base_mesh.vertices.size(), 0u);
    ASSERT_EQ(grp.children.size(), 2u);
    const cScene_object& a = *grp.children[0];
    const cScene_object& b = *grp.children[1];
    EXPECT_STREQ(a.name, "a");
    EXPECT_STREQ(b.name, "b");
    EXPECT_EQ(a.id(), 501);
    EXPECT_EQ(b.id(), 502);
    EXPECT_EQ(a.parent, &grp);
    EXPECT_EQ(b.parent, &grp);
    // Hiding "a" must stay with "a": the group above it is still expected to be visible.
    expect_flags(a, {0, 0, 1, 0, 0});
    expect_flags(b, {1, 0, 1, 0, 1});
    expect_quad(a.base_mesh);
    // Colour channels are whole numbers, so they are compared exactly.
    for (size_t i = 0; i < a.base_mesh.vertices.size(); ++i) EXPECT_EQ(a.base_mesh.vertices[i].colour, k_colours[i]);
    EXPECT_TRUE(a.children.empty());
    EXPECT_TRUE(b.children.empty());
    EXPECT_EQ(b.base_mesh.vertices.size(), 0u);
    EXPECT_EQ(b.base_mesh.quads.size(), 0u);
}

} // namespace

TEST_F(scene_round_trip, one_quad_comes_back_and_saves_to_the_same_bytes)
{
    cScene_object* o = g_scene.current;
    text_copy(o->name, "quad");
    o->set_id(1234);
    add_quad(o->base_mesh);
    const std::string first = save_and_open("quad.obj");

    ASSERT_EQ(g_scene.root.children.size(), 1u);
    const cScene_object& q = *g_scene.root.children[0];
    EXPECT_STREQ(q.name, "quad");
    EXPECT_EQ(q.id(), 1234);
    EXPECT_EQ(g_scene.current, &q);
    expect_flags(q, {1, 0, 1, 0, 0});
    expect_quad(q.base_mesh);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(q.base_mesh.vertices[i].uv[0], k_quad_uv[i][0]);
        EXPECT_EQ(q.base_mesh.vertices[i].uv[1], k_quad_uv[i][1]);
        // No colour was chosen for this quad, so the plain grey is expected at each corner.
        EXPECT_EQ(q.base_mesh.vertices[i].colour, (cColor_rgba{178, 178, 178, 255}));
    }
    EXPECT_EQ(q.modifiers.count(), 0);
    EXPECT_STREQ(g_scene.recent_registry.paths[0], folder.file("quad.obj").c_str());
    // Saved last, since it overwrites the file. Equal bytes are possible although the positions
    // were rounded: a float holds six decimal digits, so a value read from six digits prints as
    // the same six again.
    EXPECT_EQ(save_again(), first);
}

TEST_F(scene_round_trip, a_group_with_a_hidden_coloured_child_and_a_frozen_empty_one)
{
    // Colours as "#v_clr" lines only, so the vertices keep their own uv.
    g_scene.loader.colors_as_texture = 0;
    make_group_scene();
    const std::string first = save_and_open("group.obj");
    // No material library is named, so the colours checked next can only come from the scene file
    // itself.
    ASSERT_EQ(first.find("mtllib"), std::string::npos);
    expect_group_scene();
    const cScene_object& a = *g_scene.root.children.at(0)->children.at(0);
    for (size_t i = 0; i < a.base_mesh.vertices.size(); ++i) {
        EXPECT_EQ(a.base_mesh.vertices[i].uv[0], k_quad_uv[i][0]);
        EXPECT_EQ(a.base_mesh.vertices[i].uv[1], k_quad_uv[i][1]);
    }
    EXPECT_EQ(save_again(), first);
}

TEST_F(scene_round_trip, colours_baked_into_an_atlas_come_back_from_their_colour_lines)
{
    // The atlas texture holds the colours for other programs; the file keeps
    // them as "#v_clr" lines too, and those are what the reader restores.
    // The vertices' uv become the atlas coordinates the face lines name
    // (J = 2: slots of a 4 x 4 texture), so the original uv do not come back,
    // but a second save bakes the same atlas and writes the same bytes.
    g_scene.loader.colors_as_texture = 1;
    g_scene.loader.create_mtl = 1;
    make_group_scene();
    const std::string first = save_and_open("atlas.obj");
    // The material's name joins the scene file's stem and the object's name: "atlas.obj" and "a"
    // give "atlas_a".
    ASSERT_NE(first.find("\nmtllib atlas_a.mtl\n"), std::string::npos) << first;
    // Both files are read now because the second save writes to the same names.
    const std::string texture = cTemp_folder::read(folder.file("atlas_a.png"));
    const std::string material = cTemp_folder::read(folder.file("atlas_a.mtl"));
    ASSERT_FALSE(texture.empty());
    expect_group_scene();
    const cScene_object& a = *g_scene.root.children.at(0)->children.at(0);
    // Centres of the texels in a 4 x 4 texture: (0 + 0.5) / 4 = 0.125 and (1 + 0.5) / 4 = 0.375.
    // The four vertices go round a 2 x 2 block. Eighths are exact in a float and short in decimal,
    // hence EXPECT_EQ below.
    const float atlas_uv[4][2] = {{0.125f, 0.125f}, {0.375f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.375f}};
    for (size_t i = 0; i < a.base_mesh.vertices.size(); ++i) {
        EXPECT_EQ(a.base_mesh.vertices[i].uv[0], atlas_uv[i][0]) << i;
        EXPECT_EQ(a.base_mesh.vertices[i].uv[1], atlas_uv[i][1]) << i;
    }
    EXPECT_EQ(save_again(), first);
    EXPECT_EQ(cTemp_folder::read(folder.file("atlas_a.png")), texture);
    EXPECT_EQ(cTemp_folder::read(folder.file("atlas_a.mtl")), material);
}

TEST_F(scene_round_trip, voxel_cells_come_back_cell_by_cell)
{
    cScene_object* o = g_scene.current;
    text_copy(o->name, "vox");
    o->set_id(4321);
    o->is_voxel = 1;
    o->voxels.cell_size = 0.5f;
    // Half of cell_size; the two are separate fields and have to be set to match.
    o->voxels.half_cell = 0.25f;
    o->voxels.box.min = {-1, 0, 2};
    // Three different sizes, so that exchanged axes cannot go unnoticed.
    ASSERT_TRUE(o->voxels.resize(3, 2, 5, true));
    // Includes the two opposite corners of the grid, (0, 0, 0) and (2, 1, 4), and has no symmetry
    // that would hide a mirrored or shifted grid.
    const int cells[][3] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 3}, {2, 1, 4}};
    for (const auto& c : cells) o->voxels.set(c[0], c[1], c[2], 1);
    const std::string first = save_and_open("vox.obj");

    ASSERT_EQ(g_scene.root.children.size(), 1u);
    const cScene_object& v = *g_scene.root.children[0];
    EXPECT_STREQ(v.name, "vox");
    EXPECT_EQ(v.id(), 4321);
    expect_flags(v, {1, 0, 1, 1, 0});
    ASSERT_EQ(v.voxels.nx(), 3);
    ASSERT_EQ(v.voxels.ny(), 2);
    ASSERT_EQ(v.voxels.nz(), 5);
    EXPECT_EQ(v.voxels.cell_size, 0.5f);
    EXPECT_EQ(v.voxels.half_cell, 0.25f);
    expect_close(v.voxels.box.min, {-1, 0, 2});
    // The far corner is min + count * cell_size: -1 + 3 * 0.5 = 0.5, 0 + 2 * 0.5 = 1 and 2 + 5 *
    // 0.5 = 4.5.
    expect_close(v.voxels.box.max, {0.5f, 1, 4.5f});
    int set = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 5; ++z) {
                // All 3 * 2 * 5 = 30 cells are compared with the list, so a cell set by mistake
                // fails just like a missing one.
                const bool expected = std::any_of(std::begin(cells), std::end(cells), [&](const int* c) {
                    return c[0] == x && c[1] == y && c[2] == z;
                });
                EXPECT_EQ(v.voxels.get(x, y, z), expected ? 1 : 0) << x << " " << y << " " << z;
                set += v.voxels.get(x, y, z);
            }
    EXPECT_EQ(set, 5);
    EXPECT_EQ(save_again(), first);
}

TEST_F(scene_round_trip, names_with_blanks_and_of_250_characters_are_kept_whole)
{
    // 1 + 248 + 1 characters. The last letter differs from the filling, so a name cut short by
    // even one character is told apart.
    const std::string long_name = "L" + std::string(248, 'n') + "g";
    ASSERT_EQ(long_name.size(), 250u);
    cScene_object* blanks = g_scene.current;
    // The double blank would shrink to one if the name were split into words and joined again.
    text_copy(blanks->name, "two  blanks");
    blanks->set_id(11);
    add_quad(blanks->base_mesh);
    cScene_object* longer = g_scene.add_object(long_name.c_str());
    longer->set_id(12);
    add_quad(longer->base_mesh);
    // Blanks at both ends belong to the name too.
    cScene_object* edges = g_scene.add_object(" edge blanks  ");
    edges->set_id(13);
    add_quad(edges->base_mesh);
    const std::string first = save_and_open("names.obj");
    // "# object " and the name: 259 characters on one line.
    EXPECT_NE(first.find("\n# object " + long_name + "\n"), std::string::npos);

    ASSERT_EQ(g_scene.root.children.size(), 3u);
    EXPECT_STREQ(g_scene.root.children[0]->name, "two  blanks");
    EXPECT_EQ(g_scene.root.children[0]->id(), 11);
    EXPECT_EQ(std::string(g_scene.root.children[1]->name), long_name);
    EXPECT_EQ(g_scene.root.children[1]->id(), 12);
    expect_quad(g_scene.root.children[0]->base_mesh);
    expect_quad(g_scene.root.children[1]->base_mesh);
    EXPECT_STREQ(g_scene.root.children[2]->name, " edge blanks  ");
    EXPECT_EQ(g_scene.root.children[2]->id(), 13);
    expect_quad(g_scene.root.children[2]->base_mesh);
    EXPECT_EQ(save_again(), first);
}

TEST_F(scene_round_trip, a_modifier_stack_keeps_every_value_and_its_change_hash)
{
    cScene_object* o = g_scene.current;
    text_copy(o->name, "bent");
    o->set_id(7007);
    add_quad(o->base_mesh);
    // The clones are owned here until release() below, so an ASSERT that ends the test early does
    // not leak them.
    std::unique_ptr<cModificator> bend(g_modifier_catalogue().clone_by_id(2007));
    std::unique_ptr<cModificator> twist(g_modifier_catalogue().clone_by_id(2004));
    ASSERT_TRUE(bend && twist);
    // These two starting values must differ from the ones set below (0 and 1); otherwise a value
    // the reader skipped would look as if it had been read.
    ASSERT_EQ(bend->bool_params[0].get(), 1);
    ASSERT_NE(twist->int_params[0].get(), 1);
    // Every value of both kinds is set below: Bend 1 bool, 4 floats; Twist 2 floats, 1 int.
    ASSERT_EQ(bend->bool_params.count, 1u);
    ASSERT_EQ(bend->float_params.count, 4u);
    ASSERT_EQ(bend->int_params.count, 0u);
    ASSERT_EQ(twist->bool_params.count, 0u);
    ASSERT_EQ(twist->float_params.count, 2u);
    ASSERT_EQ(twist->int_params.count, 1u);
    // No value here needs more than six significant digits, 123.456 using all of them, so even 0.3
    // and 123.456, which a float cannot hold exactly, are compared with EXPECT_EQ after the round
    // trip.
    bend->bool_params[0].set(0);
    bend->float_params[0].set(2.75f);
    bend->float_params[1].set(-37.5f);
    bend->float_params[2].set(12.125f);
    bend->float_params[3].set(0.3f);
    twist->int_params[0].set(1);
    twist->float_params[0].set(4.5f);
    twist->float_params[1].set(123.456f);
    twist->enabled = 0;
    // The second argument comes back as the frozen flag: 1 for the first modifier, 0 for the
    // second. Together with the disabled twist, each flag is seen in both states.
    o->modifiers.add(bend.release(), true);
    o->modifiers.add(twist.release(), false);
    // Taken before saving, because the object is replaced when the file is opened.
    const uint32_t hash = o->modifiers.change_hash();
    const std::string first = save_and_open("stack.obj");

    ASSERT_EQ(g_scene.root.children.size(), 1u);
    const cScene_object& r = *g_scene.root.children[0];
    EXPECT_EQ(r.id(), 7007);
    // The base mesh is still the flat input of the stack; the bend must not have been saved into
    // it.
    expect_quad(r.base_mesh);
    ASSERT_EQ(r.modifiers.count(), 2);
    const cModificator& b = *r.modifiers[0];
    const cModificator& t = *r.modifiers[1];
    EXPECT_EQ(b.id, 2007);
    EXPECT_EQ(b.enabled, 1);
    EXPECT_EQ(b.frozen, 1);
    EXPECT_EQ(b.bool_params[0].get(), 0);
    EXPECT_EQ(b.float_params[0].get(), 2.75f);
    EXPECT_EQ(b.float_params[1].get(), -37.5f);
    EXPECT_EQ(b.float_params[2].get(), 12.125f);
    EXPECT_EQ(b.float_params[3].get(), 0.3f);
    EXPECT_EQ(t.id, 2004);
    EXPECT_EQ(t.enabled, 0);
    EXPECT_EQ(t.frozen, 0);
    ASSERT_EQ(b.bool_params.count, 1u);
    ASSERT_EQ(b.float_params.count, 4u);
    ASSERT_EQ(t.float_params.count, 2u);
    ASSERT_EQ(t.int_params.count, 1u);
    EXPECT_EQ(t.int_params[0].get(), 1);
    EXPECT_EQ(t.float_params[0].get(), 4.5f);
    EXPECT_EQ(t.float_params[1].get(), 123.456f);
    EXPECT_EQ(r.modifiers.change_hash(), hash);
    EXPECT_EQ(save_again(), first);
}

TEST_F(scene_round_trip, positions_divided_by_the_unit_scale_are_multiplied_back)
{
    cScene_object* o = g_scene.current;
    o->base_mesh.add_vertex(vertex_at({2, 4, 6}));
    // Set after the vertex is added and before the save, so the mesh holds unscaled values and
    // only the file is affected.
    g_scene.loader.unit_scale = 2.0f;
    const std::string first = save_and_open("scaled.obj");
    // (2, 4, 6) / 2 = (1, 2, 3), written with y and z exchanged as "1 3 2". Reading exchanges them
    // back and multiplies by 2; the numbers are small and whole, so the comparison below is exact.
    ASSERT_NE(first.find("\nv 1 3 2\n"), std::string::npos) << first;
    // Opening must leave the setting alone, since the second save divides by it again.
    EXPECT_EQ(g_scene.loader.unit_scale, 2.0f);
    ASSERT_EQ(g_scene.root.children.size(), 1u);
    const cMesh& mesh = g_scene.root.children[0]->base_mesh;
    // A vertex that no face uses is kept as well.
    ASSERT_EQ(mesh.vertices.size(), 1u);
    EXPECT_EQ(mesh.vertices[0].position.x, 2.0f);
    EXPECT_EQ(mesh.vertices[0].position.y, 4.0f);
    EXPECT_EQ(mesh.vertices[0].position.z, 6.0f);
    EXPECT_EQ(save_again(), first);
}
