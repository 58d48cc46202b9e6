// The section editor: points added with a left click on the nearest ring
// segment, moved with the right button, deleted with the middle one; grid
// snapping, the unit-circle pull and the x / y mirrors; the drawing of the
// free editor and of the brush-form mode, whose mesh forms show their
// preview instead of points and may be dragged.
//
// Moving and deleting happen inside draw, where the points are walked once a
// frame: the walk re-reads the point count after every edit, because the
// mirror step rebuilds the ring and may shorten it.
#include "ui/element/ui_colour.h"
#include "ui/elements/brush_section_editor.h"

#include <cmath>
#include <vector>

#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "foundation/scalar.h"
#include "mesh/mesh.h"
#include "render/brush_preview_render.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel_columns.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// The unit-length direction of the position; the zero vector stays zero.
cVec3 direction_of(const cVec3& p)
{
    // normalize works in place, hence the copy: (3, 4, 0) gives (0.6, 0.8, 0). The result serves
    // as a point's normal, which therefore points away from the section's centre.
    cVec3 n = p;
    n.normalize();
    return n;
}

// The old style's bevelled plate (bevel 3, frame 1).
void bevel_plate(const ui_element& e, bool lit)
{
    const cColor_scheme& s = g_current_color_scheme;
    e.fill_bevel_framed(lit ? s.face_light : s.shade, with_alpha(s.face_dark, 255), 3, 1);
}

}  // namespace

uie_br_section_editor::uie_br_section_editor(int px, int py, int pw, int ph, const char* label, const char* text)
    : ui_element_with_name_n_description(px, py, pw, ph, label, text)
{
    // add_point, move_point and delete_point each finish by running this action, after the mirror
    // step, so the called function meets the final ring.
    change_action.kind = ui_action_call_function;
}

ui_element* uie_br_section_editor::clone() const { return new uie_br_section_editor(*this); }

int uie_br_section_editor::type_id() const { return ui_type_section_editor; }

// Only an editor bound to a brush form can be dragged, and draw_form_preview starts the drag just
// for mesh forms, so a drag never competes with moving points.
bool uie_br_section_editor::is_draggable() const { return form_bound != 0; }

char* uie_br_section_editor::drop_text(char* buffer, const ui_element*)
{
    // The buffer must hold at least 13 characters, the terminating zero included.
    text_copy(buffer, "replace form");
    return buffer;
}

// ---- section units ----

float uie_br_section_editor::scale() const { return w * 0.37f; }

// Inverse of to_pixels. The origin is the tile's centre and y still grows downwards, so the upper
// half has negative y. In a 200 by 200 tile at (0, 0) the scale is 74, and pixel (174, 100)
// becomes (1, 0, 0).
cVec3 uie_br_section_editor::to_section(int px, int py) const
{
    const float k = scale();
    // A tile of zero width has no scale; answering with the centre avoids a division by zero.
    if (k == 0.0f) return {0.0f, 0.0f, 0.0f};
    // The halves are integer divisions, exactly as in to_pixels. Both must round alike, or a point
    // would shift while it is dragged.
    const float cx = x + w / 2, cy = y + h / 2;
    return {(px - cx) / k, (py - cy) / k, 0.0f};
}

// One scale, taken from the width, serves both axes, so the unit circle stays round in a tile that
// is not square. Fractions of a pixel are cut off.
cScreen_point uie_br_section_editor::to_pixels(const cVec3& p) const
{
    const float k = scale();
    const float cx = x + w / 2, cy = y + h / 2;
    cScreen_point out;
    out.set(static_cast<int>(cx + p.x * k), static_cast<int>(cy + p.y * k));
    return out;
}

// A missing section counts as an empty ring, which lets callers loop or compare without their own
// null test.
int uie_br_section_editor::point_count() const { return section ? static_cast<int>(section->vertex_count()) : 0; }

// ---- point operations ----

