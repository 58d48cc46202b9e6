// The panel set: pages attached to columns as tabs, the column operations
// that keep a column's pages and tabs in step with its rectangle, and the
// layout of every column and viewport from the window and UI size.
#include "app/panel_set.h"

#include "app/app_state.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/view_controller.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel_columns.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"

cPanel_set g_panel_set;

namespace {

// Cuts the fraction toward zero, so -18.5 gives -18, then narrows to the 16 bits that column
// positions are stored in.
int16_t px16(float v) { return static_cast<int16_t>(static_cast<int>(v)); }

cPanel_page_builders g_quiet_builders;
// Never null: it starts at the default object and the installer falls back to it, so callers can
// use the reference without a test.
cPanel_page_builders* g_builders = &g_quiet_builders;

}  // namespace

// Worked out afresh on each call, so a new g_ui_size counts at once, but rectangles already set
// keep their old values. At size 0: S = 15, u = 30, cw = 255, tab_h = 18. At size 5: S = 20, u =
// 40, cw = 340, tab_h = 23.
cPanel_metrics panel_metrics()
{
    cPanel_metrics m;
    m.s = static_cast<float>(g_ui_size);
    m.S = m.s + 15.0f;
    m.u = 2.0f * m.S;
    m.cwf = 8.0f * m.u + m.S;
    m.cw = static_cast<int>(m.cwf);
    m.tab_h = static_cast<int>(m.S + 3.0f);
    return m;
}

// The pointer is kept and not owned, so the object must live until another one, or null for the
// defaults, is installed.
void install_panel_page_builders(cPanel_page_builders* builders)
{
    g_builders = builders ? builders : &g_quiet_builders;
}

cPanel_page_builders& panel_page_builders() { return *g_builders; }

// ---- page ----

cPanel_page::cPanel_page()
    : top_list(2, 0, panel_metrics().cw - 4, 0), zones(2, 0, panel_metrics().cw - 4, 0, 16, 1)
{
}

// A null label empties the name, while a null help text keeps the old description. Set the name
// before add_page(), which measures it for the tab's width.
void cPanel_page::set_name(const char* label, const char* help)
{
    text_copy(name, label ? label : "");
    if (help) text_copy(description, help);
}

// With `grow`, the top list is fitted to its content plus 6 and the zones shift by the difference:
// from height 0 with 30 of content, it becomes 36 and the zones move down 36. Without it, neither
// changes.
void cPanel_page::add_element(ui_element* element, bool grow)
{
    if (!element) return;
    top_list.add_item(element, 2);
    if (!grow) return;
    const int old_h = top_list.h;
    top_list.h = static_cast<int16_t>(top_list.content_height() + 6);
    zones.move_by(0, top_list.h - old_h);
}

void cPanel_page::add_zone(const uie_scrollable_arr& list, const char* label)
{
    // The height is fitted once, ahead of the first zone; later zones do not trigger it again.
    if (zones.zones.empty()) fit_zones();
    zones.add_zone(list, label);
}

void cPanel_page::fit_zones()
{
    const cPanel_metrics m = panel_metrics();
    int height = 150;
    // An unattached page, or one in a column of height 0, keeps the 150 above. A column of 360
    // with a top list of 36 and tabs of 18 leaves 299.
    if (column && column->h != 0) height = column->h - top_list.h - m.tab_h - 3 - 4;
    const int change = height - zones.h;
    zones.h = static_cast<int16_t>(height);
    // Zones receive the change, not the new height, so differences between their heights survive.
    for (uie_scrollable_arr& zone : zones.zones) zone.h = static_cast<int16_t>(zone.h + change);
}

void cPanel_page::resize_zones(int a)
{
    // A zone area of height 0 has not been fitted yet and is left for fit_zones().
    if (a == 0 || zones.h == 0) return;
    zones.h = static_cast<int16_t>(zones.h + a);
    for (uie_scrollable_arr& zone : zones.zones) zone.h = static_cast<int16_t>(zone.h + a);
}

void cPanel_page::move_by(int dx, int dy)
{
    top_list.move_by(dx, dy);
    zones.move_by(dx, dy);
}

void cPanel_page::take_width(int column_width)
{
    top_list.w = static_cast<int16_t>(column_width - 4);
    zones.w = static_cast<int16_t>(column_width - 4);
}

