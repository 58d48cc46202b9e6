#pragma once
// cScene_object: one node of the scene tree. A leaf carries the geometry the
// user draws into (its base mesh), a modifier stack whose result is shown in
// place of the base mesh, a pivot frame, an optional voxel volume, a
// layer-panel preview, a name and an id unique among the live records. An
// object with children is a group: its own mesh and stack stay empty.
//
// Ownership: an object owns its meshes, its stack (and every modifier in
// it), its voxel cells, its preview and its children. Objects unlinked from
// the tree are not destroyed but buried (object_store.h), because the
// recompute queue and the panels may still hold their addresses.
//
// Threads: the tree belongs to the main thread. The modifier recompute
// thread copies a queued object's base mesh, stack and voxel grid under
// g_app_mutex, writes recompute_result outside it while recompute_pending
// is 1, and writes the two hand-over bytes under it. So every main-thread
// change of the base mesh, the stack or the voxel grid holds a cScene_guard,
// and the long part of a change (a collapse, voxel meshing) runs on a copy
// outside the guard and is swapped in under it.
//
// Change mark: every change of a mesh stores 0 in its vbo_current byte; on
// the base mesh that byte is the object's mark of a change not yet drawn
// (drawing uploads the mesh and queues the recompute).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/coord_frame.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "modifiers/modifier_stack.h"

class cTexture;

// out := a copy of the source (vertices, faces, masks, texture and paths;
// no GL buffers). Throws std::bad_alloc or std::length_error, with out
// unchanged, when the arrays do not fit the kernel's memory budget.
void copy_mesh_within_budget(cMesh& out, const cMesh& source);
// out := clones of every modifier of the source, and its selected index.
// Throws std::bad_alloc, with out unchanged, when a clone runs out of memory.
void copy_stack_within_budget(Modificator_List& out, const Modificator_List& source);

// What the renderer keeps for an object's layer-panel image; its offscreen
// framebuffer derives from this. Destroying it releases the renderer's GL
// objects, so previews are reset on the main thread only.
class cLayer_preview {
public:
    virtual ~cLayer_preview() = default;
};

class cScene_object {
public:
    // Defaults as listed with the fields; a new id from the document.
    cScene_object();
    // clear(true); buried children stay buried.
    ~cScene_object();
    cScene_object(const cScene_object&) = delete;
    cScene_object& operator=(const cScene_object&) = delete;

    int32_t id() const { return id_; }
    // Ids read from files and exchanged by make_group go through here, so
    // the id index follows.
    void set_id(int32_t id);

    // ---- record ---------------------------------------------------------------------
    // Empties the base and display meshes (GL buffers released, paths
    // cleared, storage shrunk), releases the preview when asked, clears
    // every child (preview released) and buries it, frees the voxel cells,
    // is_voxel = 0, shrinks storage.
    void clear(bool release_preview);
    // A deep copy with new ids (children copied too), inserted into the
    // parent's children just before this object, and returned. The root,
    // and any object without a parent, is not cloned: the object itself is
    // returned. When memory runs out, "Error. Too many vertices, out of
    // memory limits." is posted and the object itself is returned. The
    // source's base-mesh GL buffers and preview are released first; with
    // render_previews both objects render their previews.
    cScene_object* clone(bool render_previews);
    // The mesh drawing and export use: the sculpt working mesh while the
    // brushes show one for the current object, else display_mesh when the
    // stack has an enabled modifier, else base_mesh.
    cMesh* displayed_mesh();
    // Wrapping sum of the stack's exact change hash, the base mesh's content and
    // geometry hashes, and an FNV-1a term per vertex-mask and face-mask bit
    // (over the four little-endian bytes of i + 1 when bit i is set, else
    // 0). Compared with stored_state_hash to skip an unneeded recompute.
    // O(vertices + faces).
    uint32_t state_hash() const;
    // Queues the object for the modifier recompute thread (recompute_thread.h)
    // and sets recompute_pending, under the scene guard; then
    // stored_state_hash := state_hash(). Skipped when the object is not a
    // voxel object and its state hash equals the stored one.
    void request_recompute();
    // The object has an entry in the recompute queue.
    bool is_queued_for_recompute() const;
    // Drawing's take-over of a finished result: when neither
    // recompute_pending nor result_taken is set, the result becomes the
    // display mesh (which takes the base mesh's texture) and, for a voxel
    // object, a copy of it the base mesh; result_taken = 1. True when a
    // result was taken. A voxel mesh that does not fit the memory budget is
    // left waiting (the kernel's merge message posted).
    bool take_recompute_result();

