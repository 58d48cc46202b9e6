// Reading OBJ text from other programs: positions, faces cut into quads,
// face numbers counted back, smoothing groups, group names, line ends and
// words, and the numbers the reader refuses. Every fixture is typed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reader_fixture.h"
#include "support/test_meshes.h"

namespace {

using cFile_reader_test = cReader_test;

std::vector<uint32_t> quads_of(const cScene_object& o) { return o.base_mesh.quads; }

const char* const k_three_corners = "v 0 0 0\nv 1 0 0\nv 1 1 0\n";

const char* const k_cube =
    "# a cube as exporters write it\n"
    "mtllib cube.mtl\n"
    "o Cube\n"
    "v 1.000000 1.000000 -1.000000\n"
    "v 1.000000 -1.000000 -1.000000\n"
    "v 1.000000 1.000000 1.000000\n"
    "v 1.000000 -1.000000 1.000000\n"
    "v -1.000000 1.000000 -1.000000\n"
    "v -1.000000 -1.000000 -1.000000\n"
    "v -1.000000 1.000000 1.000000\n"
    "v -1.000000 -1.000000 1.000000\n"
    "vt 0.625 0.5\nvt 0.875 0.5\nvt 0.875 0.75\nvt 0.625 0.75\nvt 0.375 0.75\nvt 0.625 1\nvt 0.375 1\n"
    "vt 0.375 0\nvt 0.625 0\nvt 0.625 0.25\nvt 0.375 0.25\nvt 0.125 0.5\nvt 0.375 0.5\nvt 0.125 0.75\n"
    "vn -0.0000 1.0000 -0.0000\nvn -0.0000 -0.0000 1.0000\nvn -1.0000 -0.0000 -0.0000\n"
    "vn -0.0000 -1.0000 -0.0000\nvn 1.0000 -0.0000 -0.0000\nvn -0.0000 -0.0000 -1.0000\n"
    "usemtl Material\n"
    "s off\n"
    "f 1/1/1 5/2/1 7/3/1 3/4/1\n"
    "f 4/5/2 3/4/2 7/6/2 8/7/2\n"
    "f 8/8/3 7/9/3 5/10/3 6/11/3\n"
    "f 6/12/4 2/13/4 4/5/4 8/14/4\n"
    "f 2/13/5 1/1/5 3/4/5 4/5/5\n"
    "f 6/11/6 5/10/6 1/1/6 2/13/6\n";

} // namespace

TEST_F(cFile_reader_test, exporter_cube_becomes_one_mesh_of_eight_vertices_and_six_quads)
{
    cScene_object target;
    const cFile_read_report report = read(k_cube, target);
    EXPECT_FALSE(report.own_file);
    ASSERT_EQ(target.children.size(), 1u);
    const cScene_object& mesh = *target.children[0];
    EXPECT_STREQ(mesh.name, "mesh");
    ASSERT_EQ(mesh.base_mesh.vertex_count(), 8u);
    EXPECT_EQ(mesh.base_mesh.face_count(), 6u);
    // y and z exchanged: (1, 1, -1) is stored as (1, -1, 1).
    const cVec3 first = mesh.base_mesh.vertices[0].position;
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(first.y, -1.0f);
    EXPECT_EQ(first.z, 1.0f);
    // Six "vn" lines for eight positions: the normals are computed, and on a
    // cube centred at the origin each points away from it.
    const float r = 1.0f / std::sqrt(3.0f);
    for (const cMesh_vertex& v : mesh.base_mesh.vertices)
        expect_near(v.normal, {v.position.x * r, v.position.y * r, v.position.z * r}, 1e-5f);
    // Vertex 1 takes the texture coordinate of the first corner naming it (vt 1).
    EXPECT_EQ(mesh.base_mesh.vertices[0].uv[0], 0.625f);
    EXPECT_EQ(mesh.base_mesh.vertices[0].uv[1], 0.5f);
}

TEST_F(cFile_reader_test, auto_smooth_splits_a_foreign_cube_at_its_edges)
{
    g_scene.loader.auto_smooth = 1;
    cScene_object target;
    read(k_cube, target);
    ASSERT_EQ(target.children.size(), 1u);
    // 30 degrees part every face from its neighbours: four vertices each.
    const cMesh& mesh = target.children[0]->base_mesh;
    EXPECT_EQ(mesh.vertex_count(), 24u);
    EXPECT_EQ(mesh.face_count(), 6u);
    for (const cMesh_vertex& v : mesh.vertices)
        EXPECT_NEAR(std::fabs(v.normal.x) + std::fabs(v.normal.y) + std::fabs(v.normal.z), 1.0f, 1e-5f);
    // A file of this system is never smoothed on reading.
    cScene_object own;
    read(std::string("#Loader_settings 1 1\n") + k_cube, own);
    ASSERT_EQ(own.children.size(), 1u);
    EXPECT_EQ(own.children[0]->base_mesh.vertex_count(), 8u);
}

