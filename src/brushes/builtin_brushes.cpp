// The built-in brush set. Each brush is made by the record's reset (kind 0:
// a mesh brush without a stamp stack, kind 3: a sculpting brush), given
// the one thing that makes it what it is (a generator in form 0's stack, a
// fixed form mesh, or a sculpt preset), and appended to the library.
//
// The shape brushes place form 0 as one piece without deforming it; the
// generator brushes ("stack") build their mesh each time the brush is used,
// the sphere brushes carry the mesh itself.
#include "brushes/builtin_brushes.h"

#include <limits>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "scene/scene_guard.h"

namespace {

// Form 0's switches that differ from the defaults; -1 keeps the default.
struct cForm_switches {
    int form_as = -1, deform = -1, keep_proportions = -1, loop_section = -1, normals_generate = -1,
        normals_flip = -1;
};

void set_switch(cBrush_form& form, uint32_t index, int value)
{
    if (value >= 0) form.byte_params[index].set(static_cast<uint8_t>(value));
}

void set_switches(cBrush_form& form, const cForm_switches& s)
{
    set_switch(form, k_form_as, s.form_as);
    set_switch(form, k_form_deform, s.deform);
    set_switch(form, k_form_keep_proportions, s.keep_proportions);
    set_switch(form, k_form_loop_section, s.loop_section);
    set_switch(form, k_form_normals_generate, s.normals_generate);
    set_switch(form, k_form_normals_flip, s.normals_flip);
}

// One piece, not deformed, flipped normals: the primitive shapes.
cForm_switches shape(int keep_proportions, int normals_generate)
{
    cForm_switches s;
    s.form_as = 2;
    s.deform = 0;
    s.keep_proportions = keep_proportions;
    s.normals_generate = normals_generate;
    s.normals_flip = 1;
    return s;
}

cBrush mesh_brush(const char* name, const cForm_switches& switches)
{
    cBrush brush(0);
    text_copy(brush.name, name);
    set_switches(brush.forms[0], switches);
    return brush;
}

cBrush generator_brush(const char* name, cModificator* generator, const cForm_switches& switches)
{
    cBrush brush = mesh_brush(name, switches);
    brush.forms[0].stack.add(generator, false);
    return brush;
}

cBrush chamfered_box_brush(const char* name, float chamfer, int32_t chamfer_segments, int normals_generate)
{
    return generator_brush(name,
                           new cMDF_create_box_chamfered(cCoord_frame(), 0.5f, 0.5f, 0.5f, 1.0f, chamfer,
                                                         chamfer_segments, 0, 0, 0),
                           shape(0, normals_generate));
}

cBrush sphere_brush(const char* name, const cMesh& sphere, int keep_proportions)
{
    cForm_switches s = shape(keep_proportions, -1);
    cBrush brush = mesh_brush(name, s);
    brush.forms[0].mesh.init_copy_of(sphere, true, false);
    return brush;
}

cBrush circle_brush(const char* name, int32_t segments, float spacing)
{
    cBrush brush(0);
    text_copy(brush.name, name);
    brush.forms[0].make_circle(2, segments, 0.0f);
    if (spacing > 0.0f) brush.float_params[k_brush_spacing].set(spacing);
    return brush;
}

cBrush sculpt_brush(const char* name, uint8_t preset, float spacing)
{
    cBrush brush(3);
    text_copy(brush.name, name);
    brush.byte_params[k_brush_sculpt_preset].set(preset);
    if (spacing > 0.0f) brush.float_params[k_brush_spacing].set(spacing);
    return brush;
}

cMesh unit_sphere()
{
    cMesh sphere;
    Modificator_List create;
    create.add(new cMDF_create_sphere(cCoord_frame(), 1.0f, 12), false);
    create.apply_copies(sphere);
    sphere.flip_faces();
    return sphere;
}

std::vector<cBrush> builtin_set()
{
    std::vector<cBrush> set;
    set.reserve(16);
    set.push_back(chamfered_box_brush("Box", 0.0f, 0, 1));
    set.push_back(chamfered_box_brush("ChBox", 2.0f, 2, 0));
    // The largest float as chamfer: the box rounds as far as it goes.
    set.push_back(chamfered_box_brush("Caps", std::numeric_limits<float>::max(), 10, 0));
    const cMesh sphere = unit_sphere();
    set.push_back(sphere_brush("Sph.", sphere, 1));
    set.push_back(sphere_brush("Ellipse", sphere, 0));
    set.push_back(generator_brush("Tube", new cMDF_create_tube(cCoord_frame(), 0.5f, 0.25f, 1.0f, 1.0f, 1.0f, 8),
                                  shape(0, 0)));
    set.push_back(circle_brush("Round", 8, 0.0f));
    set.push_back(circle_brush("3dPen", 3, 2.0f));
    cBrush line = circle_brush("2dPen", 2, 1.5f);
    cForm_switches flat;
    flat.loop_section = 0;
    flat.normals_generate = 1;
    set_switches(line.forms[0], flat);
    set.push_back(line);

    cBrush move = sculpt_brush("Move", 1, 0.0f);
    move.byte_params[k_brush_softness_link].set(0);
    set.push_back(move);
    set.push_back(sculpt_brush("Inflate", 3, 0.2f));
    // The Eraser drives the alpha of touched vertices to 0; the sculpt
    // commit removes faces that became fully transparent.
    cBrush eraser = sculpt_brush("Eraser", 0, 0.2f);
    auto* alpha = new cMDF_clr_alpha();
    alpha->float_params[0].set(0.0f);
    alpha->int_params[0].set(0);
    eraser.modifier_stack.add(alpha, false);
    set.push_back(eraser);
    set.push_back(sculpt_brush("Relax", 7, 0.2f));
    set.push_back(sculpt_brush("Crease", 8, 0.2f));
    set.push_back(sculpt_brush("Subdiv", 5, 0.2f));
    set.push_back(sculpt_brush("Opt-ze", 6, 0.2f));
    return set;
}

}  // namespace

void create_builtin_brushes()
{
    cBrush_library& lib = g_brush_library;
    std::vector<cBrush> set = builtin_set();
    for (size_t i = 0; i < set.size(); ++i) {
        set[i].built_in = 1;
        set[i].icon_image = brush_shell_services().icon_cell(static_cast<int>(i));
    }
    {
        cScene_guard guard;
        for (const cBrush& brush : set) {
            lib.brushes.push_back(brush);
            if (text_equal(brush.name, "Round")) lib.builtin_round_index = static_cast<int>(lib.brushes.size()) - 1;
        }
    }
    brush_shell_services().rebuild_panels(k_panel_basic_brushes);
}
