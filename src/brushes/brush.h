#pragma once
// cBrush: one drawing tool. Who made it, its name and categories, three
// float and six byte parameters, eight forms (brush_form.h), the stamp
// stack and the sculpting stack (both with links), and the state of its
// previews. Mesh brushes (type 0) turn a stroke path into geometry by
// placing their forms along it; sculpting brushes (type 1) deform the
// surface with their modifier stack. The library holds a vector of these;
// g_current_brush is a copy of the selected one, and strokes draw with it.
//
// Sharing between threads. The stroke builder copies g_current_brush (and
// the library's shared stroke values) under the stroke lock; the sculpt
// thread copies it under g_app_mutex; the preview thread works on copies
// taken on the main thread when a preview is queued. A record must not
// change while such a copy is taken, so writers of g_current_brush, of the
// tool brushes and of the library's shared stroke values hold g_app_mutex,
// then the stroke lock; long work (a form remesh) runs on a copy that is
// stored under them. The fields those copies read are the parameters,
// forms, stacks, tags, name, author, edit stamp and the stroke factors; the
// preview fields (preview_*, tile and form framebuffers, preview_mesh) are
// main-thread only. The records themselves take no lock.
#include <array>
#include <cstdint>
#include <vector>

#include "brushes/brush_form.h"
#include "foundation/name_list.h"
#include "foundation/path.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/params.h"

class cTexture;
struct cPlacement_snapshot;  // placement.h
struct cStroke_options;      // brush_library.h

// Float parameters, in file order.
enum eBrush_float : uint32_t {
    k_brush_radius = 0,    // "Radius" 32 (1..200)
    k_brush_spacing = 1,   // "Spacing" 0.7 (0.1..3)
    k_brush_softness = 2,  // "Softness" 1 (0..5)
    k_brush_float_count = 3
};

// Byte parameters, in file order (declared 0..1; the values stored are noted).
enum eBrush_byte : uint32_t {
    k_brush_radius_link = 0,     // a path channel 0..9
    k_brush_intensity_link = 1,  // a path channel 0..9
    k_brush_softness_link = 2,   // a path channel 0..9
    k_brush_type = 3,            // 0 mesh, 1 sculpting
    k_brush_private = 4,         // 1: not shared with the online library
    k_brush_sculpt_preset = 5,   // 0 custom, 1 movetool, 2 claybuild, 3 inflate, 4 flatten,
                                 // 5 subdiv, 6 optimize, 7 relax, 8 crease
    k_brush_byte_count = 6
};

constexpr int k_brush_form_count = 8;
constexpr const char* k_default_brush_file = "_default.obj";
constexpr const char* k_deleted_brush_author = "DELETED_TOOL";
constexpr const char* k_unsorted_category = "( Unsorted )";

class cBrush {
public:
    // Kind 0: eight empty forms (records filled from files); 1: a new mesh
    // brush drawing a circular tube; 2: a line section; 3: a sculpting
    // brush; 4: a triangle section; 5 and above: no form.
    explicit cBrush(int kind = 0);
    // Every field; the forms are relinked to the copy.
    cBrush(const cBrush& other);
    cBrush& operator=(const cBrush& other);
    // Every field taken over (arrays and stacks without a copy); the forms
    // are relinked to this record, and `other` is left a valid record.
    cBrush(cBrush&& other) noexcept;
    cBrush& operator=(cBrush&& other) noexcept;
    ~cBrush();

    void reset(int kind);
    // copy_brush (source, this), then relink_forms.
    void copy_from(const cBrush& source);
    void relink_forms();

    // A new edit stamp and changed = 1: every edit of forms or parameters calls it.
    void touch();
    // The preview is to be rebuilt: preview_step 1, preview_dirty 1; with
    // `release` the three preview framebuffers are released first.
    void invalidate_preview(bool release);
    // Image forms are always placed as clones.
    void force_image_forms_cloning();
    // Removes the brush file and its preview image (unless it is the default
    // file name), then turns the record into a default brush marked
    // "DELETED_TOOL", which the library drops.
    void delete_brush();

