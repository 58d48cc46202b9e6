// Colour schemes: the derivation of the thirty slots from a scheme's six
// own colours, the hue and brightness adjustment of the per-frame refresh,
// and the list of built-in schemes of the old UI style.
//
// Channels are bytes and every float step truncates, as the stored schemes
// were tuned with those truncations. Hue turns keep the alpha byte exactly
// (the HSV round trip would otherwise lose one step of alpha to rounding),
// and a turn by a whole number of turns leaves a colour untouched.
#include "ui/element/ui_colour.h"
#include "ui/theme/color_scheme.h"

#include <algorithm>

#include "foundation/text.h"
#include "render/gl_context.h"
#include "render/primitives.h"
#include "render/render_worker.h"
#include "ui/theme/ui_theme.h"

cColor_scheme g_current_color_scheme;
// Holds no data itself: size() and operator[] both go through schemes(), so reading it costs
// nothing until the list is first asked for.
const cColor_scheme_list g_color_schemes;

const std::vector<cColor_scheme>& cColor_scheme_list::schemes() const
{
    // A function static is built by the first caller, whatever the order in which static
    // initialisers run. Nothing reached from build_builtin_color_schemes may index
    // g_color_schemes, because entering this initialisation again before it has finished is
    // undefined behaviour.
    static const std::vector<cColor_scheme> list = build_builtin_color_schemes();
    return list;
}

