/*
 * Updating or clearing the list edits the paths inside g_scene.recent_registry and then goes
 * through store_changed, which writes the file before it queues the panel refresh. The file's
 * location is worked out anew for each save and load, so it follows the program folder in force at
 * that moment. At start-up remove_abandoned_saves loads the list and then uses its paths to choose
 * which folders to sweep.
 */
#include "scene/recent_scenes.h"

#include <cstring>
#include <string>

#include "foundation/app_state_base.h"
#include "foundation/atomic_file.h"
#include "foundation/log.h"
#include "scene/scene_document.h"
#include "scene/scene_services.h"

namespace {

// The store's file below the program folder; empty when it does not fit.
std::string store_path()
{
    std::string path = app_state_base().base_folder;
    path += "user/recent_scenes.txt";
    if (path.size() > static_cast<size_t>(k_text256_max)) return std::string();
    return path;
}

void store_changed(const cRecent_scenes& recent)
{
    // A failed write does not hold back the refresh: the list in memory has changed either way.
    recent.save();
    scene_shell_services().queue_file_panel_refresh();
}

} // namespace

cRecent_scenes::cRecent_scenes()
{
    for (char* p : paths) {
        p[0] = 0;
        store.add_text(p);
    }
    text_copy(store.file_name, "recent_scenes.txt");
}

bool cRecent_scenes::save() const
{
    const std::string path = store_path();
    if (path.empty()) {
        log_message("The recent scenes file's path is too long.");
        return false;
    }
    return store.save_to(path.c_str());
}

bool cRecent_scenes::load()
{
    const std::string path = store_path();
    return !path.empty() && store.load_from(path.c_str());
}

void update_recent_scenes(const char* path)
{
    if (!path || !path[0] || std::strlen(path) > static_cast<size_t>(k_text256_max)) return;
    cRecent_scenes& recent = g_scene.recent_registry;
    // The entries to keep are gathered before entry 0 is overwritten, at most four of them. With
    // A, B, C, D, E, opening C gives C, A, B, D, E, and opening F gives F, A, B, C, D.
    std::string others[k_recent_scene_count];
    int n = 0;
    for (const char* p : recent.paths)
        if (p[0] && !text_equal(p, path) && n < k_recent_scene_count - 1) others[n++] = p;
    text_copy(recent.paths[0], path);
    for (int i = 1; i < k_recent_scene_count; ++i) text_copy(recent.paths[i], i - 1 < n ? others[i - 1].c_str() : "");
    store_changed(recent);
}

void clear_recent_scenes()
{
    cRecent_scenes& recent = g_scene.recent_registry;
    for (char* p : recent.paths) p[0] = 0;
    store_changed(recent);
}

bool recent_scene_exists(int i)
{
    return i >= 0 && i < k_recent_scene_count && g_scene.recent_registry.paths[i][0] != 0;
}

int remove_abandoned_saves()
{
    int removed = remove_abandoned_program_temporaries(app_state_base().base_folder);
    cRecent_scenes& recent = g_scene.recent_registry;
    recent.load();
    for (int i = 0; i < k_recent_scene_count; ++i) {
        const std::string path = recent.paths[i];
        const size_t slash = path.rfind('/');
        // A path without a slash names no folder to sweep; empty entries are skipped here too.
        if (slash == std::string::npos) continue;
        bool seen = false;  // two recent scenes in one folder: one sweep
        for (int j = 0; j < i && !seen; ++j) {
            const std::string other = recent.paths[j];
            // Equal slash positions make the folder parts equally long, so comparing that many
            // characters settles it: "a/x" and "a/y" share "a".
            seen = other.rfind('/') == slash && other.compare(0, slash, path, 0, slash) == 0;
        }
        if (!seen) removed += remove_abandoned_temporaries(path.substr(0, slash + 1).c_str());
    }
    return removed;
}
