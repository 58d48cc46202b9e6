// Panel input: the mouse event passed down a panel's tree (sections in
// order, each header before its body, rows in order, elements in order; the
// first taker wins), the header click that collapses a section and moves the
// panel's growing edge, the popup closing on a click that nothing took, the
// per-frame hover actions, the element under a point (drag and drop), the
// element owning a hotkey, and the ticks that let elements animate.
#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/element/pointer_tracker.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/switch.h"

namespace {

bool point_in_closed_rect(const ui_element& r, int16_t px, int16_t py)
{
    return px >= r.x && px <= r.x + r.w && py >= r.y && py <= r.y + r.h;
}

// The section's rows in units, converted to pixels with the panel's unit
// height u and back to whole units: what its header click adds to or takes
// from the growing edge.
int header_edge_step(const cTri_UI_Few_Elm_groups& s, int u)
{
    const int wh = g_window_height;
    const int unit = ui_unit();
    if (wh <= 0 || unit <= 0) return 0;
    const float share = static_cast<float>(s.height_units() * u) / static_cast<float>(wh);
    return static_cast<int>(static_cast<float>(wh) * share / static_cast<float>(unit));
}

// A click on the header of section s has just flipped its expanded byte;
// was_expanded is the state before the click.
void move_growing_edge(cTri_UI_Panel& panel, const cTri_UI_Few_Elm_groups& s, bool was_expanded, int u)
{
    if (panel.grow == panel_grow_none || panel.is_horizontal()) return;
    const int r = header_edge_step(s, u);
    if (panel.grow == panel_grow_upward) {
        if (panel.top != k_panel_window_edge) panel.top += was_expanded ? r : -r;
    } else if (panel.grow == panel_grow_downward) {
        if (panel.bottom != k_panel_window_edge) panel.bottom += was_expanded ? -r : r;
    }
}

bool over_active_handle(const cTri_UI_Panel& panel)
{
    if (ui_main().lock_panel_resize) return false;
    return (panel.left_handle_on && panel.left_handle.mouse_over()) ||
           (panel.top_handle_on && panel.top_handle.mouse_over());
}

}  // namespace

bool has_hotkey(ui_element* element)
{
    if (!element) return false;
    const int* key = element->hotkey();
    return key && *key != 0;
}

// ---- routing ------------------------------------------------------------------------------

bool panel_route_input(cTri_UI_Panel& panel)
{
    cUI_main_base& m = ui_main();
    if (!panel.conditions.check() || !panel.mouse_over() || !m.panel_accepts_input(&panel)) return false;
    // The handle takes the drag in the overlay pass.
    if (over_active_handle(panel)) return false;

    const int u = panel.pixel_height() / panel.content_units(false);
    for (cTri_UI_Few_Elm_groups* s : panel.sections) {
        if (!s) continue;
        if (!panel.closes_popup && s->has_header && s->header) {
            const bool was_expanded = s->conditions.check();
            if (s->header->handle_mouse()) {
                move_growing_edge(panel, *s, was_expanded, u);
                panel.layout();
                panel.layout();
                m.last_input_element = s->header;
                m.last_input_type = s->header->type_id();
                return true;
            }
        }
        if (s->handle_mouse()) {
            panel.on_use.run_deferred();
            return true;
        }
    }
    // A click on empty space closes the popup, except in the popup itself and
    // on the menu that opened it (its own click toggles it).
    if (&panel != &m.popup_panel) {
        const ui_element* menu = m.popup_source_menu;
        if (!(menu && menu->mouse_over())) m.close_popup();
    }
    return false;
}

bool cTri_UI_Few_Elm_groups::handle_mouse()
{
    if (!conditions.check()) return false;
    for (cTri_UI_Elm_group* r : rows) {
        if (r && r->handle_mouse()) {
            on_use.run_deferred();
            return true;
        }
    }
    return false;
}

