#pragma once
// Panels: rectangular regions of the UI placed on a grid of UI units from the
// window's edges, each holding an ordered list of sections
// (cTri_UI_Few_Elm_groups) of rows (cTri_UI_Elm_group) of elements.
//
// Placement: the four edges are ints in units. left and top: v >= 0 lies v x U
// pixels from the window's left (top) edge, a negative v at W + v x U (H + v x U).
// right and bottom: the same, and 32767 means the window's right (bottom)
// edge itself whatever the unit. For left and top 32767 is an ordinary (far)
// coordinate. U is the UI unit of the metrics of the main UI base.
//
// Ownership: a panel owns the sections its building operations added, a
// section its rows, a row its elements. A copied or assigned panel shares its
// source's sections and never deletes them (the popup panel shows a menu's
// drop-down that way); sections it adds itself afterwards are its own. A
// cloned section or row shares its children the same way.
//
// Building: builders append sections, rows and elements in reading order and
// never compute coordinates; layout() turns the panel rectangle into section,
// row and element rectangles. Building operations do not lay out (only
// add_section relays out the new, empty section).
//
// Main thread only, like all of the UI.
#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "foundation/working_conditions.h"
#include "render/offscreen_framebuffer.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"
#include "ui/theme/ui_theme.h"

struct cSprite_cell;
class cValue_registry;
class cTri_UI_Elm_group;
class cTri_UI_Few_Elm_groups;
class ui3_Button;
class ui3_Menu;
class ui3_Switch;

// Which edge follows when a section is collapsed or expanded and when the
// panel is fitted to its content.
enum ePanel_grow : uint8_t {
    panel_grow_none = 0,
    panel_grow_upward = 1,    // the top edge moves; the panel hangs from its bottom
    panel_grow_downward = 2,  // the bottom edge moves
};

enum ePanel_orientation : uint8_t {
    panel_vertical = 0,    // sections stacked from the top down
    panel_horizontal = 1,  // sections side by side from the left
    // Horizontal when the panel's width as a fraction of the window width is
    // more than 1.5 times its height as a fraction of the window height.
    panel_automatic = 2,
};

enum eUI_row_mode : uint8_t {
    ui_row_across = 0,
    ui_row_down = 1,
    ui_row_grid = 2,
};

// The edge value of right and bottom: the window's right (bottom) edge.
constexpr int32_t k_panel_window_edge = 32767;

class cTri_UI_Panel {
public:
    // Edges in units, each truncated toward zero. With register_now set the
    // panel is appended to the main UI's panel list.
    cTri_UI_Panel(const char* name, const char* description, float left, float right, float top, float bottom,
                  uint8_t grow = panel_grow_none, uint8_t orientation = panel_vertical,
                  uint8_t persist_values = 0, uint8_t scrollable = 0, bool register_now = true,
                  uint8_t closes_popup = 0);
    // Marks the panel dirty, destroys its own sections, forgets shared ones
    // and removes every occurrence of the panel from the main UI's list.
    ~cTri_UI_Panel();
    cTri_UI_Panel(const cTri_UI_Panel& other) { copy_from(other); }
    cTri_UI_Panel& operator=(const cTri_UI_Panel& other)
    {
        assign(other);
        return *this;
    }

    // ---- fields, in record order ----
    uint8_t scrollable = 0;
    int16_t scroll_x = 0;  // content offset in pixels, 0 or negative
    int16_t scroll_y = 0;
    text256 name;
    text256 description;
    uint8_t background_style = 0;  // theme fill style of the background (0 draws nothing)
    uint8_t closes_popup = 0;
    uint8_t solid = 0;     // no background style, halo or shadow; cache never multisampled
    uint8_t absolute = 0;  // top-left from pixel_x, pixel_y instead of the unit grid
    uint8_t backdrop = 0;  // fills the window with opaque grey first; a shown one is modal
    uint8_t splash = 0;    // the welcome background over the backdrop
    uint8_t shadow = 1;
    int16_t pixel_x = 0;
    int16_t pixel_y = 0;
    cSmthing_with_working_conditions conditions;  // the panel is shown while it holds
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    ui_element left_handle;  // the strip over the left edge that a drag moves
    uint8_t left_handle_on = 0;
    int32_t left_min = -32767;
    int32_t left_max = 32767;
    ui_element top_handle;
    uint8_t top_handle_on = 0;
    int32_t top_min = -32767;
    int32_t top_max = 32767;  // a maximum of 0 or less counts from the bottom edge
    std::vector<cTri_UI_Few_Elm_groups*> sections;
    std::vector<cUI_glow> glows;
    cUI_hover_fader hover;
    cUI_action on_resize;      // runs at once on every step of an edge drag
    cUI_action on_resize_end;  // added to the release actions during an edge drag
    uint8_t persist_values = 0;  // added elements register their bound value
    uint8_t grow = panel_grow_none;
    uint8_t orientation = panel_vertical;
    cUI_action on_use;   // deferred after an element took the mouse; while the middle button is held
    cUI_action on_hold;  // every drawn frame while the left button is held over the panel
    cOffscreen_framebuffer cache;
    uint8_t dirty = 1;
    float content_scale = 1.0f;  // share of the width given to the sections of a vertical panel

