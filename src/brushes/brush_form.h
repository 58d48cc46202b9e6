#pragma once
// cBrush_form: one building block of a brush's stroke mesh. A small mesh (or
// a picture turned into a relief), its own modifier stack with links, and
// the values that say how it is laid along a stroke: swept as a section,
// stamped as clones, stretched or bent as one piece, or placed once. A brush
// holds eight of them; the placement along a path reads them.
//
// Sharing: forms live inside their brush and follow its rule (brush.h):
// the stroke builder and the preview thread read them from copies taken
// under the stroke lock; writers hold g_app_mutex, then the stroke lock.
#include <cstdint>
#include <vector>

#include "brushes/brush_record_services.h"
#include "foundation/image_rgba.h"
#include "mesh/mesh.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/params.h"

class cBrush;
struct cPath_point;
struct cPlacement_snapshot;  // placement.h
struct cStroke_options;      // brush_library.h

// Float parameters, in file order.
enum eForm_float : uint32_t {
    k_form_spacing = 0,      // "spacing" 0.7 (0.1..3)
    k_form_range_start = 1,  // "range start" 0 (0..1)
    k_form_range_end = 2,    // "range end" 1 (0..1)
    k_form_position = 3,     // "position" 0.5 (0..1)
    k_form_res = 4,          // "res" 1 (0..1)
    k_form_displace = 5,     // "displace" 0 (-1..1)
    k_form_float_count = 6
};

// Byte parameters, in file order; each is declared 0..1, the values stored
// are those noted.
enum eForm_byte : uint32_t {
    k_form_as = 0,                // placement kind: 0 section, 1 cloning, 2 one piece, 3 placed once
    k_form_fixed_pivot = 1,
    k_form_spacing_link = 2,      // kept and written, not read by the placement
    k_form_loop_section = 3,      // "SL"
    k_form_deform = 4,
    k_form_keep_proportions = 5,  // "XY"
    k_form_normals_generate = 6,
    k_form_normals_flip = 7,
    k_form_real_range = 8,
    k_form_existence = 9,         // 0 always, 1 by chance, 2 one of the random variants
    k_form_is_image = 10,
    k_form_image_alpha = 11,      // 0 solid, 1 alpha, 2 non-black, 3 lightness
    k_form_displace_link = 12,    // a path channel 0..9
    k_form_autores = 13,
    k_form_byte_count = 14
};

constexpr int k_form_undo_limit = 32;

class cBrush_form {
public:
    // Default values, an empty mesh, a 16 x 16 image and an empty stack.
    explicit cBrush_form(cBrush* owner = nullptr);
    // What copy_from gives an empty form (the owner stays null until relinked).
    cBrush_form(const cBrush_form& other);
    // copy_from: the owner and the undo list stay this form's own.
    cBrush_form& operator=(const cBrush_form& other);
    ~cBrush_form();

    // Both parameter lists, the geometry of mesh, preview_mesh and
    // stroke_mesh (not their paths), the image and the stack (deep). The
    // preview framebuffer is released; smooth_pending becomes 0.
    void copy_from(const cBrush_form& source);

    // mesh becomes a radius-1 circle in the XY plane, its normals negated.
    // Kind 0: empty; 1: a line (two points, turned 180 degrees about Z);
    // 3: four points; 2 and every kind above 3: `segments` points.
    void make_circle(int kind, int32_t segments, float z_rotate);

    // A copy of mesh goes onto the undo list (the oldest goes beyond 32).
    void push_undo();
    // mesh takes the geometry of the newest undo entry; nothing when empty.
    void pop_undo();

    // Used: a non-empty mesh or an enabled generator in the stack.
    bool is_used() const;
    // Only a form with all fourteen bytes (not an old ten-byte one) can be an image form.
    bool is_image_form() const;
    // True when the placement rebuilds the normals instead of turning the form's own.
    bool rebuilds_normals() const;
    // The vertex count "optimize by stroke type" aims at.
    int32_t stamp_vertex_budget() const;

    uint8_t byte(uint32_t index) const { return byte_params[index].get(); }
    float value(uint32_t index) const { return float_params[index].get(); }

