// Panel layout: the unit sums of rows, sections and panels, the panel layout
// that turns the panel rectangle into section and header rectangles, the
// section layout that shares its height among the rows by units, and the row
// layout in its three modes (across, down, square grid cells). Also the
// content size and the content move that scrolling and layout share.
//
// Every placement goes through ui_element::place, which moves the element
// (so children follow) and relays it out; rows place their elements with
// margin -2, one pixel inside their cells.
#include <algorithm>
#include <cstdint>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/panel/panel.h"
#include "ui/panel/panel_edges.h"
#include "ui/panel/ui_main_base.h"

namespace {

int window_w() { return g_window_width; }
int window_h() { return g_window_height; }

// (size x units / total) truncated, in 64 bits: sizes and unit sums are small
// but their product need not fit 32 bits for large grids.
int share(int size, int units, int total)
{
    // Truncation can leave pixels over: 100 pixels shared by three equal units give 33 + 33 + 33.
    // total must not be 0; the callers pass sums that are at least 1.
    return static_cast<int>(static_cast<int64_t>(size) * units / total);
}

// Reads the expanded byte itself, while the unit sums ask conditions.check().
bool is_expanded(const cTri_UI_Few_Elm_groups& s) { return s.conditions.enabled != 0; }

}  // namespace

// ---- units ----

int cTri_UI_Elm_group::height_units() const
{
    const int n = static_cast<int>(elements.size());
    if (n == 0) return static_cast<int>(height);
    if (mode == ui_row_down) return static_cast<int>(static_cast<float>(n) * height);
    if (mode == ui_row_grid) {
        // Cells are squares of unit x height pixels, and w is the width from the last layout. With
        // a unit of 20, height 1.5 and w = 100, a cell is 30 pixels, 3 fit on a line, 7 elements
        // need 3 lines, and 3 x 1.5 = 4.5 is cut to 4 units. After a width change the line count
        // follows once the row has received its new w.
        int c = static_cast<int>(static_cast<float>(ui_unit()) * height);
        if (c == 0) c = 1;
        int p = w / c;
        if (p == 0) p = 1;
        return static_cast<int>(static_cast<float>((n - 1) / p + 1) * height);
    }
    return static_cast<int>(height);
}

// relayout() divides by this sum, so a section without rows, or with rows that sum to 0, reports
// 1.
int cTri_UI_Few_Elm_groups::height_units() const
{
    int sum = 0;
    for (const cTri_UI_Elm_group* r : rows)
        if (r) sum += r->height_units();
    return sum == 0 ? 1 : sum;
}

// The counterpart of height_units() for a horizontal panel, where sections stand side by side and
// share the width by columns.
int cTri_UI_Few_Elm_groups::column_count() const
{
    int sum = 0;
    for (const cTri_UI_Elm_group* r : rows) {
        if (!r) continue;
        const int n = static_cast<int>(r->elements.size());
        if (n == 0) {
            sum += 1;
        } else if (r->mode == ui_row_across) {
            sum += n;
        } else if (r->mode == ui_row_grid) {
            // Here the row's height decides how many cells stack up: with h = 100 and 30-pixel
            // cells 3 fit, so 7 elements take (7 - 1) / 3 + 1 = 3 columns. The two minimums of 1
            // prevent a division by zero.
            int c = static_cast<int>(static_cast<float>(ui_unit()) * r->height);
            if (c == 0) c = 1;
            int q = r->h / c;
            if (q == 0) q = 1;
            sum += (n - 1) / q + 1;
        } else {
            sum += 1;
        }
    }
    return sum == 0 ? 1 : sum;
}

// A header adds one unit whether its section is open or collapsed. With two headed sections, one
// open with 3 units and one collapsed with 4, the sum is 5, or 9 with count_collapsed. Callers
// divide by the result, hence the minimum of 1.
int cTri_UI_Panel::content_units(bool count_collapsed) const
{
    int sum = 0;
    for (const cTri_UI_Few_Elm_groups* s : sections) {
        if (!s) continue;
        if (s->has_header) sum += 1;
        if (count_collapsed || s->conditions.check()) sum += s->height_units();
    }
    return sum == 0 ? 1 : sum;
}

