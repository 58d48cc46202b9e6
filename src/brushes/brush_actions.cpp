// The brush library's and the brush editor's commands. Form commands copy
// the selected form of the current brush, change the copy and store it
// under the write guard; the list entry's matching form keeps the undo
// list. Brush commands change the brush list under g_app_mutex, which the
// sculpt thread holds while it copies the current brush, and take the full
// write guard wherever they write g_current_brush itself.
#include "brushes/brush_actions.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "brushes/brush_file.h"
#include "brushes/brush_file_name.h"
#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "brushes/brush_storage.h"
#include "brushes/form_from_mesh.h"
#include "brushes/placement.h"
#include "brushes/stroke_lock.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/image_rgba.h"
#include "foundation/progress.h"
#include "foundation/random.h"
#include "foundation/services.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "modifiers/mesh_variants.h"
#include "modifiers/subdivide_modifiers.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

namespace {

constexpr int k_category_limit = 250;
constexpr float k_dropped_form_scale = 100.0f;
constexpr float k_hardsmooth_angle = 30.0f;
constexpr const char* k_obj_filter = "*.obj";
constexpr const char* k_image_filter = "*.png *.jpg *.jpeg *.tga *.bmp";
constexpr const char* k_sculpting_category = "( Sculpting )";

cBrush_library& library() { return g_brush_library; }
cBrush& current() { return g_brush_library.current_brush(); }

void rebuild_brush_panels() { brush_shell_services().rebuild_panels(k_panel_brush_library | k_panel_brush_editor); }

// The copy's mesh and parameters go into the form under the write guard.
void store_form(cBrush_form& target, cBrush_form& work)
{
    cBrush_write_guard guard;
    target.mesh.swap_geometry(work.mesh);
    target.mesh.vbo_current = 0;
    target.float_params = work.float_params;
    target.byte_params = work.byte_params;
}

// Commands that rebuild the form from a few points do it in place, under the guard.
void replace_current_form_by_circle(int kind)
{
    cBrush_form* form = library().current_form();
    if (!form) return;
    cBrush_write_guard guard;
    form->make_circle(kind, 8, 0.0f);
}

// A form mesh edit: the form state saved, the copy changed and stored, and
// (for most commands) the refresh.
void form_mesh_command(const std::function<void(cMesh&)>& edit, bool refresh)
{
    cmd_save_form_state();
    edit_current_form_mesh(edit);
    if (refresh) refresh_current_brush();
}

bool is_shared_record(const cBrush& brush)
{
    const cBrush_library& lib = library();
    return &brush == lib.current || &brush == &lib.lathe_brush || &brush == &lib.tool_brush_12 ||
           &brush == &lib.tool_brush_13 || &brush == &lib.tool_brush_14 || &brush == &lib.tool_brush_15;
}

// Copies of a brush hold the same preview framebuffer handles. Once one
// copy has released them, the others only forget them: a second release
// would free what the renderer may already have handed out again.
struct cPreview_handles {
    cFramebuffer_handle form, stroke, tile;
};

cPreview_handles preview_handles(const cBrush& brush)
{
    return {brush.form_preview_fb, brush.stroke_preview_fb, brush.tile_fb};
}

void forget_released_handles(cBrush& brush, const cPreview_handles& released)
{
    for (cFramebuffer_handle* handle : {&brush.form_preview_fb, &brush.stroke_preview_fb, &brush.tile_fb})
        if (*handle != 0 && (*handle == released.form || *handle == released.stroke || *handle == released.tile))
            *handle = 0;
}

// invalidate_preview (release) on each brush in turn, each framebuffer released once.
void invalidate_copies_releasing_once(std::initializer_list<cBrush*> copies)
{
    std::vector<cPreview_handles> released;
    for (cBrush* brush : copies) {
        if (!brush) continue;
        for (const cPreview_handles& gone : released) forget_released_handles(*brush, gone);
        released.push_back(preview_handles(*brush));
        brush->invalidate_preview(true);
    }
}

const char* first_tag(const cBrush& brush) { return brush.tags.empty() ? "" : brush.tags[0].data(); }

// Appends the brush to the list under g_app_mutex; returns its index.
int append_brush(const cBrush& brush)
{
    cScene_guard guard;
    library().brushes.push_back(brush);
    return static_cast<int>(library().brushes.size()) - 1;
}

// The current brush (just created, the list's last) takes the name; the list entry follows.
void name_current_brush(const char* name)
{
    {
        cBrush_write_guard guard;
        text_copy(current().name, name);
    }
    library().store_current();
}

void name_current_brush_after_file(const char* path)
{
    text256 name;
    path_file_name(path, name, false);
    name_current_brush(name);
}

void post_count_message(int count, const char* text)
{
    text256 message;
    text_from_int(message, count);
    text_add(message, text);
    post_ui_message(message, k_message_success, 4.0f);
}

// One brush from the object: a new brush, its form made from the object,
// named after it unless the name is a generated one.
void new_brush_from_object(cScene_object& object)
{
    cmd_new_brush();
    make_current_form_from_object(object);
    library().set_last_brush_name(object.name, true);
}

// An own, complete, not built-in, not temporary brush: what save all writes.
bool is_savable(const cBrush_library& lib, const cBrush& brush)
{
    return lib.is_own(brush) && brush.load_state == 3 && !brush.built_in && !brush.temporary;
}

// A savable public brush stays public only when it is of the official set,
// in an official category, and every form fits the polygon limit; otherwise
// it becomes private, its preview is to be rebuilt (framebuffers kept) and
// its file name follows the changed byte.
void keep_public_only_when_allowed(const cBrush_library& lib, cBrush& brush)
{
    if (!is_savable(lib, brush) || brush.byte(k_brush_private) != 0) return;
    bool allowed = lib.is_official(brush) && !brush.tags.empty() && lib.official_categories.contains(brush.tags[0].data());
    for (const cBrush_form& form : brush.forms) allowed = allowed && lib.mesh_fits_limit(&brush, &form.mesh);
    if (allowed) return;
    brush.byte_params[k_brush_private].set(1);
    brush.invalidate_preview(false);
    compose_brush_file_name(brush);
}

bool object_mesh_empty(cScene_object& object)
{
    const cMesh* mesh = object.displayed_mesh();
    return !mesh || mesh->is_empty();
}

}  // namespace

