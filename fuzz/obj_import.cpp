// Fuzz target: OBJ import, the scene reader taking a file of another program
// (cScene_document::read_file into an object of its own). The loader
// switches that change the import path (axis swap, auto smoothing,
// smoothing-group import) follow the input's length, so every input always
// reads the same way. Checks: the read returns, every quad of every object
// read names a vertex of its own mesh, and the format settings a file may
// change (axis swap, unit scale) stay usable.
#include <cmath>
#include <cstdint>

#include "fuzz/support/fuzz_input.h"
#include "mesh/mesh.h"
#include "scene/scene_document.h"
#include "scene/scene_file_reader.h"
#include "scene/scene_object.h"

namespace {

void check_object(const cScene_object& object)
{
    const cMesh& mesh = object.base_mesh;
    const size_t n = mesh.vertex_count();
    if (mesh.quads.size() % 4 != 0) fuzz_fail("a read mesh holds a partial quad");
    for (uint32_t v : mesh.quads)
        if (v >= n) fuzz_fail("a read quad names a vertex outside its mesh");
    for (const cScene_object* child : object.children) check_object(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cFuzz_input_file input;
    input.put(data, size);

    const cLoader_settings saved = g_scene.loader;
    g_scene.loader.swap_yz = size & 1;
    g_scene.loader.auto_smooth = (size >> 1) & 1;
    g_scene.loader.import_smoothing_groups = ((size >> 2) & 1) == 0;
    {
        cScene_object target;
        cFile_read_report report;
        if (!g_scene.read_file(input.path(), target, nullptr, true, &report))
            fuzz_fail("the in-memory file did not open");
        check_object(target);
        if (!(std::isfinite(g_scene.loader.unit_scale) && g_scene.loader.unit_scale > 0.0f))
            fuzz_fail("a file left an unusable unit scale");
    }
    g_scene.loader = saved;
    return 0;
}
