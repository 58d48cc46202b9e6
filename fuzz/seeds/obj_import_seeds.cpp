// Writes the seed corpus of the OBJ-import target: mesh blocks of a box, a
// grid and a mesh with texture coordinates written by the scene writer
// (write_obj_mesh, with and without its vertex colours; no file header, as
// another program's file has none), one with the header of our own scene
// files, and small files in the layouts other programs write that the
// reader takes (polygons, triangles, negative and slashed corner numbers,
// "vt"/"vn" lines, groups and smoothing groups).
// Usage: obj_import_seeds OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "mesh/mesh.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "fuzz/seeds/seed_files.h"

namespace {

cMesh_vertex vertex(float x, float y, float z)
{
    cMesh_vertex v;
    v.init_pos_normal({x, y, z}, {0, 0, 1});
    return v;
}

cMesh box()
{
    cMesh m;
    for (int i = 0; i < 8; ++i) m.add_vertex(vertex(i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f, i & 4 ? 1.0f : 0.0f));
    m.quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    m.compute_normals(false);
    return m;
}

// n x n quads in the XY plane, with texture coordinates and coloured rows.
cMesh grid(int n)
{
    cMesh m;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            cMesh_vertex v = vertex(static_cast<float>(x), static_cast<float>(y), 0.0f);
            v.uv[0] = static_cast<float>(x) / static_cast<float>(n);
            v.uv[1] = static_cast<float>(y) / static_cast<float>(n);
            m.add_vertex(v);
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * (n + 1) + x);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + static_cast<uint32_t>(n + 1), a + static_cast<uint32_t>(n + 1)});
        }
    return m;
}

bool write_mesh_file(const std::string& path, const cMesh& mesh, bool colours, bool header)
{
    g_scene.loader.write_vertex_colors = colours ? 1 : 0;
    cScene_file_out out(path.c_str());
    if (header) write_scene_header(out, 1);
    write_obj_mesh(out, &mesh, "seed", "");
    return out.commit();
}

bool write_text(const std::string& path, const char* text) { return write_seed_file(path, std::string(text)); }

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_output_folder(argc, argv, folder)) return 2;
    g_scene.loader = cLoader_settings{};
    g_scene.loader.colors_as_texture = 0;
    bool ok = true;
    ok = write_mesh_file(folder + "box.obj", box(), false, false) && ok;
    ok = write_mesh_file(folder + "box_colours.obj", box(), true, false) && ok;
    ok = write_mesh_file(folder + "grid_uv.obj", grid(3), false, false) && ok;
    ok = write_mesh_file(folder + "own_box.obj", box(), true, true) && ok;
    ok = write_text(folder + "triangles_and_polygon.obj",
                    "g part\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0.5 0\nf 1 2 3\nf 1 3 4\nf 2 5 3 4 1\n") && ok;
    ok = write_text(folder + "negative_and_slashed.obj",
                    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                    "f -4/-4/1 -3/-3/1 -2/-2/1 -1/-1/1\nf 1//1 2//1 3//1\n") && ok;
    ok = write_text(folder + "groups_and_smoothing.obj",
                    "o first\ng a\ns 1\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\ns 2\nv 0 0 1\nv 1 0 1\n"
                    "v 1 1 1\nv 0 1 1\nf 5 6 7 8\ns off\nf 1 2 6 5\ng b\nv 3 3 3\nv 4 3 3\nv 4 4 3\nf 9 10 11\n") && ok;
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
