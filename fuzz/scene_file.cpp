// Fuzz entry of the scene file reader: the input is opened as a scene, then
// read once more into the opened scene's first object (a merge, whose ids
// and parent ids meet the objects already there). After each read the tree
// must hold together: every child points back at its parent, every object
// is listed once, and no two objects share an id.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "fuzz/reader_setup.h"
#include "fuzz/support/fuzz_input.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_file_reader.h"
#include "scene/scene_object.h"
#include "scene/undo_history.h"

namespace {

void check_tree(const cScene_object& node, std::unordered_set<const cScene_object*>& seen,
                std::unordered_set<int32_t>& ids)
{
    if (!seen.insert(&node).second) fuzz_fail("an object is listed twice in the tree");
    if (!ids.insert(node.id()).second) fuzz_fail("two objects share an id");
    for (const cScene_object* child : node.children) {
        if (!child || child->parent != &node) fuzz_fail("a child does not point back at its parent");
        check_tree(*child, seen, ids);
    }
}

void check_scene()
{
    std::unordered_set<const cScene_object*> seen;
    std::unordered_set<int32_t> ids;
    check_tree(g_scene.root, seen, ids);
    if (g_scene.root.children.empty()) fuzz_fail("the scene was left without an object");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        set_up_reader_fuzzing();
        return true;
    }();
    (void)ready;
    static cFuzz_input_file input;
    input.put(data, size);

    // An own file's "#Loader_settings" changes the format settings; every
    // input starts from the defaults.
    g_scene.loader = cLoader_settings{};
    g_scene.open(input.path(), false);
    check_scene();

    g_scene.loader = cLoader_settings{};
    cFile_read_report report;
    if (!g_scene.read_file(input.path(), *g_scene.root.children.front(), nullptr, true, &report))
        fuzz_fail("the in-memory scene file did not open");
    check_scene();
    // Every input leaves the scene as the first found it (removed objects
    // freed, as the main tick does), so an input that allocates more than it
    // frees is a leak the fuzzer looks into.
    destroy_undo_steps(g_undo_history.undo_steps);
    destroy_undo_steps(g_undo_history.redo_steps);
    g_scene.new_scene();
    free_removed_objects();
    return 0;
}
