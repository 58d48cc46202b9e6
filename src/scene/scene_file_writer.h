#pragma once
// The scene file writer: the scene tree, one object or one brush as OBJ text
// with the system's own records on "#" lines (scene_file_format.h holds the
// settings), plus the per-object atlas texture of baked vertex colours and
// its MTL file.
//
// Every line is built whole in a std::string and written as it is, so no
// name, path or value list is ever cut. Numbers are written locale-free
// ("%g" with six digits, "%d"). Output goes through cAtomic_file: a save
// that fails anywhere leaves the previous file in place, and the drivers
// report it (an error message is posted, the document keeps its path).
//
// The writer never changes what it writes: faces with a removed corner
// (-1) or fewer than three distinct corners are skipped and the winding is
// reversed in the output only, so the undo history's face indices stay valid.
//
// Main thread only; g_file_busy is 1 while a driver writes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/atomic_file.h"
#include "modifiers/params.h"

class cMesh;
class cModificator;
class Modificator_List;
class Modificator_List_with_links;
class cScene_object;
class cBrush;

// Writer preferences the shell registers in its settings store.
struct cScene_writer_settings {
    // "Copy path to clipb. when save": after a successful scene save the
    // path goes to the clipboard and a message says so.
    uint8_t copy_path_to_clipboard = 0;
};
extern cScene_writer_settings g_scene_writer_settings;

// One file being written: the text goes to a temporary file beside the
// target through a buffer, and commit renames it into place. Its side files
// (atlas images, MTL files) wait under temporary names too and are renamed
// by the same commit, so a save that fails leaves every old file as it was.
// The running offsets count the vertices and the "vt" lines written so far.
class cScene_file_out {
public:
    explicit cScene_file_out(const char* path);
    ~cScene_file_out();
    cScene_file_out(const cScene_file_out&) = delete;
    cScene_file_out& operator=(const cScene_file_out&) = delete;

    // False once the file could not be created or a write (or a side file:
    // an atlas image, an MTL file) failed; nothing more is written then.
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    // Appends text (whole lines, with their "\n").
    void put(std::string_view text);
    // Marks the file as failed (a side file it depends on failed).
    void fail() { ok_ = false; }
    // A side file of this file: a temporary name reserved beside target
    // (with open_stream, opened for writing) that the caller writes and
    // completes (cAtomic_file::finish, or by writing the temporary path
    // itself). It is renamed into place by commit and removed when the
    // file fails or is dropped. The reference lives as long as this file.
    cAtomic_file& add_side_file(const std::string& target, bool open_stream);
    // Writes what is buffered and completes the file; only when every byte
    // of it is written and synced are the side files and then the file
    // itself renamed into place. False when anything failed: the temporary
    // files are gone and the targets untouched (unless renaming a second
    // side file failed after the first was renamed).
    bool commit();

    int64_t vertex_offset = 0;
    int64_t texture_offset = 0;

private:
    void flush();

    void discard_all();

    std::string path_;
    cAtomic_file file_;
    std::vector<std::unique_ptr<cAtomic_file>> side_files_;
    std::string buffer_;
    bool ok_;
};

// Number texts as the format writes them: "%g" (six significant digits,
// locale-free) and "%d", appended to a line.
void append_g(std::string& line, double x);
void append_int(std::string& line, long long n);

// ---- records ---------------------------------------------------------------------

// kind 1 (scene) or 0 (brush: the import preset "default" is applied to the
// format settings first); writes the "#Loader_settings" line.
void write_scene_header(cScene_file_out& out, int kind);

// The value text of a parameter list: each value followed by one blank.
// Floats by "%g", a NaN as the midpoint of its range (0 when that is NaN too).
std::string format_bool_values(const cParam_bool_list& list);
std::string format_float_values(const cParam_float_list& list);
std::string format_int_values(const cParam_int_list& list);

