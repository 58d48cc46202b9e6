// The 200 ms timer's installation of what the web thread staged: a program
// update and a matcap download.
//
// An update is installed file by file: each staged file is renamed over the
// file of its name in the target folder, so files the update does not ship
// (the user's own, the build tree in the program folder, assets generated
// into "data") stay. The running program file is renamed to
// "<program>.old" first, and only when the update holds a replacement;
// start-up deletes that file at the next start.
#include <cfloat>
#include <initializer_list>

#include "app/app_state.h"
#include "app/timers.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/services.h"

namespace {

constexpr float k_message_until_dismissed = FLT_MAX;

// Folder text with its separator, as the listings join names to it.
void folder_with_separator(const char* folder, char* out)
{
    text_copy(out, folder);
    const char last = text_last_char(out);
    if (last != '/' && last != '\\') text_add(out, "/");
}

// Renames every file of staging into target under its name; the program
// file (when given) is first moved aside to "<program>.old".
void move_staged_files(const char* staging, const char* target, const char* program_path)
{
    cTimer_files& files = timer_files();
    text256 from_folder, to_folder, program_name;
    folder_with_separator(staging, from_folder);
    folder_with_separator(target, to_folder);
    program_name[0] = 0;
    if (program_path && program_path[0]) path_file_name(program_path, program_name, true);
    files.create_folder(to_folder);

    const cName_list names = files.list_files(from_folder, "*.*");
    for (int i = 0; i < names.count(); ++i) {
        text256 from, to;
        text_join(from, from_folder, names[i]);
        text_join(to, to_folder, names[i]);
        text256 old = {};
        if (program_name[0] && text_equal(names[i], program_name)) {
            // Downloads arrive without the execute bits the program needs.
            files.copy_permissions(program_path, from);
            text_join(old, program_path, ".old");
            if (!files.move_file(program_path, old)) {
                log_value("update", "can't move aside", program_path);
                old[0] = 0;
            }
        }
        if (files.move_file(from, to)) continue;
        log_value("update", "can't install", to);
        // Never leave the folder without its program.
        if (old[0]) files.move_file(old, program_path);
    }
}

void empty_folder(const char* folder)
{
    cTimer_files& files = timer_files();
    text256 prefix;
    folder_with_separator(folder, prefix);
    const cName_list names = files.list_files(prefix, "*.*");
    for (int i = 0; i < names.count(); ++i) {
        text256 path;
        text_join(path, prefix, names[i]);
        files.delete_file(path);
    }
}

bool paths_known(std::initializer_list<eUpdate_path> roles)
{
    for (eUpdate_path role : roles)
        if (!g_app_state.update_paths[role][0]) return false;
    return true;
}

} // namespace

bool install_staged_update()
{
    cTimer_host& host = timer_host();
    if (!g_app_state.update_ready.load(std::memory_order_acquire) || host.web_busy()) return false;
    // An empty folder text would mean the current folder: nothing is moved
    // or deleted on an incomplete hand-over.
    if (!paths_known({update_program_staging, update_data_staging, update_program_target, update_data_target})) {
        log_message("update: staging folders unknown, nothing installed");
        g_app_state.update_ready.store(0, std::memory_order_release);
        return false;
    }
    host.show_progress("Updating files");
    move_staged_files(g_app_state.update_paths[update_program_staging],
                      g_app_state.update_paths[update_program_target], g_app_state.program_path);
    move_staged_files(g_app_state.update_paths[update_data_staging], g_app_state.update_paths[update_data_target],
                      nullptr);
    empty_folder(g_app_state.update_paths[update_program_staging]);
    empty_folder(g_app_state.update_paths[update_data_staging]);
    g_app_state.update_ready.store(0, std::memory_order_release);
    post_ui_message("Program was updated, restart it to start using new version! :)", k_message_success,
                    k_message_until_dismissed);
    return true;
}

bool install_staged_matcaps()
{
    cTimer_host& host = timer_host();
    if (!g_app_state.matcaps_ready.load(std::memory_order_acquire) || host.web_busy()) return false;
    if (!paths_known({update_matcaps_staging, update_matcaps_target})) {
        log_message("matcaps: staging folders unknown, nothing installed");
        g_app_state.matcaps_ready.store(0, std::memory_order_release);
        return false;
    }
    // The matcaps folder holds only downloaded matcaps: it is replaced whole.
    empty_folder(g_app_state.update_paths[update_matcaps_target]);
    move_staged_files(g_app_state.update_paths[update_matcaps_staging],
                      g_app_state.update_paths[update_matcaps_target], nullptr);
    empty_folder(g_app_state.update_paths[update_matcaps_staging]);
    host.matcaps_installed();
    host.post_task(reload_matcaps_task);
    g_app_state.matcaps_ready.store(0, std::memory_order_release);
    return true;
}
