#pragma once
// uie_br_section_editor: the square element in which the user draws a 2D
// section (a profile) as a ring of points: left click adds a point on the
// nearest ring segment, the right button drags one, the middle button
// deletes one. The points are the vertices of a cMesh the element does not
// own (x, y in section units, z 0, vertex order = ring order); after every
// edit the change action runs at once so that the owner rebuilds what
// depends on the section. Optional grid snapping and x / y mirror symmetry.
//
// Two modes: a free editor (the bone tools' and the lathe's section panel)
// and the brush-form mode (form_bound 1, inside the brush editor), where it
// edits the selected form of g_current_brush, shows the form's preview for
// mesh forms and may be dragged onto a layer item.
//
// Section coordinates: origin at the element's centre, one unit = 0.37 x the
// element's width in pixels (both axes), x right, y down. Main thread only;
// input is taken in handle_mouse (adding) and draw (moving, deleting).
#include <cstdint>

#include "foundation/vec3.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

class cMesh;
class cBrush_form;

// At most this many points are added by hand.
constexpr int k_section_point_limit = 64;

class uie_br_section_editor : public ui_element_with_name_n_description {
public:
    float grid_step = 0.125f;    // section units
    uint8_t grid_on = 0;         // draws the grid and snaps moved points to it
    uint8_t x_mirror = 0;        // symmetry about the vertical axis
    uint8_t y_mirror = 0;        // symmetry about the horizontal axis
    uint8_t form_bound = 0;      // the brush-form mode: edits the current brush form
    int32_t selected_point = -1; // the point held with the right button
    cMesh* section = nullptr;    // not owned; shared by clones
    cUI_action change_action;    // run at once after every change of the points

    // The rectangle and the two texts; the owner sets the fields afterwards.
    uie_br_section_editor(int px, int py, int pw, int ph, const char* label, const char* text);

    // Rectangle, texts and every field (the section is shared).
    ui_element* clone() const override;
    // A left click: adds a point, or (a bound editor on a mesh form, or a
    // full bound section) closes the exclusive selections and opens the form
    // editing column. True for every click taken.
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;  // ui_type_section_editor (12)
    // The brush-form-mode byte.
    bool is_draggable() const override;
    // "replace form", whatever is dragged.
    char* drop_text(char* buffer, const ui_element* dragged) override;

    // ---- section units ----
    // Pixels per section unit: 0.37 x w.
    float scale() const;
    // The window point in section units, (px - cx) / k, (py - cy) / k.
    cVec3 to_section(int px, int py) const;
    // The drawn pixel of a section point: (int(cx + x k), int(cy + y k)).
    cScreen_point to_pixels(const cVec3& p) const;

    // ---- point operations (nothing without a section) ----
    // Inserts the point after i, where (i, i + 1) is the ring segment (the
    // closing one included) nearest to it, the first of equal distances; an
    // empty ring takes it as its first point. Then mirror_points and the
    // change action.
    void add_point(const cVec3& p);
    // Adds the offset to point `index` (nothing out of range), its normal
    // the normalised position; with the grid on x and y snap to the grid
    // step (snap_to_step), else a distance from the origin strictly between
    // 0.9 and 1.1 becomes 1. Then mirror_points and the change action.
    void move_point(int index, const cVec3& offset);
    // Removes point `index` (nothing out of range; later points move down),
    // then mirror_points, the section's faces are cleared, and the change
    // action.
    void delete_point(int index);
    // Nothing when neither mirror is on. Otherwise keeps, in order, the
    // points on the negative side of every mirrored axis (points on an axis
    // are dropped); with x mirror appends the kept points last to first with
    // x negated; then with y mirror every point so far last to first with y
    // negated. The vertex list is rebuilt from these positions (fresh
    // vertices, normals the normalised positions).
    void mirror_points();

    // ---- state of the shown form ----
    // The current brush form while bound, else null.
    const cBrush_form* bound_form() const;
    // Bound, and the current form is placed as a mesh ("form as" not 0).
    bool shows_mesh_form() const;
    // Point editing is drawn: a free editor, or a bound section form of at
    // most 64 points.
    bool edits_points() const;
    // The number of points (0 without a section).
    int point_count() const;

private:
    // The drawing phases.
    void draw_background(bool help_shown, bool help_hovered);
    void draw_axes_and_grid();
    void draw_points_and_edit();
    void draw_form_preview();
    void draw_mirror_shading(bool help_hovered);
    void draw_help_lines();
};

// The points as a line loop (closed) or strip in the text colour at alpha
// 150, skipping the points outside the editor's rectangle.
void draw_section_outline(const uie_br_section_editor& editor, const cMesh& section, bool closed);
