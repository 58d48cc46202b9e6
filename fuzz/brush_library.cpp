// Fuzz entry of the brush-library reader: the input is a brush file in the
// brushes folder of a program folder of the process's own (a link there to
// the in-memory input). It is read as the library reads brush files: the
// header scan of the start-up load, then either the lazy full load of the
// header-only record from its file or a read into a brush list with a
// current brush, after which (when whole) the list must hold the brush the
// current index names.
// The library's category list is put back after every input (tags a file
// brings join it, so it would only grow), and so are the format settings.
// The records the reads fill live for the whole run and are set back to a
// fresh record by copying one after each input: the copy reuses their
// storage, where building a record anew allocates every form again. Each
// input thus starts from the same records and gives back what it took
// (the fuzzer runs an input again with a leak check when it did not).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_file.h"
#include "brushes/brush_library.h"
#include "brushes/brush_storage.h"
#include "foundation/app_state_base.h"
#include "foundation/text.h"
#include "fuzz/reader_setup.h"
#include "fuzz/support/fuzz_input.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"

namespace {

constexpr const char* k_file_name = "input.obj";

// The program folder is the scratch folder; its "brushes/input.obj" leads to the input.
std::string brush_file_path(const cFuzz_input_file& input)
{
    const std::string& folder = fuzz_scratch_folder();
    const std::string brushes = folder + "brushes/";
    const std::string path = brushes + k_file_name;
    if (mkdir(brushes.c_str(), 0700) != 0 || symlink(input.path(), path.c_str()) != 0)
        fuzz_fail("the brushes folder could not be made");
    text_copy(app_state_base().base_folder, folder.c_str());
    set_up_reader_fuzzing();
    return path;
}

// A new record as the start-up load makes one for the brush file.
cBrush fresh_record()
{
    cBrush record(0);
    record.relink_forms();
    text_copy(record.file_name, k_file_name);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cFuzz_input_file input;
    static const std::string path = brush_file_path(input);
    static const cName_list categories = g_brush_library.categories;
    static const cBrush fresh = fresh_record();
    static cBrush record = fresh;
    static cBrush current = fresh;
    static std::vector<cBrush> brushes;
    input.put(data, size);

    if (!scan_brush_file_header(path.c_str(), record)) fuzz_fail("the header scan did not open the file");
    // Building brush records is most of the cost of a read, so each input
    // takes one of the two full reads: inputs of odd size the lazy load.
    if (size % 2 == 1) {
        load_brush_file(record);
    } else {
        int index = -1;
        if (read_brush_library_file(path.c_str(), brushes, &current, index) &&
            (index < 0 || static_cast<size_t>(index) >= brushes.size()))
            fuzz_fail("the current index names no brush of the list");
        brushes.clear();
        current = fresh;
    }
    record = fresh;

    g_brush_library.categories = categories;
    g_scene.loader = cLoader_settings{};
    // The objects the reads removed are freed, as the main tick does.
    free_removed_objects();
    return 0;
}
