// Writes the seed corpus of the values-file target with the registry's own
// writer: the defaults, and variants with edge values, long and blank-laden
// texts and named entries set. Usage: values_file_seeds OUTPUT_FOLDER
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/value_registry.h"
#include "fuzz/values_file_fields.h"
#include "fuzz/seeds/seed_files.h"

namespace {

bool write(const std::string& folder, const char* name, cValues_file_fields& fields, int32_t named_value)
{
    cValue_registry r;
    fields.register_in(r, named_value);
    if (r.save_to((folder + name).c_str())) return true;
    std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_output_folder(argc, argv, folder)) return 2;
    bool ok = true;

    cValues_file_fields defaults;
    ok = write(folder, "defaults.txt", defaults, 0) && ok;

    cValues_file_fields edges;
    edges.bytes[0] = 255;
    edges.floats[0] = -0.0f;
    edges.floats[1] = 3.4e38f;
    edges.floats[2] = 1.17549435e-38f;
    edges.ints[0] = -2147483647 - 1;
    edges.ints[1] = 2147483647;
    ok = write(folder, "edges.txt", edges, 97) && ok;

    cValues_file_fields texts;
    std::memset(texts.texts[0], 'x', 255);
    texts.texts[0][255] = 0;
    text_copy(texts.texts[1], "  leading and trailing blanks  ");
    text_copy(texts.texts[2], "tab\there % and \\ too");
    ok = write(folder, "texts.txt", texts, -5) && ok;
    return ok ? 0 : 1;
}
