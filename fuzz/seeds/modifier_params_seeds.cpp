// Writes the seed corpus of the modifier-parameter target with the modifiers'
// own writer (write_param_bytes): one input for every kind with its default
// values, and stacks of two to four kinds, some with links and some naming
// an unknown kind. Usage: modifier_params_seeds OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/modifier_params_input.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "fuzz/seeds/seed_files.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return write_seed_file(path, bytes.data(), bytes.size());
}

// Rows of the kind table, or -1 for the unknown kind id 999999.
std::vector<uint8_t> input_for(const std::vector<int>& rows, bool linked, int links)
{
    const std::vector<cModifier_kind>& kinds = modifier_kinds();
    std::vector<uint8_t> in;
    in.push_back(static_cast<uint8_t>((rows.size() - 1) | (linked ? 4 : 0)));
    for (int r : rows) {
        if (r >= 0) {
            in.push_back(static_cast<uint8_t>(r));
        } else {
            const uint32_t id = 999999;
            in.push_back(k_raw_kind_id);
            for (int k = 0; k < 4; ++k) in.push_back(static_cast<uint8_t>(id >> (8 * k)));
        }
    }
    in.push_back(static_cast<uint8_t>(links));
    for (int l = 0; l < links; ++l) {
        in.push_back(static_cast<uint8_t>(l % rows.size()));
        in.push_back(static_cast<uint8_t>(l));
        in.push_back(static_cast<uint8_t>(l + 1));
    }
    for (int r : rows) {
        if (r < 0) continue;
        if (cModificator* m = create_modifier(kinds[static_cast<size_t>(r)].id)) {
            m->write_param_bytes(in);
            delete m;
        }
    }
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_output_folder(argc, argv, folder)) return 2;
    const int n = static_cast<int>(modifier_kinds().size());
    if (n == 0 || n >= k_raw_kind_id) {
        std::fprintf(stderr, "the kind table has %d rows\n", n);
        return 1;
    }
    bool ok = true;
    for (int r = 0; r < n; ++r)
        ok = write_file(folder + "kind_" + std::to_string(r), input_for({r}, false, 0)) && ok;
    for (int r = 0; r + 3 < n; r += 7) {
        ok = write_file(folder + "stack_" + std::to_string(r), input_for({r, r + 1, r + 2}, false, 0)) && ok;
        ok = write_file(folder + "linked_" + std::to_string(r), input_for({r, r + 3}, true, 3)) && ok;
    }
    ok = write_file(folder + "unknown_kind", input_for({0, -1, 1}, true, 2)) && ok;
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