    bool is_complete_record() const;
    bool is_sculpting() const { return byte(k_brush_type) == 1; }
    bool is_section_brush() const;
    // Not sculpting, and every used form (a non-empty mesh or an enabled
    // generator) is placed as one piece without deforming ("form as" 2,
    // "deform" 0): the primitive brushes and kitbash pieces.
    bool is_shape_brush() const;
    // False for built-in brushes and for brushes whose first form generates
    // its mesh; else true without forms, for sculpting brushes, and when the
    // first form is not a section.
    bool has_editable_form_mesh() const;
    // Sculpting brushes always; others when some tag is not part of any of
    // the library's brush-kind names (a real category besides the kinds).
    bool has_specific_tag() const;
    // The index of the first tag in the library's categories; 0 without tags
    // or when it is not listed.
    int first_tag_category_index() const;
    // "Radius" times the program's radius scale.
    float scaled_radius() const;
    // The size a sculpting stamp uses at a path point: `size` for the move
    // tool, else size times the point's "Radius link" channel (channel 0 for
    // the length-based channels, whose values need the finished path).
    float linked_radius(float size, const cPath_point& point) const;
    bool is_not_move_tool() const { return !is_sculpt_move_tool(); }
    bool is_sculpt_move_tool() const { return is_sculpting() && byte(k_brush_sculpt_preset) == 1; }
    // True when the mesh has fewer vertices than the limit of the sculpt preset.
    bool sculpt_allows_mesh(const cMesh* mesh) const;
    // sort_number, or 0 below 65,536.
    int32_t sort_key() const;
    // The wrapping sum behind file names and sort numbers (see brush.cpp).
    uint32_t content_hash() const;
    // The program folder, "brushes/", file_name.
    char* file_path(char* out) const;

    uint8_t byte(uint32_t index) const { return byte_params[index].get(); }
    float value(uint32_t index) const { return float_params[index].get(); }

    // Values read from a file. A float: NaN gives the default, +-inf the
    // nearer bound, anything else is kept. A link byte above 9, a "Brush
    // type" above 1 or a "Sculpt preset" above 8 gives the default and a log
    // line; "Private brush" is kept as read.
    void set_loaded_float(uint32_t index, float read);
    void set_loaded_byte(uint32_t index, int read);
    // The same rules over the values held now, for the brush and its forms.
    void clamp_loaded_values();
    // The form a file line names: null for an index outside 0..7 (the line is skipped).
    cBrush_form* form_for_loaded_index(int index);

    text256 author_id{};
    uint8_t load_state = 3;
    uint8_t rotate_stamps_90 = 0;
    uint8_t full_image_resolution = 1;
    text256 name{};
    int32_t edit_stamp = 0;
    std::vector<std::array<char, 256>> tags;
    float stroke_spacing = 1.0f;
    float stroke_intensity = 1.0f;
    cParam_float_list float_params;
    cParam_bool_list byte_params;
    std::vector<cBrush_form> forms;
    cFramebuffer_handle form_preview_fb = 0;
    cFramebuffer_handle stroke_preview_fb = 0;
    int32_t preview_step = 0;
    Modificator_List_with_links param_stack;
    Modificator_List_with_links modifier_stack;
    uint8_t ready = 0;
    cMesh preview_mesh;
    uint8_t just_loaded = 0;
    uint8_t preview_requested = 0;
    uint8_t preview_pending = 0;
    uint8_t preview_dirty = 0;
    uint8_t preview_ok = 0;
    uint8_t preview_failed = 0;
    uint8_t icon_missing = 0;
    text256 label{};
    text256 short_label{};
    cFramebuffer_handle tile_fb = 0;
    text256 icon_path{};
    std::vector<float> face_sizes;
    text256 file_name{};
    int32_t preview_vertex_count = 0;
    int32_t sort_number = 0;
    uint8_t changed = 0;
    uint8_t preview_to_save = 0;
    int32_t preview_save_count = 0;
    const cTexture* icon_image = nullptr;  // in the texture store; not owned
    uint8_t built_in = 0;
    uint8_t temporary = 0;
    int32_t sort_base = 0;

