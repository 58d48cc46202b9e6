#pragma once
// The per-vertex colour modifiers: one formula per vertex colour, after an
// optional prepare that reads what the formula needs from the whole mesh
// (means, bounds, the palette). They never move geometry.
//
// All run through the shared pipeline in work mode 1: prepare once on the
// calling thread, then process_vertex for every vertex, in parallel from
// 512 vertices; process_vertex writes only its own vertex and reads only
// the fields prepare set, so the bytes do not depend on the thread count.
//
// c = (r, g, b, a) is the vertex colour. Every byte store saturates at
// 0..255 and truncates (NaN stores 0): in-range parameter values never
// reach the bounds where a formula does not clamp, so only values stored
// past their ranges (files, links) are affected.
#include "modifiers/categories.h"

// "Fill": float 0 "second color" 0 (0..1), 1 "base color" 1 (0..1).
// c = lerp(c, base_colour, "base color"), then lerp(c, second_colour,
// "second color"), all four channels; prepare takes both colours from the
// palette (modifier services) through color_from_hsv.
class cMDF_clr_brush : public cMDF_category_color {
public:
    cMDF_clr_brush();
    // The amounts of the base colour and the second colour, stored by name
    // (the declaration order stays 0 "second color", 1 "base color").
    cMDF_clr_brush(float base_amount, float second_amount);
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    cColor_rgba base_colour{0, 0, 0, 0};
    cColor_rgba second_colour{0, 0, 0, 0};
};

// "HSB": float 0 "hue", 1 "saturation", 2 "brightness", each 0 (-1..1).
// r, g, b from color_from_hsv(h + 1 + hue, clamp01(s + saturation),
// clamp01(v + brightness)); the vertex keeps its alpha byte. A hue sum
// outside 0..16 (stored values past the range) is first reduced to its
// fraction.
class cMDF_clr_hsb : public cMDF_category_color {
public:
    cMDF_clr_hsb();
    cMDF_clr_hsb(float hue, float saturation, float brightness);
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Balance": float 0 "R", 1 "G", 2 "B", each 0 (-255..255). Each channel
// moves by its value minus the mean of the three, so equal values change
// nothing; alpha kept.
class cMDF_clr_rgb : public cMDF_category_color {
public:
    cMDF_clr_rgb();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    float mean = 0.0f;
    float offset_r = 0.0f;
    float offset_g = 0.0f;
    float offset_b = 0.0f;
};

// "Invert": r, g, b = 255 - channel; alpha kept. No parameters.
class cMDF_clr_invert : public cMDF_category_color {
public:
    cMDF_clr_invert();
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    char* description(char* buffer) override;
};

// "Alpha": float 0 "*" 1 (0..1), int 0 "+" 0 (-255..255);
// a = clamp(a * "*" + "+").
class cMDF_clr_alpha : public cMDF_category_color {
public:
    cMDF_clr_alpha();
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Bright/Cntrst.": bool 0 "RGB" 1, 1 "Alpha" 1; float 0 "Brightness" 0,
// 1 "Contrast" 0 (both -1..1). prepare takes the per-channel mean colour m;
// r, g, b = clamp((m - (m - channel) * contrast_rgb) * brightness),
// a = clamp(m_a - (m_a - a) * contrast_alpha), where a switched-off part
// has contrast 1. Brightness scales r, g, b even with "RGB" off.
class cMDF_clr_contrast : public cMDF_category_color {
public:
    cMDF_clr_contrast();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    cColor_rgba mean_colour{0, 0, 0, 0};
    float contrast_rgb = 0.0f;
    float contrast_alpha = 0.0f;
    float brightness = 0.0f;
};

// "Variety": float 0 "variety by hue" 0 (-1..10), 1 "variety by
// saturation" 0 (-1..1), 2 "brightness contrast" 0 (-1..1). prepare takes
// the mean hue, saturation and value; each vertex's h, s, v are pushed away
// from (or towards) the means by the factors (value + 1), s and v clamped
// to 0..1, the hue brought back into 0..1 by whole turns; the colour is
// rebuilt with color_from_hsv, alpha included (a grey vertex becomes opaque).
class cMDF_clr_contrast_HSB : public cMDF_category_color {
public:
    cMDF_clr_contrast_HSB();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    float mean_h = 0.0f;
    float mean_s = 0.0f;
    float mean_v = 0.0f;
    float factor_h = 0.0f;
    float factor_s = 0.0f;
    float factor_v = 0.0f;
};

// "BtmShadow": float 0 "height" 0.2 (0..1), 1 "intencity" 0.7 (0..1).
// Between the bottom of the bounds (z_low) and z_high = z_low + height *
// box height, r, g, b fade towards black: t = clamp01((z - z_low) /
// (z_high - z_low)), c = lerp(c, c with r, g, b scaled by t, intensity).
// Vertices at or above z_high keep their colour; with z_high = z_low (a
// flat mesh, or "height" 0) every vertex takes t = 1 and is unchanged.
class cMDF_clr_gradient_vertical_shadow : public cMDF_category_color {
public:
    cMDF_clr_gradient_vertical_shadow();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    char* description(char* buffer) override;

    cBox_bounds bounds{};
    float z_low = 0.0f;
    float z_high = 0.0f;
    float intensity = 1.0f;
};

// A colour channel value stored into a byte: clamped to 0..255, truncated,
// NaN stored as 0. Shared by the colour modifiers.
uint8_t colour_byte_saturated(float x);
