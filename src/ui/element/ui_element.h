#pragma once
// ui_element: the base of every visible thing of the UI toolkit (sections,
// rows, widgets and primitive elements). A rectangle in window pixels (origin
// top-left, y downwards) with a colour, eighteen virtual operations in a fixed
// order, and the non-virtual drawing and pointer-test helpers that widgets
// and temporary rectangles on the stack use. Main thread only.
//
// Drawing goes through the installed cUI_painter (ui_painter.h), pointer
// state through the installed pointer base (pointer_tracker.h), so tests
// record shapes and script the pointer without a window.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/text.h"
#include "foundation/vec3.h"
#include "render/view_controller.h"

class cValue_registry;

// The value of ui_element::type_id. 14 is not assigned.
enum eUI_element_type : int {
    ui_type_plain = 0,
    ui_type_button = 1,
    ui_type_switch = 2,
    ui_type_drag_value_button = 3,
    ui_type_spinner = 4,
    ui_type_balance_spinner = 5,
    ui_type_number_field = 6,
    ui_type_modifier_button = 7,
    ui_type_layer_item = 8,
    ui_type_brush_preset = 9,
    ui_type_brush_add_buttons = 10,
    ui_type_brush_group_folder = 11,
    ui_type_section_editor = 12,
    ui_type_menu = 13,
    ui_type_progress_bar = 15,
    ui_type_welcome_button = 16,
    ui_type_brush_library_button = 17,
    ui_type_bone_mesh_top_bar = 18,
    ui_type_element_row = 19,
    ui_type_element_section = 20,
};

class ui_element : public cView_element {
public:
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
    cColor_rgba colour{255, 255, 255, 255};

    ui_element() = default;
    ui_element(int px, int py, int pw, int ph);
    // Rectangle and colour; a copy has no framebuffer cache slot of its own.
    ui_element(const ui_element& other);
    ui_element& operator=(const ui_element& other);
    // From a's top-left to b's bottom-right: x, y the smaller of the two, and
    // w = b.x + b.w - a.x, h = b.y + b.h - a.y (a is the upper-left one).
    ui_element(const ui_element& a, const ui_element& b);

    // ---- the virtual operations, in their slot order ----
    // Clears every global reference to this element (the dragged element, the
    // main UI's last input / last added element, the menu being filled, the
    // popup's source menu, its framebuffer cache slot's owner), since those
    // references are followed later.
    ~ui_element() override;
    // A new heap copy owned by the caller: a plain element with this rectangle and colour.
    virtual ui_element* clone() const;
    // Shift by whole pixels, then relayout.
    virtual void move_by(int dx, int dy);
    // A plain element with this rectangle and colour, moved by (dx, dy).
    virtual ui_element rect_at_offset(int dx, int dy) const;
    // What a click or the element's hotkey does (nothing).
    virtual void activate();
    // This frame's mouse state; true when consumed (false).
    virtual bool handle_mouse();
    virtual void draw();
    // The 16-bit key code of the uie_ family, or null.
    uint16_t* key_code() override;
    const char* name() override;
    const char* description() override;
    // Calls draw.
    virtual void render();
    // The eUI_element_type (plain).
    virtual int type_id() const;
    // Registers the bound program variable in the registry (nothing).
    virtual void register_value(cValue_registry& registry);
    // Recompute children or sub-rectangles after a move or resize (nothing).
    virtual void relayout();
    // The int hotkey of the ui3_ family, or null.
    int* hotkey() override;
    virtual bool is_draggable() const;
    // Writes into the 256-character buffer what dropping `dragged` here would
    // do and returns the buffer ("").
    virtual char* drop_text(char* buffer, const ui_element* dragged);
    // Per-frame update (nothing).
    virtual void tick(int elapsed_ms);

    // ---- placement ----
    // The other element's rectangle grown by the margin: move by
    // (other.x - x - margin / 2, other.y - y - margin / 2), then
    // w = other.w + margin, h = other.h + margin, then relayout.
    void place_over(const ui_element& other, int margin);
    // Move to (px, py), draw, move back.
    void draw_at(int px, int py);
    // Draw unless a clip rectangle is given and does not overlap (edges included).
    void draw_if_visible(const ui_element* clip);
    // False for plain, drag_value_button, spinner and number_field.
    bool shows_drag_ghost() const;

    // ---- fills and frames (grow n: x - n, y - n, w + 2n, h + 2n) ----
    void fill(const cColor_rgba& c, int grow = 0) const;
    void fill_framed(const cColor_rgba& frame, const cColor_rgba& inner, int frame_width) const;
    // The grown rectangle with each corner cut by the bevel: eight vertices,
    // two per corner, clockwise from the left end of the top-left cut, each in
    // its corner's colour. With colour blending off, a plain grown rectangle
    // with a vertical gradient from top-left to bottom-right.
    void fill_bevel_gradient(const cColor_rgba& top_left, const cColor_rgba& top_right,
                             const cColor_rgba& bottom_left, const cColor_rgba& bottom_right, int bevel,
                             int grow) const;
    void fill_bevel(const cColor_rgba& c, int bevel, int grow = 0) const;
    void fill_bevel_framed(const cColor_rgba& frame, const cColor_rgba& inner, int bevel, int frame_width) const;
    // Scheme face at alpha 120, bevel 3.
    void fill_bevel_shade() const;
    // A disc centred at (x, y) of radius w.
    void fill_circle(const cColor_rgba& c) const;
    // The hue wheel on the ellipse at (x, y) with radii w, h: 33 vertices 11 degrees apart.
    void fill_hue_disc() const;
    // A line loop on the ellipse at (x, y), radii w, h: n = the segment rule
    // of w, step 360 / n whole degrees, vertices below 360.
    void draw_ellipse_outline(const cColor_rgba& c) const;
    cVec3 ellipse_point(float angle_degrees) const;
    void fill_gradient_h(const cColor_rgba& left, const cColor_rgba& right) const;
    void fill_gradient_v(const cColor_rgba& top, const cColor_rgba& bottom) const;
    void fill_gradient_h_mirrored(const cColor_rgba& outer, const cColor_rgba& middle) const;
    void fill_gradient_v3(const cColor_rgba& top, const cColor_rgba& middle, const cColor_rgba& bottom) const;
    // Only when the point lies inside (edges included): a fan from it to the four corners.
    void fill_fan_from(const cScreen_point& point, const cColor_rgba& edge, const cColor_rgba& centre) const;