    // ---- file name and sort values (brush_file_name.h) ---------------------------
    // 0 for a sculpting brush; else over the eight forms the image's width x
    // height for an image form, the form mesh's vertex count for the others
    // (capped at the largest int32).
    int32_t size_count() const;
    void set_sort_number(int32_t value) { sort_number = value; }
    // No rendered preview is needed: preview_dirty 0, preview_step 7.
    void mark_preview_done();

    // ---- sculpting (sculpt.cpp) ---------------------------------------------------
    // Adds the weights of one sample at `point` (stamp radius `radius`, the
    // scaled "Radius") to `weights`, resized to the mesh's vertex count. A
    // sample whose effective radius is not above 0 adds nothing.
    void sculpt_weights(const cMesh& mesh, std::vector<float>& weights, const cPath_point& point, float radius,
                        float factor) const;
    // Applies the sculpt preset with one copy's weights and path.
    void sculpt_apply(cMesh& mesh, const std::vector<float>& weights, const cPath& path, float intensity);
    // Presets 0 to 4 over the vertices first..end - 1 (in parallel above 512).
    void sculpt_deform(cMesh& mesh, const std::vector<float>& weights, const cPath& path, size_t first, size_t end,
                       float intensity, const cCoord_frame& flatten_frame);
    // Size parameters of the enabled sculpting modifiers back to 1; normals when asked.
    void sculpt_after_pass(cMesh& mesh, bool normals);
    // Stroke start: face sizes for auto-subdivision, every enabled sculpting
    // modifier prepared on the mesh with its size set to the scaled radius.
    void prepare_sculpt(cMesh& mesh);
    // After the commit: auto-subdivision of grown faces, the eraser's clean-up.
    void post_sculpt(cMesh& mesh);
    // At most 32,768 faces, the library's "Auto-subdivide" on, inflate or movetool.
    bool auto_subdivides(const cMesh& mesh) const;
    // The "allow to use boolean with any brushes" option, or a built-in
    // brush whose first form's stack has an enabled generator.
    bool supports_boolean() const;
    // The sculpting stack applied to one vertex at a path point.
    void sculpt_vertex(cMesh_vertex& vertex, const cPath_point& point, float strength);
    // Saves every float parameter of the sculpting stack into `saved`, then
    // scales them for one stamp (links, "Intensity link" x strength, the
    // stroke intensity); with `align` and vertices the point's Z is first
    // turned toward their mean normal.
    void prepare_sculpt_stamp(std::vector<float>& saved, const std::vector<const cMesh_vertex*>* vertices,
                              cPath_point& point, bool align, float strength);

private:
    // Copy and move: every field of `other` (brush.cpp).
    template <typename Source>
    void take_fields(Source&& other);

public:
    // ---- brush actions ----------------------------------------------------------
    // The brush's tags become that one tag.
    void set_single_tag(const char* tag);

    // ---- placement along a path (placement.cpp) --------------------------------
    // The stroke mesh of the whole brush along one path: every form that
    // exists in this stroke (existence modes drawn from the random table at
    // the snapshot's stroke counter), placed with the brush's "Radius" as a
    // real stroke. reverse_winding reverses the winding of section and
    // stretch forms (stretch forms also negate their normals). Empty for
    // sculpting, unready or incomplete brushes and forms not linked to this
    // brush. Reads no shared value except through the snapshot.
    cMesh mesh_along_path(const cPath& path, uint8_t reverse_winding, const cPlacement_snapshot& values) const;
    // At stroke start: every form's stroke_mesh becomes the geometry of its
    // mesh, then (randomizer on, not built-in) a mesh variant by the stroke
    // seed and a turn about Z by seed x 360 snapped to the rotation step.
    void randomize_forms(const cPlacement_snapshot& values);
    // Splits the normals of a finished section or stretch stroke by the
    // options' angle threshold (stretch strokes below vertex_limit only);
    // nothing for built-in, form-less or sculpting brushes.
    void auto_hardsmooth(int32_t vertex_limit, cMesh& mesh, const cStroke_options& options) const;

