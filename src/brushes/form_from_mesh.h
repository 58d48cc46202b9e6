#pragma once
// Turning a mesh into a brush form: the polygon limit of the form's brush,
// the reduction of meshes above it, the unit size and the orientation a form
// mesh is kept in; and reading a mesh file into the current brush's form.
//
// These run on the main thread on a form that no other thread reads (a
// copy of the current brush's form, stored back under cBrush_write_guard by
// the caller): the reduction is long and shows progress, so no lock is held.
#include <cstdint>

class cBrush_form;
class cMesh;

// The form's mesh becomes the source's geometry. When it has more vertices
// than L = polygon_limit (the form's owner) or more than 2 L quads it is
// reduced: remeshed to about L vertices first when the library's reduction
// choice for its size is "remesh", then Optimize passes run while it has
// more than L vertices and a pass still lowers the count; the form keeps the
// smallest mesh reached, and the log says when it stayed above the limit.
// Then the mesh is scaled to half a bounding diagonal of 1 about the origin,
// its normals negated and its winding reversed, and (with the library's
// "auto-rotate") turned so that its long side lies along X. Posts the
// reduction warning and the completion message.
void brush_form_from_mesh(cBrush_form& form, const cMesh& source);

// The "fit" of the brush editor: the mesh is moved so that its bounding box
// centre lies at the origin and scaled about it to half a bounding diagonal
// of sqrt(2). An empty or flat-to-a-point mesh is only centred.
void fit_form_mesh(cMesh& mesh);

// Reads an OBJ (or scene) file into a scratch object, merges its objects
// into one mesh and makes the current brush's selected form from it; a
// section form becomes a kitbash piece; with "fit & centerify" a form undo
// step is pushed and the form fitted; then the current-brush refresh runs.
// False, nothing changed, when the file cannot be read.
bool import_mesh_file_as_form(const char* path);
