// The theme's colours and palette, its presets and the automatic light/dark
// switch, the size metrics and the per-frame colour refresh, the axis and
// icon colours, and the hover fader. The styled primitives live in
// ui_theme_drawing.cpp.
#include "ui/element/ui_colour.h"
#include "ui/theme/ui_theme.h"

#include <algorithm>
#include <cmath>

#include "foundation/services.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_worker.h"
#include "render/text_font.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"

cUI_theme g_ui_theme;
int32_t g_ui_size = 0;

namespace {

cTheme_colour_values g_builtin_colour_values;
// Never null, since installing nullptr selects the built-in record, so the accessor needs no
// check. The pointer is only borrowed: an installed record must stay alive until another one
// replaces it. g_metrics follows the same rule.
cTheme_colour_values* g_colour_values = &g_builtin_colour_values;
cUI_metrics g_builtin_metrics;
cUI_metrics* g_metrics = &g_builtin_metrics;

constexpr cColor_rgba grey(uint8_t v, uint8_t alpha) { return {v, v, v, alpha}; }

cColor_rgba turned(cColor_rgba c, float amount)
{
    shift_hue(c, amount);
    return c;
}

cColor_rgba brightened(const cColor_rgba& c, int n)
{
    cColor_rgba out;
    c.brightened(out, n);
    return out;
}

// +1 in the dark theme, -1 in the light one: the direction shades move in.
int shade_sign() { return g_ui_theme.light ? -1 : 1; }

// A float step truncated towards zero, as the palette's offsets are.
int truncated(float v) { return static_cast<int>(v); }

// The keep-the-current-value mark of the preset table.
constexpr float k_keep = 1000.0f;

struct cPreset_row {
    float brightness, saturation, hue, accent_hue, group_hue;
};

// The row index is the preset number. Row 0 and the last row are the dark and light ones
// auto_theme applies, and both leave group_hue as it was. In the new style, rows 13 and up come
// out as light themes, since derive_palette judges by the brightness of the base colour.
constexpr cPreset_row k_presets[k_theme_preset_count] = {
    {0.05f, 0.0f, 0.0f, 0.0f, k_keep},
    {0.1665f, 0.44f, 0.24f, -0.24f, -0.15f},
    {0.2265f, 0.87f, 0.49f, 0.46f, -0.28f},
    {0.2465f, 0.55f, 0.55f, -0.1f, 0.42f},
    {0.2465f, 0.55f, 0.77f, 0.0f, -0.14f},
    {0.2365f, 1.0f, 0.16f, 0.49f, -0.06f},
    {0.2365f, 0.24f, 0.16f, 0.49f, -0.06f},
    {0.2265f, 0.0f, 0.32f, -0.02f, -0.2f},
    {0.2365f, 0.15f, 0.93f, -0.12f, -0.08f},
    {0.2265f, 0.14f, 0.32f, -0.18f, -0.2f},
    {0.2465f, 0.15f, 0.61f, -0.12f, -0.08f},
    {0.3465f, 0.45f, 0.12f, -0.18f, -0.08f},
    {0.3465f, 0.08f, 0.4f, -0.11f, 0.39f},
    {0.58f, 0.08f, 0.61f, -0.115f, 0.39f},
    {0.6365f, 0.02f, 0.21f, -0.2f, 0.08f},
    {0.6465f, 0.03f, 0.81f, -0.12f, -0.2f},
    {0.6965f, 0.09f, 0.5f, -0.15f, -0.15f},
    {0.7165f, 0.02f, 0.2f, -0.12f, -0.2f},
    {0.8165f, 0.05f, 0.45f, -0.13f, -0.11f},
    {1.0f, 0.0f, 0.0f, -0.04f, k_keep},
};
constexpr int k_light_preset = 19;

void set_unless_kept(float& field, float value)
{
    // An exact comparison is enough: the mark is copied from the same constant and lies far
    // outside the range of these fields.
    if (value != k_keep) field = value;
}

float display_scale_factor()
{
    float scale = static_cast<float>(g_gl_context.pixel_ratio);
    return scale == 0.0f ? 1.0f : scale;
}

} // namespace

// ---- colour values and hue turns --------------------------------------------------

void install_theme_colour_values(cTheme_colour_values* values)
{
    g_colour_values = values ? values : &g_builtin_colour_values;
}

cTheme_colour_values& theme_colour_values() { return *g_colour_values; }