// ---- column ----

cPanel_column::cPanel_column() { register_exclusive_item(&open, &exclusive); }

// Undoes the constructor's registration, which is keyed by the address of `open` and would
// otherwise outlive the column.
cPanel_column::~cPanel_column() { unregister_exclusive_item(&open); }

// Sets the numbers alone: pages and tabs already attached stay where they are. Use place() to move
// a column with its content.
void cPanel_column::set_rect(int px, int py, int pw, int ph)
{
    x = static_cast<int16_t>(px);
    y = static_cast<int16_t>(py);
    w = static_cast<int16_t>(pw);
    h = static_cast<int16_t>(ph);
}

// This also resets `open`: an exclusive column starts closed, any other starts open.
void cPanel_column::set_exclusive(bool exclusive_flag)
{
    exclusive = exclusive_flag ? 1 : 0;
    open = exclusive_flag ? 0 : 1;
}

void cPanel_column::add_page(cPanel_page* page)
{
    if (!page) return;
    const cPanel_metrics m = panel_metrics();
    const int tab_w = ui_text_metrics().text_width(page->name) + ui_text_metrics().text_width("A");
    const int tab_x = tabs.empty() ? x + 1 : tabs.back().x + tabs.back().w;
    // The tab's value is the page count before the push, which is the index the page is about to
    // get; `current` selects pages by that index.
    tabs.emplace_back(tab_x, y + 1, tab_w, m.tab_h, page->name, static_cast<uint8_t>(pages.size()), &current, 0);
    pages.push_back(page);
    page->take_width(w);
    // Page coordinates are absolute, so the move is the distance from the old column, or from 0, 0
    // for a page that had none.
    const int from_x = page->column ? page->column->x : 0;
    const int from_y = page->column ? page->column->y : 0;
    page->move_by(x - from_x, y - from_y + m.tab_h);
    page->column = this;
    // Needs `column` set first, or the height would fall back to 150.
    page->fit_zones();
}

void cPanel_column::place(int px, int py)
{
    const int dx = px - x;
    const int dy = py - y;
    x = static_cast<int16_t>(px);
    y = static_cast<int16_t>(py);
    for (cPanel_page* page : pages) page->move_by(dx, dy);
    for (uie_tab& tab : tabs) tab.move_by(dx, dy);
}

// Moves the bottom edge up by `a`; a negative value moves it down. The linked column below takes
// up the difference.
void cPanel_column::shrink_bottom(int a, bool follow_link)
{
    if (a >= h) return;
    h = static_cast<int16_t>(h - a);
    for (cPanel_page* page : pages) page->resize_zones(-a);
    // Passing false stops the call from coming back to resize this column a second time.
    if (follow_link && below) below->grow_top(a, false);
}

// Moves the top edge up by `a` while the bottom stays: y 200 and h 100 with a = 30 become 170 and
// 130, still ending at 300. A negative value lowers the top, and is ignored if no height would
// remain.
void cPanel_column::grow_top(int a, bool follow_link)
{
    if (a + h <= 0) return;
    y = static_cast<int16_t>(y - a);
    h = static_cast<int16_t>(h + a);
    for (uie_tab& tab : tabs) tab.move_by(0, -a);
    for (cPanel_page* page : pages) {
        page->move_by(0, -a);
        page->resize_zones(a);
    }
    if (follow_link && above && above->h > a) {
        above->h = static_cast<int16_t>(above->h - a);
        for (cPanel_page* page : above->pages) page->resize_zones(-a);
    }
}

void cPanel_column::fill_width()
{
    for (cPanel_page* page : pages) page->take_width(w);
    cache_valid = 0;
}

// Lists inside the zone area keep their heights here, unlike in resize_zones().
void cPanel_column::add_to_zone_heights(int a)
{
    for (cPanel_page* page : pages) page->zones.h = static_cast<int16_t>(page->zones.h + a);
}

void cPanel_column::rescale_zone_widths()
{
    const float s = static_cast<float>(g_ui_size);
    // Expects widths meant for size 0: at size 5, 150 becomes 150 / 15 * 20 = 200. A second call
    // would scale the result again.
    for (cPanel_page* page : pages)
        for (uie_scrollable_arr& zone : page->zones.zones)
            zone.w = static_cast<int16_t>(static_cast<int>(static_cast<float>(zone.w) / 15.0f * (15.0f + s)));
}

