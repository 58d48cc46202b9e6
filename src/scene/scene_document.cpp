// The scene document: new scenes, the current object, deleting and moving
// objects, and the notice that the current object's geometry changed.
#include "scene/scene_document.h"

#include "scene/object_store.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

namespace {

constexpr const char* k_untitled_scene = "Untitled scene";
constexpr int k_preview_delay_ms = 150;

} // namespace

// The constructor builds a whole scene, so the service accessors that new_scene calls must already
// work during static initialization.
cScene_document g_scene;

cScene_document::cScene_document()
{
    text_clear(file_path);
    new_scene();
}

void cScene_document::set_current(cScene_object* object)
{
    // The recompute thread reads the current object under this guard to choose its sleep time.
    cScene_guard guard;
    current = object;
}

void cScene_document::new_scene()
{
    text_copy(file_path, k_untitled_scene);
    root.clear(true);
    text_copy(root.name, "Scene");
    // This nameless child is a placeholder: delete_scene_object returns at once for null or the
    // root, so it needs a real child to get as far as adding "mesh".
    set_current(root.add_child(nullptr, ""));
    root.base_mesh.vbo_current = 1;
    scene_render_services().reset_workplane();
    untitled = 1;
    // The root is now without objects, so this leaves one new "mesh".
    delete_scene_object(current);
    scene_render_services().reset_camera({0.0f, 0.0f, 100.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 101.0f}, 45.0f);
    scene_shell_services().queue_hierarchy_refresh();
    scene_shell_services().queue_modify_panels_refresh();
    scene_render_services().rebuild_render_mesh();
}

void cScene_document::select_object(cScene_object* object)
{
    // Null or the root leaves the current object as it is, but the panels are still refreshed.
    if (object && !object->is_root()) set_current(object);
    scene_shell_services().queue_hierarchy_refresh();
    scene_shell_services().queue_modify_panels_refresh();
}

int32_t cScene_document::new_object_id() { return new_unique_object_id(); }

cScene_object* cScene_document::add_object(const char* name)
{
    cScene_object* object = root.add_child(nullptr, "");
    if (name) text_copy(object->name, name);
    scene_shell_services().queue_hierarchy_refresh();
    return object;
}

void cScene_document::delete_scene_object(cScene_object* object)
{
    if (!object || object->is_root() || !object->parent) return;
    // Deleting a group that holds the current object takes the current
    // object out of the tree too: it moves to a neighbour as well.
    if (object->contains(current)) {
        cScene_object* parent = object->parent;
        const std::vector<cScene_object*>& siblings = parent->children;
        // The next sibling is preferred, then the previous one: of A, B, C, deleting B selects C
        // and deleting C selects B. An only child gives way to its parent, which may be the root.
        // The choice is made before the removal, while the object's index is still valid.
        cScene_object* next = parent;
        if (siblings.size() >= 2) {
            const size_t i = static_cast<size_t>(object->index_in_parent());
            next = object->has_next_sibling() ? siblings[i + 1] : siblings[i - 1];
        }
        set_current(next);
    }
    object->parent->remove_child(object);
    // An emptied scene gets a fresh "mesh", which also replaces the root as current object if the
    // step above chose it.
    if (root.count_descendants(true) == 0) set_current(root.add_child(nullptr, "mesh"));
    scene_shell_services().queue_hierarchy_refresh();
    scene_render_services().rebuild_render_mesh();
}

void cScene_document::current_object_changed()
{
    if (current) current->base_mesh.vbo_current = 0;
    scene_generator_services().request_skeleton_rebuild();
    scene_shell_services().add_deferred_task(&render_current_object_preview, k_preview_delay_ms, true);
    scene_render_services().rebuild_render_mesh();
}

void cScene_document::move_object(cScene_object* object, cScene_object* new_parent, bool skip_when_already_there)
{
    if (!object || !new_parent) return;
    // Without this flag, a move to the same parent goes ahead and puts the object last among its
    // siblings.
    if (skip_when_already_there && object->parent == new_parent) return;
    // Moving an object below one of its own descendants would make the tree a cycle.
    if (object->contains(new_parent)) return;
    {
        // The recompute pass reads is_voxel under the same guard when it copies an object's
        // inputs.
        cScene_guard guard;
        new_parent->is_voxel = 0;
    }
    new_parent->make_group(false);
    cScene_object* old_parent = object->parent;
    // Taken before the append, because under the same parent the object is briefly listed twice.
    // Moving A within A, B, C has index 0: the list becomes A, B, C, A, and erasing entry 0 leaves
    // B, C, A.
    const size_t former = static_cast<size_t>(object->index_in_parent());
    new_parent->children.push_back(object);
    object->parent = new_parent;
    if (old_parent) old_parent->children.erase(old_parent->children.begin() + static_cast<std::ptrdiff_t>(former));
    if (!new_parent->is_root()) set_current(new_parent);
    // The append above guarantees a first child, which need not be the object that moved.
    scene_render_services().render_layer_preview(*new_parent->children.front());
}

cScene_object* cScene_document::find_object_by_id(int32_t id) { return find_indexed_object(id, root); }

void render_current_object_preview()
{
    // Looked up when the deferred task runs, so the preview is of whichever object is current by
    // then.
    if (g_scene.current) scene_render_services().render_layer_preview(*g_scene.current);
}
