// Small queries of the scene document that the file code and the panels
// share: how deep an object hangs and the gathered colours without repeats.
#include <unordered_set>

#include "scene/scene_document.h"

int cScene_document::object_depth(const cScene_object* object) const
{
    int depth = 0;
    for (const cScene_object* o = object; o && o->parent; o = o->parent) ++depth;
    return depth;
}

std::vector<uint32_t> cScene_document::distinct_gathered_colours() const
{
    std::vector<uint32_t> out;
    std::unordered_set<uint32_t> seen;
    seen.reserve(gathered_colours.size());
    for (uint32_t value : gathered_colours)
        if (seen.insert(value).second) out.push_back(value);
    return out;
}