void shift_hue(cColor_rgba& colour, float amount)
{
    // Splits off whole turns, so the amount added is from 0 up to 1: -0.25 becomes 0.75. Zero and
    // whole turns return before the HSV round trip and its rounding. NaN never equals its own
    // floor, hence the separate finite test.
    float whole = std::floor(amount);
    if (amount == whole || !std::isfinite(amount)) return;
    uint8_t alpha = colour.a;
    colour.with_hue(colour, colour.hue() + (amount - whole));
    colour.a = alpha;
}

// ---- the theme's colours ----------------------------------------------------------

cColor_rgba cUI_theme::accent_color(uint8_t alpha) const
{
    // The alpha argument counts only in this branch; with the accent off the result is opaque
    // whatever the caller asked for.
    if (accent_on) {
        cColor_rgba c{68, 101, 240, 255};
        c.with_saturation(c, accent_saturation);
        shift_hue(c, accent_hue);
        c.a = alpha;
        return c;
    }
    if (!light) return grey(210, 255);
    // Maps the average of the base to 0..180: white gives 180 and grey 128 gives 90, so the result
    // fits a byte.
    return grey(static_cast<uint8_t>(truncated((base.r + base.g + base.b) / 765.0f * 180.0f)), 255);
}

cColor_rgba cUI_theme::group_color(uint8_t alpha) const { return with_alpha(turned(base, group_hue), alpha); }

cColor_rgba cUI_theme::raised_color() const
{
    float contrast = theme_colour_values().theme_contrast;
    // The offset is truncated towards zero, so dark and light themes move by the same amount:
    // contrast 0.05 gives 10.75, hence 10 up or 10 down.
    return turned(brightened(base, truncated((contrast * 15.0f + 10.0f) * shade_sign())), group_hue * 0.5f);
}

cColor_rgba cUI_theme::face_color() const
{
    float contrast = theme_colour_values().theme_contrast;
    // A larger step than raised_color for the same contrast: 16 at contrast 0.05, and 49 at the
    // light preset's 1.7, where raised_color moves by 35.
    return brightened(base, truncated((contrast * 20.0f + 15.0f) * shade_sign()));
}

cColor_rgba cUI_theme::style_color(int style) const
{
    float contrast = theme_colour_values().theme_contrast;
    // Any index without a case of its own, negative ones included, gets the face colour.
    switch (style) {
    case 0: return {0, 0, 0, 0};
    case 1:
    case 4: return raised_color();
    case 2: return group_color(base.a);
    case 3: return light ? grey(0, 5) : grey(255, 5);
    case 5: return brightened(raised_color(), -7);
    case 6: {
        // With contrast 0.05 the level is 56, used as it is in the dark theme and as 255 - 56 =
        // 199 in the light one.
        int level = truncated(55.0f + 30.0f * contrast);
        return grey(static_cast<uint8_t>(std::clamp(light ? 255 - level : level, 0, 255)), 255);
    }
    case 7: return {0, 0, 0, 255};
    default: return face_color();
    }
}

cColor_rgba cUI_theme::bone_color() const { return with_alpha(turned(base, 0.75f), 200); }

// ---- palette ------------------------------------------------------------------------

void cUI_theme::derive_palette()
{
    // cColor_scheme::derive calls this for each scheme it works on, so in the old style it must
    // return before touching the current scheme.
    if (!ui_is_new_style()) return;
    const cTheme_colour_values& values = theme_colour_values();
    color_from_hsv(base, values.theme_hue, values.theme_saturation, values.theme_brightness, 1.0f);
    // Base and light have to be settled first, because accent_color, face_color and group_color
    // below all read them. The limit lies between grey 127 (0.498, dark) and grey 128 (0.502,
    // light).
    light = (base.r + base.g + base.b) / 765.0f >= 0.5f ? 1 : 0;

    // Only the slots assigned here belong to the theme. The others, such as face_light,
    // face_middle and well, keep what cColor_scheme::derive gave them.
    cColor_scheme& s = g_current_color_scheme;
    cColor_rgba accent = accent_color(255);
    uint8_t ink = light ? 0 : 255;
    s.accent = accent;
    s.text = grey(ink, 255);
    s.text_dim = grey(ink, 165);
    s.background = face_color();
    s.background.to_grey();
    s.background.a = 255;
    s.grid = light ? grey(0, 40) : grey(255, 30);
    s.deep_background = grey(0, light ? 255 : 200);
    s.contrast_mark = s.text;
    s.strong_accent = accent;
    s.soft_accent = with_alpha(accent, 128);
    // Halves the two accents against the light surface, 101 becoming 50, and leaves their alpha
    // alone. s.accent keeps its full brightness.
    if (light) {
        for (cColor_rgba* c : {&s.strong_accent, &s.soft_accent}) {
            c->r = static_cast<uint8_t>(c->r / 2);
            c->g = static_cast<uint8_t>(c->g / 2);
            c->b = static_cast<uint8_t>(c->b / 2);
        }
    }
    s.face = face_color();
    s.face_dark = group_color(255);
    s.shade = s.face_dark;
    s.turned_accent = with_alpha(turned(accent, 0.75f), 200);
}

