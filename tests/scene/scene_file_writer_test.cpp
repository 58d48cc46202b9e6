/*
 * Saves small scenes built in memory through the writer's entry points and compares the OBJ text,
 * the textures and the MTL files with what they must be, whole or by searching for single lines.
 * The fixture works on the process-wide scene, loader settings and writer settings, so it puts
 * them back before and after a test. A typical test shapes the current object, saves into a
 * temporary folder and reads the result back. The failure tests arm a byte limit on file writes,
 * or block a path, and then check that files, document, recent list and undo history are as
 * before.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/atomic_file.h"
#include "foundation/files.h"
#include "foundation/progress.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "scene/undo_history.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

const std::string k_separator = "# " + std::string(75, '=') + "\n";

// The settings are globals that outlive a test, so they are put back on both sides: the
// constructor protects this test from what ran before, the destructor protects what runs after.
// The members are constructed before the constructor's body, so the root id set there lands on the
// scene that `reset` has already prepared.
class scene_file_writer : public ::testing::Test {
protected:
    scene_file_writer()
    {
        g_scene.loader = cLoader_settings{};
        g_scene_writer_settings = cScene_writer_settings{};
        // The expected texts name this number as the parent of the objects ("#obj_parent 77"), so
        // changing it breaks the golden comparisons.
        g_scene.root.set_id(77);
        // Ending a path at its first character makes it an empty string. The failure checks
        // compare entry 0 with an empty text unless a test puts something there.
        for (char* p : g_scene.recent_registry.paths) p[0] = 0;
        // A negative count switches the simulated write failure off; zero or more is the number of
        // bytes let through before writes fail.
        atomic_file_fail_after_bytes(-1);
    }
    ~scene_file_writer() override
    {
        g_scene.loader = cLoader_settings{};
        g_scene_writer_settings = cScene_writer_settings{};
        // Repeated here so that a test which ends before its own reset line cannot leave the
        // failure armed for the next one.
        atomic_file_fail_after_bytes(-1);
    }

    // The current object of the new scene as a unit quad in the z = 0 plane
    // (normals +z, uv at the corners), id 1234, named "quad".
    cScene_object* make_quad()
    {
        // The quad goes into the object that is already current, which is also the one
        // save_selected_object writes.
        cScene_object* o = g_scene.current;
        text_copy(o->name, "quad");
        o->set_id(1234);
        const cVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            cMesh_vertex v = vertex_at(p[i]);
            v.uv[0] = uv[i][0];
            v.uv[1] = uv[i][1];
            o->base_mesh.add_vertex(v);
        }
        // The list is flat, four vertex indexes to a face. This order runs counter-clockwise seen
        // from +z, in agreement with the normals; the expected face lines depend on it.
        o->base_mesh.quads = {0, 1, 2, 3};
        return o;
    }

    // Saves under a name in the temporary folder and returns the file's text. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value, so a
    // failed save is reported and the caller's comparisons still run.
    std::string save(const std::string& name)
    {
        const std::string path = folder.file(name);
        EXPECT_EQ(save_scene(path.c_str(), false), save_done);
        return cTemp_folder::read(path);
    }

    // Declared first, so it is constructed before the recorders and the folder and destroyed after
    // them.
    cScene_reset reset;
    cRecording_scene_shell_services shell;
    cRecording_ui_services ui;
    cLog_capture log;
    cTemp_folder folder;
};

// The positions of make_quad with y and z exchanged, which is the default setting: the third
// corner (1, 1, 0) is written as "1 0 1".
const char* const k_quad_positions_and_normals =
    "# Vertex coordinates (x,y,z[,w])\n"
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 1 0 1\n"
    "v 0 0 1\n"
    "# 4 vertices\n"
    "\n";

// The stored normal (0, 0, 1) goes through the same exchange as the positions and comes out as (0,
// 1, 0).
const char* const k_quad_normals =
    "# Normals (x,y,z)\n"
    "vn 0 1 0\n"
    "vn 0 1 0\n"
    "vn 0 1 0\n"
    "vn 0 1 0\n"
    "# 4 vertex normals\n"
    "\n";

// What follows the mesh block of an object with an empty modifier stack: the "#mdf_list_object"
// line is written even though no list comes after it. The empty line belongs to this block; the
// file's closing empty line is added by the tests.
const char* const k_quad_records =
    "#obj_id 1234\n"
    "#obj_parent 77\n"
    "#obj_params 1 0 1 0 0\n"
    "#mdf_list_object\n"
    "\n";

// A modifier kind with two bools, three floats (range 0..10) and one int.
class cValue_kind : public cModificator {
public:
    cValue_kind()
    {
        // The id and the pair "Test kinds::Values" come back in the expected list texts as
        // "#mdf_id 99202" and the "# Modificator" line.
        set_name_and_id("Values", 99202);
        text_copy(parent_name, "Test kinds");
        bool_params.add_bool_param(0, "on", 1, 0, 1);
        bool_params.add_bool_param(1, "off", 0, 0, 1);
        float_params.add_float_param(0, "a", 2.5f, 0.0f, 10.0f);
        // Not a number on purpose: the writer has to put something readable in its place, and with
        // the range 0..10 that is 5.
        float_params.add_float_param(1, "b", std::numeric_limits<float>::quiet_NaN(), 0.0f, 10.0f);
        // Small enough to be printed with an exponent, as "1e-07"; fixed notation with few digits
        // would lose it.
        float_params.add_float_param(2, "c", 1e-7f, 0.0f, 10.0f);
        int_params.add_int_param(0, "n", -3, -10, 10);
    }
    cModificator* clone() const override { return new cValue_kind(*this); }
};

} // namespace

// ---- golden files -------------------------------------------------------------------------

TEST_F(scene_file_writer, one_quad_object_is_written_byte_for_byte)
{
    make_quad();
    g_scene.loader.create_mtl = 1;  // no texture is baked, so no MTL is referenced
    // The face is stored as 0, 1, 2, 3 but written as 4, 3, 2, 1. Exchanging y and z mirrors the
    // mesh, so the corner order is reversed to keep the face turned the same way. Numbers in the
    // file start at 1, so index 3 becomes 4. The "vt" lines are the object's own uv, because
    // without vertex colours no atlas replaces them.
    const std::string expected = std::string("#Loader_settings 1 1\n") + k_separator +
                                 "# object quad\n"
                                 "\n" +
                                 k_quad_positions_and_normals +
                                 "# Texture coordinates (u, v [,w])\n"
                                 "vt 0 0\n"
                                 "vt 1 0\n"
                                 "vt 1 1\n"
                                 "vt 0 1\n"
                                 "# 4 texture coords\n"
                                 "\n" +
                                 k_quad_normals +
                                 "# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n"
                                 "g quad\n"
                                 "s 1\n"
                                 "f 4/4/4 3/3/3 2/2/2 1/1/1\n"
                                 "# 1 faces\n"
                                 "\n" +
                                 k_quad_records + "\n";
    EXPECT_EQ(save("scene.obj"), expected);
    // These are the names the side files get when an object has colours, as the next test shows.
    EXPECT_FALSE(file_exists(folder.file("scene_quad.png").c_str()));
    EXPECT_FALSE(file_exists(folder.file("scene_quad.mtl").c_str()));
}

TEST_F(scene_file_writer, coloured_quad_is_written_with_its_atlas_texture_and_mtl)
{
    cScene_object* o = make_quad();
    const cColor_rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int i = 0; i < 4; ++i) o->base_mesh.vertices[static_cast<size_t>(i)].colour = colours[i];
    g_scene.loader.create_mtl = 1;

    // With colours the atlas coordinates replace the object's own uv. They are texel centres of a
    // 4 x 4 texture: 0.125 is 0.5 / 4 and 0.375 is 1.5 / 4. The "vt" lines follow the corners of
    // the written face and not the vertices, which is why the middle number of an entry such as
    // 4/3/4 differs from the other two. The colours are also kept as "#v_clr" lines, in vertex
    // order.
    const std::string expected = std::string("#Loader_settings 1 1\n") +
                                 "mtllib scene_quad.mtl\n"
                                 "\n" +
                                 k_separator +
                                 "# object quad\n"
                                 "\n" +
                                 k_quad_positions_and_normals +
                                 "# Texture coordinates (u, v [,w])\n"
                                 "vt 0.375 0.125\n"
                                 "vt 0.125 0.125\n"
                                 "vt 0.125 0.375\n"
                                 "vt 0.375 0.375\n"
                                 "# 4 texture coords\n"
                                 "\n" +
                                 k_quad_normals +
                                 "# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n"
                                 "g quad\n"
                                 "usemtl quad_mat\n"
                                 "s 1\n"
                                 "f 4/3/4 3/4/3 2/1/2 1/2/1\n"
                                 "# 1 faces\n"
                                 "\n"
                                 "# Vertex colors (RGBA)\n"
                                 "#v_clr 255 0 0 255 \n"
                                 "#v_clr 0 255 0 255 \n"
                                 "#v_clr 0 0 255 255 \n"
                                 "#v_clr 255 255 0 255 \n"
                                 "# 4 colors \n"
                                 "\n" +
                                 k_quad_records + "\n";
    EXPECT_EQ(save("scene.obj"), expected);
    EXPECT_EQ(cTemp_folder::read(folder.file("scene_quad.mtl")),
              "newmtl quad_mat\nNs 23.4375\nKd 1 1 1\nKs 0.5 0.5 0.5\nmap_Kd scene_quad.png\n");

    // J = 2: a 4 x 4 texture. Each texel shows the colour of the corner whose
    // face-line entry refers to it: vt 1 (row 3, column 1) is used by vertex 2
    // (green), vt 2 (row 3, column 0) by vertex 1 (red), vt 3 (row 2, column
    // 0) by vertex 4 (yellow), vt 4 (row 2, column 1) by vertex 3 (blue).
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the lookup below can
    // step by 4 bytes a pixel. Row 0 is the top of the picture while v = 0 is its bottom, hence v
    // = 0.125 is found in row 3.
    unsigned char* pixels = stbi_load(folder.file("scene_quad.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    // The lookup multiplies by a fixed width of 4, so a picture of another size must stop the test
    // here.
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 4);
    auto texel = [&](int row, int col) {
        const unsigned char* p = pixels + (row * 4 + col) * 4;
        return cColor_rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(texel(3, 1), colours[1]);
    EXPECT_EQ(texel(3, 0), colours[0]);
    EXPECT_EQ(texel(2, 0), colours[3]);
    EXPECT_EQ(texel(2, 1), colours[2]);
    // The one face covers rows 2 and 3 of columns 0 and 1. Texels outside it stay zero in all four
    // channels, alpha included.
    EXPECT_EQ(texel(0, 0), (cColor_rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(1, 3), (cColor_rgba{0, 0, 0, 0}));
    stbi_image_free(pixels);
}

TEST_F(scene_file_writer, voxel_object_lists_its_cells_x_fastest)
{
    // An object without a mesh: the expected text has a face block with a count of 0 and no
    // position, texture or normal lines.
    cScene_object* o = g_scene.current;
    text_copy(o->name, "vox");
    o->set_id(4321);
    o->is_voxel = 1;
    o->voxels.cell_size = 0.5f;
    // Set by hand together with cell_size and must stay half of it.
    o->voxels.half_cell = 0.25f;
    o->voxels.box.min = {0, 0, 0};
    // 2 * 2 * 17 = 68 cells, four more than fit on one "#vox" line of 64, so the break between
    // lines is covered as well.
    ASSERT_TRUE(o->voxels.resize(2, 2, 17, true));
    // Cells 1, 2, 64 and 67 of the file's order; the grid stores them at 34, 17, 16 and 67.
    o->voxels.set(1, 0, 0, 1);
    // In the file a cell's number is x + 2 * (y + 2 * z), so (0, 1, 0) is 2. In the grid z runs
    // fastest, z + 17 * (y + 2 * x), which gives 17. A writer that copied the grid's order
    // straight out would put the ones in the wrong places.
    o->voxels.set(0, 1, 0, 1);
    o->voxels.set(0, 0, 16, 1);
    o->voxels.set(1, 1, 16, 1);

    // The first "#vox" line holds cells 0..63 with ones at 1 and 2; the second holds 64..67 with
    // ones at both ends. The box's upper corner is the cell count times the step: 2 * 0.5 = 1 and
    // 17 * 0.5 = 8.5. Counts and box keep their stored axis order although the settings line says
    // that y and z are exchanged.
    const std::string expected = "#Loader_settings 1 1\n" + k_separator +
                                 "# object vox\n"
                                 "\n"
                                 "# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n"
                                 "# 0 faces\n"
                                 "\n"
                                 "#vox_begin (vox count: 68)\n"
                                 "#vox_divs 2 2 17\n"
                                 "#vox_step 0.5\n"
                                 "#vox_bbox 0 0 0 1 1 8.5\n"
                                 "#vox 0110" +
                                 std::string(60, '0') +
                                 "\n"
                                 "#vox 1001\n"
                                 "#vox_end\n"
                                 "\n"
                                 "#obj_id 4321\n"
                                 "#obj_parent 77\n"
                                 "#obj_params 1 0 1 0 0\n"
                                 "#mdf_list_object\n"
                                 "\n"
                                 "\n";
    EXPECT_EQ(save("vox.obj"), expected);
}

// ---- mesh blocks -----------------------------------------------------------------------------

TEST_F(scene_file_writer, positions_are_divided_by_the_unit_scale_and_swapped)
{
    cScene_object* o = g_scene.current;
    o->base_mesh.add_vertex(vertex_at({2, 4, 6}));
    g_scene.loader.unit_scale = 2.0f;
    const std::string text = save("scaled.obj");
    // A reverse search from position 0 can match only at the very start, so this checks that the
    // text begins with the settings line. Its two numbers are the exchange of y and z and the unit
    // scale.
    EXPECT_EQ(text.rfind("#Loader_settings 1 2\n", 0), 0u);
    // (2, 4, 6) / 2 = (1, 2, 3), and with y and z exchanged "1 3 2". The reader multiplies by the
    // scale, so the division here brings the stored position back on reading.
    EXPECT_NE(text.find("\nv 1 3 2\n"), std::string::npos) << text;

    // The scale is still 2, so the division stays and just the exchange goes away.
    g_scene.loader.swap_yz = 0;
    EXPECT_NE(save("unswapped.obj").find("\nv 1 2 3\n"), std::string::npos);
}

TEST_F(scene_file_writer, skipped_faces_leave_the_mesh_as_it_was)
{
    cScene_object* o = make_quad();
    o->base_mesh.add_vertex(vertex_at({2, 2, 0}));
    o->base_mesh.quads = {0, 1, 2, 3,                    // written
                          0, 1, 1, 4,                    // a triangle: written with three corners
                          0, 0, 1, 1,                    // two distinct corners: skipped
                          0, 1, 2, k_removed_index};     // a removed corner: skipped
    // A copy taken before the save: faces may be left out of the file, but the document must keep
    // its sixteen indexes, removed corner included.
    const cMesh before = o->base_mesh;
    const std::string text = save("skips.obj");
    EXPECT_TRUE(same_geometry(o->base_mesh, before));
    EXPECT_EQ(o->base_mesh.quads.size(), 16u);
    // The triangle 0, 1, 1, 4 loses its repeated corner, becomes 1, 2, 5 in file numbers and is
    // written in reverse as 5, 2, 1. The closing count is that of the faces written, 2, and not of
    // the four stored.
    EXPECT_NE(text.find("\nf 4/4/4 3/3/3 2/2/2 1/1/1\n"
                        "f 5/5/5 2/2/2 1/1/1\n"
                        "# 2 faces\n"),
              std::string::npos)
        << text;
}

TEST_F(scene_file_writer, a_second_object_continues_the_vertex_and_texture_numbers)
{
    make_quad();
    cScene_object* b = g_scene.add_object("b");
    b->base_mesh.add_vertex(vertex_at({0, 0, 0}));
    b->base_mesh.add_vertex(vertex_at({1, 0, 0}));
    b->base_mesh.add_vertex(vertex_at({0, 1, 0}));
    // A triangle is stored as a quad with a repeated corner; here it is the last one that is
    // doubled.
    b->base_mesh.quads = {0, 1, 2, 2};
    // Without the exchange nothing is mirrored, so the corners are written in their stored order.
    g_scene.loader.swap_yz = 0;
    const std::string text = save("two.obj");
    EXPECT_NE(text.find("\nf 1/1/1 2/2/2 3/3/3 4/4/4\n"), std::string::npos) << text;
    // OBJ numbers run through the whole file. The first object used 1 to 4, so the second one's
    // indexes 0, 1, 2 become 5, 6, 7, and the same holds for the texture and normal numbers.
    EXPECT_NE(text.find("\nf 5/5/5 6/6/6 7/7/7\n"), std::string::npos) << text;
}

TEST_F(scene_file_writer, a_long_object_name_is_written_whole)
{
    cScene_object* o = make_quad();
    const std::string name(250, 'n');
    text_copy(o->name, name.c_str());
    // Shows that the name field took all 250 characters; otherwise the searches below would fail
    // for a reason that is not the writer's.
    ASSERT_EQ(std::string(o->name), name);
    const std::string text = save("long.obj");
    EXPECT_NE(text.find("\n# object " + name + "\n"), std::string::npos);
    EXPECT_NE(text.find("\ng " + name + "\n"), std::string::npos);
}

// ---- texture names -----------------------------------------------------------------------

TEST_F(scene_file_writer, a_texture_path_that_does_not_fit_keeps_the_colours_as_lines)
{
    cScene_object* o = make_quad();
    for (cMesh_vertex& v : o->base_mesh.vertices) v.colour = {10, 20, 30, 255};
    text_copy(o->name, std::string(64, 'm').c_str());
    // 196 characters before ".obj": the texture path would take 196 + 1 + 64 + 4.
    const std::string stem = folder.path() + std::string(196 - folder.path().size(), 's');
    const std::string path = stem + ".obj";
    // The length sums in this test hold for exactly 200 characters, so a change in the folder's
    // path must not slip through.
    ASSERT_EQ(path.size(), 200u);
    ASSERT_EQ(save_scene(path.c_str(), false), save_done);
    const std::string text = cTemp_folder::read(path);
    // Without an atlas the object's own uv are written, so the position, texture and normal
    // numbers of a corner agree again, as in "4/4/4". The save itself still succeeds; the loss is
    // reported in the log.
    EXPECT_NE(text.find("\nvt 1 1\n"), std::string::npos);
    EXPECT_NE(text.find("\n#v_clr 10 20 30 255 \n"), std::string::npos);
    EXPECT_NE(text.find("\nf 4/4/4 3/3/3 2/2/2 1/1/1\n"), std::string::npos);
    EXPECT_NE(log.content().find("Warning. The texture path of object " + std::string(64, 'm')), std::string::npos);

    // A shorter name fits: 196 + 1 + 54 + 4 = 255.
    text_copy(o->name, std::string(54, 'm').c_str());
    ASSERT_EQ(save_scene(path.c_str(), false), save_done);
    EXPECT_TRUE(file_exists((stem + "_" + std::string(54, 'm') + ".png").c_str()));
}

TEST_F(scene_file_writer, objects_whose_names_map_alike_get_two_texture_files)
{
    cScene_object* a = make_quad();
    text_copy(a->name, "a b");
    cScene_object* b = g_scene.add_object("a_b");
    // The id becomes part of the second file's name, so it has to be known.
    b->set_id(222);
    // Copied before painting, so the two objects have equal shapes and differ in colour alone.
    b->base_mesh = a->base_mesh;
    for (cMesh_vertex& v : a->base_mesh.vertices) v.colour = {255, 0, 0, 255};
    for (cMesh_vertex& v : b->base_mesh.vertices) v.colour = {0, 0, 255, 255};
    const std::string text = save("scene.obj");
    // Both names turn into "a_b". The first object gets the plain file name, the second has its id
    // appended so that its picture does not overwrite the first one's.
    EXPECT_TRUE(file_exists(folder.file("scene_a_b.png").c_str()));
    EXPECT_TRUE(file_exists(folder.file("scene_a_b_222.png").c_str()));
    // No MTL without create_mtl.
    EXPECT_EQ(text.find("mtllib"), std::string::npos);
    EXPECT_EQ(text.find("usemtl"), std::string::npos);
    // The second object's "vt" numbers follow the first one's four.
    EXPECT_NE(text.find("\nf 8/7/8 7/8/7 6/5/6 5/6/5\n"), std::string::npos) << text;
}

TEST_F(scene_file_writer, object_texture_paths_keep_only_safe_characters)
{
    cScene_object* o = g_scene.current;
    text_copy(o->name, "a/b.c d-e_F9");
    // Carries the names already given out from one call to the next. The two names asked for here
    // are different, so no id is appended.
    std::unordered_set<std::string> taken;
    // The slash, the dot and the blank each turn into an underscore, while letters, digits, "-"
    // and "_" stay. A slash that was kept would point into another folder.
    EXPECT_EQ(object_texture_path("/x/scene.obj", *o, taken), "/x/scene_a_b_c_d-e_F9.png");
    text_copy(o->name, std::string(70, 'q').c_str());
    g_scene.loader.texture_format = 0;
    // The name is cut from 70 to 64 characters, and format 0 selects the ".tga" ending.
    EXPECT_EQ(object_texture_path("/x/scene.obj", *o, taken), "/x/scene_" + std::string(64, 'q') + ".tga");
}

// ---- modifier lists ------------------------------------------------------------------------

TEST_F(scene_file_writer, value_texts_follow_each_value_with_a_blank)
{
    cValue_kind kind;
    EXPECT_EQ(format_bool_values(kind.bool_params), "1 0 ");
    // The NaN of range 0..10 is written as its midpoint.
    EXPECT_EQ(format_float_values(kind.float_params), "2.5 5 1e-07 ");
    EXPECT_EQ(format_int_values(kind.int_params), "-3 ");
    // With one end of the range not a number there is no midpoint to fall back on, so the value is
    // written as 0.
    kind.float_params[1].min = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(format_float_values(kind.float_params), "2.5 0 1e-07 ");
}

TEST_F(scene_file_writer, object_stacks_are_written_as_lists_without_links)
{
    cScene_object* o = make_quad();
    o->modifiers.add(new cValue_kind, false);
    cValue_kind* second = new cValue_kind;
    // Disabled and added with true, against enabled and added with false for the first: the two
    // "#mdf_params" lines read "0 1" and "1 0", so neither number can be mistaken for the other.
    second->enabled = 0;
    o->modifiers.add(second, true);
    const std::string text = save("stack.obj");
    const std::string block = "#mdf_list_object\n"
                              "# Modificator list\n"
                              "# Modificator Test kinds::Values\n"
                              "#mdf_id 99202\n"
                              "#mdf_params 1 0\n"
                              "#mdf_vals_b 1 0 \n"
                              "#mdf_vals_f 2.5 5 1e-07 \n"
                              "#mdf_vals_i -3 \n"
                              "# Modificator Test kinds::Values\n"
                              "#mdf_id 99202\n"
                              "#mdf_params 0 1\n"
                              "#mdf_vals_b 1 0 \n"
                              "#mdf_vals_f 2.5 5 1e-07 \n"
                              "#mdf_vals_i -3 \n"
                              "# 2 modificators\n"
                              "\n"
                              "\n";
    // Compares just the end of the text, because the mesh block before it is covered by the golden
    // tests.
    EXPECT_EQ(text.substr(text.size() - block.size()), block);
    // Posted because the first modifier is enabled. It has the type of an error, yet the save goes
    // through.
    EXPECT_TRUE(ui.posted_once("Some scene objects have enabled modifs! Apply them before saving (Object->Open "
                               "Modificator list menu->Apply button)",
                               k_message_error, 4.0f));
}

TEST_F(scene_file_writer, lists_with_links_end_with_their_open_links_line)
{
    const std::string path = folder.file("links.txt");
    Modificator_List_with_links list;
    // Not committed: an empty list and a null list both return false, which tells the caller that
    // there is nothing to write.
    cScene_file_out empty_out(path.c_str());
    EXPECT_FALSE(write_modifier_list_with_links(empty_out, &list));
    EXPECT_FALSE(write_modifier_list_with_links(empty_out, nullptr));

    cValue_kind* kind = new cValue_kind;
    // A kind without bools or ints gets no "#mdf_vals_b" or "#mdf_vals_i" line at all, as the
    // expected text shows.
    kind->bool_params.records.clear();
    kind->int_params.records.clear();
    list.add(kind, false);
    // Sets slot 1 of modifier 0 to 4. The file lists slots 0 to 2, and the two that were not set
    // appear with 0.
    list.set_link(0, 1, 4);
    cScene_file_out out(path.c_str());
    ASSERT_TRUE(write_modifier_list_with_links(out, &list));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(cTemp_folder::read(path), "# Modificator list\n"
                                        "# Modificator Test kinds::Values\n"
                                        "#mdf_id 99202\n"
                                        "#mdf_params 1 0\n"
                                        "#mdf_vals_f 2.5 5 1e-07 \n"
                                        "# 1 modificators\n"
                                        "# Links:\n"
                                        "#mdf_link 0 0 0\n"
                                        "#mdf_link 0 1 4\n"
                                        "#mdf_link 0 2 0\n"
                                        "# 1 mdf_links");
}

// ---- drivers ------------------------------------------------------------------------------

TEST_F(scene_file_writer, a_saved_scene_takes_the_path_and_copies_it_to_the_clipboard)
{
    make_quad();
    g_scene_writer_settings.copy_path_to_clipboard = 1;
    const std::string path = folder.file("saved.obj");
    ASSERT_EQ(save_scene(path.c_str(), false), save_done);
    EXPECT_STREQ(g_scene.file_path, path.c_str());
    // A successful save turns the untitled scene into a named one and puts its path first in the
    // recent list.
    EXPECT_EQ(g_scene.untitled, 0);
    EXPECT_STREQ(g_scene.recent_registry.paths[0], path.c_str());
    ASSERT_EQ(shell.clipboard.size(), 1u);
    EXPECT_EQ(shell.clipboard[0], path);
    EXPECT_TRUE(ui.posted_once("Saved file path: " + path + " copied to clipboard", k_message_success, 4.0f));
    // The busy mark has to be back at 0 once a save returns; the failure checks ask for the same.
    EXPECT_EQ(g_file_busy.load(), 0);

    // A copy leaves the document's path alone.
    text_copy(g_scene.file_path, "kept.obj");
    ASSERT_EQ(save_scene_copy(g_scene.root, folder.file("copy.obj").c_str()), save_done);
    EXPECT_STREQ(g_scene.file_path, "kept.obj");
    EXPECT_STREQ(g_scene.recent_registry.paths[0], path.c_str());
    // An empty path is reported as skipped, which is neither a success nor a failure.
    EXPECT_EQ(save_scene("", false), save_skipped);
}

TEST_F(scene_file_writer, duplicate_names_are_fixed_before_saving)
{
    make_quad();
    g_scene.add_object("quad");
    save("dup.obj");
    // The rename is made in the document itself and not just in the file, so names in the scene
    // and in the file keep matching.
    EXPECT_STREQ(g_scene.root.children[1]->name, "quad2");
    EXPECT_TRUE(ui.posted_once("Duplicate scene object names were fixed (for obj saving).", k_message_info, 4.0f));
}

TEST_F(scene_file_writer, the_selected_object_is_saved_alone)
{
    make_quad();
    // Adding an object leaves the quad current, so the quad is the one saved. The new object gets
    // vertices so that its absence from the file cannot be put down to its being empty.
    cScene_object* b = g_scene.add_object("b");
    for (int i = 0; i < 3; ++i) b->base_mesh.add_vertex(vertex_at({0, 0, 0}));
    const std::string path = folder.file("one.obj");
    ASSERT_EQ(save_selected_object(path.c_str()), save_done);
    const std::string text = cTemp_folder::read(path);
    EXPECT_NE(text.find("# object quad\n"), std::string::npos);
    EXPECT_EQ(text.find("# object b\n"), std::string::npos);
    // Saving a selection does not make its file the document's path.
    EXPECT_STREQ(g_scene.file_path, "Untitled scene");
}

namespace {

// The names of the files and folders in a folder.
std::set<std::string> names_in(const std::string& path)
{
    // The order in which a directory is iterated is unspecified; a set makes the result
    // comparable. Subfolders are listed by name but not entered.
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(path))
        names.insert(e.path().filename().string());
    return names;
}

// Render services whose light values a test sets (the MTL file reads them).
class cLight_render : public cScene_render_services {
public:
    // Installs itself for as long as it lives, and the destructor takes the pointer out again
    // before the object is gone. It has to be alive during the saves whose light values it sets.
    cLight_render() { install_scene_render_services(this); }
    ~cLight_render() override { install_scene_render_services(nullptr); }
    cLight_values light_values() override { return values; }
    cLight_values values;
};

// Returns the addresses of the steps, so a comparison shows that the very same step objects are
// still there in the same order, and not equal copies.
std::vector<const cUndo_step*> steps_of(const std::vector<std::unique_ptr<cUndo_step>>& list)
{
    std::vector<const cUndo_step*> steps;
    for (const std::unique_ptr<cUndo_step>& step : list) steps.push_back(step.get());
    return steps;
}

// Every failure keeps the old file, the document, the recent list and the
// undo history, posts an error and puts nothing on the clipboard.
struct cFailure_check {
    // Use in this order: construct it with the old content and the path, fill recent0 if the
    // recent list is not empty, call note_history, make the save fail, then call expect_unchanged.
    // Without note_history both step lists stay empty, and the history is expected to be empty
    // too.
    cFailure_check(std::string old, std::string target) : old_content(std::move(old)), path(std::move(target))
    {
        text_clear(recent0);
    }

    std::string old_content;
    std::string path;
    text256 recent0;
    std::vector<const cUndo_step*> undo_steps;
    std::vector<const cUndo_step*> redo_steps;

    // Gives the history one undo and one redo step of the current object
    // and notes them.
    void note_history()
    {
        // Two steps are pushed and one is undone, which moves the later one to the redo list. That
        // leaves one step on each side, so a save that clears either list is noticed. Nothing
        // changes between the pushes and the undo, so the object ends up as it began. A failing
        // assertion here leaves this helper, not the calling test.
        ASSERT_TRUE(g_undo_history.push_object_step(g_scene.current, eUndo_kind::mesh));
        ASSERT_TRUE(g_undo_history.push_object_step(g_scene.current, eUndo_kind::mesh_and_stack));
        g_undo_history.undo();
        undo_steps = steps_of(g_undo_history.undo_steps);
        redo_steps = steps_of(g_undo_history.redo_steps);
        ASSERT_EQ(undo_steps.size(), 1u);
        ASSERT_EQ(redo_steps.size(), 1u);
        EXPECT_EQ(undo_steps[0]->kind, eUndo_kind::mesh);
        EXPECT_EQ(redo_steps[0]->kind, eUndo_kind::mesh_and_stack);
    }

    void expect_unchanged(const cRecording_scene_shell_services& shell, const cRecording_ui_services& ui) const
    {
        EXPECT_EQ(steps_of(g_undo_history.undo_steps), undo_steps);
        EXPECT_EQ(steps_of(g_undo_history.redo_steps), redo_steps);
        // Tests without an earlier file pass an empty old content, which is what reading the path
        // then has to give.
        EXPECT_EQ(cTemp_folder::read(path), old_content);
        EXPECT_STREQ(g_scene.file_path, "Untitled scene");
        EXPECT_EQ(g_scene.untitled, 1);
        EXPECT_STREQ(g_scene.recent_registry.paths[0], recent0);
        EXPECT_TRUE(shell.clipboard.empty());
        // One error that names the path is enough; other messages may be there too, except one
        // about the clipboard.
        bool error = false;
        for (const cRecorded_message& m : ui.messages()) {
            EXPECT_EQ(m.text.find("copied to clipboard"), std::string::npos);
            if (m.type == k_message_error && m.text.find(path) != std::string::npos) error = true;
        }
        EXPECT_TRUE(error);
        EXPECT_EQ(g_file_busy.load(), 0);
    }
};

} // namespace

TEST_F(scene_file_writer, a_save_into_a_missing_folder_fails_and_changes_nothing)
{
    make_quad();
    g_scene_writer_settings.copy_path_to_clipboard = 1;
    // Puts an entry in the recent list, so the check can tell an untouched list from one that the
    // failed save has added to or emptied.
    update_recent_scenes("earlier.obj");
    // Shares the quad's name on purpose: a save that gets past opening the file renames it to
    // "quad2".
    cScene_object* twin = g_scene.add_object("quad");
    cFailure_check check{"", folder.file("missing/scene.obj")};
    text_copy(check.recent0, "earlier.obj");
    check.note_history();
    EXPECT_EQ(save_scene(check.path.c_str(), false), save_failed);
    check.expect_unchanged(shell, ui);
    // The file is opened before anything else, so even the names stay.
    EXPECT_STREQ(twin->name, "quad");
}

TEST_F(scene_file_writer, a_save_through_a_regular_file_fails_and_changes_nothing)
{
    make_quad();
    g_scene_writer_settings.copy_path_to_clipboard = 1;
    // The path asks for a file inside "plain", which is itself a file and so cannot be opened as a
    // folder.
    folder.write("plain", "not a folder");
    cFailure_check check{"", folder.file("plain/scene.obj")};
    check.note_history();
    EXPECT_EQ(save_scene(check.path.c_str(), false), save_failed);
    check.expect_unchanged(shell, ui);
    EXPECT_EQ(cTemp_folder::read(folder.file("plain")), "not a folder");
}

TEST_F(scene_file_writer, a_failed_write_keeps_the_old_file)
{
    make_quad();
    g_scene_writer_settings.copy_path_to_clipboard = 1;
    folder.write("scene.obj", "old scene\n");
    cFailure_check check{"old scene\n", folder.file("scene.obj")};
    check.note_history();
    // The settings line takes 21 bytes and the separator 78, so a limit of 100 is reached one byte
    // into the "# object quad" line, long before the text is complete.
    atomic_file_fail_after_bytes(100);
    EXPECT_EQ(save_scene(check.path.c_str(), false), save_failed);
    atomic_file_fail_after_bytes(-1);
    check.expect_unchanged(shell, ui);
    // The old scene is the one file left, so the broken-off write has not left a partial file
    // beside it.
    EXPECT_EQ(dir_count_files(folder.path().c_str()), 1);
}

TEST_F(scene_file_writer, an_atlas_that_cannot_be_written_fails_the_save)
{
    cScene_object* o = make_quad();
    for (cMesh_vertex& v : o->base_mesh.vertices) v.colour = {1, 2, 3, 255};
    folder.write("scene.obj", "old scene\n");
    folder.make_folder("scene_quad.png");  // the texture's place is taken by a folder
    // No history is noted here, so expect_unchanged looks for empty undo and redo lists.
    cFailure_check check{"old scene\n", folder.file("scene.obj")};
    EXPECT_EQ(save_scene(check.path.c_str(), false), save_failed);
    check.expect_unchanged(shell, ui);
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"scene.obj", "scene_quad.png"}));
}

TEST_F(scene_file_writer, a_failed_scene_write_keeps_the_old_atlas_and_mtl_beside_the_old_scene)
{
    cScene_object* o = make_quad();
    g_scene.loader.create_mtl = 1;
    cLight_render light;
    auto paint = [o](cColor_rgba c) {
        for (cMesh_vertex& v : o->base_mesh.vertices) v.colour = c;
    };
    paint({200, 10, 10, 255});
    const std::string path = folder.file("scene.obj");
    // Saving with true leaves the document's path and its untitled state alone. The check after
    // the failure relies on this, since it still expects "Untitled scene" after two successful
    // saves.
    ASSERT_EQ(save_scene(path.c_str(), true), save_done);
    const std::string old_scene = cTemp_folder::read(path);
    const std::string old_png = cTemp_folder::read(folder.file("scene_quad.png"));
    const std::string old_mtl = cTemp_folder::read(folder.file("scene_quad.mtl"));
    ASSERT_EQ(old_mtl, "newmtl quad_mat\nNs 23.4375\nKd 1 1 1\nKs 0.5 0.5 0.5\nmap_Kd scene_quad.png\n");

    // The new state, saved once into another folder under the same names to
    // learn its side files, which all differ from the old ones.
    paint({10, 200, 10, 255});
    // Written as "Ns 50" instead of "Ns 23.4375". The MTL text would otherwise be the same in both
    // states, and keeping the old one could not be told from writing the new one.
    light.values.shininess = 64.0f;
    // The same file name in another folder gives the same side file names inside the texts, so
    // these contents can later be compared byte for byte with a save over the old files.
    folder.make_folder("other");
    ASSERT_EQ(save_scene(folder.file("other/scene.obj").c_str(), true), save_done);
    const std::string new_scene = cTemp_folder::read(folder.file("other/scene.obj"));
    const std::string new_png = cTemp_folder::read(folder.file("other/scene_quad.png"));
    const std::string new_mtl = cTemp_folder::read(folder.file("other/scene_quad.mtl"));
    ASSERT_EQ(new_mtl, "newmtl quad_mat\nNs 50\nKd 1 1 1\nKs 0.5 0.5 0.5\nmap_Kd scene_quad.png\n");
    ASSERT_NE(new_scene, old_scene);
    ASSERT_NE(new_png, old_png);
    ASSERT_FALSE(new_png.empty());

    // The texture and the MTL file are written in full; the scene file's
    // first write then fails.
    cFailure_check check{old_scene, path};
    text_copy(check.recent0, g_scene.recent_registry.paths[0]);
    check.note_history();
    // The limit counts bytes across the files of one save. Setting it to the exact size of both
    // side files lets them through and stops the scene file at its first byte. This needs the side
    // files to be written first, and the picture to come out the same size as in the other folder.
    atomic_file_fail_after_bytes(static_cast<long long>(new_png.size() + new_mtl.size()));
    EXPECT_EQ(save_scene(path.c_str(), false), save_failed);
    atomic_file_fail_after_bytes(-1);
    check.expect_unchanged(shell, ui);
    // Both side files had been written in full when the scene failed, so keeping the old ones
    // means that new contents may take their final names only once the scene file is written as
    // well.
    EXPECT_EQ(cTemp_folder::read(folder.file("scene_quad.png")), old_png);
    EXPECT_EQ(cTemp_folder::read(folder.file("scene_quad.mtl")), old_mtl);
    // The exact list of names also shows that no half-finished file remains.
    EXPECT_EQ(names_in(folder.path()),
              (std::set<std::string>{"other", "scene.obj", "scene_quad.mtl", "scene_quad.png"}));

    // A save that succeeds replaces all three.
    ASSERT_EQ(save_scene(path.c_str(), false), save_done);
    EXPECT_EQ(cTemp_folder::read(path), new_scene);
    EXPECT_EQ(cTemp_folder::read(folder.file("scene_quad.png")), new_png);
    EXPECT_EQ(cTemp_folder::read(folder.file("scene_quad.mtl")), new_mtl);
    EXPECT_EQ(names_in(folder.path()),
              (std::set<std::string>{"other", "scene.obj", "scene_quad.mtl", "scene_quad.png"}));
}

TEST_F(scene_file_writer, a_path_longer_than_a_text256_is_refused)
{
    make_quad();
    // More than 300 characters, beyond what the document's path field can hold. The path must be
    // refused as a whole and not be cut to fit, as that would name another file.
    const std::string path = folder.path() + std::string(300, 'p') + ".obj";
    EXPECT_EQ(save_scene(path.c_str(), false), save_failed);
    EXPECT_STREQ(g_scene.file_path, "Untitled scene");
    EXPECT_FALSE(ui.messages().empty());
}

TEST_F(scene_file_writer, every_save_merges_pending_bones_first)
{
    cRecording_scene_generator_services generators;
    make_quad();
    save("a.obj");
    ASSERT_EQ(save_selected_object(folder.file("b.obj").c_str()), save_done);
    ASSERT_EQ(save_scene_copy(g_scene.root, folder.file("c.obj").c_str()), save_done);
    // One merge for each of the three entry points: the scene, the selected object and the copy.
    EXPECT_EQ(generators.bone_merges, 3);
    // A null path is turned away before the merge, so the count stays at 3.
    EXPECT_EQ(save_scene(nullptr, false), save_skipped);
    EXPECT_EQ(generators.bone_merges, 3);
}

TEST_F(scene_file_writer, ten_coloured_quads_share_a_four_by_four_atlas)
{
    cScene_object* o = g_scene.current;
    text_copy(o->name, "row");
    for (int q = 0; q < 10; ++q) {
        for (int k = 0; k < 4; ++k) {
            // Corners 1 and 2 are one further in x, corners 2 and 3 have y = 1. The quads touch
            // but share no vertices, so there are 40 of them.
            cMesh_vertex v = vertex_at({static_cast<float>(q + (k == 1 || k == 2)), static_cast<float>(k >= 2), 0});
            v.colour = {200, 10, 10, 255};
            o->base_mesh.add_vertex(v);
        }
        // The number of the quad's first vertex, as four are added for each quad.
        const uint32_t b = static_cast<uint32_t>(4 * q);
        o->base_mesh.quads.insert(o->base_mesh.quads.end(), {b, b + 1, b + 2, b + 3});
    }
    const std::string text = save("row.obj");
    // Ten quads fill part of a 4 x 4 arrangement of tiles, two texels wide each, so the texture is
    // 8 x 8 and the centres are at (n + 0.5) / 8: 0.0625, 0.1875 and so on. The second quad starts
    // one tile to the right, at 3.5 / 8 = 0.4375. The last has index 9 = 2 * 4 + 1, which is row
    // 2, column 1.
    EXPECT_NE(text.find("# Texture coordinates (u, v [,w])\n"
                        "vt 0.1875 0.0625\n"
                        "vt 0.0625 0.0625\n"
                        "vt 0.0625 0.1875\n"
                        "vt 0.1875 0.1875\n"
                        "vt 0.4375 0.0625\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n# 40 texture coords\n"), std::string::npos);
    // The last quad sits in column 1 of row 2 and uses "vt" 37..40.
    EXPECT_NE(text.find("\nf 40/39/40 39/40/39 38/37/38 37/38/37\n"), std::string::npos) << text;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(folder.file("row_row.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    stbi_image_free(pixels);
    // The last progress stage reported is the colours'.
    EXPECT_STREQ(progress_gate().latest().text, "Saving :  colors");
}

TEST_F(scene_file_writer, without_object_records_only_mesh_blocks_are_written)
{
    cScene_object* o = make_quad();
    o->visible = 0;  // hidden objects are written too
    cScene_object* v = g_scene.add_object("vox");
    // Marked as a voxel object with one cell and no mesh. Its cells count as object records, so
    // with those switched off nothing but an empty line is left of it.
    v->is_voxel = 1;
    ASSERT_TRUE(v->voxels.resize(1, 1, 1, true));
    g_scene.loader.write_object_records = 0;
    const std::string text = save("plain.obj");
    EXPECT_NE(text.find("# object quad\n"), std::string::npos);
    EXPECT_EQ(text.find("# object vox\n"), std::string::npos);
    EXPECT_EQ(text.find("#obj_id"), std::string::npos);
    EXPECT_EQ(text.find("#vox"), std::string::npos);
    // The quad's block, its empty line, the voxel object's empty line and the file's last one.
    EXPECT_EQ(text.substr(text.size() - 14), "# 1 faces\n\n\n\n\n");
}

namespace {

class cLine_brush_writer : public cBrush_block_writer {
public:
    cLine_brush_writer() { install_brush_block_writer(this); }
    ~cLine_brush_writer() override { install_brush_block_writer(nullptr); }
    // Ignores the brush it is given, which lets the test pass a null pointer, and writes one fixed
    // line that is easy to find in the file.
    void write_brush(cScene_file_out& out, const cBrush*) override { out.put("#brush_new test\n"); }
};

} // namespace

TEST_F(scene_file_writer, brush_files_take_the_default_preset_and_the_installed_brush_writer)
{
    const cBrush* brush = nullptr;  // the test writer never reads it
    EXPECT_EQ(save_brush_file("", brush), save_skipped);
    const std::string path = folder.file("brush.obj");
    // No brush writer is installed yet, so the save fails and must not leave a file behind. The
    // writer below has to be created after this check.
    EXPECT_EQ(save_brush_file(path.c_str(), brush), save_failed);
    EXPECT_FALSE(file_exists(path.c_str()));

    cLine_brush_writer writer;
    // Both settings are moved away from their defaults so that "1 1" in the file can only come
    // from the preset.
    g_scene.loader.unit_scale = 30.0f;
    g_scene.loader.swap_yz = 0;
    ASSERT_EQ(save_brush_file(path.c_str(), brush), save_done);
    EXPECT_EQ(cTemp_folder::read(path), "#Loader_settings 1 1\n#brush_new test\n\n");
    // The preset is put into the shared loader settings and stays there after the save; the scale
    // of 30 is not brought back.
    EXPECT_EQ(g_scene.loader.unit_scale, 1.0f);
}
