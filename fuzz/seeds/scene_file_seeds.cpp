// Writes the seed corpus of the scene file target with the scene writer:
//     seeds_scene_file FOLDER
// a strip of two quads with colours and texture coordinates, a group with a
// hidden child and a frozen empty one, a voxel object of 3 x 2 x 17 cells,
// and an object with a modifier stack beside an empty one.
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/app_state_base.h"
#include "foundation/text.h"
#include "fuzz/seeds/seed_meshes.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "scene/scene_object.h"
#include "fuzz/seeds/seed_files.h"

namespace {

constexpr int32_t k_bend_id = 2007;
constexpr int32_t k_twist_id = 2004;

// Two quads side by side, their corners coloured.
void add_strip(cMesh& mesh)
{
    const cColor_rgba c[3] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {10, 20, 30, 40}};
    for (int i = 0; i < 3; ++i) {
        cMesh_vertex lo = seed_vertex(static_cast<float>(i), 0.0f, 0.0f, c[i]);
        cMesh_vertex hi = seed_vertex(static_cast<float>(i), 1.5f, 0.25f, c[2 - i]);
        lo.uv[0] = hi.uv[0] = 0.5f * static_cast<float>(i);
        hi.uv[1] = 1.0f;
        mesh.add_vertex(lo);
        mesh.add_vertex(hi);
    }
    mesh.quads = {0, 2, 3, 1, 2, 4, 5, 3};
}

bool save(const std::string& folder, const char* name)
{
    const std::string path = folder + name;
    if (save_scene_copy(g_scene.root, path.c_str()) == save_done) return true;
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_program_folder(argc, argv, folder)) return 2;
    bool ok = true;

    g_scene.new_scene();
    text_copy(g_scene.current->name, "strip");
    add_strip(g_scene.current->base_mesh);
    ok = save(folder, "strip.obj") && ok;

    g_scene.new_scene();
    cScene_object* group = g_scene.current;
    text_copy(group->name, "group");
    group->expanded = 0;
    cScene_object* a = group->add_child(nullptr, "hidden child");
    cScene_object* b = group->add_child(a, "frozen empty");
    add_seed_box(a->base_mesh, -1.0f, 1.0f);
    a->visible = 0;
    b->frozen = 1;
    ok = save(folder, "group.obj") && ok;

    g_scene.new_scene();
    cScene_object* v = g_scene.current;
    text_copy(v->name, "cells");
    v->is_voxel = 1;
    v->voxels.cell_size = 0.5f;
    v->voxels.half_cell = 0.25f;
    v->voxels.box.min = {-1, 0, 2};
    if (!v->voxels.resize(3, 2, 17, true)) return 1;
    for (int z = 0; z < 17; z += 3) v->voxels.set(z % 3, z % 2, z, 1);
    ok = save(folder, "voxels.obj") && ok;

    g_scene.new_scene();
    cScene_object* bent = g_scene.current;
    text_copy(bent->name, "bent");
    add_seed_box(bent->base_mesh, 0.0f, 2.0f);
    std::unique_ptr<cModificator> bend(g_modifier_catalogue().clone_by_id(k_bend_id));
    std::unique_ptr<cModificator> twist(g_modifier_catalogue().clone_by_id(k_twist_id));
    if (!bend || !twist) return 1;
    twist->enabled = 0;
    bent->modifiers.add(bend.release(), true);
    bent->modifiers.add(twist.release(), false);
    g_scene.add_object("second");
    ok = save(folder, "stack.obj") && ok;
    return ok ? 0 : 1;
}