// Adds up the pixel rectangles left by the last layout rather than units. The panel's own height
// is the lower bound, so content that fits gives a difference of exactly 0 and the lower scroll
// limit cannot become positive.
int cTri_UI_Panel::content_height() const
{
    int sum = 0;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        const cTri_UI_Few_Elm_groups* s = *it;
        if (!s) continue;
        if (!s->has_header) {
            sum += s->h;
        } else {
            sum += s->header_rect().h;
            if (s->conditions.enabled == 1) sum += s->h;
        }
    }
    return std::max(sum, pixel_height());
}

int cTri_UI_Panel::content_width() const
{
    int sum = 0;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        const cTri_UI_Few_Elm_groups* s = *it;
        if (!s) continue;
        if (!s->has_header) {
            sum += s->w;
        } else {
            sum += s->header_rect().w;
            if (s->conditions.enabled == 1) sum += s->w;
        }
    }
    return std::max(sum, pixel_width());
}

// Automatic orientation compares the panel's shares of the window, not its pixels. In a 1000 x
// 1000 window a 600 x 300 panel is horizontal (0.6 > 0.45) and a 400 x 300 one is not (0.4 <
// 0.45).
bool cTri_UI_Panel::is_horizontal() const
{
    if (orientation == panel_horizontal) return true;
    if (orientation != panel_automatic) return false;
    const float ww = static_cast<float>(std::max<int>(1, g_window_width));
    const float wh = static_cast<float>(std::max<int>(1, g_window_height));
    return static_cast<float>(pixel_width()) / ww > 1.5f * (static_cast<float>(pixel_height()) / wh);
}

// ---- moving the content ----

void cTri_UI_Panel::scroll_by(int16_t dx16, int16_t dy16, bool clamp)
{
    int dx = dx16;
    int dy = dy16;
    // The offset along the scrolling axis stays between panel size minus content size and 0. With
    // a panel of 300, content of 500 and scroll_y = -150, a dy of -100 would reach -250, past the
    // limit of -200, so dy becomes -50.
    if (clamp) {
        if (is_horizontal()) {
            if (scroll_x != 0 || dx != 0) {
                if (scroll_x + dx > 0) dx = -scroll_x;
                const int m = pixel_width() - content_width();
                if (scroll_x + dx < m) dx = m - scroll_x;
            }
        } else if (scroll_y != 0 || dy != 0) {
            if (scroll_y + dy > 0) dy = -scroll_y;
            const int m = pixel_height() - content_height();
            if (scroll_y + dy < m) dy = m - scroll_y;
        }
    }
    if (dx == 0 && dy == 0) return;
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        cTri_UI_Few_Elm_groups* s = *it;
        if (!s) continue;
        s->move_by(dx, dy);
        s->move_header(dx, dy);
    }
    // Without clamp the rectangles move but the stored offset stays as it was. layout() relies on
    // this to take the offset out and put the same one back.
    if (clamp) {
        scroll_x = static_cast<int16_t>(scroll_x + dx);
        scroll_y = static_cast<int16_t>(scroll_y + dy);
    }
    dirty = 1;
}

// ---- placement ----

void cTri_UI_Panel::set_placement(int16_t new_left, int16_t new_right, int16_t new_top, int16_t new_bottom)
{
    left = new_left;
    right = new_right;
    top = new_top;
    bottom = new_bottom;
    layout();
}

void cTri_UI_Panel::set_pixel_rect(int16_t x, int16_t y, int16_t w, int16_t h)
{
    const int u = ui_unit();
    const int ww = window_w();
    const int wh = window_h();
    // The added pixel accepts an edge one pixel short of a unit line: with a unit of 20, x = 39
    // gives 2. x = 45 gives 2 as well, which is pixel 40 and too far left, so a panel that is not
    // absolute goes on to 3.
    left = (x + 1) / u;
    top = (y + 1) / u;
    right = (x + w + 1) / u;
    bottom = (y + h + 1) / u;
    // In absolute mode the corner is the pixel corner itself (set below to x,
    // y), which never lies below x - 1: only the units corner can fall short.
    // Comparing the previous pixel corner instead would make the size depend
    // on where the panel was before and leave a drop-down of the full room
    // below a unit short of the window's bottom edge.
    if (!absolute && panel_near_edge_pixels(left, ww, u) < x - 1) ++left;
    if (!absolute && panel_near_edge_pixels(top, wh, u) < y - 1) ++top;
    // The size is measured from the final left and top, so this must follow their correction. A
    // size more than one pixel too small gains a unit.
    if (panel_far_edge_pixels(right, ww, u) - panel_near_edge_pixels(left, ww, u) < w - 1) ++right;
    if (panel_far_edge_pixels(bottom, wh, u) - panel_near_edge_pixels(top, wh, u) < h - 1) ++bottom;
    // Storing the edge value instead of a unit count keeps the panel on the window's edge when the
    // window size changes.
    if (panel_far_edge_pixels(right, ww, u) >= ww) right = k_panel_window_edge;
    if (panel_far_edge_pixels(bottom, wh, u) >= wh) bottom = k_panel_window_edge;
    if (absolute) {
        pixel_x = x;
        pixel_y = y;
    }
    layout();
}

