#pragma once
// The main window's fixed arrangement of tool columns around the viewport:
// a top bar, the left tool stack, the brush and tool pages at the right, the
// drop-down columns under the top bar (one open at a time) and the narrow
// tool columns beside the viewport. g_panel_set holds 24 tabbed pages and 17
// columns; a column shows its attached pages as tabs, one at a time, and
// layout_panels places everything from the window size and the UI size.
//
// Sizes follow the UI size s (g_ui_size): S = s + 15 is a row, u = 2S a UI
// unit, the column width cw = int(8u + S); expressions are evaluated in
// floating point and truncated toward zero where they become coordinates.
// Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "render/offscreen_framebuffer.h"
#include "ui/element/ui_action.h"
#include "ui/elements/scroll_list.h"
#include "ui/elements/scroll_zone_group.h"
#include "ui/widgets/element_buttons.h"

class cPanel_column;
class Modificator_List_with_links;
struct cViewport;

// The sizes every page and column uses, from the current UI size.
struct cPanel_metrics {
    float s = 0.0f;    // the UI size
    float S = 15.0f;   // row height
    float u = 30.0f;   // one UI unit
    float cwf = 255.0f;  // column width as a float (8.5 units)
    int cw = 255;      // column width
    int tab_h = 18;    // tab height S + 3
};
cPanel_metrics panel_metrics();

// One tabbed page: a top element list and, below it, tabbed scroll zones.
class cPanel_page {
public:
    cPanel_page();

    cPanel_column* column = nullptr;  // null until attached
    text256 name = {};
    text256 description = {};
    uint8_t visible = 1;
    ui_action_function on_open = nullptr;
    ui_action_function on_refresh = nullptr;
    uie_scrollable_arr top_list;
    uie_group_of_scrollzones zones;
    uint8_t shown = 1;  // the page and its tab are shown in the column

    // Sets the tab label and the help text (bounded copies; null keeps the description).
    void set_name(const char* label, const char* help = nullptr);
    // With grow set: the element (built relative to the list) goes into the
    // top list with a margin of 2, the list's height becomes its content
    // height + 6 and the zones move down by the growth. Without grow the
    // element is only added. Takes ownership.
    void add_element(ui_element* element, bool grow = true);
    // A scroll zone holding the list's elements under the tab label; the
    // first zone of a page fits the zones to the column first.
    void add_zone(const uie_scrollable_arr& list, const char* label);
    // Zone height 150 without a column or in a column of height 0, else the
    // column's height less the top list, the tabs and 7 pixels; every zone's
    // height moves by the change.
    void fit_zones();
    // For a non-zero a and a zone group of non-zero height: the group and
    // every zone grow by a.
    void resize_zones(int a);
    // The top list and the zones move by (dx, dy).
    void move_by(int dx, int dy);
    // The top list and the zones take the width of the column (less the
    // 2-pixel margins).
    void take_width(int column_width);
};

// One column: the attached pages side by side as tabs, its rectangle, its
// render cache, and its links to the columns above and below it.
class cPanel_column {
public:
    // Registers its open byte as an exclusive item (closed by
    // clear_exclusive_selection while exclusive is set).
    cPanel_column();
    ~cPanel_column();
    cPanel_column(const cPanel_column&) = delete;
    cPanel_column& operator=(const cPanel_column&) = delete;

    std::vector<cPanel_page*> pages;  // not owned
    std::vector<uie_tab> tabs;
    cOffscreen_framebuffer cache;
    uint8_t cache_valid = 0;
    uint8_t open = 1;
    uint8_t exclusive = 0;
    cPanel_column* above = nullptr;
    cPanel_column* below = nullptr;
    int16_t x = 0, y = 0, w = 0, h = 0;
    uint8_t current = 0;  // index of the page whose tab is selected

    // The rectangle and the drop-down flag; open becomes !exclusive_flag.
    void set_rect(int px, int py, int pw, int ph);
    void set_exclusive(bool exclusive_flag);
    // Appends the page and its tab (the name's width plus an "A" wide, S + 3
    // high, right of the previous tab or at (x + 1, y + 1)); the page's lists
    // take the column width, move from their previous column (or (0, 0))
    // to this one below the tabs, and its zones fit the column.
    void add_page(cPanel_page* page);
    // Moves the column with its pages and tabs to (px, py).
    void place(int px, int py);
    // Only for a < h: the bottom edge rises by a and the pages' zones
    // shrink by a; following the link, the column below grows at its top.
    void shrink_bottom(int a, bool follow_link);
    // Only for a + h > 0: the top edge rises by a (the tabs and pages move
    // up, the zones grow by a); following the link, a column above taller
    // than a loses a at its bottom.
    void grow_top(int a, bool follow_link);
    // The pages' lists take the column width; the cache must be redrawn.
    void fill_width();
    // Every page's zone group grows by a.
    void add_to_zone_heights(int a);
    // Every zone of every page: width = int(width / 15 x (15 + s)).
    void rescale_zone_widths();
    // The selected page, or null when the index is past the end.
    cPanel_page* current_page() const;
};

