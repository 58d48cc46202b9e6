#pragma once
// The two Mesh-category modifiers that set vertex normals without moving
// vertices. Both run the shared per-vertex pass (parallel from 512
// vertices) and are exempt from the Mesh category's vertex-count limit.
#include "modifiers/categories.h"

// "Normals" (3001): bool 0 "Generate", 1 "Flip", 2 "Old dirs", 3 "QFlip".
// prepare rebuilds the normals from the faces when "Generate" is on (keeping
// the side the old normals had, by majority, when "Old dirs" is on) and then
// reverses the winding of every face when "QFlip" is on; the per-vertex
// pass negates every normal when "Flip" is on. Positions never change.
class cMDF_normals_mdf : public cMDF_category_mesh {
public:
    cMDF_normals_mdf();  // the catalogue entry: "Generate" on, the rest off
    cMDF_normals_mdf(bool generate, bool flip, bool old_dirs, bool qflip);
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    char* category_description(char* buffer) override;
    char* description(char* buffer) override;
};

// "Piv->Nrm" (3002), no parameters: every normal becomes the unit vector
// from the gizmo origin to the vertex (a vertex at the origin gets the zero
// normal).
class cMDF_nrm_from_crd : public cMDF_category_mesh {
public:
    explicit cMDF_nrm_from_crd(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    char* description(char* buffer) override;
};