// A modifier's records: its heading, "#mdf_id", "#mdf_params" and the value
// lines of the kinds it declares.
void write_modifier(cScene_file_out& out, const cModificator& modifier);
// Nothing (false) for a missing or empty list; else the list block.
bool write_modifier_list(cScene_file_out& out, const Modificator_List* list);
// The list block, then its "# Links:" block; the last line is left open.
bool write_modifier_list_with_links(cScene_file_out& out, const Modificator_List_with_links* list);

// One mesh block (mesh_block_writer.cpp). With a texture path, a mesh with
// non-default colours and colors_as_texture on, its colours are baked into an
// atlas at that path (extension of texture_format), with create_mtl also an
// MTL file beside it. The offsets of `out` advance. False for a null mesh or
// when a side file could not be written (out is then failed too).
bool write_obj_mesh(cScene_file_out& out, const cMesh* mesh, std::string_view name, std::string_view texture_path);
// The five lines of an MTL file, written as a side file of `out`; false on
// failure (logged).
bool write_mtl(cScene_file_out& out, const std::string& mtl_path, std::string_view material,
               std::string_view texture_file, float shininess, float specular, float diffuse);

// The voxel block of a voxel object (cells x fastest, then y, then z).
void write_voxel_block(cScene_file_out& out, const cScene_object& object);
// False for the scene's root (nothing written); else the object's mesh block
// (the empty block and the voxel block for a voxel object), its records when
// write_object_records is on, and an empty line.
bool write_scene_object(cScene_file_out& out, cScene_object& object, std::string_view texture_path);
// The subtree in pre-order (hidden objects and all levels, the subtree's top
// included unless it is the root), each object with its own texture path
// beside scene_path.
void write_scene_objects(cScene_file_out& out, std::string_view scene_path, cScene_object& subtree);

// The atlas texture path of an object in a scene file: the scene path
// without its extension, "_", the object's name with every character
// outside [A-Za-z0-9_-] as "_" and cut at 64, then the texture extension.
// `taken` holds the file names used so far in this file; a name already in
// it gets "_" + the object's id appended. Empty when the path would not fit
// a text256.
std::string object_texture_path(std::string_view scene_path, const cScene_object& object,
                                std::unordered_set<std::string>& taken);
// The extension of a texture format code (".tga", ".jpg", ".png"; unknown codes ".png").
const char* texture_extension(int format);
// The path without its extension (its last four characters when the fourth
// from the end is '.', as path_strip_ext) followed by ext; never cut.
std::string replace_extension(std::string_view path, const char* ext);

// ---- drivers ---------------------------------------------------------------------

enum eSave_status : uint8_t {
    save_done = 0,     // the file (and its side files) is in place
    save_skipped = 1,  // an empty path: nothing done
    save_failed = 2,   // nothing replaced; an error message was posted
};

// The whole scene. Unless as_copy, a successful save makes the path the
// document's path and clears untitled; either way a success puts the path on
// top of the recent scenes. A failure changes neither.
eSave_status save_scene(const char* path, bool as_copy);
// The current object alone, its atlas named after the path.
eSave_status save_selected_object(const char* path);
// The subtree; the document's path and the recent list stay as they are.
eSave_status save_scene_copy(cScene_object& subtree, const char* path);

// ---- brushes -----------------------------------------------------------------------

// The brush block comes from the brushes layer, which installs its writer here.
class cBrush_block_writer {
public:
    virtual ~cBrush_block_writer() = default;
    // Writes the brush block of the brush (its form meshes through
    // write_obj_mesh without texture path, so the vertex offset runs on).
    virtual void write_brush(cScene_file_out& out, const cBrush* brush) = 0;
};
// nullptr removes it.
void install_brush_block_writer(cBrush_block_writer* writer);
// Header of the brush kind, the installed writer's brush block and the final
// empty line. Fails (logged) when no brush writer is installed.
eSave_status save_brush_file(const char* path, const cBrush* brush);
