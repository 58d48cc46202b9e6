#pragma once
// The undo history: what the user changed, so that it can be undone and
// redone. A step either describes a change by what was appended and which
// vertices were altered (stroke steps, cheap to keep) or holds a snapshot of
// what the change replaced (modifier stack, base mesh, skeleton, voxel grid).
// Undo restores the newest step and keeps the state it replaces as a redo
// step; redo does the reverse. Steps name their object by id, so a step of a
// removed object does nothing.
//
// A stroke can leave its result as paths carried by the object's base mesh;
// they stay editable while their step is in the history and are baked into
// geometry ("consolidated") when the step leaves it, with the brush the
// stroke was drawn with (the step's path baker), not whatever brush is
// current by then.
//
// Main thread only; the history itself takes no lock. Every change it makes
// to an object's base mesh, stack or voxel grid holds a cScene_guard for the
// exchange only: snapshots are moved in, never copied under the guard.
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/vertex_change_list.h"
#include "mesh/voxel_grid.h"
#include "modifiers/modifier_stack.h"

class cScene_object;

enum class eUndo_kind : int32_t {
    sculpt_stroke = 1,   // a stroke step pushed by the sculpt commit
    stroke = 2,          // appended paths, vertices and faces, altered vertices
    modifier_stack = 3,  // a copy of the stack
    mesh = 4,            // a copy of the base mesh
    mesh_and_stack = 5,  // copies of both
    skeleton = 7,        // a copy of the global skeleton
    voxel_grid = 8,      // a copy of the whole voxel grid
    voxel_region = 9,    // a copy of the part of the grid a stroke changes
};

// Steps the history keeps; a push beyond it consolidates the oldest.
constexpr size_t k_undo_step_limit = 64;
// What the history shrinks to when appending a step runs out of memory.
constexpr size_t k_undo_step_limit_low = 4;

extern const char* const k_message_undo_memory;  // "Error writing undo/redo history, out of memory limits."

// Bakes a stroke path into geometry with the brush the stroke was drawn with
// (the brushes build it from a copy of that brush). Copies of a step share it.
class cUndo_path_baker {
public:
    virtual ~cUndo_path_baker() = default;
    // out := the mesh of the brush along the path.
    virtual void mesh_along_path(const cPath& path, cMesh& out) = 0;
};

// A copy of the global skeleton, made by the generators (its preview mesh
// emptied and its rebuild byte set, so it is rebuilt after an undo).
class cUndo_skeleton_snapshot {
public:
    virtual ~cUndo_skeleton_snapshot() = default;
    // A deep copy; throws std::bad_alloc when memory runs out.
    virtual std::unique_ptr<cUndo_skeleton_snapshot> copy() const = 0;
    // The global skeleton := this snapshot.
    virtual void restore() = 0;
};

class cUndo_step {
public:
    // A mesh step of no object; the voxel snapshot 1 x 1 x 1 with cell size 1.
    cUndo_step();
    // A deep copy (modifiers cloned, meshes, skeleton and voxel cells copied;
    // the path baker shared). Throws std::bad_alloc or std::length_error when
    // memory or the mesh budget runs out.
    cUndo_step(const cUndo_step& other);
    cUndo_step& operator=(const cUndo_step&) = delete;

    // A step of the kind for the current object: the counts, recorder frame 0,
    // for kinds 3 and 5 a copy of its stack (with the selected index), for
    // kinds 4 and 5 a copy of its base mesh; a step with appended paths
    // takes the current brush's path baker. False, with the step holding no
    // snapshot, when there is no such object or memory runs out.
    bool capture(eUndo_kind kind, uint32_t paths, uint32_t vertices, uint32_t indices);
    // The same for the given object.
    bool capture_object(const cScene_object* object, eUndo_kind kind, uint32_t paths, uint32_t vertices,
                        uint32_t indices);
    // As capture, with the altered vertices copied from the list (kind 1 or 2).
    bool capture_stroke(const cVertex_change_list& changes, eUndo_kind kind, uint32_t paths, uint32_t vertices,
                        uint32_t indices);
    // A skeleton step (kind 7) for the current object holding the snapshot.
    void capture_skeleton(std::unique_ptr<cUndo_skeleton_snapshot> snapshot);
    // A voxel step (kind 8 or 9) for the current object with a copy of the
    // grid or region. False when memory runs out.
    bool capture_voxels(const cVoxel_grid& grid, eUndo_kind kind);