    // The number of leading entries of sections that this panel shares with
    // the panel it was copied from (not owned, never deleted).
    int32_t shared_sections = 0;

    // ---- copying ----
    // Every field copied; conditions deeply; sections shared. The copy starts
    // with an empty cache of its own (it never refers to the source's
    // framebuffer objects, which the source may release or delete).
    void copy_from(const cTri_UI_Panel& other);
    // As copy_from, but the target keeps and releases its own cache so that
    // it renders a fresh image of the right size. Its own sections are
    // destroyed first.
    void assign(const cTri_UI_Panel& other);
    void register_panel();

private:
    // Every field but the cache; the sections become shared.
    void copy_fields(const cTri_UI_Panel& other);

public:

    // ---- placement (pixels from the current window size and unit) ----
    ui_element pixel_rect() const;
    int pixel_left(bool ignore_absolute = false) const;
    int pixel_top(bool ignore_absolute = false) const;
    int pixel_width() const;
    int pixel_height() const;
    int pixel_right_edge() const;   // right x pixel from the units (the window width for 32767)
    int pixel_bottom_edge() const;  // bottom y pixel from the units
    int width_units() const;
    void set_placement(int16_t new_left, int16_t new_right, int16_t new_top, int16_t new_bottom);
    // Units covering the pixel rectangle to within one pixel on every side.
    void set_pixel_rect(int16_t x, int16_t y, int16_t w, int16_t h);
    void fit_to_content();
    // Moves the top edge to a pixel row, and the bottom of the panels stacked
    // directly on that edge with it.
    void set_top_from_y(int y);
    // Places, draws and runs the two resize handles; true when one of them is
    // active this frame.
    bool draw_edge_handles();
    bool mouse_over() const;
    bool pressed_inside() const;
    // The first button (sections, rows, elements in order) whose action calls
    // the function; null at once when only_if_shown and the enabled byte is 0.
    ui3_Button* find_button(ui_action_function function, bool only_if_shown) const;
    cTri_UI_Few_Elm_groups* last_section() const;

    // ---- layout ----
    void layout();
    void refresh_layout() { layout(); }
    bool is_horizontal() const;
    // Over the sections: 1 per header plus the section's units when its
    // conditions hold or count_collapsed; at least 1.
    int content_units(bool count_collapsed) const;
    // Pixel size of the content, at least the panel's own size.
    int content_height() const;
    int content_width() const;
    // Moves every section (last to first) and its header by (dx, dy). With
    // clamp the offset along the panel's axis is first kept in
    // [panel size - content size, 0] and the stored offset follows; without
    // it the stored offset is left alone. Nothing (not even dirty) for (0, 0).
    void scroll_by(int16_t dx, int16_t dy, bool clamp);

    // ---- building ----
    void add_section(uint8_t has_header, const char* title, uint8_t expanded, cSprite_cell* header_icon);
    void add_row(uint8_t mode, float height, uint8_t equal_size, int32_t stretch_index);
    // Writes a non-zero hotkey into the element's hotkey field, appends the
    // element to the last row (adding the default section and row when
    // missing), makes it the last added element and, on a persisting panel,
    // registers its bound value in the main settings registry. The panel owns
    // the element from then on.
    void add_element(ui_element* element, int hotkey = 0);
    // A new section and row with a caption (uie_line_hor_txt) as its first element.
    void add_text_line(const char* text);
    // Marks dirty, deletes the own sections and forgets the shared ones.
    void clear();

    // Drawing, input, menus and scrolling
    void tick(int elapsed_ms);
    // The soft fades at the edges beyond which more content lies (the last
    // step of the content pass).
    void draw_edge_fades();
    ui_element* element_at(int16_t x, int16_t y) const;
    void draw_outer();
    void draw_library_footer();
    bool needs_scroll() const;
    float scroll_fraction() const;
    void scroll_input();
    void draw_overlay();
    void draw_scroll_hints();
};

// A section: an optional collapsing header over rows. Its name is the title;
// its conditions' enabled byte is the expanded state (1 expanded, 0 collapsed).
class cTri_UI_Few_Elm_groups : public ui_element_with_name_n_description {
public:
    // A section with a rectangle, laid out at once. The header switch is
    // bound to the expanded byte (toggle, style header) with the icon at its
    // right side.
    cTri_UI_Few_Elm_groups(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t has_header, const char* title,
                           uint8_t expanded, cSprite_cell* header_icon);
    // Deletes the rows it owns (and their elements) and its header.
    ~cTri_UI_Few_Elm_groups() override;
    cTri_UI_Few_Elm_groups(const cTri_UI_Few_Elm_groups&) = delete;
    cTri_UI_Few_Elm_groups& operator=(const cTri_UI_Few_Elm_groups&) = delete;