    // ---- previews and upkeep (brush_preview.cpp, brush_upkeep.cpp) -------------
    // The sample stroke of the preview: the forms placed along the path (the
    // library's preview path when null) at `radius`, or, for a sculpting
    // brush, `sample_mesh` (the library's sample plane of this preview step
    // when null) sculpted along it. Empty for an incomplete record. Clears
    // full_image_resolution; with `smooth` section and stretch brushes get
    // their normals split by the hard-smooth angle. Runs on the preview
    // thread on a copy, so it reads the shared stroke values only from
    // `values`.
    void build_sample_mesh(cMesh& out, const cMesh* sample_mesh, bool smooth, const cPath* path, float radius,
                           const cPlacement_snapshot& values);
    // Sculpting brushes: the weights of every path point (radius, factor
    // `strength`), then the sculpt preset applied along the path with the
    // stack's sizes set to the scaled radius and back to 1, normals rebuilt.
    void sculpt_along_path(cMesh& mesh, const cPath& path, float radius, float strength);
    // Every used form, winding reversed and coloured white, turned 135
    // degrees about Z, side by side; sections as outlines (no faces).
    void forms_overview_mesh(cMesh& out) const;
    // Hands the sample stroke, forms and tile renders to the preview renderer
    // (main thread); true when all three framebuffers are valid.
    bool render_preview(const cMesh& sample);
    // preview_step below 7 or preview_dirty set.
    bool preview_in_progress() const { return preview_step < 7 || preview_dirty != 0; }
    // The per-frame upkeep of labels, preview state, sculpting category and
    // sort number (brush_upkeep.cpp); main thread.
    void update_upkeep();
    // The label: a nameless sculpting brush shows its modifiers joined with
    // " + " (cut to 21 characters and "..." beyond 25), after the name; "
    // (random)" follows when a form has a non-zero "existance".
    char* display_name(char* out) const;
    // The library's sculpt sample plane of this preview step (null when the
    // library has none).
    const cMesh* sample_mesh() const;
    // True for a complete record, an icon already loaded or no icon path;
    // otherwise loads icon_path through the shell and records a failure in
    // icon_missing.
    bool load_icon_image();

    // The icon loaded from icon_path (in the texture store; not owned).
    const cTexture* icon_texture = nullptr;
    // Names this record to the preview queue: given a fresh value each time
    // the brush is queued, copied with the record, so a built preview finds
    // its brush again after the list moved (0: never queued).
    uint32_t preview_serial = 0;
};

// True when the author id is the official set's.
bool is_official_author(const char* author);

// The radius scale shared by the whole program (the view sets it); 1 by default.
extern float g_radius_scale;

// True when the stack holds an enabled "Alpha" colour modifier (id 7004).
bool has_alpha_modifier(const Modificator_List& stack);

// Makes target an editable copy of source; nothing when either is null. An
// unready source gives a default kind-1 brush.
void copy_brush(const cBrush* source, cBrush* target);

// The hash of a value list, skipping one index (-1 skips none): the
// wrapping sum over the other indices i of the FNV-1a of the 32-bit
// (i + 1) * v_i, where v_i is a byte as it stands and a float in whole
// sixteenths (truncate_to_int32(value * 16)).
uint32_t value_list_hash(const cParam_float_list& list, int skip);
uint32_t value_list_hash(const cParam_bool_list& list, int skip);

// The group names of a category list: each category cut before its first
// ".", then "_", then "-", kept unless a name already kept is a prefix of it
// (or equal to it), then sorted.
cName_list brush_category_names(const cName_list& categories);
