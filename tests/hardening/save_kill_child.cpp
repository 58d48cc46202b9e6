// A save for the kill tests to interrupt. In the program folder given it
// builds one kind of data (save_kill_data.h) and saves it the way the
// program does:
//   scene     the 100 000-quad grid as the scene, saved to "documents/scene.obj"
//   settings  the settings store, saved to "user/settings.txt"
//   brushes   the eight brushes, each to "brushes/brush_<k>.obj"
//   autosave  the grid as the scene, autosaved to "autosave/AUTOSAVE_0.obj"
//   start     what the program does on starting: the sweep of abandoned
//             temporaries (remove_abandoned_saves); prints how many went
// Usage: save_kill_child KIND PROGRAM_FOLDER VARIANT [count | STEP]
// With "count" it prints "steps <n>" and "marks" followed by the steps that
// were syncs ("s<number>") or renames ("r<number>"), numbered from 1 in the
// order cAtomic_file's step hook saw them. With a STEP number it kills itself with SIGKILL just before that
// step. Exit status 0 when the save reported success, 1 otherwise.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/timers.h"
#include "brushes/brush_file.h"
#include "foundation/app_state_base.h"
#include "foundation/atomic_file.h"
#include "scene/recent_scenes.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "save_kill_data.h"

namespace {

std::atomic<long long> g_steps{0};
long long g_kill_at = -1;
bool g_counting = false;
std::vector<std::string> g_marks;

void on_step(eAtomic_file_step step)
{
    const long long n = g_steps.fetch_add(1) + 1;
    if (n == g_kill_at) raise(SIGKILL);
    if (g_counting && step != atomic_step_write) g_marks.push_back((step == atomic_step_sync ? "s" : "r") + std::to_string(n));
}

void grid_scene(int variant)
{
    g_scene.new_scene();
    g_scene.current->base_mesh =
        save_kill::quad_grid(save_kill::k_grid_columns, save_kill::k_grid_rows, variant);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: save_kill_child KIND PROGRAM_FOLDER VARIANT [count | STEP]\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::string base = argv[2];
    if (base.empty() || base.back() != '/') base += '/';
    const int variant = std::atoi(argv[3]);
    text_copy(app_state_base().base_folder, base.c_str());
    for (const char* below : {"user", "brushes", "autosave", "documents"}) mkdir((base + below).c_str(), 0755);

    if (kind == "start") {
        std::printf("removed %d\n", remove_abandoned_saves());
        return 0;
    }

    // Everything is built before the hook goes in: only the save's own steps count.
    save_kill::cSettings_values settings;
    std::vector<cBrush> brushes;
    if (kind == "scene" || kind == "autosave") {
        grid_scene(variant);
    } else if (kind == "settings") {
        settings.fill(variant);
    } else if (kind == "brushes") {
        brushes.reserve(save_kill::k_brush_count);
        for (int k = 0; k < save_kill::k_brush_count; ++k) {
            brushes.emplace_back(0);
            save_kill::fill_brush(brushes.back(), k, variant);
        }
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    if (argc > 4) {
        g_counting = std::strcmp(argv[4], "count") == 0;
        if (!g_counting) g_kill_at = std::atoll(argv[4]);
        atomic_file_step_hook(on_step);
    }

    bool saved = true;
    if (kind == "scene") {
        saved = save_scene((base + "documents/scene.obj").c_str(), false) == save_done;
    } else if (kind == "autosave") {
        g_timer_state.autosave_index = 0;
        saved = autosave_now(60.0f);
    } else if (kind == "settings") {
        saved = settings.registry.save_to((base + "user/settings.txt").c_str());
    } else {
        for (int k = 0; k < save_kill::k_brush_count; ++k)
            saved = save_brush_file((base + "brushes/" + save_kill::brush_file_name(k)).c_str(), brushes[static_cast<size_t>(k)]) && saved;
    }
    atomic_file_step_hook(nullptr);

    if (g_counting) {
        std::printf("steps %lld\nmarks", g_steps.load());
        for (const std::string& m : g_marks) std::printf(" %s", m.c_str());
        std::printf("\n");
    }
    return saved ? 0 : 1;
}