void cTri_UI_Panel::fit_to_content()
{
    // A panel growing upward keeps its bottom and moves its top. If the bottom is the window's
    // edge, -n puts the top n units above it, because negative edges count from the far side.
    const int n = content_units(false);
    if (grow == panel_grow_upward)
        top = bottom == k_panel_window_edge ? -n : bottom - n;
    else
        bottom = top + n;
    if (bottom != k_panel_window_edge) {
        const int u = ui_unit();
        const int bottom_px = absolute ? pixel_y + (bottom - top) * u : panel_far_edge_pixels(bottom, window_h(), u);
        if (bottom_px >= window_h()) bottom = k_panel_window_edge;
    }
    layout();
}

void cTri_UI_Panel::set_top_from_y(int y)
{
    const int u = ui_unit();
    const int wh = window_h();
    // Collected before top changes: the panels stacked above are recognised by a bottom equal to
    // the old top, and they must also match in left and right.
    std::vector<cTri_UI_Panel*> stacked;
    for (cTri_UI_Panel* p : ui_main().panel_list)
        if (p && p != this && p->conditions.check() && p->bottom == top && p->left == left && p->right == right)
            stacked.push_back(p);
    // The new value keeps the counting side of the old one. With a unit of 20 and a window height
    // of 1000, y = 900 gives 45 for a positive top and -5 otherwise.
    int32_t t = top > 0 ? static_cast<int32_t>(std::lround(static_cast<double>(y) / u))
                        : -static_cast<int32_t>(std::lround(static_cast<double>(wh - y) / u));
    int32_t m = top_max;
    // A limit of 0 or less counts from the window's bottom: -5 in a window of 50 units becomes 45.
    if (m <= 0) m += wh / u;
    if (t >= m)
        t = m;
    else if (t < top_min)
        t = top_min;
    top = t;
    layout();
    for (cTri_UI_Panel* p : stacked) {
        p->bottom = t;
        p->layout();
    }
}

// ---- panel layout ----

void cTri_UI_Panel::layout()
{
    dirty = 1;
    if (sections.empty()) return;
    // Collapsed sections keep their rectangle: take the offset out of them
    // too before placing, so that putting it back below treats all alike.
    scroll_by(static_cast<int16_t>(-scroll_x), static_cast<int16_t>(-scroll_y), false);

    const int u = ui_unit();
    const int x0 = pixel_left(false);
    const int y0 = pixel_top(false);
    const int pw = pixel_width();
    const int ph = pixel_height();
    // Half of the unused width goes to the left: 200 pixels at a content_scale of 0.8 start 20
    // pixels in.
    int x = static_cast<int>(static_cast<float>(pw) * (1.0f - content_scale) * 0.5f + static_cast<float>(x0));

    if (!is_horizontal()) {
        const int total = content_units(false);
        const int sw = static_cast<int>(static_cast<float>(pw) * content_scale);
        int y = y0;
        for (cTri_UI_Few_Elm_groups* s : sections) {
            if (!s) continue;
            // A scrollable panel gives its sections their natural height and may overflow.
            // Otherwise the panel height is divided: 4 of 10 units in 200 pixels are 80.
            const int sh = scrollable ? s->height_units() * u : share(ph, s->height_units(), total);
            if (s->has_header) {
                s->place_header(x, y, sw, u);
                y += u;
            }
            if (is_expanded(*s)) {
                s->place(x, y, sw, sh, 0);
                y += sh;
            }
        }
    } else {
        // The columns are summed before anything is placed, since a section's width depends on the
        // total. A header counts as one column.
        int n = 0;
        for (const cTri_UI_Few_Elm_groups* s : sections) {
            if (!s) continue;
            if (s->has_header) n += 1;
            if (s->conditions.check()) n += s->column_count();
        }
        if (n == 0) n = 1;
        for (cTri_UI_Few_Elm_groups* s : sections) {
            if (!s) continue;
            const int columns = s->column_count();
            const int sw = scrollable ? columns * u * 2 : share(pw, columns, n);
            if (s->has_header) {
                s->place_header(x, y0, u, ph);
                x += u;
            }
            if (is_expanded(*s)) {
                s->place(x, y0, sw, ph, 0);
                x += sw;
            }
        }
    }

    if (scroll_x != 0 || scroll_y != 0) {
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            cTri_UI_Few_Elm_groups* s = *it;
            if (!s) continue;
            s->move_by(scroll_x, scroll_y);
            s->move_header(scroll_x, scroll_y);
        }
        dirty = 1;
    }
    // A zero move still applies the limits, which may have tightened with the new content size: an
    // offset of -200 with a new limit of -120 is moved back by 80.
    scroll_by(0, 0, true);
}