    // ---- outlines ----
    void draw_outline(const cColor_rgba& c, int grow = 0) const;
    void draw_bevel_outline(const cColor_rgba& c, int bevel, int grow = 0) const;
    // A closed quad strip between the lines at width x outer_factor and width
    // x inner_factor from the border (positive outside).
    void draw_band(const cColor_rgba& outer, const cColor_rgba& inner, float width, float outer_factor,
                   float inner_factor) const;
    void draw_inner_frame(const cColor_rgba& c, float width) const;

    // ---- standard plates ----
    void draw_state_plate(bool pressed, bool hovered) const;
    void draw_hover_plate() const;
    void draw_hover_plate(bool pressed, bool hovered) const;
    void draw_button_plate(bool pressed, bool plain) const;
    void draw_switch_plate(bool on) const;
    // The element of a scroll list drawn from its framebuffer cache slot,
    // clipped to the list's top and bottom; a missing slot is requested and
    // nothing is drawn this frame.
    void draw_cached_in_list(const ui_element& list);

    // ---- texts ----
    // "F3", "Ctrl+D", the upper-case letter; "" without a hotkey.
    char* element_hotkey_label(char* buffer);

    // ---- pointer tests ----
    // Mouse in [x, x + w) x [y, y + h).
    bool mouse_over() const;
    bool mouse_over_pressed() const;
    bool mouse_over_middle_pressed() const;
    // mouse_over, nothing dragged and no panel being scrolled.
    bool mouse_over_free() const;
    bool mouse_over_pressed_free() const;
    // The last press in [x, x + w] x [y, y + h].
    bool press_inside() const;
    // A pending left press strictly inside, the mouse within
    // [x - w, x + w] x [y - h, y + h]: true, and the press is consumed.
    bool take_click() const;
    // (mouse x - press x, mouse y - press y).
    cScreen_point drag_offset() const;
    float mouse_fraction_x() const;
    float mouse_fraction_y() const;

    // ---- rectangle tests ----
    // All four corners inside the other rectangle, edges included.
    bool lies_inside(const ui_element& other) const;
    bool intersects(const ui_element& other) const;

    // ---- Widgets ----
    // Rows place their elements with this (widgets/button.cpp): the top-left
    // moves to (px - margin / 2, py - margin / 2) through move_by, then the
    // width becomes pw + margin and the height ph + margin, with a relayout
    // after each and once more. Margin -2 leaves a pixel between neighbours.
    void place(int px, int py, int pw, int ph, int margin);
};

// ui_element with a label and a tooltip / status text; link buttons keep
// their web address in the description.
class ui_element_with_name_n_description : public ui_element {
public:
    text256 name_text = {};
    text256 description_text = {};

    ui_element_with_name_n_description() = default;
    ui_element_with_name_n_description(int px, int py, int pw, int ph);
    // Bounded copies of both texts (255 characters).
    ui_element_with_name_n_description(int px, int py, int pw, int ph, const char* label, const char* text);

    const char* name() override;
    const char* description() override;

    // Copies at most 255 characters into the description.
    void set_description(const char* text);
    bool is_dragged() const;
    void set_dragged();
    // False over an enabled panel resize handle, while another element is
    // dragged, or when a later enabled panel covers this element.
    bool accepts_mouse() const;
    // Makes this element the dragged one on the first frame its pressed
    // pointer is still over it (draggable elements only).
    void try_start_drag();
    // The drop mark: a filled, outlined plate with "[ " + drop text + " ]"
    // under the pointer, else the fading highlight while a drag is under way.
    void draw_drop_target();
    // The hotkey-showing label on an accent plate; without a text the compact
    // key_code_text of the element's hotkey.
    void draw_hotkey_label(const char* text = nullptr);

    // Hover reports to the hint panel (hint_panel.cpp).
    void report_hover();
    void report_group_hover();

    // ---- Widgets ----
};

// " [Ctrl + S]" (compact "c+S"), " [Shift + A]", " [F5]", " [ESC]"; "" for
// code 0; other codes add nothing between the brackets.
char* key_code_text(char* buffer, int code, bool compact);

// Touching edges overlap.
bool rects_overlap(const ui_element& a, const ui_element& b);

// The pointer tracker's current mouse and last press position.
int ui_mouse_x();
int ui_mouse_y();
int ui_press_x();
int ui_press_y();
// The pointer is over a visible panel (the shell's answer; false until then).
bool is_mouse_over_ui();
