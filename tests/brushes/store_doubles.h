#pragma once
// The brush-storage tests' surroundings: a program folder of its own with
// "brushes/" and "brushes/previews/", a fixed machine identifier
// ("0123456789AB"), recorded messages, a shell double that notes panel
// rebuilds and hands out icon cells, and the library's lists, options and
// brushes emptied before and after every case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brushes/brush_doubles.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "foundation/app_state_base.h"
#include "scene/scene_document.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

class cStore_shell_services : public cBrush_shell_services {
public:
    cStore_shell_services() { install_brush_shell_services(this); }
    ~cStore_shell_services() override { install_brush_shell_services(nullptr); }
    void rebuild_panels(uint32_t panels) override { rebuilt.push_back(panels); }
    // What the library held when its load told the shell it began and ended.
    void library_load_started() override
    {
        load_events.push_back("started with " + std::to_string(g_brush_library.brushes.size()));
    }
    void library_load_finished() override
    {
        load_events.push_back("finished with " + std::to_string(g_brush_library.brushes.size()) + " loaded " +
                              std::to_string(g_brush_library.loaded));
    }
    std::vector<std::string> load_events;
    const cTexture* icon_cell(int index) override
    {
        return index >= 0 && index < 32 ? reinterpret_cast<const cTexture*>(&cells[index]) : nullptr;
    }
    const cTexture* cell(int index) const { return reinterpret_cast<const cTexture*>(&cells[index]); }
    std::vector<uint32_t> rebuilt;

private:
    char cells[32] = {};
};

inline void reset_brush_library()
{
    cBrush_library& lib = g_brush_library;
    lib.brushes.clear();
    lib.current_index = 0;
    lib.categories.clear();
    lib.categories.add("( Unsorted )");
    lib.categories.add("( Sculpting )");
    lib.category_names.clear();
    lib.local_files.clear();
    lib.local_previews.clear();
    lib.brush_files.clear();
    lib.server_files.clear();
    lib.own_identifiers.clear();
    lib.official_only = 1;
    lib.remove_copied_private = 1;
    lib.builtin_round_index = -1;
    lib.load_fraction = 0.0f;
    lib.loaded = 0;
}

class Store_test : public ::testing::Test {
protected:
    Store_test()
    {
        saved_current = g_current_brush;
        text_copy(app_state_base().base_folder, folder.path().c_str());
        folder.make_folder("brushes");
        folder.make_folder("brushes/previews");
        reset_brush_library();
    }
    ~Store_test() override
    {
        reset_brush_library();
        g_current_brush = saved_current;
        g_scene.loader = cLoader_settings{};
    }
    std::string brushes_dir() const { return folder.file("brushes/"); }
    std::string previews_dir() const { return folder.file("brushes/previews/"); }

    cFixed_brush_record_services services;
    cStore_shell_services shell;
    cRecording_ui_services ui;
    cLog_location_guard saved_location;  // the program folder is put back afterwards
    cTemp_folder folder;
    cBrush saved_current;
};