    // ---- tree -------------------------------------------------------------------------
    // A new child named `name`, or "mesh" + (children before it + 1) when the
    // name is empty or null, inserted right after `after` when that is one
    // of this object's children, else appended. The first child of a leaf
    // takes its geometry: the stack is collapsed, the base mesh (and, for a
    // voxel object, the voxel grid and flag) move into the child.
    cScene_object* add_child(cScene_object* after, const char* name);
    // Finds the object among the children, then among every child's
    // descendants: cleared, unlinked and buried. False when not found.
    bool remove_child(cScene_object* object);
    // Only for a leaf. With force, or a base mesh that is not empty, the
    // geometry moves into a new first child that also takes over the id,
    // parent id and visible, unlit and expanded flags, so the geometry keeps
    // its identity and this object becomes a new group. is_voxel ends 0.
    void make_group(bool force);
    // Pre-order. A hidden object not asked for yields nothing (nor does
    // anything below it); the children follow an object when all_levels is
    // set or the object is expanded.
    std::vector<cScene_object*> collect_objects(bool all_levels, bool include_hidden);
    // collect_objects with hidden objects, without this object.
    std::vector<cScene_object*> collect_descendants(bool all_levels);
    // This object or one of its descendants. O(depth of the other).
    bool contains(const cScene_object* object) const;
    bool contains_mesh_texture(const cTexture* texture) const;
    // Neither vertices nor paths here or in any descendant.
    bool is_empty() const;
    int index_in_parent() const;  // 0 without a parent or when not listed
    bool has_next_sibling() const;
    bool has_previous_sibling() const;
    bool is_last_sibling() const;  // true without a parent
    bool is_root() const;          // the document's root
    // The object or a descendant other than `excluded` has exactly this name.
    bool name_used(const char* name, const cScene_object* excluded) const;
    void replace_in_names(const char* find, const char* replacement);
    // For this object and its descendants (the tree's top keeps its name): an
    // empty name becomes "mesh"; then, unless the object is the first child
    // of the top, while another object of the whole tree has the name and
    // fewer than 512 tries were made, its number is increased (trailing
    // digits + 1, else "2" appended). Pre-order. True when a name changed.
    // The names of the tree are counted once per call, so the cost is
    // O(objects + tries) instead of a walk of the tree per try.
    bool fix_names();
    // The record with the id in this object's subtree, or null.
    cScene_object* find_descendant_by_id(int32_t id) const;
    // Swap this object with the next (previous) sibling; nothing for the
    // last (first).
    void move_down();
    void move_up();

    // ---- pivot, storage, bounds ------------------------------------------------------------
    void set_pivot(const cCoord_frame& frame);
    // The pivot (all four points) moves so that its origin is the centre of
    // the base mesh bounds.
    void move_pivot_to_centre();
    // With a non-empty stack: the selected modifier's gizmo := frame, and the
    // base mesh is marked changed.
    void set_modifier_pivot(const cCoord_frame& frame);
    // Base mesh storage shrunk; the display mesh shrunk when the stack is not
    // empty, else emptied; the children likewise (own: without them).
    void shrink_storage();
    void shrink_own_storage();
    // bounds := bounds of the display mesh when the stack has an enabled
    // modifier, else of the base mesh (an empty mesh gives the zero box, so
    // a group's box contains the origin), widened by every child's updated
    // bounds.
    void update_bounds();

    // ---- collapsing and voxels -----------------------------------------------------------------
    // Nothing for an empty stack; else the children first. A voxel object:
    // every modifier's voxel pass (or, with the voxel-effect scaling on, its
    // effect near the gizmo) on the grid, which is then meshed into the base
    // mesh; the stack is emptied. Other objects: when the display mesh holds
    // the finished result of the current base mesh, it becomes the base mesh
    // and the stack is emptied; otherwise the enabled unfrozen modifiers are
    // applied to the base mesh and the unfrozen ones removed. The display
    // mesh ends empty. The work runs on copies outside the scene guard; a
    // copy that does not fit the memory budget leaves the object as it was
    // (the kernel's merge message posted).
    void collapse_stack();
    // collapse_stack, then the voxel cells freed, is_voxel = 0, base mesh
    // marked changed. collapse_all: on every descendant, then on this object.
    void collapse_to_mesh();
    void collapse_all();
    // Turns the object into a voxel object: the stack collapsed, a grid over
    // the base mesh bounds ((-100, -100, -100)..(100, 100, 100) for an empty
    // mesh) with cells of half diagonal / "Divs", every cell the surface
    // passes through set, the grid meshed into recompute_result, is_voxel =
    // 1, base mesh marked changed. A grid beyond the budget changes nothing
    // but the collapse ("Error. Too many vertices, out of memory limits.").
    void make_voxel();
    // recompute_result := the voxel grid meshed (relax iterations 3,
    // voxel_smoothing). Left alone while a recompute is pending, which owns it.
    void mesh_voxels();
    // Appends the displayed mesh of this object and of every descendant
    // (hidden ones too with mode 1, visible ones only with mode 0, none with
    // other modes) to the target, emptied first with clear_first; shrinks it.
    // False for a null target or when an append ran out of memory. Takes no
    // lock: when the target is an object's base mesh, merge into a copy and
    // swap it in under a cScene_guard.
    bool merge_into(cMesh* target, int mode, bool clear_first);