void uie_br_section_editor::add_point(const cVec3& p)
{
    if (!section) return;
    cMesh_vertex v;
    v.init_pos_normal(p, direction_of(p));
    std::vector<cMesh_vertex>& points = section->vertices;
    if (points.empty()) {
        section->add_vertex(v);
    } else {
        const size_t n = points.size();
        // Finds the segment nearest to p. The modulo adds the closing segment from the last point
        // back to the first, and on a tie the earlier segment wins.
        size_t best = 0;
        float best_distance = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const float d = p.distance_to_segment(points[i].position, points[(i + 1) % n].position);
            if (i == 0 || d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        section->add_vertex(v);  // may reallocate: insert by moving the tail
        // Opens a gap behind the start of the best segment. With 4 points and best 1, points 3 and
        // 2 move to 4 and 3, and the new one lands at 2. With best 3, the closing segment, nothing
        // moves and it stays last.
        for (size_t i = n; i > best + 1; --i) points[i] = points[i - 1];
        points[best + 1] = v;
    }
    section->vbo_current = 0;
    // With a mirror on, this rebuilds the ring, so a point added in the mirrored half, such as x =
    // 0.4 under x_mirror, is dropped again.
    mirror_points();
    change_action.run();
}

void uie_br_section_editor::move_point(int index, const cVec3& offset)
{
    if (!section || index < 0 || index >= point_count()) return;
    cVec3 p = section->vertices[static_cast<size_t>(index)].position;
    p.add(offset);
    // Grid snapping and the pull to the unit circle exclude each other. Without the grid, a point
    // at distance 0.95 from the centre moves out to 1, while one at 1.2 stays where it was put.
    if (grid_on) {
        p.x = snap_to_step(p.x, grid_step);
        p.y = snap_to_step(p.y, grid_step);
    } else {
        const float r = p.length();
        if (r > 0.9f && r < 1.1f) p.set_length(1.0f);
    }
    // This reference points into the vertex array, which mirror_points clears and refills, so it
    // must not be used after that call.
    cMesh_vertex& v = section->vertices[static_cast<size_t>(index)];
    v.position = p;
    v.normal = direction_of(p);
    section->vbo_current = 0;
    mirror_points();
    change_action.run();
}

void uie_br_section_editor::delete_point(int index)
{
    if (!section || index < 0 || index >= point_count()) return;
    section->vertices.erase(section->vertices.begin() + index);
    mirror_points();
    // Erasing shifts the index of each later point, so the quads are dropped instead of
    // renumbered, and the mask sizes are brought back in step with the shorter vertex list.
    section->quads.clear();
    section->sync_mask_sizes();
    section->vbo_current = 0;
    change_action.run();
}

void uie_br_section_editor::mirror_points()
{
    // With no mirror on, the ring is left untouched, normals included.
    if (!section || (!x_mirror && !y_mirror)) return;
    std::vector<cVec3> ring;
    ring.reserve(section->vertex_count() * 4);
    // Only points strictly on the negative side survive: the left half for x_mirror, the upper
    // half for y_mirror. A point exactly on the axis goes too, and if none qualifies the ring ends
    // up empty.
    for (const cMesh_vertex& v : section->vertices)
        if ((!x_mirror || v.position.x < 0.0f) && (!y_mirror || v.position.y < 0.0f)) ring.push_back(v.position);
    // Copies are appended backwards so that the outline keeps running round. A(-1, -0.5), B(-1,
    // 0.5) is followed by (1, 0.5), then (1, -0.5). The size is read once, before the ring grows.
    if (x_mirror)
        for (size_t i = ring.size(); i-- > 0;) ring.push_back({-ring[i].x, ring[i].y, ring[i].z});
    // Works on the ring as the x step left it, so with both mirrors on, 3 kept points become 6 and
    // then 12. This is why four times the count is reserved.
    if (y_mirror)
        for (size_t i = ring.size(); i-- > 0;) ring.push_back({ring[i].x, -ring[i].y, ring[i].z});
    section->vertices.clear();
    // Only positions pass through the ring; the normals are made anew from them.
    for (const cVec3& p : ring) {
        cMesh_vertex v;
        v.init_pos_normal(p, direction_of(p));
        section->add_vertex(v);
    }
    section->sync_mask_sizes();
    section->vbo_current = 0;
}

// ---- state of the shown form ----

const cBrush_form* uie_br_section_editor::bound_form() const
{
    // Null for the free editor and also when the library has no current form, so callers test the
    // result.
    return form_bound ? g_brush_library.current_form() : nullptr;
}

bool uie_br_section_editor::shows_mesh_form() const
{
    const cBrush_form* form = bound_form();
    return form && form->byte(k_form_as) != 0;
}

bool uie_br_section_editor::edits_points() const
{
    // The point limit matters only for a bound section; the free editor shows its points whatever
    // their number.
    return !form_bound || (!shows_mesh_form() && point_count() <= k_section_point_limit);
}

// ---- input ----

bool uie_br_section_editor::handle_mouse()
{
    if (!take_click()) return false;
    const bool mesh_form = shows_mesh_form();
    if (!mesh_form) {
        if (point_count() < k_section_point_limit) {
            add_point(to_section(ui_mouse_x(), ui_mouse_y()));
            return true;
        }
        if (!form_bound) return true;  // a full free ring ignores the click
        // The bound section is too long to edit by hand: the drawn text
        // offers "[ Click to make circle ]", and the click does that.
        make_function_action(cmd_reset_form_to_circle).run_deferred();
        return true;
    }
    // A mesh form: the click opens the form editing column; clearing the
    // exclusive selection closes it, so a second click closes it again.
    uint8_t* shown = ui_host().form_column_shown();
    // Must be read before the selection is cleared, since clearing closes the column and would
    // make it look closed each time. A null pointer gives false, which also guards the write
    // below.
    const bool was_closed = shown && *shown == 0;
    clear_exclusive_selection();
    if (was_closed) *shown = 1;
    return true;
}

// ---- drawing ----

void uie_br_section_editor::draw()
{
    if (mouse_over()) report_hover();
    const bool mesh_form = shows_mesh_form();
    // A bound mesh form has no points to edit, so it gets no mouse help.
    const bool has_help_box = !(form_bound && mesh_form);
    const ui_element help_box(x + w - 17, y + 1, 16, 16);
    const bool help_hovered = has_help_box && help_box.mouse_over();
    // In the free editor with y_mirror on, the lower half only repeats the upper one, so the help
    // lines stay there without hovering.
    const bool help_shown = !form_bound && y_mirror;

    draw_background(help_shown);
    if (!mesh_form) draw_axes_and_grid();
    if (edits_points())
        draw_points_and_edit();
    else
        draw_form_preview();
    // Comes after the points so that the shade covers the mirrored half, and before the help lines
    // so that they stay readable on it.
    draw_mirror_shading(help_hovered);
    if (help_shown || help_hovered) draw_help_lines();
    draw_drop_target();
}

void uie_br_section_editor::draw_background(bool help_shown)
{
    const bool has_help_box = !(form_bound && shows_mesh_form());
    const ui_element help_box(x + w - 17, y + 1, 16, 16);
    const bool new_style = ui_is_new_style();
    if (new_style) {
        if (!is_dragged()) g_ui_theme.fill_style(*this, 2);
    } else {
        // Only a bound editor lights up under the pointer.
        const bool lit = mouse_over() && form_bound;
        bevel_plate(*this, lit);
        if (has_help_box && !help_shown) bevel_plate(help_box, lit);
    }
    // The old style keeps the question mark at all times; the new style leaves it out while the
    // help lines are permanently shown.
    if (has_help_box && (!new_style || !help_shown))
        ui_painter().text(help_box.x + help_box.w / 2, help_box.y + help_box.h / 2, "?", 4,
                          g_current_color_scheme.text);
}

void uie_br_section_editor::draw_axes_and_grid()
{
    cUI_painter& p = ui_painter();
    const cColor_scheme& s = g_current_color_scheme;
    const int cx = x + w / 2, cy = y + h / 2;
    const float k = scale();
    p.line(cx, y, cx, y + h, s.face);
    p.line(x, cy, x + w, cy, s.face);
    // The radius is the scale itself, so this ring marks distance 1 from the centre, the one
    // move_point pulls points to.
    p.circle(cx, cy, k, with_alpha(s.text, 32), true, 0);
    // A step of 0 (or below, or not a number) would never end the loop.
    if (!grid_on || !(grid_step > 0.0f) || !std::isfinite(grid_step)) return;
    const cColor_rgba c = g_ui_theme.light ? cColor_rgba{0, 0, 0, 20} : cColor_rgba{255, 255, 255, 20};
    const float step_px = grid_step * k;
    // Lines run outwards from the centre until they reach at least distance 1: a step of 0.25
    // gives i from 0 to 4, a step of 0.3 also ends at 4, at 1.2. Each offset is computed from i,
    // so rounding does not add up.
    for (int i = 0; i < 1.0f / grid_step + 1.0f; ++i) {
        const int d = static_cast<int>(step_px * i);
        p.line(cx - d, y + 1, cx - d, y + h - 1, c);
        p.line(cx + d, y + 1, cx + d, y + h - 1, c);
        p.line(x + 1, cy - d, x + w - 1, cy - d, c);
        p.line(x + 1, cy + d, x + w - 1, cy + d, c);
    }
}

void uie_br_section_editor::draw_points_and_edit()
{
    if (!section) return;
    const cColor_scheme& s = g_current_color_scheme;
    const cBrush_form* form = bound_form();
    // The free editor's ring is always closed; a bound one follows its form's loop setting and
    // counts as open when there is no form.
    const bool closed = !form_bound || (form && form->byte(k_form_loop_section) != 0);
    // Drawn before the walk, so the line shows the ring as it stood before this frame's edits,
    // while a moved point's dot is already in its new place.
    draw_section_outline(*this, *section, closed);

    cUI_painter& p = ui_painter();
    const cPointer_tracker_base& pointer = ui_pointer();
    const bool right = pointer.buttons[pointer_right] != 0;
    const bool middle = pointer.buttons[pointer_middle] != 0;
    // The grabbed index lasts from frame to frame while the right button is held; releasing it
    // ends the move.
    if (!right) selected_point = -1;

    // The free editor marks where the outline crosses the vertical centre
    // line: the higher crossing red, the lower blue, the points before them
    // in those colours halfway to white.
    int high = -1, low = -1, before_high = -1, before_low = -1;
    if (!form_bound) {
        high = section->outline_crossing_high();
        low = section->outline_crossing_low();
        before_high = section->outline_before_crossing_high();
        before_low = section->outline_before_crossing_low();
    }
    const cColor_rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const cColor_rgba pale_red{255, 127, 127, 255}, pale_blue{127, 127, 255, 255};

    for (int i = 0; i < point_count(); ++i) {
        cScreen_point at = to_pixels(section->vertices[static_cast<size_t>(i)].position);
        // A point outside the tile is neither drawn, moved nor picked.
        if (!at.inside_rect(x, y, w, h)) continue;
        cColor_rgba c = s.text;
        if (i == high) c = red;
        else if (i == low) c = blue;
        else if (i == before_high) c = pale_red;
        else if (i == before_low) c = pale_blue;
        if (right && selected_point == i) {
            c = s.accent;
            // The offset is the pointer's position minus the point's, so the point lands under the
            // pointer before snapping. Pointer (0.5, 0) and point (0.4, 0.1) give (0.1, -0.1).
            cVec3 offset = to_section(pointer.x, pointer.y);
            offset.subtract(section->vertices[static_cast<size_t>(i)].position);
            move_point(i, offset);
            if (i >= point_count()) break;  // the mirror dropped it
            at = to_pixels(section->vertices[static_cast<size_t>(i)].position);
        }
        const bool under_pointer = pointer.x >= at.x - 6 && pointer.x <= at.x + 2 && pointer.y >= at.y - 6 &&
                                   pointer.y <= at.y + 2;
        if (under_pointer) {
            // Picks a point only if none is held, so dragging across others does not switch to
            // them. The move begins in the next frame, as its test lies above.
            if (right && selected_point < 0) selected_point = i;
            if (middle) {
                delete_point(i);
                // Deleting shifts the indices and may rebuild the ring, so the walk stops here: at
                // most one point goes per frame.
                break;
            }
        }
        p.circle(at.x, at.y, 2.0f, c, false, 0);
    }
}

void uie_br_section_editor::draw_form_preview()
{
    const cColor_scheme& s = g_current_color_scheme;
    fill_bevel(with_alpha(s.shade, 100), 3);
    const cBrush_form* form = bound_form();
    // The form stores only a handle; if it is 0 or the renderer finds no framebuffer for it, just
    // the bevelled ground is seen.
    if (form && form->preview_fb != 0) {
        if (cOffscreen_framebuffer* fb = brush_preview_renderer_gl().framebuffer(form->preview_fb))
            ui_painter().framebuffer(*fb, x, y, w, h, cColor_rgba{255, 255, 255, 255});
    }
    if (g_current_brush.preview_requested || g_current_brush.preview_pending) draw_value_bar(*this, -1.0f);
    // This method runs only for a bound form, so what is not a mesh form here is a section with
    // too many points to edit.
    if (shows_mesh_form())
        try_start_drag();
    else
        ui_painter().text(x + w / 2, y + h / 2, "[ Click to make circle ]", 4, s.text);
}

void uie_br_section_editor::draw_mirror_shading(bool help_hovered)
{
    const cColor_rgba c = with_alpha(g_current_color_scheme.shade, 200);
    // Shades the half that mirror_points fills with copies, leaving the centre line and the tile's
    // edge free: at x = 0 and w = 200 it starts at 101 and is 98 wide.
    if (x_mirror) ui_element(x + w / 2 + 1, y + 1, w / 2 - 2, h - 2).fill_bevel(c, 3);
    // Hovering the help box shades the lower half as well, as a ground for the help lines.
    if (y_mirror || help_hovered) ui_element(x + 1, y + h / 2 + 1, w - 2, h / 2 - 2).fill_bevel(c, 3);
}

void uie_br_section_editor::draw_help_lines()
{
    cColor_rgba c = g_current_color_scheme.text;
    // Three quarters of the text's alpha, computed as int so the product cannot overflow a byte:
    // 255 becomes 191.
    c.a = static_cast<uint8_t>(c.a * 3 / 4);
    const int f = ui_font_height();
    const char* lines[4] = {"Use mouse (pen) buttons:", "Left - add new vertex", "Middle - delete vertex",
                            "Right - move vertex"};
    // Stacks the lines upwards from the bottom edge: with h = 200 and a font height of 12 they are
    // centred at 152, 164, 176 and 188 below the tile's top.
    for (int i = 0; i < 4; ++i) ui_painter().text(x + w / 2, y + h - (4 - i) * f, lines[i], 4, c);
}

void draw_section_outline(const uie_br_section_editor& editor, const cMesh& section, bool closed)
{
    cUI_painter& p = ui_painter();
    // A line loop joins the last vertex to the first by itself, so the first point is not
    // repeated.
    p.begin(closed ? k_ui_line_loop : k_ui_line_strip);
    p.colour(with_alpha(g_current_color_scheme.text, 150));
    for (const cMesh_vertex& v : section.vertices) {
        const cScreen_point at = editor.to_pixels(v.position);
        // Points outside the tile are left out, and the line then runs straight between the
        // neighbours that remain.
        if (at.inside_rect(editor.x, editor.y, editor.w, editor.h)) p.vertex(at.x, at.y);
    }
    p.end();
}