// ---- shared steps -----------------------------------------------------------------------------

bool edit_current_form(const std::function<void(cBrush_form&)>& edit)
{
    cBrush_form* form = library().current_form();
    if (!form) return false;
    // Only the main thread writes the current brush, so reading it here
    // needs no lock; the builder and the sculpt thread only read it too.
    cBrush_form work(*form);
    work.owner = form->owner;
    edit(work);
    store_form(*form, work);
    return true;
}

bool edit_current_form_mesh(const std::function<void(cMesh&)>& edit)
{
    return edit_current_form([&](cBrush_form& form) { edit(form.mesh); });
}

bool make_current_form_from_mesh(const cMesh& source, const std::function<void(cBrush_form&)>& finish)
{
    return edit_current_form([&](cBrush_form& form) {
        brush_form_from_mesh(form, source);
        if (finish) finish(form);
    });
}

void make_current_form_from_object(cScene_object& object)
{
    cBrush_library& lib = library();
    cmd_save_form_state();
    // The sculpt working mesh may stand for the object's mesh; the sculpt
    // thread changes it under g_app_mutex, so the source is copied under it.
    cMesh source;
    {
        cScene_guard guard;
        if (const cMesh* shown = object.displayed_mesh()) source = *shown;
    }
    make_current_form_from_mesh(source, [&lib](cBrush_form& form) {
        if (lib.new_brush_kitbash) {
            form.byte_params[k_form_as].set(2);
            form.byte_params[k_form_deform].set(0);
            form.byte_params[k_form_keep_proportions].set(1);
        } else if (form.byte(k_form_as) == 0) {
            form.byte_params[k_form_as].set(2);
            form.mesh.weld_coincident(true);
        }
        if (lib.fit_and_center) fit_form_mesh(form.mesh);
    });
    {
        cBrush_write_guard guard;
        cBrush& brush = current();
        brush.touch();
        brush.force_image_forms_cloning();
        lib.apply_shared_params(brush);
        brush.invalidate_preview(false);
    }
    lib.store_current();
}

// ---- form commands -----------------------------------------------------------------------------

void cmd_save_form_state()
{
    if (cBrush_form* form = library().current_record_form()) form->push_undo();
}

void cmd_delete_form()
{
    cmd_save_form_state();
    replace_current_form_by_circle(0);
    refresh_current_brush();
}

