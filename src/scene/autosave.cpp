/*
 * Saves a copy of the whole scene into a rotating set of files whenever the caller's seconds reach
 * a multiple of the interval. The counter moves on after every attempt, so a failed save also uses
 * up its number.
 */
#include "scene/autosave.h"

#include <string>

#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/services.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"

cAutosave_settings g_autosave_settings;
int32_t g_autosave_counter = 0;

namespace {
constexpr int32_t k_autosave_files = 9;
} // namespace

bool autosave_tick(int64_t seconds, bool past_startup)
{
    const int64_t interval = static_cast<int64_t>(g_autosave_settings.interval_minutes) * 60;
    // The interval is tested before the modulo, which would otherwise divide by zero.
    if (!g_autosave_settings.enabled || !past_startup || interval <= 0 || seconds % interval != 0) return false;

    if (g_autosave_counter < 0 || g_autosave_counter >= k_autosave_files) g_autosave_counter = 0;
    std::string path = app_state_base().base_folder;
    // Appended without a separator, so base_folder has to end in a slash.
    path += "autosave/AUTOSAVE_";
    path += std::to_string(g_autosave_counter);
    path += ".obj";
    const eSave_status status = save_scene_copy(g_scene.root, path.c_str());
    g_autosave_counter = (g_autosave_counter + 1) % k_autosave_files;

    std::string line = "Autosave at" + std::to_string(seconds) + " sec";
    log_message(line.c_str());
    if (status != save_done) return false;
    const std::string text = "Autosave success to: " + path;
    post_ui_message(text.c_str(), k_message_success, 4.0f);
    return true;
}
