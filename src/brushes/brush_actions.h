#pragma once
// The commands behind the buttons of the brush library and the brush
// editor: editing the selected form of the current brush, dropping a form
// into the scene, creating, cloning and deleting brushes, categories, and
// saving every changed own brush. All run on the main thread.
//
// Form commands change the selected form of g_current_brush (the brush
// strokes draw with); its undo list lives on the matching form of the list
// entry at current_index, whose forms keep their undo lists when the
// current brush is stored back. A command works on a copy of the form mesh
// and stores the result under cBrush_write_guard, so the stroke builder and
// the sculpt thread never copy a half-changed brush, and no lock is held
// while a modifier runs (it may show progress).
#include <cstdint>
#include <functional>

class cBrush;
class cBrush_form;
class cMesh;
class cScene_object;

// ---- the refresh after a change (brush_refresh.cpp) ---------------------------------

// Panels marked for rebuilding; under the write guard the current brush's
// image forms are made cloning forms, it is touched, its preview invalidated
// and the shared stroke values written into it, its selected form's
// smooth_pending cleared; then it is stored back into the list.
void refresh_current_brush();
// Queues refresh_current_brush to run once 100 ms later (a queued one stays).
void schedule_brush_refresh();

// ---- steps shared by the commands ---------------------------------------------------------

// `edit` runs on a copy of the selected form of g_current_brush (its owner
// the current brush, so the polygon limit is the brush's); the copy's mesh
// and parameters are then stored into the form under the write guard.
// False when there is no selected form.
bool edit_current_form(const std::function<void(cBrush_form&)>& edit);
// The same for the form's mesh alone.
bool edit_current_form_mesh(const std::function<void(cMesh&)>& edit);
// brush_form_from_mesh on the copy, then `finish` on it, then stored.
bool make_current_form_from_mesh(const cMesh& source, const std::function<void(cBrush_form&)>& finish);
// Optimize passes (1 iteration, weld first) while the mesh has more than
// `above` vertices; they stop when a pass lowers the count no further (with
// keep_smallest the mesh before that pass is kept). True when the count
// ended at most `above`.
bool optimize_form_passes(cMesh& mesh, size_t above, bool keep_smallest);

// ---- form commands (the selected form of g_current_brush) ---------------------------------

// A copy of the list entry's selected form mesh goes onto its undo list.
void cmd_save_form_state();
void cmd_delete_form();   // an empty form
void cmd_fit_form();      // centred, half its bounding diagonal sqrt(2)
enum eForm_mirror : int { k_form_mirror_x = 0, k_form_mirror_y = 1, k_form_mirror_xz = 2 };
void cmd_mirror_form(eForm_mirror axes);
// By (direction) move step / 100 along X (axis 0) or Y (axis 1); direction -1 or +1.
void cmd_move_form(int axis, int direction);
// By (direction) rotate step degrees about world X (0), Y (1) or Z (2).
void cmd_rotate_form(int axis, int direction);
void cmd_optimize_form();
// Optimize passes while the mesh has at least the form's stamp budget and a pass still lowers the count.
void cmd_optimize_form_by_stroke_type();
// A random one of the mesh's variants, centred (and tilted for shape brushes) and fitted.
void cmd_random_form_variant();
void cmd_reset_form_to_circle();
void cmd_auto_smooth_form();
// Welded and subdivided once, unless the form is over the brush's polygon limit.
void cmd_subdivide_form();
void cmd_swap_form_yz();
// The list entry's last saved form state comes back.
void cmd_undo_form();
void cmd_weld_form();
void cmd_reverse_form_normals();
void cmd_form_image_from_file();
void cmd_copy_form();
void cmd_paste_form();
void cmd_drop_form_to_scene();

// The selected form made from the object's mesh (the form state saved
// first): a kitbash piece, or with new_brush_kitbash off a section becomes a
// one-piece form and is welded; fitted with "fit & centerify"; the brush is
// touched, its shared values written and its preview invalidated, and it is
// stored back.
void make_current_form_from_object(cScene_object& object);

// A new scene object "dropped_form" (+ " " + name when a name is given)
// holding the form mesh scaled by 100 about the origin, winding reversed and
// normals negated; it becomes the current object; the brush editor is hidden.
void drop_form_to_scene(const cBrush_form& form, const char* name);
// The same for the brush's first form, named after the brush (nothing without forms).
void drop_brush_forms_to_scene(const cBrush& brush);
// For each of the eight forms: with swap, mesh and preview_mesh exchange
// their geometry; without, mesh takes preview_mesh's geometry.
void swap_form_backups(cBrush& brush, bool swap);

// ---- brush commands -------------------------------------------------------------------------

// A copy of the current brush appended as an own private brush; optionally selected, panels rebuilt.
void cmd_clone_brush(bool select, bool rebuild);
void cmd_delete_brush();
void cmd_new_brush();
// A brush from the current object, or one from each non-empty child of a group.
void cmd_new_brushes_from_object();
void cmd_new_brush_from_file();
void cmd_new_brushes_from_folder();
// The current own mesh brush takes category `index` of the list as its single tag.
void cmd_set_brush_category(int index, bool skip_sculpting);
// The same for the last category of that name.
void cmd_set_brush_category_by_name(const char* name, bool skip_sculpting);
// The browser's new-category text becomes a category.
void cmd_add_category();