void cmd_fit_form() { form_mesh_command(fit_form_mesh, true); }

void cmd_mirror_form(eForm_mirror axes)
{
    const bool x = axes == k_form_mirror_x || axes == k_form_mirror_xz;
    const bool y = axes == k_form_mirror_y;
    const bool z = axes == k_form_mirror_xz;
    form_mesh_command([=](cMesh& mesh) { mesh.mirror(x, y, z, cCoord_frame()); }, true);
}

void cmd_move_form(int axis, int direction)
{
    const float d = static_cast<float>(direction) * static_cast<float>(library().move_step) / 100.0f;
    const cVec3 offset{axis == 0 ? d : 0.0f, axis == 1 ? d : 0.0f, 0.0f};
    form_mesh_command([=](cMesh& mesh) { mesh.translate(offset); }, true);
}

void cmd_rotate_form(int axis, int direction)
{
    const float a = static_cast<float>(direction) * static_cast<float>(library().rotate_step);
    form_mesh_command(
        [=](cMesh& mesh) {
            mesh.rotate_in_frame(axis == 0 ? a : 0.0f, axis == 1 ? a : 0.0f, axis == 2 ? a : 0.0f, cCoord_frame());
        },
        true);
}

void cmd_optimize_form()
{
    form_mesh_command(
        [](cMesh& mesh) {
            cMDF_mesh_optimize optimize(1, true, true);
            optimize.apply(mesh);
        },
        false);
}

void cmd_optimize_form_by_stroke_type()
{
    cmd_save_form_state();
    edit_current_form([](cBrush_form& form) {
        // "At least the budget" is "more than budget - 1"; the budget is 32 or more.
        const size_t budget = static_cast<size_t>(form.stamp_vertex_budget());
        optimize_form_passes(form.mesh, budget - 1, false);
    });
}

void cmd_random_form_variant()
{
    const bool shape = current().is_shape_brush();
    const float randomize = random_unit();
    form_mesh_command(
        [=](cMesh& mesh) {
            cMDF_meshvariants variant(cCoord_frame(), true, randomize);
            variant.apply(mesh);
            center_and_tilt_form_mesh(mesh, shape);
            fit_form_mesh(mesh);
        },
        true);
}

void cmd_reset_form_to_circle()
{
    cmd_save_form_state();
    replace_current_form_by_circle(2);
    refresh_current_brush();
}

void cmd_auto_smooth_form()
{
    form_mesh_command([](cMesh& mesh) { mesh.smooth_normals_by_angle(k_hardsmooth_angle, false); }, true);
    post_ui_message("Hardsmooth was applied to mesh. It breaks mesh to parts using surface angles, so it looks like "
                    "smoothing groups (but it's actually separate meshes with different duplicated vertices). Use "
                    "'weld' modifier to do vise versa.",
                    k_message_success, 9.0f);
}

void cmd_subdivide_form()
{
    cmd_save_form_state();
    const cBrush_form* form = library().current_form();
    if (!form) return;
    // The limit is judged on the form before subdividing; a refused form
    // keeps its mesh, so the work is not done at all.
    if (!library().mesh_fits_limit(&current(), &form->mesh)) {
        post_ui_message("Too many polygons to brush form, can't subdivide more", k_message_error, 4.0f);
        return;
    }
    edit_current_form_mesh([](cMesh& mesh) {
        mesh.weld_coincident(true);
        cMDF_mesh_tesselate subdivide(1, true, true, false, 0.0f);
        subdivide.apply(mesh);
    });
}

void cmd_swap_form_yz() { form_mesh_command([](cMesh& mesh) { mesh.swap_yz(); }, true); }

void cmd_undo_form()
{
    cBrush_form* saved = library().current_record_form();
    if (!saved) return;
    saved->pop_undo();
    edit_current_form_mesh([saved](cMesh& mesh) { mesh.assign_geometry(saved->mesh); });
    refresh_current_brush();
}

void cmd_weld_form()
{
    cmd_save_form_state();
    brush_shell_services().close_popup();
    edit_current_form_mesh([](cMesh& mesh) { mesh.weld_coincident(true); });
    refresh_current_brush();
}

void cmd_reverse_form_normals() { form_mesh_command([](cMesh& mesh) { mesh.flip_faces(); }, false); }

