// The texture-coordinate kinds. Each mapping is one process_vertex; the
// guards for a zero scale and for points without a heading keep not-a-number
// values out of the texture coordinates (the formulas would divide by zero).
#include "modifiers/uv_modifiers.h"

#include <cmath>

namespace {

// (c + size/2) / size, or 0 for a zero size.
float span_fraction(float c, float size)
{
    if (size == 0.0f) return 0.0f;
    return (c + size / 2.0f) / size;
}

// (s + h) / (2 h) for a half size h, or 0 for a zero half size.
float half_span_fraction(float s, float h)
{
    if (h == 0.0f) return 0.0f;
    return (s + h) / (2.0f * h);
}

// True when the x, y part of d has no direction (heading_deg would divide 0 by 0).
bool on_vertical_axis(const cVec3& d) { return d.x * d.x + d.y * d.y == 0.0f; }

void scale_first_params(cParam_float_list& floats, uint32_t count, float factor)
{
    for (uint32_t i = 0; i < count && i < floats.count; ++i) floats[i].set(floats[i].get() * factor);
}

void set_first_params(cParam_float_list& floats, uint32_t count, float value)
{
    for (uint32_t i = 0; i < count && i < floats.count; ++i) floats[i].set(value);
}

} // namespace

// ---- UV Map Plane -------------------------------------------------------------

cMDF_uv_plane::cMDF_uv_plane() : cMDF_uv_plane(1.0f, 1.0f) {}

cMDF_uv_plane::cMDF_uv_plane(float x_scale, float y_scale)
{
    set_name_and_id("UV Map Plane", 9101);
    float_params.add_float_param(0, "x scale", x_scale, 0.0f, 1.0f);
    float_params.add_float_param(1, "y scale", y_scale, 0.0f, 1.0f);
}

cModificator* cMDF_uv_plane::clone() const { return new cMDF_uv_plane(*this); }

void cMDF_uv_plane::scale_size_params(float factor) { scale_first_params(float_params, 2, factor); }

void cMDF_uv_plane::process_vertex(cMesh_vertex& v)
{
    const cVec3 l = gizmo.to_local(v.position);
    const float w = float_params[0].get(), h = float_params[1].get();
    v.uv[0] = w == 0.0f ? 0.0f : 1.0f - span_fraction(l.x, w);
    v.uv[1] = h == 0.0f ? 0.0f : 1.0f - span_fraction(l.y, h);
}

void cMDF_uv_plane::help_preset_start() { set_first_params(float_params, 2, 0.0f); }
void cMDF_uv_plane::help_preset_end() { set_first_params(float_params, 2, 3.0f); }
char* cMDF_uv_plane::description(char* buffer) { return text_copy(buffer, "using plane projection."); }

// ---- UV Map Sphere ------------------------------------------------------------

cMDF_uv_sphere::cMDF_uv_sphere(const cCoord_frame& frame)
{
    set_name_and_id("UV Map Sphere", 9102);
    gizmo = frame;
}

cModificator* cMDF_uv_sphere::clone() const { return new cMDF_uv_sphere(*this); }

void cMDF_uv_sphere::process_vertex(cMesh_vertex& v)
{
    const cVec3 d = v.position - gizmo.origin;
    v.uv[0] = on_vertical_axis(d) ? 0.0f : 1.0f - d.heading_deg() / 360.0f;
    v.uv[1] = d.length_sq() == 0.0f ? 0.0f : d.angle_to_z_deg() / 180.0f;
}

char* cMDF_uv_sphere::description(char* buffer) { return text_copy(buffer, "using spherical projection."); }

// ---- UV Map Box ---------------------------------------------------------------

cMDF_uv_box::cMDF_uv_box() : cMDF_uv_box(1.0f, 1.0f, 1.0f) {}

cMDF_uv_box::cMDF_uv_box(float x_scale, float y_scale, float z_scale)
{
    set_name_and_id("UV Map Box", 9103);
    float_params.add_float_param(0, "x scale", x_scale, 0.0f, 1.0f);
    float_params.add_float_param(1, "y scale", y_scale, 0.0f, 1.0f);
    float_params.add_float_param(2, "z scale", z_scale, 0.0f, 1.0f);
}

cModificator* cMDF_uv_box::clone() const { return new cMDF_uv_box(*this); }

void cMDF_uv_box::scale_size_params(float factor) { scale_first_params(float_params, 3, factor); }