void cUI_theme::apply_preset(int p)
{
    // Out-of-range presets (a settings file, a stepping button) take the
    // nearest one instead of reading past the table.
    p = std::clamp(p, 0, k_theme_preset_count - 1);
    cTheme_colour_values& values = theme_colour_values();
    preset = static_cast<uint8_t>(p);
    reserved = 0;
    // Saturation and contrast are not in the table, so they are reset for each preset; otherwise
    // the light preset's values would carry over to the next one chosen.
    accent_saturation = 0.7166f;
    values.theme_contrast = 0.05f;
    const cPreset_row& row = k_presets[p];
    set_unless_kept(values.theme_brightness, row.brightness);
    set_unless_kept(values.theme_saturation, row.saturation);
    set_unless_kept(values.theme_hue, row.hue);
    set_unless_kept(accent_hue, row.accent_hue);
    set_unless_kept(group_hue, row.group_hue);
    if (p == k_light_preset) {
        accent_saturation = 0.4f;
        values.theme_contrast = 1.7f;
    }
    // Runs after all values are stored. In the old style it does nothing, but the stored values
    // remain for a later change of style.
    derive_palette();
    // Panels draw from cached images, which would go on showing the old colours.
    frame_services().mark_all_dirty(false);
}

// ---- metrics --------------------------------------------------------------------------

void install_ui_metrics(cUI_metrics* metrics) { g_metrics = metrics ? metrics : &g_builtin_metrics; }

cUI_metrics& ui_metrics() { return *g_metrics; }

// With a smaller side of 1080 and the default offset 2: 1080 / 45 gives 24, so the unit is 26, the
// font 15, the line scale 1.3 and thick_line 3.
void cUI_metrics::compute(int window_width, int window_height)
{
    int side = std::min(window_width, window_height);
    // The size offset may go down to -10: the unit stays at least 2 so the
    // grid placement and the edge hit tests never divide by zero.
    unit = std::max(2, std::max(2, truncated(side / 45.0f + 0.5f)) + size_offset);
    int font = std::max(1, unit * 3 / 5);
    font_size = font;
    // The font is touched only when its size changes, so a resize that keeps the unit leaves it
    // alone.
    if (g_ui_font.size != font) g_ui_font.set_size(font);
    line_width_scale = unit / 20.0f;
    // Truncates to 0 for units below 7, and corner_radius is then 0 too.
    thick_line = truncated(unit / 20.0f * 3.0f);
}

int cUI_metrics::line_width() const
{
    // Truncated, so units 40 to 59 give 2. At unit 20 and below the display scale takes over, as
    // the scale alone would give 0 for small units.
    if (line_width_scale > 1.0f) return truncated(line_width_scale);
    return truncated(display_scale_factor());
}

int cUI_metrics::thick_width() const
{
    int w = truncated(3.0f * line_width_scale);
    return w == 0 ? 1 : w;
}

int cUI_metrics::corner_radius() const { return std::min(rounding_level, 3) * thick_line; }

void cUI_metrics::refresh_colors()
{
    cRender_settings& render = g_render_worker.settings;
    // Changes the stored setting itself, (90, 120, 60) becoming 90 in each channel. It comes first
    // because derive() reads the custom background for the grid.
    if (render.background_grey) {
        cColor_rgba& c = render.custom_background;
        c.r = c.g = c.b = static_cast<uint8_t>((c.r + c.g + c.b) / 3);
    }
    cTheme_colour_values& values = theme_colour_values();
    // The first refresh only records the index: the hue loaded with the
    // settings is kept, and only a later change of scheme resets it.
    if (values.last_applied_scheme != 255 && values.old_ui_scheme != values.last_applied_scheme) {
        values.theme_hue = 0.0f;
        values.old_brightness_factor = 1.0f;
    }
    // The index comes from the settings and may lie beyond the list. The current scheme is then
    // kept and only derived again.
    if (values.old_ui_scheme < g_color_schemes.size()) {
        // A fresh copy each frame keeps the hue turn and brightness factor from piling up. It must
        // precede adjust(), whose derive() lets the theme write into this same object in the new
        // style. The copy also resets frame_background and frame_overlay to zero.
        g_current_color_scheme = g_color_schemes[values.old_ui_scheme];
        values.last_applied_scheme = values.old_ui_scheme;
        g_current_color_scheme.adjust(values.theme_hue, values.old_brightness_factor);
    } else {
        g_current_color_scheme.derive();
    }
    // Read only now, so that these colours follow the theme's palette and not the plain scheme.
    const cColor_scheme& s = g_current_color_scheme;
    shadow_color = with_alpha(brightened(s.face, -23), 230);
    opaque_shadow_color = with_alpha(shadow_color, 255);
    glow_color = turned(s.accent, 0.05f);
    background_color = s.background_color();
    background_color_copy = background_color;
}