    // Restores what the step describes on the object with object_id (nothing
    // when it is gone): altered vertices written back (last recorded first,
    // entries outside the vertex array skipped; normals rebuilt when there
    // were any), the appended paths, vertices and index entries removed;
    // kinds 4 and 5 put the mesh snapshot in and centre the pivot on it;
    // kinds 3 and 5 put the stack snapshot in (pivot panel rebuilt); kind 7
    // restores the skeleton, 8 the whole grid, 9 the region. Then the
    // object's storage shrunk, its masks cleared, the scene marked changed.
    // The snapshots are handed over, so the step is spent afterwards.
    void apply();
    // Bakes the step's own paths into the object's base mesh: paths_added
    // times, the path just before the last later_paths paths of the base
    // mesh's list is built with the step's path baker, appended and removed.
    // Nothing without paths, without a baker, or when the object is gone.
    void consolidate(uint32_t later_paths);
    // The step changes nothing (a stroke that appended and altered nothing).
    bool is_empty_stroke() const;

    eUndo_kind kind = eUndo_kind::mesh;
    int32_t object_id = 0;
    uint32_t paths_added = 0;
    uint32_t vertices_added = 0;
    uint32_t indices_added = 0;  // quad index entries, four per quad
    int32_t recorder_frame = 0;
    cVertex_change_list changed_vertices;
    Modificator_List_with_links stack;  // kinds 3 and 5; no links are set
    cMesh mesh;                         // kinds 4 and 5
    std::unique_ptr<cUndo_skeleton_snapshot> skeleton;  // kind 7
    cVoxel_grid voxels;                                 // kinds 8 and 9
    std::shared_ptr<cUndo_path_baker> path_baker;       // steps with appended paths

private:
    void reset_snapshots();
    void apply_to_mesh(cScene_object& object);
};

class cUndo_history {
public:
    // Records a copy of the step. A stroke step that changes nothing is
    // dropped, leaving both lists as they were. Otherwise: the copy's
    // recorder frame := the given one (0: the recorder's current frame), the
    // list trimmed below 64 steps, the copy appended, the redo list emptied.
    // Out of memory while copying: the message is posted, the step dropped
    // and the history unchanged; while appending: the list trimmed below 4
    // steps and the append tried once more, a second failure posting the
    // message and dropping the step. True when the step was recorded.
    bool push(const cUndo_step& step, int32_t recorder_frame);
    // The same without the copy (nothing to run out of while copying).
    bool push(cUndo_step&& step, int32_t recorder_frame);
    // Captures a step of the kind for the object and pushes it; the message
    // is posted when the capture runs out of memory. False for a null object.
    bool push_object_step(const cScene_object* object, eUndo_kind kind);
    // Nothing on an empty list. The newest step is applied and removed. Its
    // object's mesh and stack as they were are kept at the front of the redo
    // list first, unless screen recording is on with "Clear when undo": then
    // the frames recorded since the step are deleted and the frame counter
    // set back to the step's frame instead. The object's layer preview is
    // rendered again and the stroke state notes its start again.
    void undo();
    // Nothing on an empty redo list. The step's object's mesh and stack as
    // they are go onto the undo list (not trimmed, the redo list kept), then
    // the first redo step is applied and removed; the preview rendered again.
    void redo();
    // Consolidates every undo step, oldest first, then destroys them and
    // frees the list's storage; the redo list stays.
    void clear();
    // Up to 64 times: the oldest undo step of the current object is removed,
    // consolidated first when asked.
    void drop_object_steps(bool consolidate);
    // While the undo list holds `limit` steps or more, the oldest is
    // consolidated (with the paths later steps of its object appended) and
    // removed.
    void trim(size_t limit);

    std::vector<std::unique_ptr<cUndo_step>> undo_steps;  // oldest first
    std::vector<std::unique_ptr<cUndo_step>> redo_steps;  // most recently undone first

private:
    bool record(std::unique_ptr<cUndo_step> step, int32_t recorder_frame);
    // Paths appended by the steps after index i that name the same object.
    uint32_t later_paths(size_t i) const;
    void remove_oldest(size_t i, bool consolidate);
};

// Destroys every step of a list without consolidating (opening a scene).
void destroy_undo_steps(std::vector<std::unique_ptr<cUndo_step>>& steps);

extern cUndo_history g_undo_history;

// Test hook: the next n appends to the undo list run out of memory.
void undo_history_fail_appends(int n);
