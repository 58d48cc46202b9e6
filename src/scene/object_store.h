#pragma once
// The bookkeeping of scene object records: the id index and the records
// removed from the tree.
//
// Ids: every live cScene_object is indexed by its id (a hash table), so a
// new id is drawn against the index instead of a walk of the tree, and an
// id or a parent id read from a file is looked up without a walk. A new id
// is unique among all live records (the tree, the removed records and
// scratch trees), which is more than the tree alone asks.
//
// Removed records: objects unlinked from the tree (remove_child, clear,
// delete) are not destroyed at once, because the recompute queue, undo
// steps and panels may still hold their addresses. They are buried here and
// freed by a tick of the main thread once no registered holder refers to
// them. The recompute queue and the hierarchy panel register as holders.
//
// Main thread only, except where a holder says otherwise.
#include <cstddef>
#include <cstdint>

class cScene_object;

constexpr int32_t k_first_object_id = 1;
constexpr int32_t k_last_object_id = 2147483647;

// A uniform random id in 1 .. 2,147,483,647 that no live record carries.
int32_t new_unique_object_id();
// Index upkeep, called by cScene_object's constructor, destructor and set_id.
void index_object_id(cScene_object& object);
void unindex_object_id(cScene_object& object);
// A live record with the id whose ancestor chain reaches `top` (top itself
// included), or null. Ids are unique in a tree except where a file repeated
// one. O(depth) per record carrying the id.
cScene_object* find_indexed_object(int32_t id, const cScene_object& top);

// Something that may still use removed records by address.
class cObject_holder {
public:
    virtual ~cObject_holder() = default;
    // True while the holder refers to the record. Called on the main thread
    // with no lock held (a holder that shares its list with a worker takes
    // its own lock, g_app_mutex for the recompute queue).
    virtual bool refers_to(const cScene_object& object) = 0;
};
void register_object_holder(cObject_holder& holder);
void unregister_object_holder(cObject_holder& holder);

// Takes ownership of a record that was unlinked from its tree; its parent
// link is cleared. Null is ignored.
void bury_scene_object(cScene_object* object);
// The main tick: destroys every buried record that no holder refers to.
// Returns how many were destroyed.
size_t free_removed_objects();
size_t removed_object_count();
bool is_removed_object(const cScene_object* object);