    // ---- transforms (object_transform.cpp) ------------------------------------------------
    // Moves (along the frame's axes), turns (degrees about the frame's axes, Z
    // then X then Y) and scales (about the frame) the base and display meshes
    // and every modifier's gizmo; the pivot follows the move and the turn but
    // is never scaled. Nothing without a change. The first change of a drag
    // pushes an undo step. With pivot_only only the pivot moves.
    void transform(const cCoord_frame& frame, const cVec3& move, const cVec3& rotate, const cVec3& scale,
                   bool pivot_only);
    // The base mesh scaled by the factors about the pivot, then every
    // descendant's about its own pivot. No undo step.
    void scale_recursive(const cVec3& factors);
    // The Move, Rotate and Scale tools for this object, once per drawn frame:
    // their handles, and the transform of this frame's drag.
    void update_transform_tool();

    // ---- counts (recursive sums) --------------------------------------------------------------
    int64_t count_quads() const;          // quads of non-voxel objects
    int64_t count_vertices() const;       // vertices of non-voxel objects
    int64_t count_voxels() const;         // nx * ny * nz of voxel objects
    int64_t count_index_triples() const;  // quad index count / 3 of non-voxel objects
    // 0 when !all and the object is not expanded; else the children plus
    // each child's own count.
    int64_t count_descendants(bool all) const;
    // Vertices of the displayed meshes of visible objects; a hidden object
    // counts 0 with its subtree.
    int64_t count_drawn_vertices();

    // ---- fields, in this order --------------------------------------------------------------
    cMesh base_mesh;
    cMesh display_mesh;  // the last recompute result, drawn while the stack has an enabled modifier
    Modificator_List modifiers;
    cCoord_frame pivot;
    // Transform-tool drag state.
    uint8_t move_started = 0;
    cVec3 move_start{0.0f, 0.0f, 0.0f};
    uint8_t scale_started = 0;
    float uniform_scale = 1.0f;
    cVec3 axis_scale{1.0f, 1.0f, 1.0f};
    uint8_t drag_undo_pushed = 0;
    cVoxel_grid voxels;  // cell size 1, half cell 0.5, no cells
    float voxel_preview_limit = 96.0f;
    float voxel_smoothing = 1.0f;
    text256 name;  // "mesh"
    cScene_object* parent = nullptr;
    int32_t parent_id = 0;  // as read from a file, for rebuilding the tree
    std::unique_ptr<cLayer_preview> preview;
    std::vector<cScene_object*> children;  // owned, in hierarchy order
    uint8_t visible = 1;
    uint8_t unlit = 0;
    uint8_t translucent = 0;
    uint8_t expanded = 1;
    uint8_t is_voxel = 0;
    uint8_t frozen = 0;
    cBox_bounds bounds{};
    uint32_t stored_state_hash = 0;  // state_hash() when the object was last queued
    cMesh recompute_result;          // written by the recompute thread while pending
    uint8_t recompute_pending = 0;   // under g_app_mutex
    uint8_t result_taken = 0;        // under g_app_mutex, and by drawing

private:
    // Copies everything clone copies but the children and the id.
    void copy_record_from(const cScene_object& source);
    static cScene_object* copy_subtree(const cScene_object& source);
    // The geometry of this leaf (and its voxel state) moves to its new first child.
    void hand_geometry_to(cScene_object& child);
    void collapse_voxel_stack();
    void collapse_mesh_stack();
    void swap_ids(cScene_object& other);
    // recompute_pending and result_taken as the recompute thread last wrote them.
    void read_hand_over(uint8_t& pending, uint8_t& taken) const;

    int32_t id_;
};
