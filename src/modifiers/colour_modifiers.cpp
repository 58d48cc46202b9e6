// The per-vertex colour modifiers: Fill, HSB, Balance, Invert, Alpha,
// Bright/Cntrst., Variety and BtmShadow.
#include "modifiers/colour_modifiers.h"

#include <cmath>
#include <cstring>

#include "mesh/mesh_utilities.h"
#include "modifiers/modifier_services.h"

// Recolours a mesh one vertex at a time, either from the vertex's own colour and the parameters
// alone or against values gathered beforehand. Where a class has a prepare, it turns palette
// colours, parameters or whole-mesh statistics into fields that its process_vertex reads, so
// prepare has to run first, and again once the parameters or the mesh change. Computed channels
// return to bytes through colour_byte_saturated or through the colour class's own lerp and HSV
// conversion. Parameters are mostly read by slot number, so the slots registered in a constructor
// must match those used further down.
uint8_t colour_byte_saturated(float x)
{
    // The negated test also catches NaN, which fails every comparison; it becomes 0 here instead
    // of reaching the integer cast, where its result would be undefined.
    if (!(x > 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    // Truncates rather than rounds: 254.9 becomes 254 and 0.6 becomes 0.
    return static_cast<uint8_t>(static_cast<int>(x));
}

namespace {

float clamp01(float x)
{
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

// The float parameter with the given name, or null.
cParam_float* float_param_named(cParam_float_list& list, const char* name)
{
    // Iterates by reference, because the returned pointer must lead to the record in the list
    // itself; a copy would make the caller's set() vanish. With duplicate names the first one
    // wins.
    for (cParam_float& p : list.records)
        if (std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

} // namespace

// ---- Fill ------------------------------------------------------------------------

cMDF_clr_brush::cMDF_clr_brush()
{
    set_name_and_id("Fill", 7001);
    float_params.add_float_param(0, "second color", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(1, "base color", 1.0f, 0.0f, 1.0f);
}

cMDF_clr_brush::cMDF_clr_brush(float base_amount, float second_amount) : cMDF_clr_brush()
{
    // Looked up by name because the slots run opposite to the arguments: the base amount is slot
    // 1, the second amount slot 0. The strings must match those registered by the delegated
    // constructor exactly, as the result is used without a null test.
    float_param_named(float_params, "base color")->set(base_amount);
    float_param_named(float_params, "second color")->set(second_amount);
}

cModificator* cMDF_clr_brush::clone() const { return new cMDF_clr_brush(*this); }

void cMDF_clr_brush::prepare(cMesh&)
{
    // Both palette colours are fetched and converted once per run, so process_vertex needs no
    // service call and every vertex is mixed with the same pair.
    cModifier_services& services = modifier_services();
    const cColor_hsv base = services.drawing_colour();
    const cColor_hsv second = services.second_colour();
    color_from_hsv(base_colour, base.h, base.s, base.v, base.a);
    color_from_hsv(second_colour, second.h, second.s, second.v, second.a);
}

void cMDF_clr_brush::process_vertex(cMesh_vertex& v)
{
    // lerp clamps every channel to 0..255 before its store.
    v.colour.lerp(v.colour, base_colour, float_params[1].get());
    // Blends over the result of the first mix, so at amount 1 nothing of the base colour remains.
    // A channel at 0 with base 200, second 0 and both amounts 0.5 goes to 100 and then 50; the
    // opposite order would end at 100.
    v.colour.lerp(v.colour, second_colour, float_params[0].get());
}

void cMDF_clr_brush::help_preset_start()
{
    float_params[0].set(0.0f);
    float_params[1].set(0.0f);
}

void cMDF_clr_brush::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_brush::description(char* buffer) { return text_copy(buffer, "mix with colors from pallette."); }

// ---- HSB -------------------------------------------------------------------------

cMDF_clr_hsb::cMDF_clr_hsb() : cMDF_clr_hsb(0.0f, 0.0f, 0.0f) {}

cMDF_clr_hsb::cMDF_clr_hsb(float hue, float saturation, float brightness)
{
    set_name_and_id("HSB", 7002);
    float_params.add_float_param(0, "hue", hue, -1.0f, 1.0f);
    float_params.add_float_param(1, "saturation", saturation, -1.0f, 1.0f);
    float_params.add_float_param(2, "brightness", brightness, -1.0f, 1.0f);
}

cModificator* cMDF_clr_hsb::clone() const { return new cMDF_clr_hsb(*this); }

void cMDF_clr_hsb::process_vertex(cMesh_vertex& v)
{
    cColor_hsv hsv;
    v.colour.to_hsv(hsv);
    // The added 1 keeps in-range hues non-negative; color_from_hsv wraps
    // whole turns. A sum beyond 0..16 comes only from stored values past
    // the range and is reduced to its fraction first, so the sector
    // arithmetic never works on huge floats.
    float h = hsv.h + 1.0f + float_params[0].get();
    // A stored shift of -3 on hue 0.25 gives -1.75, and subtracting its floor of -2 leaves 0.25.
    // Shifts within -1..1 give sums of 0..3 and skip this.
    if (!(h >= 0.0f && h <= 16.0f)) h -= std::floor(h);
    cColor_rgba out;
    // Saturation and brightness have ends, so they stop at 0 and 1, while hue is circular and may
    // wrap.
    color_from_hsv(out, h, clamp01(hsv.s + float_params[1].get()), clamp01(hsv.v + float_params[2].get()), hsv.a);
    // Only the three colour channels are copied back, so the alpha byte stays exactly as it was.
    v.colour.r = out.r;
    v.colour.g = out.g;
    v.colour.b = out.b;
}

void cMDF_clr_hsb::help_preset_start()
{
    float_params[0].set(0.0f);
    float_params[1].set(0.5f);
    float_params[2].set(0.2f);
}

void cMDF_clr_hsb::help_preset_end()
{
    float_params[0].set(0.3f);
    float_params[1].set(0.5f);
    float_params[2].set(0.2f);
}

char* cMDF_clr_hsb::description(char* buffer) { return text_copy(buffer, "change hue, saturation and brightness."); }

// ---- Balance ---------------------------------------------------------------------

cMDF_clr_rgb::cMDF_clr_rgb()
{
    set_name_and_id("Balance", 7005);
    float_params.add_float_param(0, "R", 0.0f, -255.0f, 255.0f);
    float_params.add_float_param(1, "G", 0.0f, -255.0f, 255.0f);
    float_params.add_float_param(2, "B", 0.0f, -255.0f, 255.0f);
}

cModificator* cMDF_clr_rgb::clone() const { return new cMDF_clr_rgb(*this); }

void cMDF_clr_rgb::prepare(cMesh&)
{
    const float r = float_params[0].get(), g = float_params[1].get(), b = float_params[2].get();
    // Taking the mean out makes the three offsets sum to 0, so equal sliders change nothing and
    // only their differences count. R 100, G -50, B 0 has mean 16.67 and gives offsets 83.33,
    // -66.67 and -16.67.
    mean = (r + g + b) / 3.0f;
    offset_r = r - mean;
    offset_g = g - mean;
    offset_b = b - mean;
}

// The channel sum, and so the rough brightness, is kept except where a byte saturates or its
// fraction is cut off. Alpha is not touched.
void cMDF_clr_rgb::process_vertex(cMesh_vertex& v)
{
    v.colour.r = colour_byte_saturated(static_cast<float>(v.colour.r) + offset_r);
    v.colour.g = colour_byte_saturated(static_cast<float>(v.colour.g) + offset_g);
    v.colour.b = colour_byte_saturated(static_cast<float>(v.colour.b) + offset_b);
}

void cMDF_clr_rgb::help_preset_start()
{
    float_params[0].set(100.0f);
    float_params[1].set(-50.0f);
    float_params[2].set(0.0f);
}

void cMDF_clr_rgb::help_preset_end()
{
    float_params[0].set(-50.0f);
    float_params[1].set(100.0f);
    float_params[2].set(100.0f);
}

char* cMDF_clr_rgb::description(char* buffer) { return text_copy(buffer, "red/green/blue channels balance."); }

// ---- Invert ----------------------------------------------------------------------

cMDF_clr_invert::cMDF_clr_invert() { set_name_and_id("Invert", 7003); }

cModificator* cMDF_clr_invert::clone() const { return new cMDF_clr_invert(*this); }

void cMDF_clr_invert::process_vertex(cMesh_vertex& v) { v.colour.invert(); }

char* cMDF_clr_invert::description(char* buffer) { return text_copy(buffer, "invent color (255 - Color)."); }

// ---- Alpha -----------------------------------------------------------------------

cMDF_clr_alpha::cMDF_clr_alpha()
{
    set_name_and_id("Alpha", 7004);
    float_params.add_float_param(0, "*", 1.0f, 0.0f, 1.0f);
    int_params.add_int_param(0, "+", 0, -255, 255);
}

cModificator* cMDF_clr_alpha::clone() const { return new cMDF_clr_alpha(*this); }

void cMDF_clr_alpha::process_vertex(cMesh_vertex& v)
{
    // Multiplies first, then adds in byte units: alpha 200 with factor 0.5 and offset -50 gives
    // 50, and with offset -150 the sum of -50 saturates to 0.
    v.colour.a = colour_byte_saturated(static_cast<float>(v.colour.a) * float_params[0].get() +
                                       static_cast<float>(int_params[0].get()));
}

void cMDF_clr_alpha::help_preset_end() { int_params[0].set(-150); }

char* cMDF_clr_alpha::description(char* buffer) { return text_copy(buffer, "change alpha channel (transparency)."); }

// ---- Bright/Cntrst. --------------------------------------------------------------

cMDF_clr_contrast::cMDF_clr_contrast()
{
    set_name_and_id("Bright/Cntrst.", 7104);
    bool_params.add_bool_param(0, "RGB", 1, 0, 1);
    bool_params.add_bool_param(1, "Alpha", 1, 0, 1);
    float_params.add_float_param(0, "Brightness", 0.0f, -1.0f, 1.0f);
    float_params.add_float_param(1, "Contrast", 0.0f, -1.0f, 1.0f);
}

cModificator* cMDF_clr_contrast::clone() const { return new cMDF_clr_contrast(*this); }

void cMDF_clr_contrast::prepare(cMesh& mesh)
{
    // The kernel's mean sums the bytes as integers: a float running sum
    // stops taking small bytes exactly once it passes 2^24 and drifts by
    // several percent on meshes of millions of vertices. Up to 65536
    // vertices both give the same truncated mean.
    mean_colour = mean_vertex_colour(mesh.vertices);
    // Shifts the -1..1 slider to a factor of 0..2, so the default 0 becomes 1, which changes
    // nothing.
    const float contrast = float_params[1].get() + 1.0f;
    // A flag that is off yields factor 1, for which the formula in process_vertex returns the
    // channel itself, so no branch is needed per vertex.
    contrast_rgb = bool_params[0].get() ? contrast : 1.0f;
    contrast_alpha = bool_params[1].get() ? contrast : 1.0f;
    // Neither flag gates brightness: it scales red, green and blue even with "RGB" off, and never
    // alpha.
    brightness = float_params[0].get() + 1.0f;
}

void cMDF_clr_contrast::process_vertex(cMesh_vertex& v)
{
    auto channel = [&](uint8_t c, uint8_t m) {
        const float mf = static_cast<float>(m);
        // Stretches the distance from the mean, then scales the result. With mean 100, channel
        // 150, contrast 1.5 and brightness 0.5 this is 175 and then 87.5, stored as 87. Contrast 0
        // puts every vertex on the mean.
        return colour_byte_saturated((mf - (mf - static_cast<float>(c)) * contrast_rgb) * brightness);
    };
    v.colour.r = channel(v.colour.r, mean_colour.r);
    v.colour.g = channel(v.colour.g, mean_colour.g);
    v.colour.b = channel(v.colour.b, mean_colour.b);
    const float ma = static_cast<float>(mean_colour.a);
    // The same stretch about the mean alpha, without the brightness factor.
    v.colour.a = colour_byte_saturated(ma - (ma - static_cast<float>(v.colour.a)) * contrast_alpha);
}

void cMDF_clr_contrast::help_preset_start()
{
    float_params[0].set(-1.0f);
    float_params[1].set(-1.0f);
}

void cMDF_clr_contrast::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_contrast::description(char* buffer) { return text_copy(buffer, "brightness and contrast."); }

// ---- Variety ---------------------------------------------------------------------

cMDF_clr_contrast_HSB::cMDF_clr_contrast_HSB()
{
    set_name_and_id("Variety", 7105);
    float_params.add_float_param(0, "variety by hue", 0.0f, -1.0f, 10.0f);
    float_params.add_float_param(1, "variety by saturation", 0.0f, -1.0f, 1.0f);
    float_params.add_float_param(2, "brightness contrast", 0.0f, -1.0f, 1.0f);
}

cModificator* cMDF_clr_contrast_HSB::clone() const { return new cMDF_clr_contrast_HSB(*this); }

void cMDF_clr_contrast_HSB::prepare(cMesh& mesh)
{
    // Summed in double on one thread: the means do not drift on large
    // meshes and do not depend on the thread count.
    double sh = 0.0, ss = 0.0, sv = 0.0;
    for (const cMesh_vertex& v : mesh.vertices) {
        cColor_hsv hsv;
        v.colour.to_hsv(hsv);
        sh += hsv.h;
        ss += hsv.s;
        sv += hsv.v;
    }
    const double n = static_cast<double>(mesh.vertices.size());
    // An empty mesh has no mean; 0 is stored instead of the NaN that 0 / 0 would give.
    mean_h = n > 0.0 ? static_cast<float>(sh / n) : 0.0f;
    mean_s = n > 0.0 ? static_cast<float>(ss / n) : 0.0f;
    mean_v = n > 0.0 ? static_cast<float>(sv / n) : 0.0f;
    // Slider -1 gives factor 0, which pulls every vertex to the mean; 0 gives 1 and keeps the
    // spread; 1 doubles it.
    factor_h = float_params[0].get() + 1.0f;
    factor_s = float_params[1].get() + 1.0f;
    factor_v = float_params[2].get() + 1.0f;
}

void cMDF_clr_contrast_HSB::process_vertex(cMesh_vertex& v)
{
    cColor_hsv hsv;
    v.colour.to_hsv(hsv);
    // Left unclamped because hue wraps: mean 0.5, hue 0.9 and factor 2 give 1.3, which the loops
    // below bring to 0.3. At the registered limit of 10 the factor is 11, so hues of 0..1 land
    // within -10..11 and the loops stay short.
    float h = mean_h - (mean_h - hsv.h) * factor_h;
    const float s = clamp01(mean_s - (mean_s - hsv.s) * factor_s);
    const float value = clamp01(mean_v - (mean_v - hsv.v) * factor_v);
    // Only stored factors past the range take the hue this far; one whole
    // turn per step would then never end (or take billions of steps).
    if (std::fabs(h) > 16.0f) h -= std::floor(h);
    while (h > 1.0f) h -= 1.0f;
    while (h < 0.0f) h += 1.0f;
    // Overwrites the whole colour, so unlike in HSB the alpha passes through the conversion,
    // carried by hsv.a.
    color_from_hsv(v.colour, h, s, value, hsv.a);
}

void cMDF_clr_contrast_HSB::help_preset_start() { float_params[0].set(-1.0f); }
void cMDF_clr_contrast_HSB::help_preset_end() { float_params[0].set(1.0f); }

char* cMDF_clr_contrast_HSB::description(char* buffer) { return text_copy(buffer, "variety of colors."); }

// ---- BtmShadow -------------------------------------------------------------------

cMDF_clr_gradient_vertical_shadow::cMDF_clr_gradient_vertical_shadow()
{
    set_name_and_id("BtmShadow", 7504);
    float_params.add_float_param(0, "height", 0.2f, 0.0f, 1.0f);
    float_params.add_float_param(1, "intencity", 0.7f, 0.0f, 1.0f);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_clr_gradient_vertical_shadow::clone() const
{
    return new cMDF_clr_gradient_vertical_shadow(*this);
}

void cMDF_clr_gradient_vertical_shadow::prepare(cMesh& mesh)
{
    bounds = mesh.bounds(true);
    z_low = bounds.min.z;
    // The height is a fraction of the mesh's own extent, not a length: a mesh from z 2 to 12 with
    // height 0.2 gets a band from 2 to 4.
    z_high = (bounds.max.z - bounds.min.z) * float_params[0].get() + bounds.min.z;
    intensity = float_params[1].get();
}

void cMDF_clr_gradient_vertical_shadow::process_vertex(cMesh_vertex& v)
{
    // A band of zero height has no gradient: every vertex is "above" it.
    const float t = z_high == z_low ? 1.0f : clamp01((v.position.z - z_low) / (z_high - z_low));
    cColor_rgba d = v.colour;
    // The copy is the shadow at full strength: black at the lowest point, unchanged from z_high
    // upward.
    d.scale_rgb_clamped(t);
    // Intensity sets how much of that shadow shows. In a band from 2 to 4, a vertex at z 3 has t
    // 0.5, so a channel of 200 has a shadow of 100, and intensity 0.7 brings it to about 130.
    v.colour.lerp(v.colour, d, intensity);
}

char* cMDF_clr_gradient_vertical_shadow::description(char* buffer)
{
    return text_copy(buffer, "fill with soft color gradient.");
}