    uint8_t background_style = 0;
    cSmthing_with_working_conditions conditions;
    std::vector<cTri_UI_Elm_group*> rows;
    uint8_t has_header = 0;
    ui3_Switch* header = nullptr;  // owned; bound to conditions.enabled
    cUI_action on_use;
    cUI_action on_hold;
    uint8_t owns_rows = 1;  // 0 in a clone: the rows belong to the original

    // A section sharing this one's rows, with deep-copied conditions and a
    // copy of the header bound to this section's expanded byte.
    ui_element* clone() const override;
    // Moves the rows; not the header (the panel moves headers itself).
    void move_by(int dx, int dy) override;
    int type_id() const override;
    void relayout() override;

    // A new row (mode, height): cells 1 x 1, equal size, no stretch index.
    void add_row(uint8_t mode, float height);
    // To the last row, adding the default row (down, 1 unit) when there is none.
    void add_element(ui_element* element);
    void clear();
    cTri_UI_Elm_group* last_row() const;
    int height_units() const;
    int column_count() const;

    // The header's rectangle, placed (margin 0) and moved with the content.
    void place_header(int px, int py, int pw, int ph);
    void move_header(int dx, int dy);
    ui_element header_rect() const;

    // Drawing, input, menus and scrolling
    // (the handle_mouse, draw and tick overrides of a section are declared
    // here together with their definitions)
    // Nothing while collapsed or hidden; otherwise the rows in order, the
    // first taker ending the search and queueing the section's use action.
    bool handle_mouse() override;
    void draw() override;
    // The background, then each row's background and elements (elements
    // outside the clip rectangle skipped), then the hover actions.
    void draw_clipped(const ui_element* clip);
    // Every row, collapsed or not (the header is not ticked).
    void tick(int elapsed_ms) override;
};

// A row of elements laid out across, down or in a grid of square cells.
class cTri_UI_Elm_group : public ui_element_with_name_n_description {
public:
    cTri_UI_Elm_group(uint8_t mode, float height);
    // Deletes the elements it owns.
    ~cTri_UI_Elm_group() override;
    cTri_UI_Elm_group(const cTri_UI_Elm_group&) = delete;
    cTri_UI_Elm_group& operator=(const cTri_UI_Elm_group&) = delete;

    int16_t cell_w = 1;  // computed by the last relayout
    int16_t cell_h = 1;
    int16_t columns = 1;
    int16_t lines = 1;
    uint8_t background_style = 0;
    std::vector<ui_element*> elements;  // null entries keep their cell empty (across, down)
    float height = 1.0f;                // units; for a grid row the cell size in units
    uint8_t equal_size = 1;
    int32_t stretch_index = -1;  // with equal_size off, the element taking the remaining length
    uint8_t framed = 0;
    uint8_t group_switches = 1;
    uint8_t mode = ui_row_down;
    uint8_t owns_elements = 1;  // 0 in a clone

    // A row sharing this one's elements.
    ui_element* clone() const override;
    void move_by(int dx, int dy) override;
    int type_id() const override;
    void relayout() override;

    // Appends (owned) and makes it the last added element; no hotkey, no registration.
    void add_element(ui_element* element);
    void clear();
    int height_units() const;

    // Drawing, input, menus and scrolling
    // (the handle_mouse, draw and tick overrides of a row are declared here
    // together with their definitions)
    ui_element* find_by_hotkey(int key, bool ctrl) const;
    // The elements in order; the first taker becomes the main UI's last
    // input element.
    bool handle_mouse() override;
    void draw() override;
    void tick(int elapsed_ms) override;
    // Background style, framed box, switch-group frame, old-style grid wells.
    void draw_background();
    // The frame around a run of two or more switches bound to one byte that
    // ends the row with an enabled switch.
    void draw_switch_group_frame();
    // Each element (skipped outside the clip rectangle) and the status line
    // of the one under a free mouse.
    void draw_elements(const ui_element* clip);
};

// Drawing, input, menus and scrolling
void panel_render_cache(cTri_UI_Panel& panel);
void panel_draw(cTri_UI_Panel& panel, bool from_cache);
bool panel_route_input(cTri_UI_Panel& panel);
void ui_hover_actions(const ui_element& rect, const cUI_action& use, const cUI_action& hold);
ui_element* find_element_by_hotkey(const cTri_UI_Panel& panel, int key, bool ctrl);
void draw_scroll_bar(int16_t x, int16_t y, int16_t w, int16_t h, float ratio, float fraction, bool horizontal,
                     float fade);
// The element's hotkey field is present and not 0.
bool has_hotkey(ui_element* element);
// The graphics preference "color blending" is off: drawing skips alpha tints.
bool color_blending_off();
