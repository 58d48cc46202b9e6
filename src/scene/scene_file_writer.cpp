// The scene file writer's output, header, object records, voxel block and
// the save drivers (the mesh block is in mesh_block_writer.cpp, modifier
// lists in modifier_list_writer.cpp).
//
// A driver opens the target through cAtomic_file before it changes
// anything, so a path that cannot be written (a missing folder, a path
// through a regular file) leaves even the object names alone. Only after
// the rename is the save a success: then the document takes the path, the
// recent list is updated and the clipboard gets the path. On any failure an
// error is posted and the document stays as it was.
#include <atomic>
#include <cstring>
#include <unordered_set>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/number_format.h"
#include "foundation/services.h"
#include "foundation/text.h"
#include "mesh/mesh_utilities.h"
#include "scene/recent_scenes.h"
#include "scene/scene_document.h"
#include "scene/scene_file_writer.h"
#include "scene/scene_services.h"

cScene_writer_settings g_scene_writer_settings;

namespace {

constexpr size_t k_flush_size = size_t{1} << 20;
constexpr size_t k_name_limit = 64;

std::atomic<cBrush_block_writer*> g_brush_writer{nullptr};

// g_file_busy is 1 while a driver writes.
struct cFile_busy {
    cFile_busy() { g_file_busy.store(1); }
    ~cFile_busy() { g_file_busy.store(0); }
};

bool fits_text256(const char* path) { return std::strlen(path) <= static_cast<size_t>(k_text256_max); }

void post_save_error(const char* path)
{
    std::string text = "Error. The file could not be saved: ";
    text += path;
    log_message(text.c_str());
    post_ui_message(text.c_str(), k_message_error, 4.0f);
}

void finish_clipboard(const char* path)
{
    if (!g_scene_writer_settings.copy_path_to_clipboard) return;
    scene_shell_services().set_clipboard_text(path);
    std::string text = "Saved file path: ";
    text += path;
    text += " copied to clipboard";
    post_ui_message(text.c_str(), k_message_success, 4.0f);
}

// Commits the file; posts the error on failure, the clipboard copy after a
// successful rename.
eSave_status finish_save(cScene_file_out& out, const char* path)
{
    if (!out.commit()) {
        post_save_error(path);
        return save_failed;
    }
    finish_clipboard(path);
    return save_done;
}

// A path the saves accept: not empty (skipped) and within a text256 (a
// longer one is refused with the error, never cut).
bool path_refused(const char* path, eSave_status& status)
{
    if (!path || !path[0]) {
        status = save_skipped;
        return true;
    }
    if (!fits_text256(path)) {
        post_save_error(path);
        status = save_failed;
        return true;
    }
    return false;
}

void append_bbox_line(std::string& line, const cBox_bounds& box)
{
    for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) {
        line += ' ';
        append_g(line, v);
    }
}

void write_object_records(cScene_file_out& out, const cScene_object& object)
{
    std::string line = "#obj_id ";
    append_int(line, object.id());
    line += '\n';
    if (object.parent) {
        line += "#obj_parent ";
        append_int(line, object.parent->id());
        line += '\n';
    }
    line += "#obj_params";
    for (uint8_t b : {object.visible, object.unlit, object.expanded, uint8_t{0}, object.frozen}) {
        line += ' ';
        append_int(line, b);
    }
    line += "\n#mdf_list_object\n";
    out.put(line);
    write_modifier_list(out, &object.modifiers);
}

} // namespace

// ---- output ----------------------------------------------------------------------

cScene_file_out::cScene_file_out(const char* path) : path_(path ? path : ""), file_(path), ok_(file_.ok()) {}

cScene_file_out::~cScene_file_out() = default;

void cScene_file_out::put(std::string_view text)
{
    if (!ok_) return;
    buffer_ += text;
    if (buffer_.size() >= k_flush_size) flush();
}

void cScene_file_out::flush()
{
    if (ok_ && !buffer_.empty() && !file_.write(buffer_.data(), buffer_.size())) ok_ = false;
    buffer_.clear();
}