void cmd_form_image_from_file()
{
    text256 path{};
    if (!brush_shell_services().choose_file(path, k_image_filter)) return;
    cImage_rgba picture;
    if (!brush_shell_services().load_image_file(path, picture)) return;
    picture.refresh_counts();
    if (picture.row_count <= 0 || picture.row_length <= 0) return;
    cBrush_form* form = library().current_form();
    if (!form) return;
    // The picture's rows are the texture's rows: row_length pixels wide, row_count high.
    const std::vector<uint32_t> pixels = picture.flatten();
    cImage_rgba image = form->image;
    image.sample_texture(pixels.data(), picture.row_length, picture.row_count);
    {
        cBrush_write_guard guard;
        form->image = image;
        current().preview_dirty = 1;
        current().preview_step = 1;
    }
    if (cBrush* entry = library().current_record()) {
        copy_brush(&current(), entry);
        entry->relink_forms();
    }
}

void cmd_copy_form()
{
    if (const cBrush_form* form = library().current_form()) library().form_clipboard.copy_from(*form);
}

void cmd_paste_form()
{
    cBrush_form* form = library().current_form();
    if (!form) return;
    {
        cBrush_write_guard guard;
        form->copy_from(library().form_clipboard);
    }
    refresh_current_brush();
    brush_shell_services().rebuild_panels(k_panel_brush_editor);
}

void cmd_drop_form_to_scene()
{
    if (const cBrush_form* form = library().current_form()) drop_form_to_scene(*form, current().name);
}

void drop_form_to_scene(const cBrush_form& form, const char* name)
{
    text256 object_name;
    text_copy(object_name, "dropped_form");
    if (name && name[0]) {
        text_add(object_name, " ");
        text_add(object_name, name);
    }
    cMesh dropped;
    dropped.append(form.mesh, true);
    dropped.scale_uniform_in_frame(k_dropped_form_scale, cCoord_frame());
    dropped.flip_faces();
    dropped.flip_normals(0);

    cScene_object* object = g_scene.add_object(object_name);
    {
        cScene_guard guard;
        object->base_mesh.swap_geometry(dropped);
        object->base_mesh.vbo_current = 0;
    }
    object->update_bounds();
    scene_render_services().render_layer_preview(*object);
    g_scene.select_object(object);
    brush_shell_services().hide_brush_editor();
}

void drop_brush_forms_to_scene(const cBrush& brush)
{
    if (brush.forms.empty()) return;
    drop_form_to_scene(brush.forms[0], brush.name);
}

void swap_form_backups(cBrush& brush, bool swap)
{
    const auto exchange = [&brush, swap] {
        const size_t n = brush.forms.size() < k_brush_form_count ? brush.forms.size() : k_brush_form_count;
        for (size_t i = 0; i < n; ++i) {
            cBrush_form& form = brush.forms[i];
            if (swap) form.mesh.swap_geometry(form.preview_mesh);
            else form.mesh.assign_geometry(form.preview_mesh);
            form.mesh.vbo_current = 0;
            form.preview_mesh.vbo_current = 0;
        }
    };
    if (is_shared_record(brush)) {
        cBrush_write_guard guard;
        exchange();
    } else {
        exchange();
    }
}

// ---- save all -----------------------------------------------------------------------------------

// A brush is written when no file of the folder has exactly its file name:
// its content hash is in the name, so an unchanged brush is found and an
// edited one (whose old file the orphan clean-up removed) is written anew.
// A part of the name is no test: another file holding the same six hash
// letters would keep the edited brush from being written, and it would be
// lost at the next start.
void cBrush_library::save_all()
{
    cBrush_shell_services& shell = brush_shell_services();
    for (cBrush& brush : brushes)
        if (is_own(brush)) compose_brush_file_name(brush);

    for (cBrush& brush : brushes) {
        if (brush.temporary)
            post_ui_message("Some brushes are temporary. If you want save them too, make them non-temporary (in brush "
                            "edit panel) and save again",
                            k_message_info, 4.0f);
        keep_public_only_when_allowed(*this, brush);
    }
    {
        cBrush_write_guard guard;
        keep_public_only_when_allowed(*this, *current);
    }

    delete_orphan_files();
    refresh_file_lists();

    text256 folder;
    brushes_folder_path(folder);
    for (cBrush& brush : brushes) {
        if (!is_savable(*this, brush) || local_files.contains(brush.file_name)) continue;
        text256 path;
        text_join(path, folder, brush.file_name);
        if (!save_brush_file(path, brush)) continue;
        brush.preview_to_save = 1;
        brush.changed = 0;
    }

    const int category_count = categories.count();
    categories.clear();
    user_categories.clear();
    for (const cBrush& brush : brushes)
        for (const auto& tag : brush.tags)
            if (!categories.contains(tag.data())) categories.add(tag.data());
    if (categories.count() != category_count) shell.rebuild_panels(k_panel_brush_library);
    refresh_file_lists();
    if (shell.online_library_available()) {
        shell.start_brush_upload();
        shell.rebuild_panels(k_panel_brush_library);
    }
}