// ---- section ----

void cTri_UI_Few_Elm_groups::move_by(int dx, int dy)
{
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    for (cTri_UI_Elm_group* r : rows)
        if (r) r->move_by(dx, dy);
}

// Rows are moved by the distance to their new place so that their elements follow, and then
// resized and relaid out. Pixels lost in share() stay free at the bottom.
void cTri_UI_Few_Elm_groups::relayout()
{
    if (rows.empty()) return;
    const int total = height_units();
    int ry = y;
    for (cTri_UI_Elm_group* r : rows) {
        if (!r) continue;
        const int rh = share(h, r->height_units(), total);
        r->move_by(x - r->x, ry - r->y);
        r->w = w;
        r->h = static_cast<int16_t>(rh);
        r->relayout();
        ry += rh;
    }
}

// ---- row ----

void cTri_UI_Elm_group::move_by(int dx, int dy)
{
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    for (ui_element* e : elements)
        if (e) e->move_by(dx, dy);
}

void cTri_UI_Elm_group::relayout()
{
    const int n = static_cast<int>(elements.size());
    const int margin = ui_row_margin();
    if (mode == ui_row_across && n > 0) {
        columns = static_cast<int16_t>(n);
        lines = 1;
        cell_h = h;
        // Without equal_size the cells are squares of the row height and the one at stretch_index
        // takes the rest: w = 200, h = 20 and 4 elements leave it 200 - 60 = 140. A null element
        // keeps its cell as a gap.
        cell_w = static_cast<int16_t>(equal_size ? w / n : h);
        int cx = x;
        for (int i = 0; i < n; ++i) {
            const int cw = (!equal_size && i == stretch_index) ? w - (n - 1) * h : cell_w;
            if (ui_element* e = elements[static_cast<size_t>(i)]) e->place(cx, y, cw, h, margin);
            cx += cw;
        }
    } else if (mode == ui_row_down && n > 0) {
        columns = 1;
        lines = static_cast<int16_t>(n);
        cell_w = w;
        cell_h = static_cast<int16_t>(equal_size ? h / n : w);
        int cy = y;
        for (int i = 0; i < n; ++i) {
            // The same rule turned by 90 degrees: squares of the row width, with the stretched
            // element taking the remaining height.
            const int ch = (!equal_size && i == stretch_index) ? h - (n - 1) * w : cell_h;
            if (ui_element* e = elements[static_cast<size_t>(i)]) e->place(x, cy, w, ch, margin);
            cy += ch;
        }
    } else if (mode == ui_row_grid) {
        // Grid cells keep their size and do not stretch to fill the row. Null elements take no
        // cell here, unlike in the other two modes.
        const int c = static_cast<int>(static_cast<float>(ui_unit()) * height);
        cell_w = static_cast<int16_t>(c);
        cell_h = static_cast<int16_t>(c);
        columns = 0;
        lines = 1;
        int k = 0;
        int line_y = y;
        for (ui_element* e : elements) {
            if (!e) continue;
            int cx = x + k * c;
            // A cell that would end beyond the right edge starts a new line;
            // a row narrower than one cell so leaves its first line empty.
            if (x + (k + 1) * c > x + w) {
                // Records how many cells the finished line held. With w = 100 and 30-pixel cells,
                // the fourth would end at 120, so it wraps and columns becomes 3.
                columns = static_cast<int16_t>(k);
                k = 0;
                line_y += c;
                ++lines;
                cx = x;
            }
            e->place(cx, line_y, c, c, margin);
            ++k;
        }
        // Still 0 when no line was finished, so the cells of the single line are the columns.
        if (columns == 0) columns = static_cast<int16_t>(k);
    }
    for (ui_element* e : elements)
        if (e) e->relayout();
}