cPanel_page* cPanel_column::current_page() const
{
    // Null for a column without pages, so callers have to test the result.
    return current < pages.size() ? pages[current] : nullptr;
}

// ---- layout ----

void cPanel_set::layout_panels()
{
    const cPanel_metrics m = panel_metrics();
    const float S = m.S, u = m.u, cwf = m.cwf;
    const int W = g_window_width;
    const int H = g_window_height;
    cPanel_column* C = columns.data();

    // 1. Viewports; d is how much taller the viewport became since the last
    // viewport rectangle, which the right column's current page follows.
    cViewport& v0 = g_view_controller.viewports[k_viewport_perspective];
    // Taken before the viewports are laid out again below, while v0.h still holds the previous
    // height.
    const int d = (H - C[1].h - C[0].h - C[0].y - 4) - v0.h;
    g_view_controller.layout_viewports(0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H));

    // 2. The left stack.
    C[2].place(0, 0);
    C[3].place(0, C[2].y + C[2].h);
    C[4].place(0, C[3].y + C[3].h);
    // 3. The right column at the window's right edge.
    C[6].place(px16(static_cast<float>(W) - cwf), 0);
    C[6].place(W - C[6].w, C[6].y);
    // 4. The narrow tool columns beside the viewport.
    C[7].place(C[3].w, C[7].y);
    C[8].place(px16(static_cast<float>(W - C[3].w) - (u + 4.0f)), C[8].y);
    // 5. The left stack and the right column end at the window bottom.
    C[4].shrink_bottom(C[4].y + C[4].h - H, true);
    C[6].shrink_bottom(C[6].y + C[6].h - H, true);
    // 6. The top bar between them, its tabs above the window top.
    C[0].place(C[2].w, px16(-(S + 4.0f)));
    C[0].w = static_cast<int16_t>(W - C[6].w - C[2].w);
    C[0].fill_width();
    // 7. The tool columns' heights under the top bar.
    const int tab_h = m.tab_h;
    C[7].shrink_bottom(C[7].y + C[7].h - H, true);
    C[7].h = static_cast<int16_t>(H - C[0].h - C[0].y + tab_h);
    C[8].shrink_bottom(C[7].y + C[7].h - H, true);
    C[8].h = static_cast<int16_t>(H - C[0].y - C[0].h + tab_h);
    // 8. ... and their tops.
    const int t = static_cast<int>(static_cast<float>(C[0].y + C[0].h) - (S + 3.0f));
    C[7].place(C[2].w, t);
    C[8].place(px16(static_cast<float>(W - C[3].w) - (u + 4.0f)), t);
    // 9. The viewports section and the tool column follow the new size.
    panel_page_builders().build_viewports_section(*this);
    // 10. The strip along the bottom between the tool columns.
    C[1].place(C[7].w + C[2].w, H - C[1].h);
    // Depends on the tool columns' widths, which set_up_columns() assigns after its first layout
    // pass; its second pass gives the strip its real width.
    C[1].w = static_cast<int16_t>(C[6].x - C[8].w - C[7].w - C[2].w);
    // 11. The right column's current page takes up the viewport's growth.
    if (cPanel_page* page = C[6].current_page()) {
        page->top_list.h = static_cast<int16_t>(page->top_list.h + d);
        page->zones.h = static_cast<int16_t>(page->zones.h + d);
    }
    // 12. The drop-down columns under the top bar.
    const int V = static_cast<int>(1.5f * u - 2.0f);
    C[9].place(static_cast<int>(2.0f * u + m.cw + 2), V);
    C[10].place(static_cast<int>(9.5f * u + m.cw + 2), V);
    C[11].place(static_cast<int>(15.5f * u + m.cw + 2), V);
    // With W = 1280 at size 0 this is 736. A column 255 wide then ends at 991, where the right
    // tool column begins.
    const int right_x = static_cast<int>(static_cast<float>(W) - 2.0f * cwf - (u + 4.0f));
    C[12].place(right_x, static_cast<int>(1.5f * u + 1.0f));
    C[13].place(right_x, static_cast<int>(9.0f * u + 1.0f));
    C[14].place(right_x, static_cast<int>(13.5f * u + 1.0f));
    C[15].place(static_cast<int>(static_cast<float>(W) - 2.0f * cwf), static_cast<int>(3.0f * u + S + 2.0f));
    C[16].place(static_cast<int>(static_cast<float>(W) - 2.0f * cwf),
                static_cast<int>(8.0f * u - 4.0f - (S + 3.0f)));
    // 13. The brush library's drop-down, right-aligned to the free top bar.
    C[5].place(static_cast<int>(static_cast<float>(W) - cwf - (u + 4.0f) - static_cast<float>(top_bar_free_width())),
               C[5].y);
}

