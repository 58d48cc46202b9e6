// The registry table of modifier kinds and the catalogue built from it.
//
// The table is a function-local static, so it exists before its first use
// whatever the order in which static objects of other files are built, and
// no row depends on a self-registering static that a static library could
// drop. The catalogue is built from the table the first time anyone asks for
// it, never by another static initialiser.
#include "modifiers/catalogue.h"

#include "foundation/log.h"
#include "foundation/text.h"
#include "modifiers/clone_modifiers.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/colour_neighbourhood.h"
#include "modifiers/deformers.h"
#include "modifiers/dome_light.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "modifiers/mesh_variants.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/normals_modifiers.h"
#include "modifiers/plane_cuts.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "modifiers/remesh.h"
#include "modifiers/smoothing.h"
#include "modifiers/subdivide_modifiers.h"
#include "modifiers/surface_builders.h"
#include "modifiers/symmetry.h"
#include "modifiers/transforms.h"
#include "modifiers/uv_modifiers.h"
#include "modifiers/voxel_modifiers.h"

namespace {

template <typename Kind>
cModificator* make_kind()
{
    return new Kind();
}

} // namespace

const std::vector<cModifier_kind>& modifier_kinds()
{
    // Listed kinds in the order of the add-modifier panels, then the kinds
    // their users create directly (slot 0).
    static const std::vector<cModifier_kind> kinds = {
        // Create: the ring primitives (the circle is unlisted, below)
        {1004, make_kind<cMDF_create_sphere>, 1},
        {1005, make_kind<cMDF_create_cylinder>, 2},
        // Create: the profile-built Tube (the panels list it among the round ones)
        {1007, make_kind<cMDF_create_tube>, 3},
        // Create: the lattice primitives
        {1002, make_kind<cMDF_create_plane>, 4},
        {1003, make_kind<cMDF_create_box>, 5},
        // Create: the profile-built Chmf.Box and RectTube
        {1006, make_kind<cMDF_create_box_chamfered>, 6},
        {1008, make_kind<cMDF_create_tubepro>, 7},
        // Transform
        {5001, make_kind<cMDF_move>, 8},
        {5002, make_kind<cMDF_rotate>, 9},
        {5003, make_kind<cMDF_scale_XYZ>, 10},
        {5004, make_kind<cMDF_scale>, 11},
        {5005, make_kind<cMDF_swap_axis>, 12},
        {6001, make_kind<cMDF_pivot>, 13},
        {5006, make_kind<cMDF_mirror>, 14},
        // Color: per-vertex, neighbourhood and occlusion colour modifiers
        {7001, make_kind<cMDF_clr_brush>, 15},
        {7002, make_kind<cMDF_clr_hsb>, 16},
        {7005, make_kind<cMDF_clr_rgb>, 17},
        {7003, make_kind<cMDF_clr_invert>, 18},
        {7004, make_kind<cMDF_clr_alpha>, 19},
        {7104, make_kind<cMDF_clr_contrast>, 20},
        {7105, make_kind<cMDF_clr_contrast_HSB>, 21},
        {7101, make_kind<cMDF_clr_blur>, 22},
        {7107, make_kind<cMDF_clr_blur_surface>, 23},
        {7108, make_kind<cMDF_clr_edges_lighten>, 24},
        {7106, make_kind<cMDF_clr_ao_HX_1_6>, 25},
        {7102, make_kind<cMDF_clr_ao>, 26},
        {7109, make_kind<cMDF_ao_fast>, 27},
        {7103, make_kind<cMDF_clr_noise>, 28},
        {7504, make_kind<cMDF_clr_gradient_vertical_shadow>, 29},
        // Parametric deformers (the smoothing deformers sit among them)
        {2001, make_kind<cMDF_affect_region>, 30},
        {2007, make_kind<cMDF_bend>, 31},
        {2201, make_kind<cMDF_relax_old>, 32},
        {2203, make_kind<cMDF_relax_new>, 33},
        {2204, make_kind<cMDF_crease_new>, 34},
        {2251, make_kind<cMDF_relax_topo>, 35},
        {2202, make_kind<cMDF_crd_blur>, 36},
        {2002, make_kind<cMDF_gravity>, 37},
        {2003, make_kind<cMDF_flatten>, 38},
        {2006, make_kind<cMDF_inflat_abs>, 39},
        {2304, make_kind<cMDF_inflate_details>, 40},
        {2303, make_kind<cMDF_windMesh>, 41},
        {2005, make_kind<cMDF_spherify>, 42},
        {2010, make_kind<cMDF_spherify_2>, 43},
        {2008, make_kind<cMDF_taper>, 44},
        {2004, make_kind<cMDF_twist>, 45},
        {2009, make_kind<cMDF_wave>, 46},
        // Mesh: Remesh (voxel family: cell volume to surface mesh)
        {9311, make_kind<cMDF_remesh>, 47},
        // Mesh: normals
        {3001, make_kind<cMDF_normals_mdf>, 48},
        {3002, make_kind<cMDF_nrm_from_crd>, 49},
        // Mesh: Subdivide and Tesselate Tris
        {9301, make_kind<cMDF_mesh_tesselate>, 50},
        {9305, make_kind<cMDF_mesh_tesselate_tris>, 51},
        // Mesh: Optimize
        {9306, make_kind<cMDF_mesh_optimize>, 52},
        // Mesh: the plane cuts (Cut, Slice, Elongate; CutGrid is unlisted, below)
        {9401, make_kind<cMDF_slice>, 53},
        {9402, make_kind<cMDF_slice_and_deletehalf>, 54},
        {9403, make_kind<cMDF_elongate>, 55},
        // Mesh: Variants
        {9404, make_kind<cMDF_meshvariants>, 56},
        // Clone: Array and Scatter
        {8001, make_kind<cMDF_mesh_array>, 57},
        {8003, make_kind<cMDF_mesh_fractal>, 58},
        // Symmetry (Clone)
        {8002, make_kind<cMDF_mesh_symmetry>, 59},
        {8004, make_kind<cMDF_mesh_mirrorarray>, 60},
        {8005, make_kind<cMDF_mesh_mirrorbend>, 61},
        // Clone: Bolts
        {8006, make_kind<cMDF_bolts>, 62},
        // Mesh: Unweld, Hardsmooth and Weld
        {9303, make_kind<cMDF_mesh_unweld>, 63},
        {9307, make_kind<cMDF_fake_smooth_groups>, 64},
        {9302, make_kind<cMDF_weld>, 65},
        // Mesh: MeshWire
        {9601, make_kind<cMDF_lattice>, 66},
        // Voxel: the voxel modifiers
        {9501, make_kind<cMDF_vox_effect_1>, 67},
        {9502, make_kind<cMDF_vox_effect_2>, 68},
        {9503, make_kind<cMDF_vox_effect_3>, 69},
        {9504, make_kind<cMDF_vox_effect_4>, 70},
        {9505, make_kind<cMDF_vox_effect_5>, 71},
        {9506, make_kind<cMDF_vox_effect_6>, 72},
        {9507, make_kind<cMDF_vox_effect_7>, 73},
        // Unlisted: the circle primitive (round outlines, polygon filling)
        {1001, make_kind<cMDF_create_circle>, 0},
        // UV maps: built by the help previews and the renderer, not listed
        {9101, make_kind<cMDF_uv_plane>, 0},
        {9102, make_kind<cMDF_uv_sphere>, 0},
        {9103, make_kind<cMDF_uv_box>, 0},
        {9104, make_kind<cMDF_uv_cylinder>, 0},
        {9130, make_kind<cMDF_uv_to_crd>, 0},
        {9140, make_kind<cMDF_uv_matcap>, 0},
        // Unlisted: the evenly spaced plane cuts (the chamfered box adds its segments with them)
        {9406, make_kind<cMDF_cutgrid>, 0},
        // Unlisted: the render modes' colour modifiers (dome light, drawing style)
        {7502, make_kind<cMDF_clr_light_dome>, 0},
        {7113, make_kind<cMDF_clr_drawing_renderstyle>, 0},
        // Unlisted: the surface through a mesh's paths (tubes, revolved surfaces, profile primitives)
        {1021, make_kind<cMDF_create_surface>, 0},
    };
    return kinds;
}

cModificator* create_modifier(int32_t id)
{
    for (const cModifier_kind& kind : modifier_kinds())
        if (kind.id == id) return kind.factory();
    return nullptr;
}

cModificator* recreate_saved_modifier(int32_t id)
{
    if (cModificator* m = g_modifier_catalogue().clone_by_id(id)) return m;
    text256 line;
    text_join_int(line, "Modifier kind ", id);
    text_add(line, " is unknown, skipped");
    log_message(line);
    return nullptr;
}

Modificator_List& g_modifier_catalogue()
{
    static Modificator_List catalogue(true);
    return catalogue;
}
