#pragma once
// Placing brush forms along a stroke path: the core of drawing with a mesh
// brush. Each form is laid along the path as its "form as" and "deform"
// values choose: a cross-section swept into a tube, copies stamped at
// regular distances, a row of copies bent along the path, one piece
// stretched along it, one piece fitted between two points (kitbash), or one
// piece placed once. Every stamp runs the library's shared stack, the
// brush's param_stack and the form's own stack, with per-stamp values taken
// from the path's channels through the link bytes. The members of cBrush and
// cBrush_form that do this are declared in brush.h and brush_form.h.
//
// Threads. The stroke builder and the preview thread place forms on their
// own copies of a brush and path. What placement reads of the library and
// the shell (shared stack, stroke options, stroke seed and counter,
// workplane, current radius) comes only from a cPlacement_snapshot taken
// together with that copy, never from the live library the main thread
// edits. No GL call is made.
#include <cstdint>

#include "brushes/brush_library.h"
#include "foundation/coord_frame.h"
#include "foundation/path.h"
#include "mesh/mesh.h"
#include "modifiers/modifier_stack.h"

class cBrush_form;

// Everything placement reads besides the brush and the path.
struct cPlacement_snapshot {
    Modificator_List_with_links shared_stack;  // deep copy of g_brush_library.shared_stack
    cStroke_options options;
    float stroke_seed = 0.0f;
    int32_t stroke_counter = 0;          // g_finished_stroke_count at snapshot time
    cCoord_frame workplane;              // brush_shell_services().workplane_frame()
    float current_scaled_radius = 32.0f; // g_current_brush.scaled_radius()
    bool preview = false;                // the path is the library's preview path
};

// Copies the library's shared values, the stroke counter, the workplane
// frame and the current brush's scaled radius. Takes no lock: the caller is
// the stroke builder holding the stroke lock (with its brush copy), or the
// main thread. `preview` says the path to be placed is the preview path.
cPlacement_snapshot take_placement_snapshot(bool preview);

// One form along one path at the stroke radius `radius` (world units).
// real_stroke applies the shared stack to every stamp; previews (false)
// colour the stamps grey 246 instead. Empty for a form without an owner, a
// form that is not used and an empty path; a form whose stamps do not fit in
// memory gives an empty mesh as well.
cMesh place_form_along_path(const cBrush_form& form, const cPath& path, float radius, bool real_stroke,
                            const cPlacement_snapshot& values);

// With `apply`: centres the mesh on the origin (a Center modifier), then
// turns it 90 degrees about X when its Z extent is smaller than its X or
// its Y extent. Nothing without `apply`.
void center_and_tilt_form_mesh(cMesh& mesh, bool apply);