// ---- queries ----------------------------------------------------------------------------

bool ui_is_new_style() { return ui_metrics().new_style != 0; }
bool ui_is_light() { return g_current_color_scheme.is_light(); }
float ui_contrast() { return theme_colour_values().theme_contrast; }
int ui_unit() { return ui_metrics().unit; }
int ui_font_height() { return ui_text_metrics().font_size(); }
float ui_line_width() { return static_cast<float>(ui_metrics().line_width()); }
// Multiplies the width after truncation, so it can be smaller than thick_width(): a line scale of
// 1.5 gives 3 here and 4 there.
int ui_thick_line_width() { return 3 * ui_metrics().line_width(); }
void ui_mark_font_dirty() { g_ui_font.atlas_dirty = 1; }

cColor_rgba axis_color(int axis)
{
    if (ui_metrics().colored_axes) {
        switch (axis) {
        case 0: return {255, 0, 0, 255};
        case 1: return {0, 255, 0, 255};
        case 2: return {0, 0, 255, 255};
        default: return {255, 255, 255, 255};
        }
    }
    return g_current_color_scheme.is_light() ? grey(45, 255) : grey(210, 255);
}

cColor_rgba axis_color_free()
{
    if (ui_metrics().colored_axes) return {255, 255, 0, 255};
    return g_current_color_scheme.is_light() ? grey(0, 255) : grey(255, 255);
}

cColor_rgba ui_text_colour_soft() { return with_alpha(g_current_color_scheme.text, 220); }

cColor_rgba ui_icon_colour(bool hovered, bool on)
{
    const cColor_scheme& s = g_current_color_scheme;
    // With blending, state is shown by alpha, and on wins over hovered. Without it the alpha
    // cannot carry the state: hovered is white, and on makes no difference.
    if (g_gl_context.color_blending) return with_alpha(s.text, on ? 220 : hovered ? 140 : 27);
    if (hovered) return {255, 255, 255, 255};
    return s.opaque_variant(s.text);
}

int ui_icon_half_size(int box_side)
{
    const cUI_metrics& m = ui_metrics();
    int k = m.line_width();
    // Larger boxes get three times the margin. With unit 26 and line width 1, a box of 30 gives 15
    // - 2 = 13, while one of 52 is above the limit of 39 and gives 26 - 6 = 20.
    if (box_side > 1.5f * m.unit) k *= 3;
    return std::max(m.size_offset / 2 + 4, box_side / 2 - 2 * k);
}

cColor_rgba ui_box_outline_colour() { return ui_is_light() ? grey(0, 255) : grey(255, 255); }
cColor_rgba ui_guide_colour() { return with_alpha(g_current_color_scheme.accent, 200); }
cColor_rgba ui_path_colour() { return g_current_color_scheme.accent; }

// ---- the automatic light/dark switch ------------------------------------------------------------

void auto_theme()
{
    cUI_theme& theme = g_ui_theme;
    if (!theme.use_os_theme) return;
    const bool wants_dark = ui_host().os_uses_dark_theme();
    const char* now = nullptr;
    // Acts only when the theme and the host disagree, so a preset of the right kind chosen by the
    // user is kept.
    if (theme.light && wants_dark) {
        // The dark preset sets exactly the values of the switch to dark.
        theme.light = 0;
        theme.apply_preset(0);
        now = "dark";
    } else if (!theme.light && !wants_dark) {
        // In the old style derive_palette returns before it computes light, so this assignment is
        // the one that lasts. In the new style the preset's brightness of 1.0 leads to the same
        // value.
        theme.light = 1;
        theme.apply_preset(k_light_preset);
        now = "light";
    }
    // Still null when nothing was switched, so no message is posted.
    if (!now) return;
    text256 message;
    text_join(message, "UI theme was automatically changed to ", now);
    text_add(message, " theme");
    post_ui_message(message, k_message_success, 4.0f);
}
