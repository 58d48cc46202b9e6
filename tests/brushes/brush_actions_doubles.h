#pragma once
// Test doubles of the brush actions:
// - cScripted_brush_shell: the shell as the brush actions see it, with the
//   dialogs' answers, the browser's grouped mode, the brush lock and the
//   filter option and a clock set by the test, and the panel and editor
//   calls counted;
// - cLibrary_reset: an empty brush list, the default selection, options,
//   steps and categories before and after a test, g_current_brush restored;
// - cStroke_builder_seam: holds the stroke lock as the stroke builder does
//   while it copies the current brush, and waits (by spinning, no clock)
//   until another thread has taken g_app_mutex and so stands at the stroke
//   lock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/stroke_lock.h"
#include "foundation/image_rgba.h"
#include "foundation/text.h"
#include "foundation/app_state_base.h"

class cScripted_brush_shell : public cBrush_shell_services {
public:
    cScripted_brush_shell() { install_brush_shell_services(this); }
    ~cScripted_brush_shell() override { install_brush_shell_services(nullptr); }

    bool choose_file(char* out, const char* filter) override
    {
        filters.push_back(filter);
        if (file.empty()) return false;
        text_copy(out, file.c_str());
        return true;
    }
    bool choose_folder(char* out) override
    {
        if (folder.empty()) return false;
        text_copy(out, folder.c_str());
        return true;
    }
    bool load_image_file(const char*, cImage_rgba& out) override
    {
        if (picture.row_count == 0) return false;
        out = picture;
        return true;
    }
    // The scripted clock: each call takes the next time, the last one repeats (0 without any).
    double running_time() override
    {
        if (clock.empty()) return 0.0;
        const double t = clock[clock_at];
        if (clock_at + 1 < clock.size()) ++clock_at;
        return t;
    }
    void rebuild_panels(uint32_t panels) override { rebuilt |= panels; }
    bool brush_locked() override { return locked; }
    bool brush_browser_grouped() override { return grouped; }
    bool category_filter_follows_brush() override { return filter_follows; }
    void close_popup() override { ++popups_closed; }
    void show_brush_editor() override { ++editor_shown; }
    void hide_brush_editor() override { ++editor_hidden; }
    void clear_catalogue_selection() override { ++catalogue_cleared; }

    std::vector<double> clock;
    size_t clock_at = 0;
    std::string file;
    std::string folder;
    cImage_rgba picture;
    bool locked = false;
    bool grouped = false;
    bool filter_follows = false;
    uint32_t rebuilt = 0;
    int popups_closed = 0;
    int editor_shown = 0;
    int editor_hidden = 0;
    int catalogue_cleared = 0;
    std::vector<std::string> filters;
};

struct cLibrary_reset {
    cLibrary_reset() : saved_current(g_current_brush), saved_categories(g_brush_library.categories) { reset(); }
    ~cLibrary_reset()
    {
        reset();
        g_brush_library.categories = saved_categories;
        g_brush_library.rebuild_category_names();
        g_current_brush = saved_current;
    }
    cLibrary_reset(const cLibrary_reset&) = delete;
    cLibrary_reset& operator=(const cLibrary_reset&) = delete;

    static void reset()
    {
        cBrush_library& lib = g_brush_library;
        lib.brushes.clear();
        lib.current_index = 0;
        lib.saved_current_index = 0;
        lib.selected_form = 0;
        lib.move_step = 10;
        lib.rotate_step = 45;
        text_clear(lib.new_brush_tag);
        text_clear(lib.category_filter);
        text_clear(lib.new_category_name);
        lib.user_categories.clear();
        lib.lock_while_previews_render = 1;
        lib.new_brush_kitbash = 1;
        lib.delete_source_object = 1;
        lib.auto_rotate = 0;
        lib.fit_and_center = 0;
        lib.private_full_mesh = 0;
        lib.midpoly_optimize = 1;
        lib.highpoly_optimize = 0;
        lib.own_identifiers.clear();
        lib.form_clipboard.make_circle(0, 8, 0.0f);
    }

    cBrush saved_current;
    cName_list saved_categories;
};

class cStroke_builder_seam {
public:
    cStroke_builder_seam() { stroke_lock().lock(); }
    ~cStroke_builder_seam() { release(); }
    cStroke_builder_seam(const cStroke_builder_seam&) = delete;
    cStroke_builder_seam& operator=(const cStroke_builder_seam&) = delete;

    // True once another thread holds g_app_mutex (a bounded spin).
    static bool writer_holds_app_mutex()
    {
        for (long spin = 0; spin < 200000000; ++spin) {
            if (!g_app_mutex.try_lock()) return true;
            g_app_mutex.unlock();
            std::this_thread::yield();
        }
        return false;
    }
    void release()
    {
        if (held_) stroke_lock().unlock();
        held_ = false;
    }

private:
    bool held_ = true;
};
