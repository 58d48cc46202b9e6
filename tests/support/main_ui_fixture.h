#pragma once
// What the main UI object's tests share: a fixture over the one g_main_ui
// with a 1280 x 720 window, a unit of 20 pixels (line width 1), the
// application ready, the view tool in mesh mode, every panel hidden and a
// scripted pointer; each panel's shown byte, placement and flags, the
// settings file's folder and name, and the object's own state, are restored
// afterwards. A fake of the later parts'
// table (layer items and presets by element, the drop commands counted) and
// an element of a chosen type id.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/main_ui.h"
#include "app/main_ui_services.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "support/desktop_opener.h"
#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/messages/ui_messages.h"

// An element that reports the type id it is given and takes clicks like cClick_taker.
class cTyped_element : public cClick_taker {
public:
    explicit cTyped_element(int type, const char* label = "") : cClick_taker(label), type(type) {}
    int type_id() const override { return type; }
    int type;
};

class cFake_main_ui_services : public cMain_ui_services {
public:
    cFake_main_ui_services() { install_main_ui_services(this); }
    ~cFake_main_ui_services() override { install_main_ui_services(nullptr); }

    cScene_object* layer_object(const ui_element* e) override
    {
        auto it = layers.find(e);
        return it == layers.end() ? nullptr : it->second;
    }
    int preset_brush_index(const ui_element* e) override
    {
        auto it = presets.find(e);
        return it == presets.end() ? -1 : it->second;
    }
    int add_buttons_group(const ui_element*) override { return 7; }
    bool merge_object_subs(cScene_object* object) override
    {
        merged.push_back(object);
        return merge_succeeds;
    }
    void make_brushes_from_object(int group) override { brush_groups.push_back(group); }
    void object_to_brush_form() override { ++forms_from_object; }
    void move_brush_to_category(const char* category) override { categories.push_back(category); }
    cScene_object* drop_edited_form_to_scene() override
    {
        ++edited_forms_dropped;
        return dropped_object;
    }
    void drop_preset_form_to_scene(int index) override { preset_forms_dropped.push_back(index); }
    void build_help_panel() override
    {
        ++help_builds;
        if (!help_content) return;
        g_main_ui.help_panel.clear();
        g_main_ui.help_panel.add_text_line("Navigation");
    }
    int plant_countdown() override { return countdown; }
    bool workplane_by_points_mode() override { return points_mode; }
    void end_workplane_by_points_mode() override
    {
        points_mode = false;
        ++points_mode_ends;
    }

    std::map<const ui_element*, cScene_object*> layers;
    std::map<const ui_element*, int> presets;
    bool merge_succeeds = true;
    std::vector<cScene_object*> merged;
    std::vector<int> brush_groups;
    int forms_from_object = 0;
    std::vector<std::string> categories;
    int edited_forms_dropped = 0;
    cScene_object* dropped_object = nullptr;
    std::vector<int> preset_forms_dropped;
    int help_builds = 0;
    bool help_content = false;  // the builds put a caption into the help panel
    int countdown = 0;
    bool points_mode = false;
    int points_mode_ends = 0;
};

// The shell's status line as the shell's host gives it: into the main UI.
class cStatus_forwarding_host : public cFake_ui_host {
public:
    void set_status_line(const char* text) override { g_main_ui.set_status_text(text); }
};

class cMain_ui_test : public ::testing::Test {
protected:
    struct cPanel_state {
        cTri_UI_Panel* panel;
        uint8_t enabled;
        int32_t left, right, top, bottom;
        uint8_t backdrop, closes_popup, solid;
    };

