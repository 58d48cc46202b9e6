// The panel record: construction and destruction, copies that share the
// source's sections, the placement on the unit grid and its conversions to
// and from pixels, and clearing.
#include "ui/panel/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/panel/panel_edges.h"
#include "ui/element/pointer_tracker.h"
#include "ui/panel/ui_main_base.h"

namespace {

const char* or_empty(const char* t) { return t ? t : ""; }

// The window size is read on every call, so edges kept in units follow a resize without being
// recalculated.
int window_w() { return g_window_width; }
int window_h() { return g_window_height; }

cUI_action no_function_action() { return make_function_action(nullptr); }

}  // namespace

// Truncation can change the side an edge counts from: -0.5 becomes 0, the window's near edge,
// while -1.5 becomes -1, one unit in from the far edge.
cTri_UI_Panel::cTri_UI_Panel(const char* panel_name, const char* panel_description, float l, float r, float t,
                             float b, uint8_t grow_edge, uint8_t panel_orientation, uint8_t persist,
                             uint8_t scrolls, bool register_now, uint8_t closes)
    : scrollable(scrolls),
      closes_popup(closes),
      left(static_cast<int32_t>(l)),
      right(static_cast<int32_t>(r)),
      top(static_cast<int32_t>(t)),
      bottom(static_cast<int32_t>(b)),
      on_resize(no_function_action()),
      on_resize_end(no_function_action()),
      persist_values(persist),
      grow(grow_edge),
      orientation(panel_orientation),
      on_use(no_function_action()),
      on_hold(no_function_action())
{
    text_copy(name, or_empty(panel_name));
    text_copy(description, or_empty(panel_description));
    if (register_now) register_panel();
}

// Both this and clear() call ui_main(), so the main UI must outlive every panel. The list and the
// two global references hold plain addresses, and each is dropped here so that none points at a
// destroyed panel.
cTri_UI_Panel::~cTri_UI_Panel()
{
    dirty = 1;
    clear();
    cUI_main_base& m = ui_main();
    auto& list = m.panel_list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (g_scrolled_panel == this) g_scrolled_panel = nullptr;
    if (m.current_panel == this) m.current_panel = nullptr;
    cache.release();
}

// ---- copying ----

void cTri_UI_Panel::copy_fields(const cTri_UI_Panel& o)
{
    scrollable = o.scrollable;
    scroll_x = o.scroll_x;
    scroll_y = o.scroll_y;
    text_copy(name, o.name);
    text_copy(description, o.description);
    background_style = o.background_style;
    closes_popup = o.closes_popup;
    solid = o.solid;
    absolute = o.absolute;
    backdrop = o.backdrop;
    splash = o.splash;
    shadow = o.shadow;
    pixel_x = o.pixel_x;
    pixel_y = o.pixel_y;
    conditions = o.conditions;  // the lists are vectors: a deep copy
    left = o.left;
    right = o.right;
    top = o.top;
    bottom = o.bottom;
    left_handle = o.left_handle;
    left_handle_on = o.left_handle_on;
    left_min = o.left_min;
    left_max = o.left_max;
    top_handle = o.top_handle;
    top_handle_on = o.top_handle_on;
    top_min = o.top_min;
    top_max = o.top_max;
    sections = o.sections;
    // Counts every section just taken over as shared, even those the source owns. After copying
    // three sections and adding two, clear() deletes only indexes 3 and 4. The first three are
    // plain pointers, valid only as long as their owner keeps them.
    shared_sections = static_cast<int32_t>(sections.size());
    glows = o.glows;
    hover = o.hover;
    on_resize = o.on_resize;
    on_resize_end = o.on_resize_end;
    persist_values = o.persist_values;
    grow = o.grow;
    orientation = o.orientation;
    on_use = o.on_use;
    on_hold = o.on_hold;
    dirty = o.dirty;
    content_scale = o.content_scale;
}

void cTri_UI_Panel::copy_from(const cTri_UI_Panel& other)
{
    // The cache record stays empty: a copy that referred to the source's
    // framebuffer objects would draw (or delete) names the source releases.
    copy_fields(other);
}