// ---- brush commands ------------------------------------------------------------------------------

void cmd_clone_brush(bool select, bool rebuild)
{
    cBrush_library& lib = library();
    // While the preview option is on, no clone while some brush waits for its preview.
    int waiting = 0;
    if (lib.last_queued_preview(waiting)) return;

    cBrush clone(current());
    const bool source_own = lib.is_own(clone);
    brush_record_services().machine_identifier(clone.author_id);
    // A clone is the user's own brush, also when cloned from a built-in one
    // (a built-in record is never own, so it would never be saved).
    clone.built_in = 0;
    if (!source_own) {
        if (brush_shell_services().brush_browser_grouped()) {
            post_ui_message("Brush was cloned to your brushes (same category)", k_message_success, 4.0f);
        } else {
            clone.set_single_tag(k_unsorted_category);
            post_ui_message("The brush was cloned to your 'Unsorted' category", k_message_success, 4.0f);
        }
    }
    clone.byte_params[k_brush_private].set(1);
    const int index = append_brush(clone);
    cBrush& added = lib.brushes[static_cast<size_t>(index)];
    added.relink_forms();

    lib.set_category_filter_if_enabled(first_tag(added));
    invalidate_copies_releasing_once({&added, lib.current_record(), &current()});

    if (select) lib.select(index);
    if (rebuild) rebuild_brush_panels();
}

void cmd_delete_brush()
{
    cBrush_library& lib = library();
    if (brush_shell_services().brush_locked()) return;
    cBrush* record = lib.current_record();
    if (record && record->built_in) return;
    if (!lib.is_own(current())) return;
    {
        cScene_guard guard;
        if (record) {
            const cPreview_handles released = preview_handles(*record);
            record->delete_brush();
            forget_released_handles(current(), released);
        }
        cBrush_write_guard write;
        current().delete_brush();
    }
    lib.store_current();
    lib.select(lib.saved_current_index);
    rebuild_brush_panels();
    brush_shell_services().hide_brush_editor();
}

void cmd_new_brush()
{
    cBrush_library& lib = library();
    cBrush_shell_services& shell = brush_shell_services();
    shell.close_popup();

    const cBrush& now = current();
    cBrush fresh(1);
    if (lib.new_brush_tag[0]) {
        bool present = false;
        for (const auto& tag : fresh.tags) present = present || text_equal(tag.data(), lib.new_brush_tag);
        if (!present) {
            fresh.tags.emplace_back();
            text_copy(fresh.tags.back().data(), lib.new_brush_tag);
        }
    } else if (shell.brush_browser_grouped() && lib.category_filter[0] &&
               text_differs(lib.category_filter, lib.category_of(now))) {
        const char* category = lib.find_category(lib.category_filter);
        fresh.set_single_tag(category ? category : k_unsorted_category);
    } else if (!now.tags.empty()) {
        fresh.set_single_tag(lib.is_own(now) ? now.tags[0].data() : k_unsorted_category);
    }
    fresh.byte_params[k_brush_private].set(1);
    fresh.invalidate_preview(false);
    fresh.changed = 1;

    const int index = append_brush(fresh);
    lib.set_category_filter_if_enabled(first_tag(lib.brushes[static_cast<size_t>(index)]));
    lib.select(index);
    rebuild_brush_panels();
}

