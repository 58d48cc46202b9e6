// Object names: the name search, replacing text in names and making the
// names of a tree unique.
//
// fix_names gives the result of the plain walk (for each object in tree
// order, search the whole tree for its name before every try) from a count
// of the names in the tree, built once per call and kept up to date as names
// change. "Used by another object" is then a count above 0 once the object's
// own name has left the count, so a call costs O(objects + tries) hash
// lookups instead of a walk of the tree per try.
#include <string>
#include <unordered_map>

#include "scene/scene_object.h"

namespace {
constexpr int k_name_tries = 512;
} // namespace

bool cScene_object::name_used(const char* wanted, const cScene_object* excluded) const
{
    std::vector<const cScene_object*> pending{this};
    while (!pending.empty()) {
        const cScene_object* o = pending.back();
        pending.pop_back();
        if (o != excluded && text_equal(o->name, wanted)) return true;
        for (const cScene_object* c : o->children) pending.push_back(c);
    }
    return false;
}

void cScene_object::replace_in_names(const char* find, const char* replacement)
{
    for (cScene_object* o : collect_objects(true, true)) text_replace_all(o->name, find, replacement);
}

bool cScene_object::fix_names()
{
    cScene_object* top = this;
    while (top->parent) top = top->parent;
    std::unordered_map<std::string, int> counts;
    for (const cScene_object* o : top->collect_objects(true, true)) ++counts[o->name];
    const cScene_object* first_of_top = top->children.empty() ? nullptr : top->children.front();

    bool changed = false;
    for (cScene_object* o : collect_objects(true, true)) {
        if (o == top) continue;
        --counts[o->name];
        text256 fixed;
        text_copy(fixed, o->name[0] ? o->name : "mesh");
        if (o != first_of_top) {
            for (int tries = 0; tries < k_name_tries; ++tries) {
                auto it = counts.find(fixed);
                if (it == counts.end() || it->second <= 0) break;
                text_bump_number(fixed, fixed, 1, "2");
            }
        }
        if (!text_equal(fixed, o->name)) {
            text_copy(o->name, fixed);
            changed = true;
        }
        ++counts[o->name];
    }
    return changed;
}
