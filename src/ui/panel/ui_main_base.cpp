// The main UI base: the live object, the deferred action queue, the popup,
// the panel marks and the covering tests between panels.
#include "ui/panel/ui_main_base.h"

#include <algorithm>

#include "ui/element/pointer_tracker.h"

ui_element* g_dragged_element = nullptr;
cTri_UI_Panel* g_scrolled_panel = nullptr;
std::vector<cUI_action> g_release_actions;

namespace {

cUI_main_base* g_live_main = nullptr;

// The rectangle one pixel in on every side, as the covering tests use it.
ui_element shrunk(const ui_element& r)
{
    return ui_element(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
}

}  // namespace

cUI_main_base::cLive_guard::cLive_guard(cUI_main_base* owner) : self(owner), previous(g_live_main)
{
    g_live_main = owner;
}

cUI_main_base::cLive_guard::~cLive_guard()
{
    if (g_live_main == self) g_live_main = previous;
    if (!installed_metrics) return;
    // Back to the metrics of the nearest earlier object that installed its
    // own, or the built-in record.
    cUI_main_base* m = previous;
    while (m && !m->live_guard_.installed_metrics) m = m->live_guard_.previous;
    install_ui_metrics(m ? &m->metrics : nullptr);
}

cUI_main_base::cUI_main_base(bool register_popup, bool install_metrics)
    : live_guard_(this), popup_panel("", "", 0, 1, 0, 1, panel_grow_none, panel_vertical, 0, 0, false, 0)
{
    popup_panel.conditions.enabled = 0;
    if (install_metrics) {
        install_ui_metrics(&metrics);
        live_guard_.installed_metrics = 1;
    }
    if (register_popup) popup_panel.register_panel();
}

cUI_main_base::~cUI_main_base()
{
    // The popup shares the sections of a drop-down that may already be gone.
    popup_panel.clear();
    if (g_scrolled_panel == &popup_panel) g_scrolled_panel = nullptr;
}

cUI_main_base& ui_main()
{
    if (g_live_main) return *g_live_main;
    // Never destroyed: panels that outlive every other main object (statics
    // destroyed at exit) still find a list to leave.
    static cUI_main_base* fallback = new cUI_main_base(true, false);
    return *fallback;
}

// ---- deferred actions ----

void cUI_main_base::queue_action(ui_action_function function)
{
    if (!function) return;
    for (auto it = deferred_actions.rbegin(); it != deferred_actions.rend(); ++it)
        if (*it == function) return;
    deferred_actions.push_back(function);
}

void ui_run_deferred_actions()
{
    cUI_main_base& m = ui_main();
    if (m.deferred_actions.empty()) return;
    // The length is read again after each call: functions queued meanwhile run
    // in this pass too. Indexing, since a call may grow the list.
    for (size_t i = 0; i < m.deferred_actions.size(); ++i) {
        ui_action_function f = m.deferred_actions[i];
        if (f) f();
    }
    m.deferred_actions.clear();
    m.mark_all_dirty(false);
}

// ---- panel list and marks ----

void cUI_main_base::mark_all_dirty(bool skip)
{
    if (skip) return;
    for (cTri_UI_Panel* p : panel_list)
        if (p) p->dirty = 1;
}

cTri_UI_Panel* cUI_main_base::modal_panel() const
{
    for (cTri_UI_Panel* p : panel_list)
        if (p && p->backdrop && p->conditions.check()) return p;
    return nullptr;
}

bool cUI_main_base::panel_accepts_input(const cTri_UI_Panel* panel) const
{
    if (!panel) return false;
    const cTri_UI_Panel* modal = modal_panel();
    return !modal || modal == panel;
}

void cUI_main_base::add_glow_rect(const cUI_glow& glow)
{
    if (!ui_metrics().glow || !current_panel) return;
    current_panel->glows.push_back(glow);
}

// ---- popup ----

ui_element* cUI_main_base::open_popup(cTri_UI_Panel* source, ui_element* menu)
{
    if (source && source != &popup_panel) popup_panel.assign(*source);
    popup_panel.conditions.enabled = 1;
    popup_panel.cache.release();
    popup_panel.dirty = 1;
    popup_source_panel = source;
    popup_source_menu = menu;
    return menu;
}

void cUI_main_base::close_popup()
{
    popup_panel.conditions.enabled = 0;
    popup_source_panel = nullptr;
    popup_source_menu = nullptr;
    // The popup only shares the drop-down's sections; keeping them while it is
    // closed would leave pointers that a rebuild of the drop-down destroys.
    popup_panel.clear();
}

bool cUI_main_base::popup_is_open() const
{
    return popup_source_panel && popup_panel.conditions.check();
}

// ---- covering and pointer tests ----

bool cUI_main_base::rect_covered_after(const ui_element& r, const cTri_UI_Panel* p) const
{
    bool passed = false;
    for (cTri_UI_Panel* q : panel_list) {
        if (!q) continue;
        if (!passed) {
            passed = q == p;
            continue;
        }
        if (q->conditions.check() && rects_overlap(shrunk(q->pixel_rect()), r)) return true;
    }
    return false;
}

bool cUI_main_base::panel_is_covered(const cTri_UI_Panel* p) const
{
    if (!p) return false;
    return rect_covered_after(shrunk(p->pixel_rect()), p);
}

bool cUI_main_base::element_is_covered(const ui_element& e) const
{
    return current_panel && rect_covered_after(e, current_panel);
}

bool cUI_main_base::panel_overlaps_lower(const cTri_UI_Panel* p) const
{
    if (!p) return false;
    const ui_element own = shrunk(p->pixel_rect());
    bool passed = false;
    for (auto it = panel_list.rbegin(); it != panel_list.rend(); ++it) {
        const cTri_UI_Panel* q = *it;
        if (!q) continue;
        if (!passed) {
            passed = q == p;
            continue;
        }
        if (q->conditions.check() && shrunk(q->pixel_rect()).intersects(own)) return true;
    }
    return false;
}

bool cUI_main_base::mouse_on_panel_edge() const
{
    const cTri_UI_Panel* p = current_panel;
    if (!p) return false;
    return (p->left_handle_on && p->left_handle.mouse_over()) || (p->top_handle_on && p->top_handle.mouse_over());
}

bool cUI_main_base::ui_drag_active() const
{
    return g_dragged_element != nullptr || g_scrolled_panel != nullptr;
}
