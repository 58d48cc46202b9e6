// The scene object as a record and a tree node: construction, clearing,
// cloning, adding and removing children, making groups, the tree queries and
// the recursive counts. Names are in object_names.cpp; collapsing, voxels,
// bounds, storage and the state hash in object_geometry.cpp.
//
// The walks over a subtree use an explicit stack, so a deep chain of groups
// (a file may nest objects as deep as it likes) cannot exhaust the call stack.
#include "scene/scene_object.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "mesh/mesh_memory.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

namespace {

// Calls fn on the object and every descendant, in pre-order.
template <class Object, class Fn>
void for_each_in_subtree(Object& top, Fn&& fn)
{
    std::vector<Object*> pending{&top};
    while (!pending.empty()) {
        Object* o = pending.back();
        pending.pop_back();
        fn(*o);
        // Pushed last to first, so the first child is popped next: children A, B go on as B, A,
        // and A's whole subtree is visited before B.
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) pending.push_back(*it);
    }
}

} // namespace

// Both size checks come before the assignment, so a mesh they refuse is never partly copied into
// out. Callers treat the refusal as a memory failure exception.
void copy_mesh_within_budget(cMesh& out, const cMesh& source)
{
    check_mesh_vertices(source.vertices.size());
    check_mesh_indices(source.quads.size());
    out = source;
}

// Builds the copy in a local list and swaps it in at the end, so out keeps its old modifiers when
// a clone fails.
void copy_stack_within_budget(Modificator_List& out, const Modificator_List& source)
{
    Modificator_List copy(source);
    // A kind's clone gives null when memory runs out.
    for (int i = 0; i < copy.count(); ++i)
        if (!copy[i] && source[i]) throw std::bad_alloc();
    out.swap(copy);
}

// ---- record ---------------------------------------------------------------------------

cScene_object::cScene_object() : id_(new_unique_object_id())
{
    voxels.cell_size = 1.0f;
    voxels.half_cell = 0.5f;
    text_copy(name, "mesh");
    index_object_id(*this);
}

cScene_object::~cScene_object()
{
    clear(true);
    unindex_object_id(*this);
}

// The index entry is taken out while the old id is still in place and made again under the new
// one; changing id_ alone would leave the index out of step with the object.
void cScene_object::set_id(int32_t id)
{
    unindex_object_id(*this);
    id_ = id;
    index_object_id(*this);
}

// Both objects leave the index before either id changes, so at no moment are two entries filed
// under the same id.
void cScene_object::swap_ids(cScene_object& other)
{
    unindex_object_id(*this);
    unindex_object_id(other);
    std::swap(id_, other.id_);
    index_object_id(*this);
    index_object_id(other);
}

// Reads both bytes under one guard, so the caller gets a matching pair and not one from before and
// one from after a hand-over.
void cScene_object::read_hand_over(uint8_t& pending, uint8_t& taken) const
{
    cScene_guard guard;
    pending = recompute_pending;
    taken = result_taken;
}

// Empties the object and takes its whole subtree down with it. The object itself remains usable,
// and the destructor runs the same path before giving up the id.
void cScene_object::clear(bool release_preview)
{
    base_mesh.release_vbos();
    {
        // The guard spans only the base mesh and voxel state, which the recompute thread copies;
        // the display mesh and the children are handled after it is released.
        cScene_guard guard;
        base_mesh.clear(false, true, true);
        voxels.release_voxel_cells();
        is_voxel = 0;
    }
    display_mesh.clear(true, true, true);
    if (release_preview) preview.reset();
    std::vector<cScene_object*> removed;
    // The list is moved to a local first, so this object already has no children while they are
    // being cleared and buried.
    removed.swap(children);
    for (cScene_object* child : removed) {
        child->clear(true);
        bury_scene_object(child);
    }
    shrink_storage();
}