void cmd_new_brushes_from_object()
{
    cBrush_library& lib = library();
    cScene_object* object = g_scene.current;
    if (!object) return;
    if (object->children.empty()) {
        if (object_mesh_empty(*object)) {
            post_ui_message("Empty source object, no brushes were created", k_message_error, 4.0f);
            return;
        }
        new_brush_from_object(*object);
        post_ui_message("Brush was created", k_message_success, 4.0f);
        return;
    }

    // A group: every piece is fitted and centred and none is turned.
    const uint8_t saved_rotate = lib.auto_rotate;
    const uint8_t saved_fit = lib.fit_and_center;
    lib.auto_rotate = 0;
    lib.fit_and_center = 1;
    const std::vector<cScene_object*> pieces = object->children;
    int made = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        report_progress("Making brushes", static_cast<double>(pieces.size()), static_cast<double>(i), 0, 1, 1);
        if (object_mesh_empty(*pieces[i])) continue;
        new_brush_from_object(*pieces[i]);
        ++made;
    }
    lib.auto_rotate = saved_rotate;
    lib.fit_and_center = saved_fit;

    if (made == 0) post_ui_message("Empty source object, no brushes were created", k_message_error, 4.0f);
    else if (made == 1) post_ui_message("Brush was created", k_message_success, 4.0f);
    else post_count_message(made, " brushes were created");
}

void cmd_new_brush_from_file()
{
    cBrush_shell_services& shell = brush_shell_services();
    text256 path{};
    if (!shell.choose_file(path, k_obj_filter)) return;
    cmd_new_brush();
    import_mesh_file_as_form(path);
    name_current_brush_after_file(path);
    shell.show_brush_editor();
    shell.clear_catalogue_selection();
}

void cmd_new_brushes_from_folder()
{
    cBrush_shell_services& shell = brush_shell_services();
    text256 folder{};
    if (!shell.choose_folder(folder)) return;
    const size_t length = std::strlen(folder);
    if (length == 0 || (folder[length - 1] != '/' && folder[length - 1] != '\\')) text_add(folder, "/");

    text256 brushes_folder;
    text_join(brushes_folder, app_state_base().base_folder, "brushes/");
    if (text_starts_with(folder, brushes_folder)) {
        post_ui_message("Wrong folder. Please select your folder with .obj files.", k_message_error, 4.0f);
        return;
    }

    const cName_list files = dir_list(folder, "*.OBJ", false);
    int made = 0;
    for (int i = 0; i < files.count(); ++i) {
        text256 path;
        text_join(path, folder, files[i]);
        cmd_new_brush();
        import_mesh_file_as_form(path);
        name_current_brush_after_file(path);
        ++made;
    }
    if (made == 0) {
        post_ui_message("No *.obj files found", k_message_error, 4.0f);
        return;
    }
    shell.show_brush_editor();
    shell.clear_catalogue_selection();
    rebuild_brush_panels();
    post_count_message(made, " brushes created");
}

void cmd_set_brush_category(int index, bool skip_sculpting)
{
    cBrush_library& lib = library();
    cBrush& brush = current();
    if (brush.tags.empty() || brush.is_sculpting() || !lib.is_own(brush)) return;
    if (index < 0 || index >= lib.categories.count()) return;
    text256 category;
    text_copy(category, lib.categories[index]);
    if (skip_sculpting && text_contains(category, k_sculpting_category)) return;
    {
        cBrush_write_guard guard;
        brush.set_single_tag(category);
        if (cBrush* record = lib.current_record()) record->set_single_tag(category);
    }
    brush_shell_services().rebuild_panels(k_panel_brush_library);
}

void cmd_set_brush_category_by_name(const char* name, bool skip_sculpting)
{
    const cName_list& categories = library().categories;
    for (int i = categories.count(); i-- > 0;) {
        if (text_equal(categories[i], name)) {
            cmd_set_brush_category(i, skip_sculpting);
            return;
        }
    }
}

void cmd_add_category()
{
    cBrush_library& lib = library();
    if (lib.new_category_name[0] == 0) return;
    brush_shell_services().close_popup();
    text256 text;
    text_copy(text, lib.new_category_name);
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '-') text[length - 1] = 0;
    if (lib.categories.count() >= k_category_limit) {
        post_ui_message("Too many categories, you can't add more", k_message_error, 9.0f);
        return;
    }
    text256 name;
    text_normalize_name(text, name, true, false, true, false, true);
    if (char* end = std::strpbrk(name, "\r\n")) *end = 0;
    if (!lib.categories.contains(name)) lib.categories.add(name);
    if (!lib.user_categories.contains(name)) lib.user_categories.add(name);
    text_clear(lib.new_category_name);
    rebuild_brush_panels();
    lib.rebuild_category_names();
    if (brush_shell_services().brush_browser_grouped()) lib.set_category_filter(name);
}
