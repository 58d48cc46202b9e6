// Writes the seed corpus of the brush-library target with the brush writer:
//     seeds_brush_library FOLDER
// a brush with a box form, a picture form, a linked parameter stack and a
// linked form stack, and a default brush of each of the four kinds.
#include <cstdio>
#include <string>

#include "brushes/brush.h"
#include "brushes/brush_file.h"
#include "brushes/brush_form.h"
#include "foundation/app_state_base.h"
#include "foundation/text.h"
#include "fuzz/seeds/seed_meshes.h"
#include "modifiers/colour_modifiers.h"
#include "fuzz/seeds/seed_files.h"

namespace {

constexpr int k_brush_kinds = 4;

bool save(const std::string& folder, const std::string& name, cBrush& brush)
{
    const std::string path = folder + name;
    if (save_brush_file(path.c_str(), brush)) return true;
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!seed_program_folder(argc, argv, folder)) return 2;
    bool ok = true;

    cBrush brush(1);
    text_copy(brush.name, "Rocky");
    brush.tags.clear();
    brush.tags.emplace_back();
    text_copy(brush.tags.back().data(), "Rock");
    brush.param_stack.set_link(1, 2, 9);
    brush.forms[0].byte_params[k_form_as].set(2);
    add_seed_box(brush.forms[0].mesh, -1.0f, 1.0f);
    cBrush_form& picture = brush.forms[1];
    picture.byte_params[k_form_is_image].set(1);
    picture.byte_params[k_form_as].set(1);
    picture.image.set_size(3, 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            picture.image.rows[i][j] = 0x80000000u + static_cast<uint32_t>(i * 5 + j) * 0x00010203u;
    brush.forms[2].stack.add(new cMDF_clr_alpha(), false);
    brush.forms[2].stack.set_link(0, 0, 5);
    ok = save(folder, "rocky.obj", brush) && ok;

    for (int kind = 0; kind < k_brush_kinds; ++kind) {
        cBrush plain(kind);
        text_copy(plain.name, "Plain");
        ok = save(folder, "kind" + std::to_string(kind) + ".obj", plain) && ok;
    }
    return ok ? 0 : 1;
}