// Copies everything but the id and the children: the copy keeps the id its constructor drew, and
// copy_subtree adds the children. The mesh and stack copies may throw halfway, so the target
// should be an object that can be thrown away.
void cScene_object::copy_record_from(const cScene_object& s)
{
    copy_mesh_within_budget(base_mesh, s.base_mesh);
    copy_mesh_within_budget(display_mesh, s.display_mesh);
    copy_stack_within_budget(modifiers, s.modifiers);
    pivot = s.pivot;
    move_started = s.move_started;
    move_start = s.move_start;
    scale_started = s.scale_started;
    uniform_scale = s.uniform_scale;
    axis_scale = s.axis_scale;
    drag_undo_pushed = s.drag_undo_pushed;
    voxels.copy_voxel_cells(s.voxels);
    voxel_preview_limit = s.voxel_preview_limit;
    voxel_smoothing = s.voxel_smoothing;
    text_copy(name, s.name);
    // The copy names the same parent but is not yet in that parent's child list; clone inserts it
    // there, and copy_subtree overwrites the link for nested children.
    parent = s.parent;
    parent_id = s.parent_id;
    visible = s.visible;
    unlit = s.unlit;
    translucent = s.translucent;
    expanded = s.expanded;
    is_voxel = s.is_voxel;
    frozen = s.frozen;
    bounds = s.bounds;
    uint8_t pending, taken;
    s.read_hand_over(pending, taken);
    if (pending) {
        // The recompute thread is writing the source's result: the copy does
        // not read it, starts idle and, with a stored hash of 0, is queued by
        // its first draw.
        stored_state_hash = 0;
        recompute_pending = 0;
        result_taken = 1;
    } else {
        copy_mesh_within_budget(recompute_result, s.recompute_result);
        stored_state_hash = s.stored_state_hash;
        recompute_pending = 0;
        result_taken = taken;
    }
}

// Copies depth first, each object with a fresh id. The unique_ptr owns the partial copy, so when a
// deeper copy throws, its destructor also clears and buries the children already attached.
cScene_object* cScene_object::copy_subtree(const cScene_object& source)
{
    std::unique_ptr<cScene_object> copy(new cScene_object);
    copy->copy_record_from(source);
    // Reserved up front so that push_back below cannot throw and lose a child that nothing owns
    // yet.
    copy->children.reserve(source.children.size());
    for (const cScene_object* child : source.children) {
        cScene_object* c = copy_subtree(*child);
        c->parent = copy.get();
        copy->children.push_back(c);
    }
    return copy.release();
}

// Returns the copy, or this object itself for the root, for an object without a parent and after a
// memory failure. A caller can therefore tell that nothing was added by comparing the result with
// the original.
cScene_object* cScene_object::clone(bool render_previews)
{
    if (is_root() || !parent) return this;
    base_mesh.release_vbos();
    preview.reset();
    cScene_object* copy = nullptr;
    try {
        std::unique_ptr<cScene_object> made(copy_subtree(*this));
        std::vector<cScene_object*>& list = parent->children;
        // Inserted at the original's own index, so the copy lands directly before it: cloning B in
        // A, B, C gives A, copy, B, C. Ownership is released only after the insert has succeeded.
        list.insert(list.begin() + index_in_parent(), made.get());
        copy = made.release();
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return this;
    }
    if (render_previews) {
        scene_render_services().render_layer_preview(*copy);
        scene_render_services().render_layer_preview(*this);
    }
    return copy;
}

// Picks by priority: a non-empty sculpt mesh, for the current object only, then the modifier
// result when a modifier is enabled, else the base mesh.
cMesh* cScene_object::displayed_mesh()
{
    if (this == g_scene.current) {
        cMesh* sculpt = scene_brush_services().sculpt_display_mesh();
        if (sculpt && !sculpt->is_empty()) return sculpt;
    }
    if (modifiers.has_enabled_modifier()) return &display_mesh;
    return &base_mesh;
}

// ---- tree -------------------------------------------------------------------------------

cScene_object* cScene_object::add_child(cScene_object* after, const char* child_name)
{
    std::unique_ptr<cScene_object> child(new cScene_object);
    child->parent = this;
    if (child_name && child_name[0])
        text_copy(child->name, child_name);
    else
        text_join_int(child->name, "mesh", static_cast<int>(children.size()) + 1);
    auto at = after ? std::find(children.begin(), children.end(), after) : children.end();
    if (at != children.end()) ++at;
    children.insert(at, child.get());
    cScene_object* added = child.release();
    if (children.size() == 1) {
        // The modifiers are collapsed first, so what the child receives is the base mesh left by
        // that collapse.
        collapse_stack();
        hand_geometry_to(*added);
    }
    return added;
}