void cMDF_uv_box::process_vertex(cMesh_vertex& v)
{
    const cVec3 x_hat = gizmo.x_axis(1.0f), y_hat = gizmo.y_axis(1.0f), z_hat = gizmo.z_axis(1.0f);
    const float hx = float_params[0].get() / 2.0f, hy = float_params[1].get() / 2.0f,
                hz = float_params[2].get() / 2.0f;
    const cVec3& n = v.normal;
    const float ax = std::fabs(n.dot(x_hat)), ay = std::fabs(n.dot(y_hat)), az = std::fabs(n.dot(z_hat));
    float s, t, hs, ht;
    if (az > ax && az > ay) {
        const cVec3 l = gizmo.to_local(v.position);
        s = l.x;
        hs = hx;
        t = l.y;
        ht = hy;
    } else if (ax > ay && ax > az) {
        // The frame turned so that its Z is X and its Y stays Y: its X is -Z.
        const cVec3 rel = v.position - gizmo.origin;
        s = rel.dot(-z_hat);
        hs = hz;
        t = rel.dot(y_hat);
        ht = hy;
    } else {
        // Y dominant, and every tie the two cases above leave: the frame whose
        // Z is Y and whose Y is Z, so its X is -X.
        const cVec3 rel = v.position - gizmo.origin;
        s = rel.dot(-x_hat);
        hs = hx;
        t = rel.dot(z_hat);
        ht = hz;
    }
    v.uv[0] = half_span_fraction(s, hs);
    v.uv[1] = half_span_fraction(t, ht);
}

void cMDF_uv_box::help_preset_start() { set_first_params(float_params, 3, 1.0f); }
void cMDF_uv_box::help_preset_end() { set_first_params(float_params, 3, 3.0f); }
char* cMDF_uv_box::description(char* buffer) { return text_copy(buffer, "using box projection."); }

// ---- UV Map Cylinder ----------------------------------------------------------

cMDF_uv_cylinder::cMDF_uv_cylinder()
{
    set_name_and_id("UV Map Cylinder", 9104);
    float_params.add_float_param(0, "height", 1.0f, 0.0f, 1.0f);
}

cModificator* cMDF_uv_cylinder::clone() const { return new cMDF_uv_cylinder(*this); }

void cMDF_uv_cylinder::scale_size_params(float factor) { scale_first_params(float_params, 1, factor); }

void cMDF_uv_cylinder::process_vertex(cMesh_vertex& v)
{
    const cVec3 l = gizmo.to_local(v.position);
    const cVec3 around{l.x, l.y, 0.0f};
    const float theta = on_vertical_axis(around) ? 0.0f : around.heading_deg();
    v.uv[0] = span_fraction(l.z, float_params[0].get());
    v.uv[1] = 1.0f - theta / 360.0f;
}

int cMDF_uv_cylinder::help_input_kind() { return 4; }
void cMDF_uv_cylinder::help_preset_start() { set_first_params(float_params, 1, 0.0f); }
void cMDF_uv_cylinder::help_preset_end() { set_first_params(float_params, 1, 3.0f); }
char* cMDF_uv_cylinder::description(char* buffer) { return text_copy(buffer, "using cylinder projection."); }

// ---- UV to CRD ----------------------------------------------------------------

cMDF_uv_to_crd::cMDF_uv_to_crd()
{
    set_name_and_id("UV to CRD", 9130);
    float_params.add_float_param(0, "radius", 100.0f, 0.0f, 100.0f);
    float_params.add_float_param(1, "mix", 1.0f, 0.0f, 1.0f);
}

float* cMDF_uv_to_crd::size_param() { return float_params[0].value_ptr; }

cModificator* cMDF_uv_to_crd::clone() const { return new cMDF_uv_to_crd(*this); }

void cMDF_uv_to_crd::process_vertex(cMesh_vertex& v)
{
    const float r = float_params[0].get();
    v.position = {v.uv[0] * r - r / 2.0f, v.uv[1] * r - r / 2.0f, 0.0f};
}

char* cMDF_uv_to_crd::description(char* buffer)
{
    return text_copy(buffer, "turn UV coordites to 3D space coordinates.");
}

// ---- UV Matcap ----------------------------------------------------------------

cMDF_uv_matcap::cMDF_uv_matcap(const cCoord_frame& frame)
{
    set_name_and_id("UV Matcap", 9140);
    gizmo = frame;
    show_preview = 1;
}

cModificator* cMDF_uv_matcap::clone() const { return new cMDF_uv_matcap(*this); }

void cMDF_uv_matcap::prepare(cMesh&)
{
    matcap_x = gizmo.x_axis(1.0f);
    matcap_y = gizmo.y_axis(1.0f);
}

void cMDF_uv_matcap::process_vertex(cMesh_vertex& v)
{
    v.uv[0] = v.normal.dot(matcap_x) * 0.5f + 0.5f;
    v.uv[1] = 0.5f - v.normal.dot(matcap_y) * 0.5f;
}
