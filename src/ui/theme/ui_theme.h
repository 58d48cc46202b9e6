#pragma once
// The UI theme and metrics. Every size the toolkit draws comes from
// cUI_metrics (the UI unit follows the smaller window side; font, line
// widths and rounding follow the unit) and every colour from the theme: in
// the new style (the default) cUI_theme derives the palette from a base
// colour given as hue, saturation and brightness plus an accent; in the old
// style the palette is the selected built-in colour scheme (color_scheme.h).
// The theme also owns the styled drawing primitives (rounded fills,
// outlines, hover and press marks, glow, bars, check boxes) that widgets
// call so both styles look alike. They draw through the UI painter.
// Main thread only.
#include <cstdint>

#include "foundation/colour.h"

class ui_element;

// ---- the main colour values -----------------------------------------------------

// The colour values the Color theme page binds: base hue, saturation and
// brightness (HSV value) of the theme, its contrast, the old-style scheme
// index and the old-style brightness factor. The application state holds
// them; until it installs its own record a built-in one serves.
struct cTheme_colour_values {
    float theme_hue = 0.5f;          // 0..1
    float theme_saturation = 0.0f;   // 0..1
    float theme_brightness = 0.05f;  // 0..1
    float theme_contrast = 0.05f;    // 0..2
    uint8_t old_ui_scheme = 12;      // "ui theme (old)", 0..25
    float old_brightness_factor = 1.0f;
    // The scheme index refresh_colors applied last (255: none yet).
    uint8_t last_applied_scheme = 255;
};
// nullptr restores the built-in record.
void install_theme_colour_values(cTheme_colour_values* values);
cTheme_colour_values& theme_colour_values();

// Turns the colour's hue by the amount in place (greys stay grey, alpha kept).
void shift_hue(cColor_rgba& colour, float amount);

// ---- the theme -----------------------------------------------------------------

constexpr int k_theme_preset_count = 20;

class cUI_theme {
public:
    uint8_t light = 0;            // 1 when the UI is light
    uint8_t use_os_theme = 0;     // "use OS theme"
    uint8_t reserved = 0;         // always 0
    uint8_t preset = 0;           // "theme", 0..19
    float group_hue = -0.2f;      // "hue (groups)", -0.5..0.5
    float accent_hue = 0.0f;      // -0.5..0.5
    float accent_saturation = 0.7166f;
    uint8_t accent_on = 1;        // "accent"
    uint8_t special_buttons = 1;  // green and red faces for important and dangerous buttons
    uint8_t xyz_buttons = 1;      // axis buttons red, green, blue
    int32_t intensity = 0;        // -20..20: alpha and direction of the gradient overlay
    uint8_t colorized_begin = 0;
    uint8_t colorized_end = 0;
    cColor_rgba base{13, 13, 13, 255};  // the derived base colour

    // ---- colours ----
    // With accent_on: (68, 101, 240) with saturation accent_saturation and
    // hue turned by accent_hue, alpha as given; without: grey 210 (dark) or
    // base-brightness x 180 (light), opaque.
    cColor_rgba accent_color(uint8_t alpha) const;
    // base with its hue turned by group_hue, the alpha given.
    cColor_rgba group_color(uint8_t alpha) const;
    // base brightened by (contrast x 15 + 10) x s (s = -1 light, 1 dark),
    // hue turned by group_hue / 2.
    cColor_rgba raised_color() const;
    // base brightened by (contrast x 20 + 15) x s: also what a panel cache
    // is cleared to.
    cColor_rgba face_color() const;
    // Style index 0..8+: transparent, raised, group, faint white/black,
    // raised, raised - 7, opaque grey, opaque black, face.
    cColor_rgba style_color(int style) const;
    // The theme's bone colour: base with hue + 0.75, alpha 200.
    cColor_rgba bone_color() const;

    // ---- palette ----
    // New style only: base from the main colour values, the light byte from
    // its brightness, and the palette slots of g_current_color_scheme.
    void derive_palette();
    // Preset p (clamped to 0..19) into the theme and the main colour values,
    // then derive_palette and mark every panel dirty.
    void apply_preset(int p);

    // ---- styled primitives (element rectangles, window pixels) ----
    // A rounded fill of the element grown by inset n, plus the gradient
    // overlay when asked; false (nothing drawn) for a colour of alpha 0.
    bool draw_styled_rect(const ui_element& e, const cColor_rgba& colour, int inset, bool overlay) const;
    // False in the old style; else the style's fill and true.
    bool fill_style(const ui_element& e, int style) const;
    // The hover outline (the accent outline when selected).
    bool draw_hover(const ui_element& e, bool selected) const;
    // The light or dark press/hover tint under a free mouse; false when the
    // mouse is not over the element.
    bool draw_press_overlay(const ui_element& e) const;

    // ---- panel drawing (ui/panel) ----
    // base with its hue turned by group_hue, brightened by 5 (darkened in a
    // light theme), opaque: scroll bar tracks and hints.
    cColor_rgba tinted_accent() const;
};
extern cUI_theme g_ui_theme;

