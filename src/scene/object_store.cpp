// The id index and the graveyard share one store that is built on first use
// (the document builds its root, and so the first record, during static
// initialisation) and destroyed after every other scene global: the records
// still buried at exit are destroyed first, while the index they leave is
// still there.
#include "scene/object_store.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundation/random.h"
#include "scene/scene_object.h"

namespace {

struct cObject_store {
    std::unordered_multimap<int32_t, cScene_object*> ids;
    std::vector<cScene_object*> removed;
    std::vector<cObject_holder*> holders;

    ~cObject_store()
    {
        // A record's destructor may bury children it still held.
        while (!removed.empty()) {
            cScene_object* object = removed.back();
            removed.pop_back();
            delete object;
        }
    }
};

cObject_store& store()
{
    static cObject_store s;
    return s;
}

bool held(cObject_store& s, const cScene_object& object)
{
    for (cObject_holder* h : s.holders)
        if (h->refers_to(object)) return true;
    return false;
}

} // namespace

int32_t new_unique_object_id()
{
    cObject_store& s = store();
    for (;;) {
        const int32_t id = random_int(k_first_object_id, k_last_object_id);
        if (s.ids.find(id) == s.ids.end()) return id;
    }
}

void index_object_id(cScene_object& object) { store().ids.emplace(object.id(), &object); }

void unindex_object_id(cScene_object& object)
{
    auto& ids = store().ids;
    auto [first, last] = ids.equal_range(object.id());
    for (auto it = first; it != last; ++it)
        if (it->second == &object) {
            ids.erase(it);
            return;
        }
}

cScene_object* find_indexed_object(int32_t id, const cScene_object& top)
{
    auto [first, last] = store().ids.equal_range(id);
    for (auto it = first; it != last; ++it)
        if (top.contains(it->second)) return it->second;
    return nullptr;
}

void register_object_holder(cObject_holder& holder)
{
    auto& h = store().holders;
    if (std::find(h.begin(), h.end(), &holder) == h.end()) h.push_back(&holder);
}

void unregister_object_holder(cObject_holder& holder)
{
    auto& h = store().holders;
    h.erase(std::remove(h.begin(), h.end(), &holder), h.end());
}

void bury_scene_object(cScene_object* object)
{
    if (!object) return;
    object->parent = nullptr;
    store().removed.push_back(object);
}

size_t free_removed_objects()
{
    cObject_store& s = store();
    // Take out the records to free first: a destructor may bury more.
    std::vector<cScene_object*> unheld;
    size_t kept = 0;
    for (cScene_object* object : s.removed) {
        if (held(s, *object))
            s.removed[kept++] = object;
        else
            unheld.push_back(object);
    }
    s.removed.resize(kept);
    for (cScene_object* object : unheld) delete object;
    return unheld.size();
}

size_t removed_object_count() { return store().removed.size(); }

bool is_removed_object(const cScene_object* object)
{
    const auto& r = store().removed;
    return std::find(r.begin(), r.end(), object) != r.end();
}
