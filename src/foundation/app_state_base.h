#pragma once
// The part of the application state that the lowest layers read and write:
// folders, the log path, the worker count, the one-processor setting and the
// background-thread bookkeeping. The shell's cApp_state derives from it and
// installs itself at start-up; until then (and in headless programs and
// tests) a default instance serves. g_app_mutex is the program-wide mutex.
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/app_mutex.h"
#include "foundation/colour.h"
#include "foundation/text.h"
#include "foundation/value_registry.h"

class cApp_state_base {
public:
    cApp_state_base();
    virtual ~cApp_state_base() = default;
    cApp_state_base(const cApp_state_base&) = delete;
    cApp_state_base& operator=(const cApp_state_base&) = delete;

    // n = |n| (taken in 64 bits); 0 becomes 1 and anything above 4096 becomes
    // 4096. Stores it and passes it to the brush library.
    void set_worker_count(int n);
    // start_background_thread, called on the application state.
    void run_as_thread(std::function<void()> fn);

    text256 base_folder;        // the program's folder, ending with "/"
    text256 log_path;           // built by open_log_file
    int32_t worker_count = 1;   // 1..4096
    uint8_t single_cpu = 0;  // the user's one-processor setting

    // Guarded by the program-wide critical section (threads.h).
    std::vector<std::thread> threads;
    std::vector<std::thread::id> finished_thread_ids;

    // The paint colours: the current (brush and fill) colour and the second
    // one the colour spinner swaps with it; the two saved while brush
    // previews draw with their own colours.
    cColor_hsv paint_color = {0.0f, 0.0f, 0.7f, 1.0f};
    cColor_hsv second_paint_color = {0.0f, 0.0f, 0.3f, 1.0f};
    cColor_hsv saved_paint_color = {0.0f, 0.0f, 0.0f, 0.0f};
    cColor_hsv saved_second_paint_color = {0.0f, 0.0f, 0.0f, 0.0f};
    // The palette's 20 quick-access swatches, and the registry holding only
    // them ("color_swatches.txt" in "user", four bytes each in order).
    cColor_rgba color_swatches[20] = {};
    cValue_registry swatch_registry;

    uint8_t brush_preview_open = 0;            // the brush's full 3D preview is open
    uint8_t reset_view_on_brush_preview = 0;   // "reset view when open brush 3d preview"
    uint8_t edit_position_with_workplane = 0;  // the selected modifier's pivot follows the workplane
    uint8_t link_workplane_rotation = 0;       // the workplane rotation follows the camera
    float orbit_speed = 1.0f;                  // camera speeds of the preferences
    float zoom_speed = 1.0f;
};

void install_app_state(cApp_state_base* state);  // nullptr restores the default
cApp_state_base& app_state_base();

// The program-wide mutex. Lock order: the critical section, then g_app_mutex,
// then any per-object lock.
extern cApp_mutex g_app_mutex;