// Once at start-up: with use_os_theme, follow the host's light/dark setting
// (unreadable counts as dark) and post what changed.
void auto_theme();

// ---- metrics -------------------------------------------------------------------

class cUI_metrics {
public:
    float line_width_scale = 1.0f;  // unit / 20
    uint8_t antialiasing = 1;       // panel caches multisampled
    uint8_t samples = 4;
    cColor_rgba shadow_color{};
    cColor_rgba opaque_shadow_color{};
    cColor_rgba background_color{};
    cColor_rgba background_color_copy{};
    cColor_rgba glow_color{};
    int32_t size_offset = 2;        // the user's size step, -10..20
    uint8_t glow = 0;
    uint8_t colored_polycounters = 1;
    uint8_t colored_axes = 1;
    uint8_t colored_messages = 1;
    uint8_t new_style = 1;
    int32_t unit = 20;              // pixels
    int32_t thick_line = 3;
    int32_t rounding_level = 2;     // 0 = square corners
    int32_t font_size = 12;         // unit x 3 / 5, what the UI font was given

    // Unit, font size, line widths for the window size. The unit stays at
    // least 2 and the font at least 1 whatever the size offset.
    void compute(int window_width, int window_height);
    // int(line_width_scale) above 1, else the display scale factor (0 counts as 1).
    int line_width() const;
    // int(3 x line_width_scale), or 1 when that is 0.
    int thick_width() const;
    // min(rounding_level, 3) x thick_line.
    int corner_radius() const;
    // Per frame: the current scheme from the selected built-in one, then the
    // shadow, glow and background colours.
    void refresh_colors();
};
// nullptr restores the built-in metrics record.
void install_ui_metrics(cUI_metrics* metrics);
cUI_metrics& ui_metrics();

// The "UI size" setting (ui_size, default 0): the widgets' scale S is
// g_ui_size + 15 pixels. Start-up sets it from the settings.
extern int32_t g_ui_size;
inline int ui_scale_pixels() { return static_cast<int>(g_ui_size) + 15; }

// ---- queries -------------------------------------------------------------------

bool ui_is_new_style();
bool ui_is_light();
float ui_contrast();
int ui_unit();
int ui_font_height();          // the UI font size, through the installed text metrics
float ui_line_width();          // cUI_metrics::line_width as a float
int ui_thick_line_width();      // 3 x cUI_metrics::line_width
constexpr int ui_row_margin() { return -2; }
void ui_mark_font_dirty();

// Axis colours of the gizmos and overlays.
cColor_rgba axis_color(int axis);
cColor_rgba axis_color_free();

cColor_rgba ui_text_colour_soft();
cColor_rgba ui_icon_colour(bool hovered, bool on);
int ui_icon_half_size(int box_side);

// Colours the lower layers ask of the UI (cUI_services).
cColor_rgba ui_box_outline_colour();  // grey 0 light, 255 dark
cColor_rgba ui_guide_colour();        // accent, alpha 200
cColor_rgba ui_path_colour();         // accent

// ---- styled primitives -----------------------------------------------------------

void draw_gradient_overlay(const ui_element& e, const cColor_rgba& top, const cColor_rgba& bottom, int grow);
void draw_rounded_outline(const ui_element& e, const cColor_rgba& colour, int width);
void draw_outline_thick(const ui_element& e, const cColor_rgba& colour);
void draw_item_highlight(const ui_element& e, bool selected, bool enabled);
void draw_item_background(const ui_element& e, bool selected);
void draw_toggle_background(const ui_element& e, bool on, bool enabled);
void draw_header_background(const ui_element& e);
void draw_check_box(const ui_element& box, bool on, bool strong, bool framed);
// fraction < 0: the animated pulse.
void draw_value_bar(const ui_element& e, float fraction);

struct cSlider_bar {
    const ui_element* element = nullptr;
    int filled_width = 0;
    bool active = false;
    bool enabled = true;
    const char* left_text = nullptr;
    const char* right_text = nullptr;
    int colour_ramp = 0;  // 1 green to red, 2 red to green
};
void draw_slider_bar(const cSlider_bar& slider);
void draw_knob_slider(const ui_element& e, float fraction, bool active);

// ---- glow and hover fading -----------------------------------------------------

struct cUI_glow {
    const ui_element* element = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    int16_t radius = 0;
    float intensity = 0.0f;

    // A radial disc of 12 segments: centre in the glow colour, rim transparent.
    void draw() const;
};
// A glow spot on the panel being drawn, when the glow style is on.
void ui_request_glow(const ui_element& e, bool strong);

struct cUI_hover_fader {
    float hover = 0.0f;
    float left = 0.0f;
    float middle = 0.0f;
    float right = 0.0f;

    // Fades towards the pointer state over the rectangle; 200 ms for a full fade.
    void tick(const ui_element& rect, float elapsed_ms);
};