constexpr int k_panel_page_count = 24;
constexpr int k_panel_column_count = 17;

class cPanel_set {
public:
    cPanel_set() = default;
    cPanel_set(const cPanel_set&) = delete;
    cPanel_set& operator=(const cPanel_set&) = delete;

    std::array<cPanel_page, k_panel_page_count> pages;
    std::array<cPanel_column, k_panel_column_count> columns;
    // The list the modifier stack panel compares its target list with.
    const uie_scrollable_arr* modifier_panel_list = nullptr;
    // The Modify page's "Modifs" zone list (the object's modifier stack).
    uie_scrollable_arr* object_stack_list = nullptr;
    int16_t brush_value = 0;  // written by the brush code
    uint8_t built = 0;        // build_top_panel ran

    cPanel_page& page(int i) { return pages[static_cast<size_t>(i)]; }
    cPanel_column& column(int i) { return columns[static_cast<size_t>(i)]; }

    // Places the viewports and every column for the window (g_window_width
    // x g_window_height) and the UI size. Run by the Top panel builder
    // (twice), the window-reshape handler and after UI size changes.
    void layout_panels();

    // ---- builders (app/pages/) ----
    // Once: fills the Top, Settings, Images and Drawing pages, runs the File
    // and Modify builders and the other page builders, gives the columns
    // their rectangles, links and flags, attaches the pages, fills the view
    // controller's column list and lays everything out. Registers the pages'
    // settings and reads them from the settings file again. A second call
    // does nothing.
    void build_top_panel();
    // Pages 2 "File" and 3 "Sketchfab" (the upload form).
    void build_file_panel();
    // Page 9 "Modify", emptied and refilled each time.
    void build_modify_panel();
    // Names page 23 "Brush", makes it the view controller's current brush
    // page and attaches it to its column (C6).
    void register_brush_page();

    // Clears the caches of the brush columns (C6 and C16) and asks for a UI redraw.
    void refresh_brush_panels();
    // Before the window height changes from old_height, once the program is
    // ready (not under the loading screen): a head column whose
    // top lies above half the old height grows at its top by
    // b = y - old_height + 2 (links followed) and its zones by b.
    void scroll_head_column_on_reshape(int old_height);

    // Restores the freshly constructed state (tests): pages emptied and
    // unnamed, columns without pages at zero rectangles, nothing built.
    void reset();

private:
    void set_up_columns();
    void build_settings_page();
    void build_images_page();
    void build_drawing_page();
    void register_page_settings();
};
extern cPanel_set g_panel_set;

// The pointer lies in the viewport's rectangle (left and top edges included).
bool viewport_hovered(const cViewport& viewport);

// The width of the brush library's drop-down under the top bar, for a 1280
// pixel wide window: int(1280 - 2(8u + r) - 2(u + 4) - 1.75r - 2 + (1.5u - 1))
// with r = s + 15, u = 2r.
int top_bar_free_width();

// Closes the brush library column (C5); copies the colour scheme chosen by
// the application state's ui_theme_old into the current scheme when the
// index is in the list; then re-places the workplane (no move, grid
// rebuilt), marks the UI dirty, releases the view controller's framebuffer
// cache and marks the current brush's preview for rebuilding.
void apply_current_color_scheme();

// The switches of the boolean parameters of modifier `index` of the stack,
// added to the list three to a row from (x, y), 2u x u each; "No
// parameters" for a modifier without any parameter; nothing for an index
// outside the stack.
void add_bool_param_switches(int index, Modificator_List_with_links& stack, uie_scrollable_arr& list, int x, int y);
void add_selected_bool_param_switches(Modificator_List_with_links& stack, uie_scrollable_arr& list, int x, int y);

// ---- the page builders of other parts of the main window ----
// What the panel set's builders call of the pages that other parts fill
// (workplane, viewports section, colour picker, pivot panel, the Modify
// page's callback, the upload). Quiet defaults do nothing; the shell
// installs its own as those parts arrive, tests install recorders.
class cPanel_page_builders {
public:
    virtual ~cPanel_page_builders() = default;
    virtual void build_workplane_page(cPanel_set&) {}
    virtual void build_viewports_section(cPanel_set&) {}
    virtual void build_color_picker_section(cPanel_set&) {}
    virtual void build_pivot_panel(cPanel_set&) {}
    virtual void object_changed_callback() {}
    virtual void export_scene_for_upload() {}
};
// nullptr restores the quiet defaults.
void install_panel_page_builders(cPanel_page_builders* builders);
cPanel_page_builders& panel_page_builders();
