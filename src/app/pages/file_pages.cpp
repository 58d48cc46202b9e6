// The File and "Sketchfab" pages: the scene file options (autosave, copy
// the path on save) and the model upload form. The upload token is a secret:
// its field is masked, it is never written to the settings file or the log,
// and it is kept on its own in "user/upload_token.txt", readable by the
// user alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/panel_set.h"
#include "app/upload_token.h"
#include "foundation/app_state_base.h"
#include "foundation/atomic_file.h"
#include "foundation/text.h"
#include "ui/elements/primitive_elements.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_edit.h"

namespace {

int ip(float v) { return static_cast<int>(v); }

void upload_button_pressed() { panel_page_builders().export_scene_for_upload(); }

void upload_token_committed() { save_upload_token(); }

// A one-line field of the upload form at (2, py), 7u x (S + 2), with its
// name shown beside the value; it commits on Enter.
uie_text_edit* upload_field(float py, const char* name, char* text, bool persisting, const char* description,
                            ui_action_function commit_function)
{
    const cPanel_metrics m = panel_metrics();
    auto* field = new uie_text_edit(2, ip(py), text, true, ip(7 * m.u), ip(m.S + 2), true, false,
                                    ui_text_filter_none, 3, commit_function, persisting);
    text_copy(field->name_text, name);
    if (description) field->set_description(description);
    return field;
}

}  // namespace

// ---- the upload token file ----

void upload_token_path(char* out)
{
    text_join(out, app_state_base().base_folder, "user/upload_token.txt");
}

bool save_upload_token()
{
    text256 path;
    upload_token_path(path);
    cAtomic_file file(path, false);
    if (!file.ok()) return false;
    // The temporary file is created for the user alone before any byte of
    // the token reaches it, and never through a link someone planted.
    const int fd = open(file.temp_path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    const char* token = g_app_state.upload_texts[0];
    const size_t n = std::strlen(token);
    size_t done = 0;
    while (ok && done < n) {
        const ssize_t written = write(fd, token + done, n - done);
        if (written <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (close(fd) != 0) ok = false;
    if (!ok) {
        file.discard();
        return false;
    }
    return file.commit();
}

bool load_upload_token()
{
    text256 path;
    upload_token_path(path);
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[256] = {};
    size_t got = 0;
    while (got < 255) {
        const ssize_t n = read(fd, buffer + got, 255 - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    buffer[got] = 0;
    // One line: the token ends at the first line break.
    buffer[std::strcspn(buffer, "\r\n")] = 0;
    text_copy(g_app_state.upload_texts[0], buffer);
    return true;
}

// ---- the pages ----

void cPanel_set::build_file_panel()
{
    const cPanel_metrics m = panel_metrics();
    const float S = m.S, u = m.u;

    cPanel_page& file = page(2);
    file.set_name("File",
                  "Helmix using *.obj files with additional params in #comments. So you even don't need use export "
                  "every time. It can be disabled, and you will use regular *.obj files.");
    uie_scrollable_arr options(0, 0, m.cw - 4, 0);
    auto* frame = new uie_rect_with_label(2, ip(6.5f * u), "autosave", ip(7 * u), ip(u), nullptr, 0);
    frame->set_description("Scene autosave to Helmix\\autosave folder.");
    options.add_item(frame, 2);
    options.add_item(new uie_switch(0, "Enable autosave.", 0, ip(6.5f * u), "ON", 1, &g_app_state.autosave_enabled,
                                    nullptr, ui_switch_toggle, ip(u), ip(u), nullptr),
                     2);
    options.add_item(new uie_switch(0, " ", 0, ip(8 * u), "Copy path to clipb. when save", 1,
                                    &g_app_state.copy_path_on_save, nullptr, ui_switch_toggle, ip(7 * u), ip(u),
                                    nullptr),
                     2);
    file.add_zone(options, "*.obj settings");
    file.zones.tabs.back().set_description(
        "Different 3D software using diffent scale and axis directions in scenes. You can change this setting here, "
        "or use presets for speed.");

    cPanel_page& upload = page(3);
    upload.set_name("Sketchfab");
    load_upload_token();
    text256* texts = g_app_state.upload_texts;
    uie_scrollable_arr form(0, 0, m.cw - 4, 0);
    uie_text_edit* token = upload_field(0, "Gtoljgezu zcyvw", texts[0], false, nullptr, upload_token_committed);
    token->masked = 1;
    form.add_item(token, 2);
    form.add_item(new uie_switch(0, "Pro accounts only", 2, ip(S), "Private", 1, &g_app_state.upload_private, nullptr,
                                 ui_switch_toggle, ip(2 * u), ip(u), nullptr),
                  2);
    form.add_item(new uie_switch(0, " ", ip(2 * u + 2), ip(S), "Published", 1, &g_app_state.upload_published, nullptr,
                                 ui_switch_toggle, ip(2.5f * u), ip(u), nullptr),
                  2);
    form.add_item(new uie_button(0, " ", ip(4.5f * u + 2), ip(S), nullptr, "Upload!", upload_button_pressed,
                                 ip(2.5f * u), ip(u)),
                  2);
    form.add_item(upload_field(1.5f * u, "Model name", texts[1], true, "Keep empty to use current scene file name",
                               nullptr),
                  2);
    form.add_item(upload_field(2 * u, "Description", texts[2], true, nullptr, nullptr), 2);
    const char* tags[5] = {"Tag 1", "Tag 2", "Tag 3", "Tag 4", "Tag 5"};
    for (int i = 0; i < 5; ++i)
        form.add_item(upload_field((2.5f + 0.5f * static_cast<float>(i)) * u, tags[i], texts[3 + i], true, nullptr,
                                   nullptr),
                      2);
    upload.add_zone(form, "Upload settings");
}