bool cTri_UI_Elm_group::handle_mouse()
{
    for (ui_element* e : elements) {
        if (e && e->handle_mouse()) {
            cUI_main_base& m = ui_main();
            m.last_input_element = e;
            m.last_input_type = e->type_id();
            return true;
        }
    }
    return false;
}

// ---- hover actions ------------------------------------------------------------------------

void ui_hover_actions(const ui_element& rect, const cUI_action& use, const cUI_action& hold)
{
    if (!rect.mouse_over() || ui_main().element_is_covered(rect)) return;
    if (g_dragged_element && !g_dragged_element->lies_inside(rect)) return;
    const cPointer_tracker_base& p = ui_pointer();
    if (p.buttons[pointer_left]) {
        hold.run();
    } else if (p.buttons[pointer_middle]) {
        use.run();
    }
}

// ---- searches -----------------------------------------------------------------------------

ui_element* cTri_UI_Panel::element_at(int16_t px, int16_t py) const
{
    const cTri_UI_Panel* popup_source = ui_main().popup_source_panel;
    for (const cTri_UI_Few_Elm_groups* s : sections) {
        if (!s || s->rows.empty()) continue;
        for (const cTri_UI_Elm_group* r : s->rows) {
            if (!r) continue;
            if (s->has_header && s->header && point_in_closed_rect(s->header_rect(), px, py)) return s->header;
            for (ui_element* e : r->elements) {
                if (!e) continue;
                if (e->type_id() == ui_type_menu) {
                    const auto* menu = static_cast<const ui3_Menu*>(e);
                    if (&menu->dropdown == popup_source) {
                        if (ui_element* found = menu->dropdown.element_at(px, py)) return found;
                    }
                }
                if (point_in_closed_rect(*e, px, py)) return e;
            }
        }
    }
    return nullptr;
}

ui_element* cTri_UI_Elm_group::find_by_hotkey(int key, bool ctrl) const
{
    for (ui_element* e : elements) {
        if (!e) continue;
        if (e->type_id() == ui_type_element_row) {
            if (ui_element* found = static_cast<const cTri_UI_Elm_group*>(e)->find_by_hotkey(key, ctrl)) return found;
        }
        const int* hk = e->hotkey();
        // The stored code is the key's, or the key's plus 255 (the Ctrl form)
        // when Ctrl is held.
        if (hk && *hk + (ctrl ? 0 : 255) == key + 255) return e;
    }
    return nullptr;
}

ui_element* find_element_by_hotkey(const cTri_UI_Panel& panel, int key, bool ctrl)
{
    // Neither the panel's nor the sections' conditions count: a hotkey works
    // while its panel is hidden or its section collapsed.
    for (const cTri_UI_Few_Elm_groups* s : panel.sections) {
        if (!s || s->rows.empty()) continue;
        for (const cTri_UI_Elm_group* r : s->rows) {
            if (!r) continue;
            if (ui_element* found = r->find_by_hotkey(key, ctrl)) return found;
            for (ui_element* e : r->elements) {
                if (!e || e->type_id() != ui_type_menu) continue;
                const auto* menu = static_cast<const ui3_Menu*>(e);
                if (ui_element* found = find_element_by_hotkey(menu->dropdown, key, ctrl)) return found;
            }
        }
    }
    return nullptr;
}

// ---- ticks --------------------------------------------------------------------------------

void cTri_UI_Panel::tick(int elapsed_ms)
{
    if (!conditions.check()) return;
    hover.tick(pixel_rect(), static_cast<float>(elapsed_ms));
    for (cTri_UI_Few_Elm_groups* s : sections)
        if (s) s->tick(elapsed_ms);
}

// Collapsed sections tick too; headers do not.
void cTri_UI_Few_Elm_groups::tick(int elapsed_ms)
{
    for (cTri_UI_Elm_group* r : rows)
        if (r) r->tick(elapsed_ms);
}

void cTri_UI_Elm_group::tick(int elapsed_ms)
{
    for (ui_element* e : elements)
        if (e) e->tick(elapsed_ms);
}