cAtomic_file& cScene_file_out::add_side_file(const std::string& target, bool open_stream)
{
    side_files_.push_back(std::make_unique<cAtomic_file>(target.c_str(), open_stream));
    return *side_files_.back();
}

void cScene_file_out::discard_all()
{
    ok_ = false;
    file_.discard();
    for (const std::unique_ptr<cAtomic_file>& side : side_files_) side->discard();
}

bool cScene_file_out::commit()
{
    flush();
    // Every byte of the file is written and synced before anything is
    // renamed: a write that fails leaves the old file and its old side
    // files together. The file itself goes last, so a side file that
    // cannot take its place keeps the old file too.
    if (!ok_ || !file_.finish()) {
        discard_all();
        return false;
    }
    for (const std::unique_ptr<cAtomic_file>& side : side_files_)
        if (!side->commit()) {
            log_value("Side file not saved", side->target_path().c_str(), "");
            discard_all();
            return false;
        }
    ok_ = file_.commit();
    return ok_;
}

void append_g(std::string& line, double x)
{
    char buf[40];
    const size_t n = format_g(buf, sizeof buf, x);
    line.append(buf, n);
}

void append_int(std::string& line, long long n)
{
    char buf[24];
    const size_t k = format_int(buf, sizeof buf, n);
    line.append(buf, k);
}

// ---- records ---------------------------------------------------------------------

void write_scene_header(cScene_file_out& out, int kind)
{
    if (kind == 0) set_loader_preset(g_scene.loader, loader_preset_default);
    std::string line = "#Loader_settings ";
    append_g(line, g_scene.loader.swap_yz);
    line += ' ';
    append_g(line, g_scene.loader.unit_scale);
    line += '\n';
    out.put(line);
}

void write_voxel_block(cScene_file_out& out, const cScene_object& object)
{
    const cVoxel_grid& grid = object.voxels;
    const int nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    const unsigned long long count =
        static_cast<unsigned long long>(nx) * static_cast<unsigned long long>(ny) * static_cast<unsigned long long>(nz);
    text256 grouped;
    text_from_uint_grouped(grouped, count, ' ');
    std::string line = "#vox_begin (vox count: ";
    line += grouped;
    line += ")\n#vox_divs ";
    append_int(line, nx);
    line += ' ';
    append_int(line, ny);
    line += ' ';
    append_int(line, nz);
    line += "\n#vox_step ";
    append_g(line, grid.cell_size);
    line += "\n#vox_bbox";
    append_bbox_line(line, grid.box);
    out.put(line);

    // The file lists cells x fastest, then y, then z; the grid stores z
    // innermost, so the cells are read one by one rather than in storage order.
    line.clear();
    unsigned long long k = 0;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x, ++k) {
                if (k % 64 == 0) {
                    out.put(line);
                    line = "\n#vox ";
                }
                line += grid.get(x, y, z) ? '1' : '0';
            }
    line += "\n#vox_end\n\n";
    out.put(line);
}

bool write_scene_object(cScene_file_out& out, cScene_object& object, std::string_view texture_path)
{
    if (object.is_root()) return false;
    const cLoader_settings& settings = g_scene.loader;
    if (!object.is_voxel) write_obj_mesh(out, &object.base_mesh, object.name, texture_path);
    if (settings.write_object_records) {
        if (object.is_voxel) {
            cMesh empty;
            write_obj_mesh(out, &empty, object.name, "");
            write_voxel_block(out, object);
        }
        write_object_records(out, object);
    }
    out.put("\n");
    return true;
}

std::string object_texture_path(std::string_view scene_path, const cScene_object& object,
                                std::unordered_set<std::string>& taken)
{
    std::string name;
    for (const char* p = object.name; *p && name.size() < k_name_limit; ++p) {
        const char c = *p;
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-';
        name += kept ? c : '_';
    }
    if (taken.count(name)) {
        name += '_';
        append_int(name, object.id());
    }
    taken.insert(name);
    std::string path = replace_extension(scene_path, "");
    path += '_';
    path += name;
    path += texture_extension(g_scene.loader.texture_format);
    if (path.size() > static_cast<size_t>(k_text256_max)) return std::string();
    return path;
}