void cPanel_set::refresh_brush_panels()
{
    column(6).cache_valid = 0;
    column(16).cache_valid = 0;
    // The release order makes the cleared cache flags visible to a thread that reads this request
    // with acquire order.
    g_app_state.redraw_requested.store(1, std::memory_order_release);
}

void cPanel_set::scroll_head_column_on_reshape(int old_height)
{
    // The loading screen covers the window until the program is ready.
    if (!app_is_ready()) return;
    cPanel_column* head = g_view_controller.head_column;
    if (!head || head->y >= old_height / 2.0f) return;
    // Negative here, so the top goes down: y 100 in an old height of 720 gives -618 and a new top
    // at 718, 2 above the old bottom.
    const int b = head->y - old_height + 2;
    head->grow_top(b, true);
    head->add_to_zone_heights(b);
}

void cPanel_set::reset()
{
    for (cPanel_page& p : pages) {
        p.column = nullptr;
        p.name[0] = 0;
        p.description[0] = 0;
        p.visible = 1;
        p.on_open = nullptr;
        p.on_refresh = nullptr;
        p.top_list.clear();
        p.zones.clear();
        const int cw = panel_metrics().cw;
        // Lists move by offsets, so the current position is subtracted to bring them back to 2, 0
        // from wherever a column had taken them.
        p.top_list.move_by(2 - p.top_list.x, -p.top_list.y);
        p.top_list.w = static_cast<int16_t>(cw - 4);
        p.top_list.h = 0;
        p.zones.move_by(2 - p.zones.x, -p.zones.y);
        p.zones.w = static_cast<int16_t>(cw - 4);
        p.zones.h = 0;
        p.shown = 1;
    }
    for (cPanel_column& c : columns) {
        c.pages.clear();
        c.tabs.clear();
        c.cache.release();
        c.cache_valid = 0;
        c.set_exclusive(false);
        c.above = nullptr;
        c.below = nullptr;
        c.set_rect(0, 0, 0, 0);
        c.current = 0;
    }
    // These point into page content that has just been cleared.
    modifier_panel_list = nullptr;
    object_stack_list = nullptr;
    brush_value = 0;
    // Lets build_top_panel() run again, as it returns at once while this is set.
    built = 0;
    // The brush page is forgotten only if it belongs to this set; a pointer to a page elsewhere is
    // kept.
    if (g_view_controller.current_brush_page >= &pages.front() &&
        g_view_controller.current_brush_page <= &pages.back())
        g_view_controller.current_brush_page = nullptr;
    g_view_controller.panel_columns.clear();
}

bool viewport_hovered(const cViewport& viewport)
{
    return ui_pointer().is_inside(viewport.x, viewport.y, viewport.w, viewport.h);
}

// ---- the small routines of the top bar ----

int top_bar_free_width()
{
    const float r = static_cast<float>(g_ui_size) + 15.0f;
    const float u = 2.0f * r;
    // Based on a fixed width of 1280, not on the window's. Size 0 gives 717 and size 5 gives 534.
    return static_cast<int>(1280.0f - 2.0f * (8.0f * u + r) - 2.0f * (u + 4.0f) - 1.75f * r - 2.0f +
                            (1.5f * u - 1.0f));
}

void cPanel_set::register_brush_page()
{
    cPanel_page& brush = page(23);
    brush.set_name("Brush");
    g_view_controller.current_brush_page = &brush;
    // set_up_columns() calls this before attaching the other pages, so Brush becomes tab 0 of the
    // column, the one `current` selects after a reset.
    column(6).add_page(&brush);
}
