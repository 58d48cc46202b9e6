// The help previews: the sample meshes the catalogue entries animate, the
// blend between a kind's start and end presets, the frames and the
// full-strength mesh; and the effect preview the gizmo drawing shows.
//
// Frames are built on clones and local meshes only. The entry's own
// make_help_input is not called either: a clone builds the sample, so an
// override that keeps anything in its fields cannot change the entry while
// other threads read other entries.
#include "modifiers/help_previews.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "foundation/fnv_hash.h"
#include "foundation/random.h"
#include "mesh/mesh_draw.h"
#include "modifiers/modificator.h"
#include "modifiers/primitives.h"
#include "modifiers/subdivide_modifiers.h"
#include "modifiers/uv_modifiers.h"

namespace {

const cColor_rgba k_help_white{255, 255, 255, 255};

// The sample shapes of the help input kinds, each built at the identity
// frame by the primitive modifiers and mapped with box or cylinder uvs.
void build_help_shape(cMesh& mesh, int kind)
{
    const cCoord_frame identity;
    switch (kind) {
    case 0:  // the Create kinds build everything themselves
        return;
    case 2: {
        cMDF_create_box box(identity, 1.0f, 1.0f, 1.0f, 1, 1, 1, 1.0f, true);
        box.apply(mesh);
        cMDF_uv_box(1.0f, 1.0f, 1.0f).apply(mesh);
        return;
    }
    case 3: {
        cMDF_create_box box(identity, 1.0f, 0.5f, 1.0f, 1, 1, 1, 1.0f, true);
        box.apply(mesh);
        mesh.translate({-0.5f, 0.0f, 0.0f});
        cMDF_uv_box(1.0f, 1.0f, 1.0f).apply(mesh);
        return;
    }
    case 4: {
        cMDF_create_cylinder cylinder(identity, 0.7f, 1.0f, 5, 5, false, 0.0f, 1.0f);
        cylinder.apply(mesh);
        cMDF_uv_cylinder uv;
        uv.float_params[0].set(1.0f);
        uv.apply(mesh);
        return;
    }
    default: {  // 1, and any kind this code does not know
        cMDF_create_box box(identity, 1.0f, 1.0f, 1.0f, 5, 5, 5, 1.0f, false);
        box.apply(mesh);
        cMDF_uv_box(1.0f, 1.0f, 1.0f).apply(mesh);
        return;
    }
    }
}

// 0..1; not-a-number is 0.
float clamp_strength(float t) { return t > 0.0f ? std::min(t, 1.0f) : 0.0f; }

// The whole part (toward zero) of s + (e - s) t, which is s (1 - t) + e t
// and gives s itself exactly when s = e (the other form can land just below
// a whole number there and lose one). Between s and e, so in range.
double whole_blend(double s, double e, double t) { return std::trunc(s + (e - s) * t); }

} // namespace

uint32_t help_frame_seed(const cModificator& modifier)
{
    const uint32_t id = static_cast<uint32_t>(modifier.id);
    return fnv1a(&id, sizeof id);
}

void cModificator::make_help_input(cMesh& mesh)
{
    mesh.clear(true, true, false);
    build_help_shape(mesh, help_input_kind());
    mesh.fill_colour(k_help_white);
    if (help_smooth_normals()) mesh.smooth_normals_by_angle(30.0f, false);
    decorate_help_mesh(mesh);
}

void cModificator::decorate_help_mesh(cMesh&) {}

bool cModificator::help_smooth_normals() { return true; }

void cModificator::make_help_mesh(cMesh& mesh)
{
    make_help_input(mesh);
    std::unique_ptr<cModificator> c(clone());
    c->help_preset_end();
    c->apply(mesh);
}

void cModificator::blend_help_presets(float t)
{
    const double u = clamp_strength(t);
    std::unique_ptr<cModificator> s(clone());
    s->help_preset_start();
    std::unique_ptr<cModificator> e(clone());
    e->help_preset_end();
    // The presets may only set values, never declare parameters; the counts
    // are taken together all the same, so a preset that grew a list cannot
    // send a read past the end of another.
    const uint32_t bools = std::min({bool_params.count, s->bool_params.count, e->bool_params.count});
    for (uint32_t i = 0; i < bools; ++i) {
        const double v = whole_blend(s->bool_params[i].get(), e->bool_params[i].get(), u);
        bool_params[i].set(static_cast<uint8_t>(static_cast<int>(v)));
    }
    const uint32_t floats = std::min({float_params.count, s->float_params.count, e->float_params.count});
    for (uint32_t i = 0; i < floats; ++i) {
        // In double: a value both presets leave alone comes back bit for bit.
        const double a = s->float_params[i].get(), b = e->float_params[i].get();
        float_params[i].set(static_cast<float>(a * (1.0 - u) + b * u));
    }
    const uint32_t ints = std::min({int_params.count, s->int_params.count, e->int_params.count});
    for (uint32_t i = 0; i < ints; ++i) {
        const double v = whole_blend(s->int_params[i].get(), e->int_params[i].get(), u);
        int_params[i].set(static_cast<int32_t>(v));
    }
}

bool cModificator::skips_help_blend() const
{
    switch (id) {
    case 2304:  // "Inflate details"
    case 8003:  // "Scatter"
    case 2251:  // "Topology Relax"
    case 2201:
    case 2202:
        return true;
    default:
        return false;
    }
}

void cModificator::make_help_frame(cMesh& mesh, float t)
{
    std::unique_ptr<cModificator> c(clone());
    cMesh local;
    c->make_help_input(local);
    if (!skips_help_blend()) {
        c->blend_help_presets(t);
        c->apply(local);
    }
    mesh = std::move(local);
}

void cModificator::make_help_frame(cMesh& mesh, float t, uint32_t seed)
{
    cRandom_stream_scope stream(seed);
    make_help_frame(mesh, t);
}

void cModificator::draw_effect_preview()
{
    const float* size = size_param();
    if (!size) return;
    const float s = *size;
    cMesh mesh;
    cMDF_create_box box(gizmo, s, s, s, 1, 1, 1, 1.0f, true);
    box.apply(mesh);
    cMDF_mesh_tesselate subdivide(2, true, false, false, 0.0f);
    subdivide.weld_before = 1;
    subdivide.set_work_mode(work_mode_custom);
    subdivide.reset_param_conditions();
    subdivide.setup_param_conditions();
    subdivide.apply(mesh);
    // A clone: the stored modifier's target, failed flag and output mesh are
    // what the recompute thread copies when it clones the stack, so the draw
    // must not write them.
    std::unique_ptr<cModificator> c(clone());
    c->apply(mesh);
    mesh.draw(cMesh_draw_options{});
    mesh.clear(true, true, true);
}