void write_scene_objects(cScene_file_out& out, std::string_view scene_path, cScene_object& subtree)
{
    if (subtree.is_root()) {
        for (const cScene_object* child : subtree.children)
            if (child->modifiers.has_enabled_modifier()) {
                post_ui_message("Some scene objects have enabled modifs! Apply them before saving (Object->Open "
                                "Modificator list menu->Apply button)",
                                k_message_error, 4.0f);
                break;
            }
    }
    const cLoader_settings& settings = g_scene.loader;
    std::unordered_set<std::string> taken;
    for (cScene_object* o : subtree.collect_objects(true, true)) {
        if (o->is_root()) continue;
        std::string texture;
        const bool bakes = !o->is_voxel && settings.colors_as_texture && o->base_mesh.vertex_count() > 0 &&
                           !o->base_mesh.has_default_colour();
        if (bakes) {
            texture = object_texture_path(scene_path, *o, taken);
            if (texture.empty()) {
                std::string text = "Warning. The texture path of object ";
                text += o->name;
                text += " is too long: its colours are saved without a texture.";
                log_message(text.c_str());
            }
        }
        write_scene_object(out, *o, texture);
    }
}

// ---- drivers ---------------------------------------------------------------------

namespace {

// What every scene-kind save shares: the path check, the pending bones
// merged, the busy byte, the file opened before anything changes, the body
// (false: nothing to save), the closing empty line and the commit with its
// messages.
template <typename Body>
eSave_status save_scene_kind(const char* path, Body&& body)
{
    eSave_status status = save_done;
    if (path_refused(path, status)) return status;
    scene_generator_services().merge_bones_now();
    cFile_busy busy;
    cScene_file_out out(path);
    if (!out.ok() || !body(out)) {
        post_save_error(path);
        return save_failed;
    }
    out.put("\n");
    return finish_save(out, path);
}

} // namespace

eSave_status save_scene(const char* path, bool as_copy)
{
    const eSave_status status = save_scene_kind(path, [path](cScene_file_out& out) {
        if (g_scene.root.fix_names()) {
            scene_shell_services().queue_hierarchy_refresh();
            scene_shell_services().queue_modify_panels_refresh();
            post_ui_message("Duplicate scene object names were fixed (for obj saving).", k_message_info, 4.0f);
        }
        write_scene_header(out, 1);
        write_scene_objects(out, path, g_scene.root);
        return true;
    });
    if (status != save_done) return status;
    if (!as_copy) {
        text_copy(g_scene.file_path, path);
        g_scene.untitled = 0;
    }
    update_recent_scenes(path);
    return save_done;
}

eSave_status save_selected_object(const char* path)
{
    return save_scene_kind(path, [path](cScene_file_out& out) {
        if (!g_scene.current) return false;
        write_scene_header(out, 1);
        const std::string texture = replace_extension(path, texture_extension(g_scene.loader.texture_format));
        write_scene_object(out, *g_scene.current, texture);
        return true;
    });
}

eSave_status save_scene_copy(cScene_object& subtree, const char* path)
{
    return save_scene_kind(path, [path, &subtree](cScene_file_out& out) {
        write_scene_header(out, 1);
        write_scene_objects(out, path, subtree);
        return true;
    });
}

// ---- brushes -----------------------------------------------------------------------

void install_brush_block_writer(cBrush_block_writer* writer) { g_brush_writer.store(writer); }

eSave_status save_brush_file(const char* path, const cBrush* brush)
{
    eSave_status status = save_done;
    if (path_refused(path, status)) return status;
    cBrush_block_writer* writer = g_brush_writer.load();
    if (!writer) {
        log_value("No brush writer to save", path, "");
        return save_failed;
    }
    cFile_busy busy;
    cScene_file_out out(path);
    if (!out.ok()) {
        post_save_error(path);
        return save_failed;
    }
    write_scene_header(out, 0);
    writer->write_brush(out, brush);
    out.put("\n");
    if (!out.commit()) {
        post_save_error(path);
        return save_failed;
    }
    return save_done;
}