namespace {

uint8_t truncated_byte(float v)
{
    // Written as a negated comparison so that NaN also gives 0; converting NaN or an out-of-range
    // float to an integer is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

cColor_rgba turned(cColor_rgba c, float amount)
{
    shift_hue(c, amount);
    return c;
}

cColor_rgba grey(uint8_t v, uint8_t alpha) { return {v, v, v, alpha}; }

float channel_average(const cColor_rgba& c) { return static_cast<float>(c.r + c.g + c.b) / 3.0f; }

int largest_channel(const cColor_rgba& c) { return std::max(c.r, std::max(c.g, c.b)); }

bool custom_background_mode() { return g_render_worker.settings.background_mode == 1; }

} // namespace

// The order matters: shade comes from the first colour as given, while face_dark and face_light
// come from the face after its very dark channels were raised. With (77, 74, 67) and f = 1.0 the
// shade is (38, 37, 33), face_dark (67, 64, 57) and face_light (102, 99, 92).
cColor_scheme::cColor_scheme(const char* scheme_name, const cColor_rgba& first, const cColor_rgba& second, float f)
{
    text_copy(name, scheme_name);
    face = first;
    accent = second;
    float half = 2.0f * f;
    shade = {truncated_byte(first.r / half), truncated_byte(first.g / half), truncated_byte(first.b / half), 255};
    // Lifts only channels below 10 * f, so that the subtraction for face_dark leaves something of
    // them. With f = 1.0 a channel of 4 becomes 14 and its dark version is 4 again, not 0.
    float raise = 10.0f * f;
    for (uint8_t* c : {&face.r, &face.g, &face.b})
        if (*c < raise) *c = truncated_byte(*c + raise);
    face_dark = {truncated_byte(face.r - raise), truncated_byte(face.g - raise), truncated_byte(face.b - raise), 200};
    float lift = 25.0f * f;
    face_light = {truncated_byte(face.r + lift), truncated_byte(face.g + lift), truncated_byte(face.b + lift), 200};
    cColor_rgba inverted = face_light;
    inverted.invert();
    inverted.to_grey();
    // nearest_black_or_white gives black for a dark colour: a dark inverse
    // means a light face_light, which takes black text.
    text = nearest_black_or_white(inverted);
    // Must follow the choice of text, since overlay, text_dim and the text greys are derived from
    // it.
    derive();
    spare = {61, 61, 61, 255};
}

void cColor_scheme::clear() { *this = cColor_scheme(); }

void cColor_scheme::derive()
{
    // A face_dark averaging below 10 gives a black background instead of
    // wrapping round to a light one.
    int average_dark = (face_dark.r + face_dark.g + face_dark.b) / 3 - 10;
    // A face_dark of (57, 54, 47) averages 52 and gives grey 42.
    background = grey(static_cast<uint8_t>(std::max(average_dark, 0)), 255);

    preview_clear = grey(30, 0);
    light_grey = grey(200, 255);
    face.lerp(face_middle, face_light, 0.5f);
    face_middle.a = 255;
    overlay = with_alpha(text, 140);

    // The grid has to stand out from what the viewport really shows, so the custom background
    // replaces the derived one here. Up to an average of 80 the grid is the background made
    // lighter, above that it is the background darkened to 65 per cent.
    cColor_rgba b = custom_background_mode() ? g_render_worker.settings.custom_background : background;
    grid = with_alpha(b, 255);
    if (channel_average(grid) > 80.0f)
        grid.scale_rgb_clamped(0.65f);
    else
        grid.add_brightness(20);
    faint_grid = with_alpha(grid, 100);

    opposite_accent = with_alpha(turned(accent, 0.5f), 180);
    // A turn by 0.75 and one by -0.25 reach the same hue, so this slot and back_accent differ only
    // in alpha.
    turned_accent = with_alpha(turned(accent, 0.75f), 180);
    back_accent = with_alpha(turned(accent, -0.25f), 200);

    // The background is grey at this point, so its red channel stands for all three: 42 gives 8.
    deep_background = grey(static_cast<uint8_t>(background.r / 5), 220);
    wire = overlay;
    // Follows the text's own alpha: 255 gives 165, 250 gives 162.
    text_dim = with_alpha(text, truncated_byte(text.a * 0.65f));

    uint8_t g = truncated_byte(channel_average(face) * 0.35f);
    well = grey(g, 45);
    faint_well = grey(g, 20);
    uint8_t t = truncated_byte(channel_average(text));
    text_grey = grey(t, 25);
    clear_text_grey = grey(t, 0);

    contrast_mark = channel_average(face) > 200.0f ? grey(0, 235) : grey(255, 235);
    strong_accent = with_alpha(accent, 240);
    soft_accent = with_alpha(accent, 128);
    orange_mark = {255, 50, 0, 255};

    // Has to be last, because in the new style it replaces several of the slots set above. It
    // writes to g_current_color_scheme, whichever scheme derive() was called on.
    g_ui_theme.derive_palette();
}

// Changes the own colours in place, so repeated calls add up. A caller that wants a fixed result
// starts from a fresh copy of the scheme, as cUI_metrics::refresh_colors does.
void cColor_scheme::adjust(float h, float k)
{
    // The leading :: is needed: inside the class the one-argument member shift_hue hides the
    // global function.
    for (cColor_rgba* c : {&background, &shade, &face, &face_dark, &face_light, &accent}) {
        ::shift_hue(*c, h);
        c->scale_rgb_clamped(k);
    }
    ::shift_hue(text, h);
    // Tested after the scaling, so a brightness factor can switch the text to black. The text's
    // own alpha is replaced by 255 as well.
    if (largest_channel(face) > 115) text = {0, 0, 0, 255};
    derive();
}

void cColor_scheme::shift_hue(float h) { adjust(h, 1.0f); }

cColor_rgba cColor_scheme::background_color() const
{
    return custom_background_mode() ? g_render_worker.settings.custom_background : background;
}

cColor_rgba cColor_scheme::overlay_color() const
{
    uint8_t mode = g_render_worker.settings.mode;
    if (mode == render_mode_default_gl || mode == render_mode_matcap) return overlay;
    // Starts from background_color() and not from the background slot, so a custom background
    // decides between black and white too.
    cColor_rgba inverted = background_color();
    inverted.invert();
    // A dark inverse is a light background: black overlays on it.
    return with_alpha(nearest_black_or_white(inverted), 140);
}

cColor_rgba cColor_scheme::preview_background() { return {159, 159, 159, 0}; }

cColor_rgba cColor_scheme::wire_color(bool selected) { return {0, 0, 0, static_cast<uint8_t>(selected ? 255 : 80)}; }

bool cColor_scheme::is_light() const
{
    if (ui_is_new_style()) return g_ui_theme.light != 0;
    return largest_channel(face) > 115;
}

bool cColor_scheme::is_dark_blended() const
{
    if (!g_gl_context.color_blending) return false;
    if (ui_is_new_style()) return g_ui_theme.light == 0;
    // The exact complement of the test in is_light for whole numbers: 115 is still dark, 116 is
    // light.
    return largest_channel(face) < 116;
}

cColor_rgba cColor_scheme::opaque_variant(const cColor_rgba& colour) const
{
    // The text colour is handled first and never mixed with the face. Any other colour of alpha 0
    // ends up as the face, and one of alpha 255 as itself.
    if (colour == text) {
        if (is_light()) return {255, 255, 255, 255};
        return grey(static_cast<uint8_t>((text.r + text.g + text.b) / 3), 255);
    }
    cColor_rgba out;
    with_alpha(face, 255).lerp(out, colour, colour.a / 255.0f);
    return out;
}

// ---- the built-in list ------------------------------------------------------------

namespace {

// The rows below fill this by position, so changing the order of the members would silently swap
// colours in each explicit scheme.
struct cOwn_colours {
    cColor_rgba shade, face, face_dark, face_light, accent, text;
};

constexpr cColor_rgba k_white{255, 255, 255, 255};

// Starts from a cleared scheme and derives once all six colours are in place; spare stays zero.
cColor_scheme explicit_scheme(const char* name, const cOwn_colours& own)
{
    cColor_scheme s;
    text_copy(s.name, name);
    s.shade = own.shade;
    s.face = own.face;
    s.face_dark = own.face_dark;
    s.face_light = own.face_light;
    s.accent = own.accent;
    s.text = own.text;
    s.derive();
    return s;
}

// A scheme from two colours whose text (and optionally face_dark) the row replaces.
cColor_scheme two_colour_scheme(const char* name, const cColor_rgba& first, const cColor_rgba& second, float f,
                                const cColor_rgba& text)
{
    // The constructor has already derived with its own black or white text. Slots that depend on
    // the text keep that state until the next derive(), which a caller triggers directly or
    // through shift_hue.
    cColor_scheme s(name, first, second, f);
    s.text = text;
    return s;
}

// Shared by Io and Titan; Titan replaces the face in its own copy.
const cOwn_colours k_io{{68, 54, 36, 255}, {144, 116, 38, 210}, {52, 50, 52, 200},
                        {132, 146, 124, 200}, {92, 240, 252, 230}, k_white};

} // namespace

// The position in this list is the value stored in old_ui_scheme, so inserting or reordering rows
// changes which scheme a saved setting selects. Index 12, the default, is the second Pluto and not
// the first.
std::vector<cColor_scheme> build_builtin_color_schemes()
{
    std::vector<cColor_scheme> list;
    list.reserve(k_builtin_color_scheme_count);

    cColor_scheme s = two_colour_scheme("Enceladus", {255, 255, 255, 250}, {0, 140, 255, 240}, 0.7f, {0, 0, 0, 220});
    s.face_dark = {190, 190, 190, 144};
    // Also does the derive() that the replaced face_dark needs: the background becomes 190 - 10 =
    // 180. Greys have no hue to turn, so only the accent moves, by 0.03 of a turn backwards.
    s.shift_hue(0.97f);
    list.push_back(s);

    s = two_colour_scheme("Pluto", {170, 166, 167, 200}, {243, 228, 147, 220}, 0.9f, {0, 0, 0, 240});
    s.face_dark = {145, 145, 145, 200};
    s.shift_hue(0.4f);
    list.push_back(s);

    s = two_colour_scheme("Light sky", {104, 133, 135, 230}, {7, 255, 255, 220}, 1.2f, {255, 255, 255, 240});
    // The face's largest channel is about 135, above 115, so adjust replaces the row's white text
    // with opaque black.
    s.shift_hue(0.045f);
    list.push_back(s);

    list.push_back(explicit_scheme("Triton", {{70, 70, 70, 255}, {145, 145, 148, 200}, {110, 110, 110, 200},
                                              {162, 162, 166, 200}, {100, 255, 255, 200}, k_white}));
    list.push_back(explicit_scheme("Triton", {{22, 16, 18, 255}, {128, 128, 128, 200}, {59, 59, 59, 200},
                                              {145, 145, 145, 200}, {74, 196, 224, 200}, k_white}));
    list.push_back(explicit_scheme("Uranus", {{2, 4, 9, 255}, {100, 129, 151, 200}, {51, 45, 57, 200},
                                              {150, 150, 166, 200}, {160, 212, 254, 200}, k_white}));
    list.push_back(explicit_scheme("Callisto", {{41, 28, 0, 255}, {66, 65, 45, 255}, {58, 51, 0, 220},
                                                {80, 80, 78, 220}, {144, 204, 59, 230}, k_white}));

    s = two_colour_scheme("Ganymede", {88, 82, 96, 220}, {245, 93, 118, 230}, 1.0f, {255, 255, 255, 240});
    s.face_dark = {68, 57, 70, 235};
    // Without this the background would stay at 68, from the constructor's face_dark (78, 72, 86),
    // instead of the 55 that the replaced one gives.
    s.derive();
    list.push_back(s);

    list.push_back(explicit_scheme("Rhea", {{22, 16, 18, 220}, {78, 74, 81, 200}, {58, 55, 61, 230},
                                            {122, 122, 120, 220}, {74, 166, 234, 220}, {245, 245, 245, 240}}));
    list.push_back(explicit_scheme("Io", k_io));

    s = two_colour_scheme("Venus", {105, 72, 63, 220}, {130, 250, 180, 240}, 1.0f, {255, 255, 255, 250});
    s.face_dark = {63, 46, 38, 235};
    s.derive();
    list.push_back(s);

    cOwn_colours titan = k_io;
    titan.face = {144, 126, 68, 240};
    s = explicit_scheme("Titan", titan);
    s.shift_hue(0.1f);
    // Accent and text are set after the turn, which would otherwise shift this accent and, with a
    // face this bright, make the text black.
    s.accent = {102, 230, 112, 220};
    s.text = {255, 255, 255, 240};
    list.push_back(s);

    s = two_colour_scheme("Pluto", {83, 83, 83, 200}, {69, 175, 240, 240}, 0.95f, {255, 255, 255, 250});
    s.face_dark = {64, 64, 64, 200};
    s.derive();
    list.push_back(s);

    s = two_colour_scheme("Gray", {83, 83, 83, 200}, {200, 200, 200, 240}, 0.95f, {255, 255, 255, 250});
    s.face_dark = {64, 64, 64, 200};
    s.derive();
    list.push_back(s);

    s = two_colour_scheme("Glise 581", {70, 70, 70, 220}, {14, 199, 190, 255}, 1.1f, {255, 255, 255, 250});
    s.face_light = {105, 105, 105, 255};
    s.shade = {30, 47, 45, 255};
    s.face_dark = {45, 57, 57, 200};
    list.push_back(s);

    s = two_colour_scheme("Theia", {69, 69, 69, 255}, {44, 228, 165, 255}, 1.1f, {255, 255, 255, 250});
    s.face_light = {76, 79, 66, 255};
    s.shade = {39, 40, 30, 255};
    s.face_dark = {50, 50, 47, 200};
    list.push_back(s);

    list.push_back(explicit_scheme("Earth", {{24, 33, 24, 255}, {49, 57, 41, 220}, {24, 41, 33, 235},
                                             {49, 74, 41, 255}, {0, 214, 222, 235}, {255, 255, 255, 240}}));

    s = two_colour_scheme("Oberon", {77, 74, 67, 220}, {0, 220, 220, 240}, 1.0f, {255, 255, 255, 240});
    s.face_dark = {57, 54, 47, 255};
    s.derive();
    list.push_back(s);

    list.push_back(explicit_scheme("Ceres", {{28, 22, 22, 255}, {49, 49, 49, 200}, {34, 34, 34, 235},
                                             {72, 72, 72, 200}, {0, 172, 230, 200}, {245, 245, 247, 235}}));
    // A factor below 0.5 makes the shade brighter than the first colour: red 87 / 0.8 gives 108.
    // With 0.8 in the next row, 67 / 1.6 gives 41.
    list.push_back(two_colour_scheme("Chimera", {87, 86, 86, 220}, {20, 160, 255, 240}, 0.4f, {220, 216, 216, 250}));
    list.push_back(two_colour_scheme("Chimera 2", {67, 66, 66, 220}, {20, 160, 255, 240}, 0.8f, {220, 216, 216, 250}));
    list.push_back(explicit_scheme("Neptune", {{2, 19, 24, 255}, {0, 43, 54, 200}, {2, 10, 20, 235},
                                               {10, 72, 68, 235}, {133, 153, 0, 235}, {230, 230, 230, 230}}));
    list.push_back(two_colour_scheme("Glise", {52, 52, 52, 220}, {170, 220, 40, 220}, 0.95f, {170, 170, 170, 250}));
    list.push_back(two_colour_scheme("Purple", {63, 62, 78, 220}, {255, 102, 175, 240}, 0.9f, {220, 220, 220, 220}));
    list.push_back(two_colour_scheme("Gentleman", {40, 50, 53, 220}, {202, 219, 227, 240}, 1.2f, {250, 250, 250, 220}));
    list.push_back(two_colour_scheme("Black", {25, 25, 25, 220}, {150, 150, 150, 240}, 1.2f, {250, 250, 250, 220}));

    // The alphas given in the rows still shape the slots derived before this loop. Venus has text
    // alpha 250 and so a text_dim alpha of 162 here; a later derive() on a copy starts from 255
    // and gives 165.
    for (cColor_scheme& scheme : list) {
        scheme.face.a = 255;
        scheme.text.a = 255;
    }
    return list;
}
