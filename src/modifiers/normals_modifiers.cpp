// The Normals and Piv->Nrm modifiers.
#include "modifiers/normals_modifiers.h"

#include <new>

// ---- Normals -----------------------------------------------------------------------

cMDF_normals_mdf::cMDF_normals_mdf() : cMDF_normals_mdf(true, false, false, false) {}

cMDF_normals_mdf::cMDF_normals_mdf(bool generate, bool flip, bool old_dirs, bool qflip)
{
    set_name_and_id("Normals", 3001);
    // The first argument is the index that prepare and process_vertex read back, and the parameter
    // byte stream writes the flags in list order, so renumbering these entries changes both.
    bool_params.add_bool_param(0, "Generate", generate ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "Flip", flip ? 1 : 0, 0, 1);
    bool_params.add_bool_param(2, "Old dirs", old_dirs ? 1 : 0, 0, 1);
    bool_params.add_bool_param(3, "QFlip", qflip ? 1 : 0, 0, 1);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_normals_mdf::clone() const { return copy_or_null(*this); }

void cMDF_normals_mdf::prepare(cMesh& mesh)
{
    // The rebuild sees the faces before "QFlip" reverses them: with both on and "Old dirs" off,
    // the new normals still follow the old winding.
    if (bool_params[0].get()) mesh.compute_normals(bool_params[2].get() != 0);
    if (bool_params[3].get()) mesh.flip_faces();
}

void cMDF_normals_mdf::process_vertex(cMesh_vertex& v)
{
    // Negates what prepare left: the rebuilt normal, or the mesh's own when "Generate" is off.
    if (bool_params[1].get()) v.normal = -v.normal;
}

char* cMDF_normals_mdf::category_description(char* buffer)
{
    return text_copy(buffer,
                     "Normals is are vectors from every vertices that using in lighting calculation and in some "
                     "modifitators.");
}

char* cMDF_normals_mdf::description(char* buffer)
{
    return text_copy(buffer,
                     "Use this modificator to generate normals, or to reverse their direction (flip). Use 'Normals' "
                     "setting at 'Viewport' window to show normals.");
}

// ---- Piv->Nrm ----------------------------------------------------------------------

cMDF_nrm_from_crd::cMDF_nrm_from_crd(const cCoord_frame& frame)
{
    set_name_and_id("Piv->Nrm", 3002);
    // The pivot lives in the gizmo, not in a parameter, so the hashes cover it but the parameter
    // byte stream does not.
    gizmo = frame;
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_nrm_from_crd::clone() const { return copy_or_null(*this); }

void cMDF_nrm_from_crd::process_vertex(cMesh_vertex& v)
{
    // Only the gizmo's origin counts here, not its axes. With the origin at (0, 0, 0), a vertex at
    // (3, 4, 0) has length 5 and gets the normal (0.6, 0.8, 0).
    cVec3 n = v.position - gizmo.origin;
    n.normalize();
    v.normal = n;
}

char* cMDF_nrm_from_crd::description(char* buffer)
{
    return text_copy(buffer, "Use this modificator to set normals direction as vector from modificator center to vertices.");
}
