// The test state dump (see the header). Everything here is compiled only in
// test builds; the release program gets the two empty functions at the end.
#include "app/test_state_dump.h"

#ifdef OVRA_TESTING

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/input/input_state.h"
#include "app/main_ui.h"
#include "brushes/brush_library.h"
#include "foundation/app_state_base.h"
#include "foundation/atomic_file.h"
#include "foundation/loaded_libraries.h"
#include "foundation/text.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"

namespace {

std::atomic<bool> g_dump_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void on_dump_signal(int) { g_dump_requested.store(true, std::memory_order_relaxed); }

void add_objects(std::string& out, const cScene_object& parent, bool& first)
{
    for (const cScene_object* child : parent.children) {
        if (!child) continue;
        char line[400];
        std::snprintf(line, sizeof line, "%s\n    {\"name\": \"%s\", \"vertices\": %zu, \"quads\": %zu}",
                      first ? "" : ",", child->name, child->base_mesh.vertex_count(),
                      child->base_mesh.face_count());
        // Names are the program's own ("mesh1"...); a quote or backslash in a
        // renamed object would only spoil that object's entry.
        out += line;
        first = false;
        add_objects(out, *child, first);
    }
}

// The codes (0..255) whose byte is set, as "a, b, c".
std::string held_codes(const uint8_t (&table)[256])
{
    std::string out;
    for (int code = 0; code < 256; ++code) {
        if (!table[code]) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(code);
    }
    return out;
}

std::string state_json()
{
    std::string out = "{\n";
    char line[200];
    std::snprintf(line, sizeof line, "  \"ready\": %s,\n",
                  g_app_ready.load(std::memory_order_acquire) ? "true" : "false");
    out += line;
    std::snprintf(line, sizeof line, "  \"brush_radius\": %.6g,\n",
                  static_cast<double>(g_brush_library.shared_value(k_shared_radius)));
    out += line;
    std::snprintf(line, sizeof line, "  \"undo_count\": %zu,\n", g_undo_history.undo_steps.size());
    out += line;
    // Why a press would not draw now (the first failing test of can_draw_now, 0 for none).
    std::snprintf(line, sizeof line, "  \"draw_blocked_by\": %d,\n", g_app_state.draw_blocking_test());
    out += line;
    // The panels under the pointer (the modal one first), by name.
    out += "  \"panels_under_pointer\": [";
    bool first_panel = true;
    const cTri_UI_Panel* modal = g_main_ui.modal_panel();
    // Each as "name #index x,y wxh", the index being its place in the panel list.
    for (size_t i = 0; i < g_main_ui.panel_list.size(); ++i) {
        const cTri_UI_Panel* p = g_main_ui.panel_list[i];
        if (!p || (p != modal && !p->mouse_over())) continue;
        const ui_element r = p->pixel_rect();
        char entry[400];
        std::snprintf(entry, sizeof entry, "%s\"%s #%zu %d,%d %dx%d%s\"", first_panel ? "" : ", ", p->name, i, r.x, r.y,
                      r.w, r.h, p == modal ? " modal" : "");
        out += entry;
        first_panel = false;
    }
    out += "],\n";
    out += "  \"objects\": [";
    bool first = true;
    add_objects(out, g_scene.root, first);
    out += "\n  ],\n";
    out += "  \"keys_held\": [" + held_codes(g_keys_held) + "],\n";
    out += "  \"special_keys_held\": [" + held_codes(g_special_keys_held) + "]\n}\n";
    return out;
}

} // namespace

void install_test_state_dump()
{
    // The GL driver is loaded by now: keep its libraries' names for the leak
    // checker's report at exit.
    pin_loaded_libraries();
    struct sigaction action {};
    action.sa_handler = on_dump_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

void serve_test_state_dump()
{
    if (!g_dump_requested.exchange(false, std::memory_order_relaxed)) return;
    text256 path{};
    text_join(path, app_state_base().base_folder, "user/state_dump.json");
    const std::string json = state_json();
    cAtomic_file file(path);
    if (file.ok() && file.write(json.data(), json.size())) file.commit();
}

#else

void install_test_state_dump() {}
void serve_test_state_dump() {}

#endif