void cTri_UI_Panel::assign(const cTri_UI_Panel& other)
{
    // Without this test clear() would empty the panel before its fields were copied onto
    // themselves.
    if (&other == this) return;
    // Has to precede the copy, which overwrites both the section list and the shared count; the
    // panel's own sections could no longer be found and deleted afterwards.
    clear();
    copy_fields(other);
    cache.release();
}

// Does not look for an existing entry, so a second call lists the panel twice. Copying a panel
// does not register the copy.
void cTri_UI_Panel::register_panel() { ui_main().panel_list.push_back(this); }

// ---- placement ----

int cTri_UI_Panel::pixel_left(bool ignore_absolute) const
{
    if (absolute && !ignore_absolute) return pixel_x;
    return panel_near_edge_pixels(left, window_w(), ui_unit());
}

int cTri_UI_Panel::pixel_top(bool ignore_absolute) const
{
    if (absolute && !ignore_absolute) return pixel_y;
    return panel_near_edge_pixels(top, window_h(), ui_unit());
}

int cTri_UI_Panel::pixel_right_edge() const { return panel_far_edge_pixels(right, window_w(), ui_unit()); }

int cTri_UI_Panel::pixel_bottom_edge() const { return panel_far_edge_pixels(bottom, window_h(), ui_unit()); }

// The right edge always comes from the units, so the left one must too. With a unit of 20, left 10
// and right 20 the width is 400 - 200 = 200, even if pixel_x is 195; using pixel_x would give 205.
int cTri_UI_Panel::pixel_width() const { return pixel_right_edge() - pixel_left(true); }

int cTri_UI_Panel::pixel_height() const { return pixel_bottom_edge() - pixel_top(true); }

// For an absolute panel the position is exact to the pixel while the size still comes from the
// unit grid.
ui_element cTri_UI_Panel::pixel_rect() const
{
    return ui_element(pixel_left(false), pixel_top(false), pixel_width(), pixel_height());
}

int cTri_UI_Panel::width_units() const
{
    // For edges counted from the same window side the difference is the width: -20 and -10 give
    // 10. The window-edge value is no coordinate, so that case measures pixels instead: 610 pixels
    // at a unit of 20 give 30, the remainder dropped.
    if (right != k_panel_window_edge) return std::abs(right - left);
    return (window_w() - pixel_left(true)) / ui_unit();
}

bool cTri_UI_Panel::mouse_over() const
{
    // A hidden panel keeps its rectangle, so the conditions are what stop it from claiming the
    // mouse.
    if (!conditions.check()) return false;
    const ui_element r = pixel_rect();
    const cScreen_point mouse{static_cast<int16_t>(ui_mouse_x()), static_cast<int16_t>(ui_mouse_y())};
    return mouse.inside_rect(r.x, r.y, r.w, r.h);
}

// Tests where the press began, not where the mouse is now: a drag that leaves the panel still
// counts, and one that enters from outside does not.
bool cTri_UI_Panel::pressed_inside() const
{
    if (!conditions.check()) return false;
    if (!ui_pointer().buttons[pointer_left]) return false;
    const ui_element r = pixel_rect();
    const cScreen_point press{static_cast<int16_t>(ui_press_x()), static_cast<int16_t>(ui_press_y())};
    return press.inside_rect(r.x, r.y, r.w, r.h);
}

// On a copy without additions this is one of the source's sections, so rows added to it show up in
// the source as well.
cTri_UI_Few_Elm_groups* cTri_UI_Panel::last_section() const { return sections.empty() ? nullptr : sections.back(); }

void cTri_UI_Panel::clear()
{
    dirty = 1;
    cUI_main_base& m = ui_main();
    // A popup showing these sections closes first (it would list destroyed ones).
    if (m.popup_source_panel == this) m.close_popup();
    // Only the sections after the shared ones are this panel's own.
    for (size_t i = static_cast<size_t>(std::max<int32_t>(0, shared_sections)); i < sections.size(); ++i)
        delete sections[i];
    sections.clear();
    // A count left at 3 would make the next clear() skip the first three sections added since, and
    // they would never be deleted.
    shared_sections = 0;
}