// Swaps the geometry instead of copying it, so this object ends up with whatever the child held,
// which is empty for a new child. One guard covers the mesh and voxel swaps, so the recompute
// thread cannot copy a half-moved state.
void cScene_object::hand_geometry_to(cScene_object& child)
{
    base_mesh.release_vbos();
    cScene_guard guard;
    child.base_mesh.swap_geometry(base_mesh);
    child.base_mesh.paths.paths.swap(base_mesh.paths.paths);
    child.base_mesh.vbo_current = 0;
    base_mesh.vbo_current = 0;
    // A group that stayed a voxel object would mesh its grid into its own
    // base mesh again on the next draw: the grid goes with the geometry.
    if (is_voxel) {
        std::swap(voxels, child.voxels);
        child.voxel_preview_limit = voxel_preview_limit;
        child.voxel_smoothing = voxel_smoothing;
        child.is_voxel = 1;
        is_voxel = 0;
    }
}

// Looks among the direct children first, then down each branch, and stops at the first match.
// False means the object is not below this one.
bool cScene_object::remove_child(cScene_object* object)
{
    auto it = std::find(children.begin(), children.end(), object);
    if (it != children.end()) {
        object->clear(true);
        children.erase(it);
        bury_scene_object(object);
        return true;
    }
    for (cScene_object* child : children)
        if (child->remove_child(object)) return true;
    return false;
}

// Does nothing when there are children already. An empty object becomes a group without a child
// unless force is set; otherwise its content moves into a new only child.
void cScene_object::make_group(bool force)
{
    if (!children.empty()) return;
    base_mesh.release_vbos();
    preview.reset();
    if (force || !base_mesh.is_empty()) {
        // The child takes the geometry and, with it, the voxel state.
        cScene_object* child = add_child(nullptr, "");
        // The child holds the geometry now, so it also takes the old id: a lookup by that id still
        // leads to the mesh, and the group gets the new one.
        swap_ids(*child);
        std::swap(parent_id, child->parent_id);
        std::swap(visible, child->visible);
        std::swap(unlit, child->unlit);
        std::swap(expanded, child->expanded);
        child->base_mesh.release_vbos();
        child->preview.reset();
        scene_render_services().render_layer_preview(*child);
    }
    is_voxel = 0;
}

std::vector<cScene_object*> cScene_object::collect_objects(bool all_levels, bool include_hidden)
{
    std::vector<cScene_object*> list;
    // A hidden starting object gives an empty list, even if its children are visible.
    if (!include_hidden && !visible) return list;
    std::vector<cScene_object*> pending{this};
    while (!pending.empty()) {
        cScene_object* o = pending.back();
        pending.pop_back();
        list.push_back(o);
        // A collapsed object is listed itself, but its children are not unless all levels are
        // wanted.
        if (!all_levels && !o->expanded) continue;
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it)
            if (include_hidden || (*it)->visible) pending.push_back(*it);
    }
    return list;
}

std::vector<cScene_object*> cScene_object::collect_descendants(bool all_levels)
{
    std::vector<cScene_object*> list = collect_objects(all_levels, true);
    // Hidden objects are included above, so the list always starts with this object and erasing
    // the first entry is valid.
    list.erase(list.begin());
    return list;
}

// Climbs the parent links from the object, so the cost depends on its depth and not on the
// subtree's size. An object contains itself; null gives false.
bool cScene_object::contains(const cScene_object* object) const
{
    for (const cScene_object* o = object; o; o = o->parent)
        if (o == this) return true;
    return false;
}

bool cScene_object::contains_mesh_texture(const cTexture* texture) const
{
    bool found = false;
    for_each_in_subtree(*this, [&](const cScene_object& o) { found = found || o.base_mesh.texture == texture; });
    return found;
}

// Tests base meshes over the whole subtree, so a group without geometry of its own is not empty as
// long as one descendant has some.
bool cScene_object::is_empty() const
{
    bool empty = true;
    for_each_in_subtree(*this, [&](const cScene_object& o) { empty = empty && o.base_mesh.is_empty(); });
    return empty;
}