    void SetUp() override
    {
        cTri_UI_Main& m = g_main_ui;
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        g_window_width = 1280;
        g_window_height = 720;
        saved_unit_ = m.metrics.unit;
        saved_scale_ = m.metrics.line_width_scale;
        m.metrics.unit = 20;
        m.metrics.line_width_scale = 1.0f;
        saved_ready_ = g_app_ready.load();
        g_app_ready.store(1);
        saved_tool_ = g_app_state.tool_mode;
        saved_normal_ = g_app_state.normal_mode;
        g_app_state.tool_mode = 0;
        g_app_state.normal_mode = 1;
        for (cTri_UI_Panel* p : m.panel_list) {
            panels_.push_back({p, p->conditions.enabled, p->left, p->right, p->top, p->bottom, p->backdrop,
                               p->closes_popup, p->solid});
            p->conditions.enabled = 0;
        }
        saved_viewport_ = g_viewport_rect;
        saved_registry_folder_ = m.settings_registry.folder;
        text_copy(saved_registry_name_, m.settings_registry.file_name);
        reset_main_state();
    }

    void TearDown() override
    {
        cTri_UI_Main& m = g_main_ui;
        for (cTri_UI_Panel* p : built_) p->clear();
        m.close_popup();
        for (const cPanel_state& s : panels_) {
            s.panel->conditions.enabled = s.enabled;
            s.panel->left = s.left;
            s.panel->right = s.right;
            s.panel->top = s.top;
            s.panel->bottom = s.bottom;
            s.panel->backdrop = s.backdrop;
            s.panel->closes_popup = s.closes_popup;
            s.panel->solid = s.solid;
        }
        reset_main_state();
        // Pending UI-action tasks of this test run now, on an empty queue.
        g_deferred_tasks.tick(INT_MAX);
        g_viewport_rect = saved_viewport_;
        m.settings_registry.folder = saved_registry_folder_;
        text_copy(m.settings_registry.file_name, saved_registry_name_);
        m.metrics.unit = saved_unit_;
        m.metrics.line_width_scale = saved_scale_;
        g_app_ready.store(saved_ready_);
        g_app_state.tool_mode = saved_tool_;
        g_app_state.normal_mode = saved_normal_;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
    }

    static void reset_main_state()
    {
        cTri_UI_Main& m = g_main_ui;
        m.ui_active = 1;
        m.deferred_actions.clear();
        m.status_text[0] = 0;
        m.status_fade = -4.0f;
        m.status_set_this_frame = 0;
        m.hint_target = nullptr;
        m.ui_animation_time = 0.0f;
        m.last_input_element = nullptr;
        m.drag_ghost_shown = 0;
        m.view_cube.hovered = 0;
        g_dragged_element = nullptr;
        g_scrolled_panel = nullptr;
        g_app_state.redraw_requested.store(0);
        g_ui_messages.clear();
    }

    // Shows the panel with one element taking clicks over all of it, laid out.
    cClick_taker& show_with_taker(cTri_UI_Panel& p, int type = ui_type_plain)
    {
        p.clear();
        built_.push_back(&p);
        auto* e = new cTyped_element(type);
        p.add_element(e);
        p.conditions.enabled = 1;
        p.layout();
        return *e;
    }
    // Shows the panel, empty.
    void show(cTri_UI_Panel& p) { p.conditions.enabled = 1; }
    // A left click at (x, y) routed as the mouse callback routes it; the
    // button stays held.
    void press_at(int x, int y)
    {
        pointer.move_to(x, y);
        pointer.press(x, y);
        ui_route_mouse();
    }

    cScripted_pointer pointer;
    cFake_main_ui_services services;
    // Links the panels open (the welcome screen's web site) are recorded,
    // never handed to the desktop.
    cRecording_desktop_opener opener;
    std::vector<cTri_UI_Panel*> built_;

private:
    std::vector<cPanel_state> panels_;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
    int32_t saved_unit_ = 20;
    float saved_scale_ = 1.0f;
    uint8_t saved_ready_ = 0;
    uint8_t saved_tool_ = 0;
    uint8_t saved_normal_ = 1;
    cUI_rect saved_viewport_;
    const char* saved_registry_folder_ = nullptr;
    text256 saved_registry_name_ = {};
};
