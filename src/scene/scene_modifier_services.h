#pragma once
// The scene's part of the modifier services: the selected object's mesh for
// quick actions and their undo step. The shell's services derive from this
// class and add the tool mode, the settings and the colours.
//
// A quick action runs a modifier, with progress, on the mesh handed out here,
// under no lock. Handing out the current object's base mesh itself would let
// the recompute thread copy it while the modifier reallocates it, so the
// action gets a working copy, which finish_selected_object_mesh swaps into
// the object under the scene guard when the action has been applied.
#include "mesh/mesh.h"
#include "modifiers/modifier_services.h"

class cScene_modifier_services : public cModifier_services {
public:
    // A working copy of the current object's base mesh; null without a
    // current object, or when the copy does not fit the memory budget (the
    // kernel's merge message posted).
    cMesh* selected_object_mesh() override;
    // An undo step of kind 5 (mesh and stack) for the current object.
    void push_selected_object_undo() override;
    // Applied: the working copy becomes the object's base mesh (marked
    // changed), when the object is still in the scene. Either way the copy
    // is dropped.
    void finish_selected_object_mesh(bool applied) override;

private:
    int32_t working_id_ = 0;  // the object the working copy was taken from
    cMesh working_;
};