// Gives 0 both for a first child and for an object without a parent or not in its list, so callers
// that need the difference must check first.
int cScene_object::index_in_parent() const
{
    if (!parent) return 0;
    const auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

bool cScene_object::has_next_sibling() const
{
    if (!parent) return false;
    const auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), this);
    return it != list.end() && it + 1 != list.end();
}

bool cScene_object::has_previous_sibling() const
{
    if (!parent) return false;
    const auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), this);
    return it != list.end() && it != list.begin();
}

bool cScene_object::is_last_sibling() const
{
    // An object without a parent counts as last.
    return !parent || (!parent->children.empty() && parent->children.back() == this);
}

bool cScene_object::is_root() const { return this == &g_scene.root; }

cScene_object* cScene_object::find_descendant_by_id(int32_t id) const { return find_indexed_object(id, *this); }

void cScene_object::move_down()
{
    // This check guarantees a parent and a valid index i + 1 for the swap; move_up relies on its
    // own check for i - 1 in the same way.
    if (!has_next_sibling()) return;
    const auto i = static_cast<size_t>(index_in_parent());
    std::swap(parent->children[i], parent->children[i + 1]);
}

void cScene_object::move_up()
{
    if (!has_previous_sibling()) return;
    const auto i = static_cast<size_t>(index_in_parent());
    std::swap(parent->children[i], parent->children[i - 1]);
}

// ---- counts ---------------------------------------------------------------------------------

int64_t cScene_object::count_quads() const
{
    int64_t n = 0;
    for_each_in_subtree(*this, [&](const cScene_object& o) {
        // Voxel objects are left out here and in the vertex and triple counts; count_voxels covers
        // them instead.
        if (!o.is_voxel) n += static_cast<int64_t>(o.base_mesh.face_count());
    });
    return n;
}

int64_t cScene_object::count_vertices() const
{
    int64_t n = 0;
    for_each_in_subtree(*this, [&](const cScene_object& o) {
        if (!o.is_voxel) n += static_cast<int64_t>(o.base_mesh.vertex_count());
    });
    return n;
}

int64_t cScene_object::count_voxels() const
{
    int64_t n = 0;
    for_each_in_subtree(*this, [&](const cScene_object& o) {
        // The first factor is widened so the product is computed in 64 bits: a grid of 2048 cells
        // a side has 8589934592, too many for 32 bits.
        if (o.is_voxel) n += int64_t{o.voxels.nx()} * o.voxels.ny() * o.voxels.nz();
    });
    return n;
}

int64_t cScene_object::count_index_triples() const
{
    int64_t n = 0;
    for_each_in_subtree(*this, [&](const cScene_object& o) {
        // Whole triples of the index list, divided per object: 12 indices give 4.
        if (!o.is_voxel) n += static_cast<int64_t>(o.base_mesh.quads.size() / 3);
    });
    return n;
}

int64_t cScene_object::count_descendants(bool all) const
{
    if (!all && !expanded) return 0;
    int64_t n = 0;
    std::vector<const cScene_object*> pending{this};
    while (!pending.empty()) {
        const cScene_object* o = pending.back();
        pending.pop_back();
        // A collapsed object was counted with its parent's children, but its own are not. An
        // expanded top with 3 children, one of them collapsed over 2 more, gives 3, or 5 with all
        // set.
        if (!all && !o->expanded) continue;
        n += static_cast<int64_t>(o->children.size());
        for (const cScene_object* c : o->children) pending.push_back(c);
    }
    return n;
}

int64_t cScene_object::count_drawn_vertices()
{
    int64_t n = 0;
    std::vector<cScene_object*> pending{this};
    while (!pending.empty()) {
        cScene_object* o = pending.back();
        pending.pop_back();
        // Skipping a hidden object also skips its subtree, since its children are never pushed.
        if (!o->visible) continue;
        n += static_cast<int64_t>(o->displayed_mesh()->vertex_count());
        for (cScene_object* c : o->children) pending.push_back(c);
    }
    return n;
}
