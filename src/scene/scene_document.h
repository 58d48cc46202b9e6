#pragma once
// cScene_document: the one open scene, the global g_scene. It embeds the
// root object (every object of the scene hangs below it), knows the current
// object (the target of strokes, sculpting, modifier editing and most
// commands), whether the scene has a file yet and its path, and a byte that
// tells the display frame to rebuild the render mesh.
//
// The tree is changed on the main thread only. The modifier recompute thread
// reads `current` and its stack under g_app_mutex, so `current` changes
// under a cScene_guard. `current` never points at a removed object: a
// deletion that takes it out of the tree moves it to a neighbour first.
#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "scene/recent_scenes.h"
#include "scene/scene_file_format.h"
#include "scene/scene_file_reader.h"
#include "scene/scene_object.h"

class cScene_document {
public:
    // Runs new_scene.
    cScene_document();
    cScene_document(const cScene_document&) = delete;
    cScene_document& operator=(const cScene_document&) = delete;

    // "Untitled scene", root "Scene" with one empty object "mesh" as the
    // current object, untitled = 1; the workplane and the camera reset, the
    // panel refreshes queued and the render mesh rebuilt.
    void new_scene();
    // current := the object unless it is the root (or null); queues the
    // hierarchy and modify-panel refreshes either way.
    void select_object(cScene_object* object);
    // A uniform random id in 1 .. 2,147,483,647 that no live object carries.
    int32_t new_object_id();
    // A new last child of the root with the name; queues the hierarchy refresh.
    cScene_object* add_object(const char* name);
    // Nothing for the root, null or an object outside a tree. When the
    // object is or holds the current object, a neighbour becomes current:
    // the next sibling, the previous one for the last, the parent for an
    // only child. The object is removed (cleared, unlinked, buried); a scene
    // left without objects gets a new current object "mesh". Queues the
    // hierarchy refresh and rebuilds the render mesh.
    void delete_scene_object(cScene_object* object);
    // After a command changed the current object's geometry: its base mesh
    // marked changed, the skeleton asked to rebuild, the layer preview
    // scheduled 150 ms later (one waiting task at a time), the render mesh
    // rebuilt.
    void current_object_changed();
    // Moves the object to the end of the new parent's children. Nothing when
    // either is null, with skip_when_already_there when the object already
    // hangs there, or when the new parent is the object or lies below it.
    // The new parent's voxel flag is cleared and it is made a group without
    // force (a leaf with geometry moves it into a first child); the new
    // parent becomes current (unless it is the root) and its first child's
    // layer preview is rendered.
    void move_object(cScene_object* object, cScene_object* new_parent, bool skip_when_already_there);
    // The object of the tree with the id, or null (hash lookup).
    cScene_object* find_object_by_id(int32_t id);
    // 0 for the root (and null), else the number of parent links from the
    // object up to the top of its tree.
    int object_depth(const cScene_object* object) const;
    // gathered_colours without repeats, each value where it first occurs.
    std::vector<uint32_t> distinct_gathered_colours() const;

    // ---- reading files (scene_file_reader.cpp, loaded_mesh.cpp, scene_open.cpp) ----
    // Reads a scene, object, foreign OBJ or brush-library file in one pass.
    // The objects read are parsed into a scratch object first and then linked
    // below the target: with rebuild_hierarchy by their "#obj_id" and
    // "#obj_parent" records (a parent that is no object read and no object of
    // the target's tree, or one that would close a cycle, is the target),
    // else all as its children in file order. An id already taken by an
    // object read before it, by the scene or by the target's tree is
    // replaced by the fresh id; children naming it attach to the first
    // object of the file that carried it. With a sink the brush records go
    // to it. Out of memory stops reading with the message posted once; the
    // objects completed so far are linked. False, nothing changed, when the
    // file cannot be opened. g_file_busy is 1 while it runs.
    bool read_file(const char* path, cScene_object& target, cBrush_record_sink* brushes, bool rebuild_hierarchy,
                   cFile_read_report* report = nullptr);
    // Replaces the scene by the file's: parsed into a scratch root first, so
    // a file that cannot be opened (an error naming the path is posted) or
    // that runs out of memory keeps the scene and the undo history. On
    // success the root's children are the file's objects (one default object
    // when it had none), the first becomes current, the path is the
    // document's, untitled is 0, the history is destroyed and the render mesh
    // rebuilt; a foreign file posts the import notice. Nothing for an empty
    // path; a path longer than 255 characters is refused. With add_to_recent
    // an opened path moves to the top of the recent scenes.
    bool open(const char* path, bool add_to_recent);
    // Empties the reader's accumulators; the running totals move past them.
    void reset_loader_accumulators();
    // The object's base mesh := the mesh of the accumulators (see
    // loaded_mesh.cpp). Throws std::bad_alloc or std::length_error, the
    // object unchanged, when it does not fit the mesh memory budget.
    void build_loaded_mesh(cScene_object& object);
    // The object's modifier stack and the reader's pending list exchange
    // contents (under the scene guard); the pending list ends empty.
    void take_pending_modifiers(cScene_object& object);

    uint8_t untitled = 1;
    uint8_t scene_changed = 1;
    cScene_object* current = nullptr;
    cScene_object root;
    text256 file_path;
    // The five recent scenes and their store.
    cRecent_scenes recent_registry;
    // The format settings of the file writer and reader.
    cLoader_settings loader;
    // The reader's state between lines: the accumulators and the modifier
    // stack of the object being read.
    cLoader_accumulators reader;
    Modificator_List pending_modifiers;
    // Colour words the scene package export gathers.
    std::vector<uint32_t> gathered_colours;

private:
    void set_current(cScene_object* object);
};

extern cScene_document g_scene;

// The deferred task of current_object_changed: renders the current object's
// layer preview.
void render_current_object_preview();
