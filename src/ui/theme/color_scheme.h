#pragma once
// Colour schemes: a named record of the thirty colours the UI and the 3D
// overlays read. Only the name, shade, face, face_dark, face_light, accent
// and text are a scheme's own choice; every other slot is derived from them
// (cColor_scheme::derive). g_color_schemes lists the 26 built-in schemes of
// the old UI style; g_current_color_scheme is the copy every drawing routine
// reads, refreshed each frame (cUI_metrics::refresh_colors, ui_theme.h) and,
// in the new style, overwritten in part by the theme's palette.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/colour.h"
#include "foundation/text.h"

class cColor_scheme {
public:
    // A cleared scheme: empty name, every colour zero.
    cColor_scheme() = default;
    // Built from two colours: face = first, accent = second, the shades
    // from the first colour scaled by the factor f (see the .cpp), text black
    // or white for the face, then derived; the spare colour (61, 61, 61, 255).
    cColor_scheme(const char* name, const cColor_rgba& first, const cColor_rgba& second, float f);

    text256 name = {};
    cColor_rgba background{};        // viewport background
    cColor_rgba overlay{};           // overlays over the viewport
    cColor_rgba frame_background{};  // background_color() as the 3D pass saw it this frame
    cColor_rgba frame_overlay{};     // overlay_color() as the 3D pass saw it this frame
    cColor_rgba shade{};             // the dark shade of the UI
    cColor_rgba face{};              // the main UI surface
    cColor_rgba face_dark{};
    cColor_rgba face_light{};
    cColor_rgba accent{};
    cColor_rgba text{};
    cColor_rgba text_dim{};
    cColor_rgba preview_clear{};     // clear colour of object and help previews
    cColor_rgba contrast_mark{};
    cColor_rgba strong_accent{};
    cColor_rgba soft_accent{};
    cColor_rgba orange_mark{};
    cColor_rgba light_grey{};
    cColor_rgba face_middle{};
    cColor_rgba faint_grid{};
    cColor_rgba grid{};
    cColor_rgba opposite_accent{};
    cColor_rgba deep_background{};
    cColor_rgba wire{};
    cColor_rgba turned_accent{};
    cColor_rgba back_accent{};
    cColor_rgba well{};
    cColor_rgba faint_well{};
    cColor_rgba text_grey{};
    cColor_rgba clear_text_grey{};
    cColor_rgba spare{};             // written, read by nothing

    // Empty name, every colour zero.
    void clear();
    // Recomputes the derived slots from the six own colours, then runs the
    // theme's palette derivation (which does nothing in the old style).
    void derive();
    // Turns the hues of background, shade, face, face_dark, face_light and
    // accent by h (greys stay grey) and scales their r, g, b by k (clamped);
    // turns the text's hue; opaque black text on a face whose largest
    // channel exceeds 115; then derive().
    void adjust(float h, float k);
    // adjust without the scaling.
    void shift_hue(float h);

    // The render settings' custom background in the custom background
    // mode, else `background`.
    cColor_rgba background_color() const;
    // `overlay` in the render modes default_gl and matcap; otherwise white on
    // a dark background, black on a light one, alpha 140.
    cColor_rgba overlay_color() const;
    // (159, 159, 159, 0).
    static cColor_rgba preview_background();
    // Black with alpha 255 when selected, else 80.
    static cColor_rgba wire_color(bool selected);
    // New style: the theme's light byte; old style: the largest face
    // channel above 115.
    bool is_light() const;
    // Colour blending on and, new style, the theme dark; old style, the
    // largest face channel below 116.
    bool is_dark_blended() const;
    // The stand-in for a colour while colour blending is off: for the text
    // colour itself white on a light UI, else its grey (opaque); any other
    // colour moved from the opaque face towards it by alpha / 255.
    cColor_rgba opaque_variant(const cColor_rgba& colour) const;
};

constexpr int k_builtin_color_scheme_count = 26;

// The list of built-in schemes, built on first use (so any static
// initialiser may read it). Schemes are chosen by index: two names occur twice.
class cColor_scheme_list {
public:
    const cColor_scheme& operator[](size_t index) const { return schemes()[index]; }
    size_t size() const { return schemes().size(); }

private:
    const std::vector<cColor_scheme>& schemes() const;
};
// The 26 built-in schemes in list order.
extern const cColor_scheme_list g_color_schemes;
// The scheme every drawing routine reads; starts cleared.
extern cColor_scheme g_current_color_scheme;

// Builds the built-in list (what g_color_schemes holds).
std::vector<cColor_scheme> build_builtin_color_schemes();