    // Values read from a file. A float: NaN gives the default, +-inf the
    // nearer bound, anything else is kept. A byte above its stored range
    // ("form as" 3, "existance" 2, "image alpha" 3, "displace link" 9)
    // gives the default and a log line; the others are kept as read.
    void set_loaded_float(uint32_t index, float read);
    void set_loaded_byte(uint32_t index, int read);
    // The same rules over the values the lists hold now (after a raw read).
    void clamp_loaded_values();

    cBrush* owner = nullptr;
    cParam_float_list float_params;
    cParam_bool_list byte_params;
    cMesh mesh;
    cMesh stroke_mesh;
    std::vector<cMesh> undo_meshes;
    cImage_rgba image{16};
    Modificator_List_with_links stack;
    cFramebuffer_handle preview_fb = 0;
    cMesh preview_mesh;
    uint8_t smooth_pending = 0;

private:
    void declare_params();

public:
    // ---- placement (placement.cpp); the owner's parameters and stacks are read ----
    // Builds one stamp at the point and merges it into mesh: a section's
    // ring is joined to the previous ring (closed when "SL" is 1 and the
    // ring has at least three vertices), any other stamp is appended when
    // it has faces. False when the stamp was dropped.
    bool place_stamp(cMesh& mesh, const cPath_point& point, float size, bool real_stroke, const cMesh& work_mesh,
                     const cPlacement_snapshot& values) const;
    // One stamp in world space: the working mesh (an image form: the relief
    // of its image) mapped into the point's frame (the workplane's axes with
    // "fixed pivot") at weight x size x the "Radius link" channel, then the
    // stacks at that frame.
    void build_stamp(cMesh& out, const cPath_point& point, float size, bool real_stroke, const cMesh& work_mesh,
                     const cPlacement_snapshot& values) const;
    // The stacks of one stamp at the point's frame: the snapshot's shared
    // stack as plain clones (its third modifier only for shape brushes) on
    // real strokes, grey 246 on previews; then the brush's param_stack and
    // this form's stack with the point's link channels, size-like values
    // times `size` (the brush's "Radius" when null), the height when given;
    // then the 90-degree turn of rotate_stamps_90.
    void apply_stacks_at(cMesh& mesh, const cPath_point& point, bool real_stroke, const cPlacement_snapshot& values,
                         const float* size = nullptr, const float* height = nullptr) const;
    // The subdivision of section strokes, then the normals (generated and
    // flipped as the placement kind asks) of the mesh as it is drawn.
    void finish_mesh(cMesh& mesh, const cStroke_options& options) const;

    // ---- previews (brush_preview.cpp) --------------------------------------------
    // Hands the form render to the preview renderer (main thread), then
    // refreshes preview_mesh; true when the framebuffer is valid.
    bool render_preview();
    // preview_mesh = mesh remeshed at 10 divisions (projected, relax 0.5),
    // normals split at 30 degrees and rebuilt, winding reversed.
    void build_preview_mesh();
};

// A form as cBrush_form(nullptr) builds it, built once: new records copy it.
const cBrush_form& default_brush_form();

// The declaration of a brush's or a form's parameter: name, default and
// range (bytes are declared 0..1; `largest` is the largest byte a file may
// hold, -1 when any byte is kept).
struct cFloat_param_declaration {
    const char* name;
    float value, min, max;
};
struct cByte_param_declaration {
    const char* name;
    uint8_t value;
    int largest;
};
// The list emptied, then declared from the table in index order.
void declare_params(cParam_float_list& list, const cFloat_param_declaration* table, uint32_t n);
void declare_params(cParam_bool_list& list, const cByte_param_declaration* table, uint32_t n);

// Shared by brushes and forms for values read from files. A float: NaN
// stores the fallback, +-inf the nearer bound, anything else as read. A
// byte: stored when it is at most `largest` (a negative largest keeps any
// byte), else the fallback is stored and a log line names the parameter.
void store_loaded_float(cParam_float& param, float read, float fallback);
void store_loaded_byte(cParam_bool& param, int read, int largest, uint8_t fallback);

// The default a form's float parameter is declared with (0 past the list).
float form_float_default(uint32_t index);
// The default of a byte parameter (0 past the list).
uint8_t form_byte_default(uint32_t index);