TEST_F(cFile_reader_test, group_names_name_the_object_they_come_before)
{
    g_scene.loader.swap_yz = 0;
    {
        // No positions between the groups: one object, named by the later line.
        cScene_object target;
        read("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 1 3 4\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_STREQ(target.children[0]->name, "b");
        EXPECT_EQ(target.children[0]->base_mesh.face_count(), 2u);
    }
    {
        // Positions between them: two objects, "a" then "b"; the second
        // object's numbers count from its own first vertex.
        cScene_object target;
        read("g a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\ng b\nv 0 0 1\nv 1 0 1\nv 1 1 1\nf 4 5 6\n", target);
        ASSERT_EQ(target.children.size(), 2u);
        EXPECT_STREQ(target.children[0]->name, "a");
        EXPECT_STREQ(target.children[1]->name, "b");
        EXPECT_EQ(quads_of(*target.children[1]), (std::vector<uint32_t>{0, 1, 1, 2}));
        EXPECT_EQ(target.children[1]->base_mesh.vertices[0].position.z, 1.0f);
    }
    {
        // After an object ends without a name of its own line, the next is "mesh" again.
        cScene_object target;
        read("g a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nv 0 0 1\nv 1 0 1\nv 1 1 1\nf 4 5 6\n", target);
        ASSERT_EQ(target.children.size(), 2u);
        EXPECT_STREQ(target.children[0]->name, "a");
        EXPECT_STREQ(target.children[1]->name, "mesh");
    }
}

TEST_F(cFile_reader_test, polygons_become_quads_and_negative_numbers_count_back)
{
    g_scene.loader.swap_yz = 0;
    struct cRow {
        const char* faces;
        std::vector<uint32_t> quads;
    };
    const cRow rows[] = {
        {"f 1 2 3\n", {0, 1, 1, 2}},                       // abc -> abbc
        {"f 1 2 3 4 5\n", {0, 1, 3, 4, 1, 2, 2, 3}},       // abcde -> abde + bccd
        {"f 1 2 3 4 5 6\n", {0, 1, 4, 5, 1, 2, 3, 4}},     // abcdef -> abef + bcde
        {"f -4 -5 -6\n", {2, 1, 1, 0}},                    // (3, 2, 1) of six
        {"f 1  2\t3\n", {0, 1, 1, 2}},                     // runs of blanks and a tab
        {"f 1/1 2/2 3/3 \n", {0, 1, 1, 2}},                // a trailing blank adds no corner
        {"f 1//1 2//2 3//3 4//4\n", {0, 1, 2, 3}},         // vertex and normal numbers
        {"f 1 2\n", {}},                                   // fewer than three corners
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.faces);
        cScene_object target;
        read(std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\nv -1 0 0\n") + row.faces, target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(quads_of(*target.children[0]), row.quads);
    }
    // After three positions, -1 -2 -3 is the triangle (3, 2, 1).
    cScene_object three;
    read(std::string(k_three_corners) + "f -1 -2 -3\n", three);
    ASSERT_EQ(three.children.size(), 1u);
    EXPECT_EQ(quads_of(*three.children[0]), (std::vector<uint32_t>{2, 1, 1, 0}));
    // In a second object negative numbers count back within it.
    cScene_object target;
    read(std::string(k_three_corners) + "f 1 2 3\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nf -4 -3 -2 -1\n", target);
    ASSERT_EQ(target.children.size(), 2u);
    EXPECT_EQ(quads_of(*target.children[1]), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(cFile_reader_test, smoothing_groups_become_separate_parts_and_ungrouped_faces_stay)
{
    g_scene.loader.swap_yz = 0;
    const std::string strip = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n";
    {
        cScene_object target;
        read(strip + "s 1\nf 1 2 3 4\ns 2\nf 2 5 6 3\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        // Two groups of one quad, unwelded: four vertices each.
        EXPECT_EQ(target.children[0]->base_mesh.vertex_count(), 8u);
        EXPECT_EQ(target.children[0]->base_mesh.face_count(), 2u);
    }
    {
        // A quad read before the first "s" line is kept as a part of its own.
        cScene_object target;
        read(strip + "v 3 0 0\nv 3 1 0\nf 5 7 8 6\ns 1\nf 1 2 3 4\ns 2\nf 2 5 6 3\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(target.children[0]->base_mesh.vertex_count(), 12u);
        EXPECT_EQ(target.children[0]->base_mesh.face_count(), 3u);
    }
    {
        // One group only, or the import switched off: the shared vertices stay.
        cScene_object target;
        read(strip + "s 1\nf 1 2 3 4\nf 2 5 6 3\n", target);
        EXPECT_EQ(target.children[0]->base_mesh.vertex_count(), 6u);
        g_scene.loader.import_smoothing_groups = 0;
        cScene_object target2;
        read(strip + "s 1\nf 1 2 3 4\ns 2\nf 2 5 6 3\n", target2);
        EXPECT_EQ(target2.children[0]->base_mesh.vertex_count(), 6u);
        g_scene.loader.import_smoothing_groups = 1;
    }
    {
        // A group number above 10^6 is refused and groups nothing.
        cScene_object target;
        const cFile_read_report report = read(strip + "s 1000001\nf 1 2 3 4\ns 2\nf 2 5 6 3\n", target);
        EXPECT_EQ(report.bad_values, 1);
        EXPECT_EQ(target.children[0]->base_mesh.vertex_count(), 6u);
    }
}

TEST_F(cFile_reader_test, smoothing_groups_become_parts_in_the_order_of_their_numbers)
{
    g_scene.loader.swap_yz = 0;
    const std::string strip = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n";
    // The quad over x 0..1 is in group 3 (read second), the one over x 1..2
    // in group 7, then in group 1000000 before group 0: the part of the
    // smaller number comes first either way.
    const struct {
        const char* faces;
        float first_quad_x_max;
    } cases[] = {{"s 7\nf 2 5 6 3\ns 3\nf 1 2 3 4\n", 1.0f}, {"s 1000000\nf 1 2 3 4\ns 0\nf 2 5 6 3\n", 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faces);
        cScene_object target;
        read(strip + c.faces, target);
        ASSERT_EQ(target.children.size(), 1u);
        const cMesh& mesh = target.children[0]->base_mesh;
        ASSERT_EQ(mesh.vertex_count(), 8u);
        ASSERT_EQ(mesh.quads.size(), 8u);
        float x_max = 0.0f;
        for (size_t k = 0; k < 4; ++k) x_max = std::max(x_max, mesh.vertices[mesh.quads[k]].position.x);
        EXPECT_EQ(x_max, c.first_quad_x_max);
    }
}

TEST_F(cFile_reader_test, carriage_returns_and_long_lines_are_read_whole)
{
    g_scene.loader.swap_yz = 0;
    {
        cScene_object target;
        read("g part\r\nv 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nf 1 2 3\r\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_STREQ(target.children[0]->name, "part");
        EXPECT_EQ(quads_of(*target.children[0]), (std::vector<uint32_t>{0, 1, 1, 2}));
    }
    {
        // A 2,000-character line keeps the value at its end.
        const std::string padded = "v 1 2" + std::string(1993, ' ') + "3\n";
        ASSERT_EQ(padded.size(), 2000u);
        cScene_object target;
        read(padded + "v 1 0 0\nv 1 1 0\nf 1 2 3\n", target);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(target.children[0]->base_mesh.vertices[0].position.z, 3.0f);
    }
    {
        // A line beyond the 1 MiB cap is cut and counted; the next line is read as usual.
        const std::string huge = "# " + std::string(1536 * 1024, 'x') + "\n";
        cScene_object target;
        const cFile_read_report report = read(huge + k_three_corners + "f 1 2 3\n", target);
        EXPECT_EQ(report.long_lines, 1);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(target.children[0]->base_mesh.face_count(), 1u);
    }
}

TEST_F(cFile_reader_test, faces_with_refused_vertex_numbers_are_dropped_and_counted)
{
    g_scene.loader.swap_yz = 0;
    struct cRow {
        const char* face;
    };
    const cRow rows[] = {{"f 1 2 99\n"}, {"f 0 1 2\n"}, {"f -4 1 2\n"}, {"f 1 2 1e30\n"},
                         {"f inf 2 3\n"}, {"f 1 nan 3\n"}, {"f 1 2 x\n"}};
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.face);
        cScene_object target;
        const cFile_read_report report = read(std::string(k_three_corners) + row.face + "f 3 2 1\n", target);
        EXPECT_EQ(report.faces_dropped, 1);
        ASSERT_EQ(target.children.size(), 1u);
        EXPECT_EQ(quads_of(*target.children[0]), (std::vector<uint32_t>{2, 1, 1, 0}));
    }
    // Texture numbers out of range are ignored: the face stays, the vertex keeps uv 0.
    cScene_object target;
    const cFile_read_report report = read(std::string(k_three_corners) + "vt 0.5 0.5\nf 1/7 2/1e30 3/nan\n", target);
    EXPECT_EQ(report.faces_dropped, 0);
    ASSERT_EQ(target.children.size(), 1u);
    EXPECT_EQ(target.children[0]->base_mesh.face_count(), 1u);
    EXPECT_EQ(target.children[0]->base_mesh.vertices[0].uv[0], 0.0f);
}

TEST_F(cFile_reader_test, positions_are_scaled_and_swapped_as_the_settings_say)
{
    g_scene.loader.swap_yz = 1;
    g_scene.loader.unit_scale = 2.0f;
    cScene_object target;
    read("v 1 3 2\nv 0 0 0\nv 1 0 0\nf 1 2 3\n", target);
    ASSERT_EQ(target.children.size(), 1u);
    const cVec3 p = target.children[0]->base_mesh.vertices[0].position;
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(p.z, 6.0f);
    // A file of this system sets both from its first line and keeps them.
    cScene_object own;
    read("#Loader_settings 0 1\nv 1 3 2\nv 0 0 0\nv 1 0 0\nf 1 2 3\n", own);
    EXPECT_EQ(g_scene.loader.swap_yz, 0);
    EXPECT_EQ(g_scene.loader.unit_scale, 1.0f);
    EXPECT_EQ(own.children[0]->base_mesh.vertices[0].position.y, 3.0f);
}
