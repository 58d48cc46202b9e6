/*
 * Lends a quick action a working copy of the current object's base mesh, remembers that object by
 * id, and on finishing swaps the edited copy back in and empties it.
 */
#include "scene/scene_modifier_services.h"

#include <stdexcept>

#include "mesh/mesh_memory.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/undo_history.h"

cMesh* cScene_modifier_services::selected_object_mesh()
{
    working_.clear(true, true, true);
    working_id_ = 0;
    cScene_object* object = g_scene.current;
    if (!object || object->is_root()) return nullptr;
    try {
        copy_mesh_within_budget(working_, object->base_mesh);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return nullptr;
    }
    // Set only once the copy has succeeded; after a failed copy it stays 0, so finishing finds no
    // object to change.
    working_id_ = object->id();
    return &working_;
}

void cScene_modifier_services::push_selected_object_undo()
{
    g_undo_history.push_object_step(g_scene.current, eUndo_kind::mesh_and_stack);
}

void cScene_modifier_services::finish_selected_object_mesh(bool applied)
{
    // Looked up again by id, so an object that has left the scene is simply not found and the
    // result is dropped.
    cScene_object* object = working_id_ ? g_scene.find_object_by_id(working_id_) : nullptr;
    if (applied && object) {
        cScene_guard guard;
        object->base_mesh.swap_geometry(working_);
        object->base_mesh.paths.paths.swap(working_.paths.paths);
        object->base_mesh.texture = working_.texture;
        object->base_mesh.vbo_current = 0;
    }
    working_.clear(true, true, true);
    working_id_ = 0;
}
