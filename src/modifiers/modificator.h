#pragma once
// cModificator: the base class of every modifier and of the category classes
// between it and the concrete modifiers. A modifier is a parametric
// operation on a quad mesh (and, for voxel objects, on a voxel grid). It
// carries its identity (display name, kind id, category), three parameter
// lists, a placement frame (the gizmo), an output mesh and byte flags that
// steer the shared apply pipeline. Concrete kinds override a few of the 36
// virtual operations; the pipeline, the work-mode passes and the hashing are
// shared. Stacks apply clones, so stored modifiers are never touched by
// evaluation; `target` is valid only during apply.
//
// Class tree: cSomething_with_progress_info -> cMesh_operations ->
// cModificator -> one category class (cMDF_category_*) -> the kind (cMDF_*).
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/path.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "mesh/mesh_operations.h"
#include "modifiers/params.h"

class cCell_grid;
class cVertex_grid;
class cVertex_ref_lists;
class cVoxel_grid;
enum eGizmo_param_kind : uint8_t;  // modifiers/gizmos.h

// How the shared dispatch runs a modifier over a mesh.
enum eModifier_work_mode : uint8_t {
    work_mode_custom = 0,              // the kind overrides process or apply
    work_mode_per_vertex = 1,
    work_mode_connected_vertices = 2,  // each vertex with its quad-mates
    work_mode_per_face = 3,
    work_mode_cell_grid = 4,           // a uniform grid of cells filled from the faces
    work_mode_near_vertices = 5,       // each vertex with the vertices within a radius
};

// The neighbours a pass hands to a vertex hook: indices into a vertex array
// (the live mesh, or a snapshot of it for the connected pass, so that every
// thread reads the neighbours as they were before the repetition).
struct cVertex_neighbours {
    const cMesh_vertex* vertices = nullptr;
    std::span<const uint32_t> indices;

    size_t size() const { return indices.size(); }
    uint32_t index(size_t k) const { return indices[k]; }
    const cMesh_vertex& operator[](size_t k) const { return vertices[indices[k]]; }
};

// Parameter values read from a file, before they are stored into a modifier.
struct cParam_values {
    std::vector<int> bools;
    std::vector<float> floats;
    std::vector<long long> ints;
};

class cModificator : public cMesh_operations {
public:
    cModificator();
    cModificator(const cModificator& other);
    cModificator& operator=(const cModificator&) = delete;

    // ---- the 36 virtual operations, in slot order ---------------------------
    virtual float* size_param();                                                      // 1
    virtual void connected_vertices_pass(const cVertex_ref_lists& lists);             // 2
    virtual int pass_count();                                                         // 3
    virtual ~cModificator();                                                          // 4
    virtual cModificator* clone() const = 0;                                          // 5
    virtual void setup_param_conditions();                                            // 6
    virtual void scale_size_params(float factor);                                     // 7
    virtual void set_height(float height);                                            // 8
    virtual void apply(cMesh& mesh);                                                  // 9
    virtual void grid_pass(cMesh& mesh, cCell_grid& grid);                            // 10
    virtual void near_vertices_pass(cMesh& mesh, cVertex_grid& grid);                 // 11
    virtual void prepare(cMesh& mesh);                                                // 12
    virtual void process(cMesh& mesh);                                                // 13
    virtual void finish();                                                            // 14
    virtual void process_vertex(cMesh_vertex& v);                                     // 15
    virtual void deform_point(cVec3& p);                                              // 16
    virtual void process_face(cQuad_ref& face, cMesh& mesh);                          // 17
    virtual void deform_paths(cMulti_path& paths);                                    // 18
    virtual void deform_path(cPath& path);                                            // 19
    virtual bool draw_gizmo();                                                        // 20
    virtual bool draw_gizmo_extra();                                                  // 21
    virtual bool reserved_21();                                                       // 22
    virtual void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours,
                                           float radius_or_weight);                   // 23
    virtual void process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links);  // 24
    virtual int help_input_kind();                                                    // 25
    virtual void help_preset_start();                                                 // 26
    virtual void help_preset_end();                                                   // 27
    virtual void make_help_input(cMesh& mesh);                                        // 28
    virtual void decorate_help_mesh(cMesh& mesh);                                     // 29
    virtual void make_help_mesh(cMesh& mesh);                                         // 30
    virtual bool help_smooth_normals();                                               // 31
    virtual char* category_description(char* buffer);                                 // 32
    virtual char* description(char* buffer);                                          // 33
    virtual void voxel_prepare(cVoxel_grid& grid);                                    // 34
    virtual void apply_voxels(cVoxel_grid& grid);                                     // 35
    virtual void process_voxel(const cVoxel_grid& source, cVoxel_grid& destination, uint8_t value,
                               long long index);                                      // 36

    // ---- help previews and the effect preview (help_previews.cpp) -------------
    // The help frame at strength t (0..1, clamped): the sample of
    // make_help_input, changed by a clone of this modifier whose parameters
    // are blended between its presets (the bare sample for skips_help_blend).
    // Only clones and local meshes are touched, so different entries can be
    // built on different threads. The seeded form draws its random numbers
    // from a stream of its own (cRandom_stream_scope), so a frame does not
    // depend on the thread or on what runs beside it; the other draws from
    // the process-wide engine. The frame replaces `mesh`, which must hold no
    // GL buffers (frames are built off the main thread and drawn later).
    void make_help_frame(cMesh& mesh, float t);
    void make_help_frame(cMesh& mesh, float t, uint32_t seed);
    // Sets every parameter between the values help_preset_start and
    // help_preset_end give (on clones): floats s (1 - t) + e t, bools and
    // ints the whole part of it, so a 0 -> 1 switch flips only at t = 1.
    void blend_help_presets(float t);
    // The kinds whose help frames are the bare sample: "Inflate details",
    // "Scatter", "Topology Relax", 2201 and 2202.
    bool skips_help_blend() const;
    // The effect preview of the gizmo drawing: a box of the size parameter's
    // side at the gizmo, subdivided twice, changed by a clone of this
    // modifier and drawn with cMesh::draw. Nothing without a size
    // parameter. Main thread, GL context current; this modifier is not touched.
    void draw_effect_preview();

    // ---- construction helpers ------------------------------------------------
    // The current name and id become the parent's, then the given ones are stored.
    void set_name_and_id(const char* new_name, int32_t new_id);
    void set_work_mode(eModifier_work_mode mode) { work_mode = mode; }
    // The int parameter "Divs (resolution)" (4..256) at the index; radius by divisions.
    void add_divs_param(eModifier_work_mode mode, uint32_t index, int32_t default_value);
    // The float parameter "Relative radius" (0.01..0.5) at the index; relative radius.
    void add_relative_radius_param(eModifier_work_mode mode, uint32_t index, float default_value);
    // The radius of work modes 4 and 5 for a box: relative to its largest
    // extent, or that extent by the divisions; 0 for a point-sized box.
    float neighbour_radius(const cBox_bounds& box) const;
    void reset_param_conditions();
    // Ids 1021, 2204 and 9306 smooth their target's normals at 30 degrees after the pass.
    bool needs_smooth_normals_after() const;

    // ---- hashing and parameter bytes -----------------------------------------
    // Two 32-bit hashes of the identity, the enabled byte, the parameter
    // values and the gizmo (not frozen, names or anything else). Both touch
    // only the modifier's own fields and allocate nothing.
    // state_hash names and sorts: brush file names and sort numbers add it up.
    // Floats enter in whole sixteenths (truncate_to_int32(value * 16)), so
    // the last bits a "%g" text round trip changes do not reach it, and a
    // change below 1/16 can leave it unchanged. Not a change check.
    uint32_t state_hash() const;
    // change_hash says whether anything changed: floats enter with their
    // exact bits (-0 as +0), so every edit of a value counts. Rebuild checks
    // compare it with the value of their last rebuild.
    uint32_t change_hash() const;
    void write_param_bytes(std::vector<uint8_t>& bytes) const;
    // Reads whole values from the front of the queue (bools, floats, ints in
    // index order); stops before the first value whose bytes are not all
    // there and drops those leftover bytes. Returns false when it stopped early.
    bool read_param_bytes(std::vector<uint8_t>& queue);
    // Stores values read from a file, each within its record's range
    // (clamp_to_range); one log line per changed value. Virtual (after the
    // 36 slots) for kinds whose read range differs from the widget range.
    virtual void clamp_params_to_ranges(const cParam_values& read);

    // ---- applicability -------------------------------------------------------
    bool fits_vertex_limits(const cMesh* mesh) const;
    bool offered_for_objects() const;
    bool offered_for_brushes(bool form_as_one, bool form_as_zero) const;

    // ---- viewport handles (gizmos.cpp) ---------------------------------------
    // Each draws its handle, hit-tests it against the pointer and returns true
    // when it changed a parameter value. Main thread, g_app_mutex not held.
    // A straight handle for float parameter `index` from the frame's origin
    // along the unit direction: direct, the value is the world distance
    // (an arrow 1.25 s / 6 beyond it), else a multiple of s (a line with a
    // point); additive, the pointer's offset is added to the value.
    bool drag_axis_handle(const cCoord_frame& frame, const cVec3& direction, uint32_t index, bool direct,
                          bool additive);
    // A ring of radius s about the axis through the frame's origin (only the
    // half facing the camera unless the axis points almost at it), turned by
    // dragging along it: a float gets the pixel amount, an int steps by one.
    bool drag_ring_handle(const cCoord_frame& frame, const cVec3& axis, uint32_t index, eGizmo_param_kind kind);
    // Rings about the gizmo's X, Y or Z, or about the view direction.
    bool ring_handle_x(uint32_t index, eGizmo_param_kind kind);
    bool ring_handle_y(uint32_t index, eGizmo_param_kind kind);
    bool ring_handle_z(uint32_t index, eGizmo_param_kind kind);
    bool ring_handle_view(uint32_t index, eGizmo_param_kind kind);
    // The three rings, a circle facing the camera and three axis arrows.
    bool rotation_rings(uint32_t x_index, uint32_t y_index, uint32_t z_index, eGizmo_param_kind kind);
    bool x_axis_handle(uint32_t index, bool direct);
    // A corner mark at the gizmo origin and axis handles along X, Y (and Z).
    bool xy_handles(uint32_t x_index, uint32_t y_index, bool direct);
    bool xyz_handles(uint32_t x_index, uint32_t y_index, uint32_t z_index, bool direct);
    // Additive handles at the corner O + X x + Y y + Z z of the three values.
    bool box_corner_handles(uint32_t x_index, uint32_t y_index, uint32_t z_index, bool direct);
    // A box of half size *value around the gizmo (value null: size_param();
    // none: false) and the Z handle of float `index`.
    bool size_box_handle(uint32_t index, bool direct, float* value = nullptr);
    // Both handle sets with depth testing and lighting off, restored after;
    // nothing when the 3D interface is hidden. True when a value changed.
    bool draw_gizmo_on_top();

    // ---- voxels and quick actions --------------------------------------------
    void deform_voxels_near_gizmo(cVoxel_grid& grid, float radius, float unused);
    void apply_quick_action();

protected:
    // Sets `failed` and, the first time in an application, posts
    // "Error. Too many vertices, out of memory limits." (error, 4 s).
    void mark_failed();
    // The progress step of the passes: report when item i of n is due.
    void progress_step(size_t i, size_t n);

public:
    // ---- fields, in this order ---------------------------------------------------
    uint8_t failed = 0;
    text256 name;
    text256 parent_name;
    int32_t id = 0;
    int32_t parent_id = 0;
    cColor_rgba ui_colour{0, 0, 0, 0};
    uint8_t enabled = 1;
    uint8_t frozen = 0;
    cParam_bool_list bool_params;
    cParam_float_list float_params;
    cParam_int_list int_params;
    cCoord_frame gizmo;
    cMesh output;
    cMesh* target = nullptr;
    uint8_t work_mode = work_mode_per_vertex;
    uint8_t align_to_box = 0;
    uint8_t weld_before = 0;
    uint8_t normals_30 = 1;
    uint8_t grid_keeps_vertices = 0;
    uint8_t grid_full_triangles = 0;
    uint8_t show_preview = 1;
    uint8_t normals_after = 0;
    uint8_t replace_target = 0;
    // Set by a pass (the pipeline clears it before each): the output begins
    // with the target's own vertices, faces and vertex selection, unchanged,
    // so the pipeline moves the output into the target instead of appending
    // a copy. The result is the same as appending the rest.
    uint8_t output_holds_target = 0;
    uint8_t relative_radius = 1;
    uint8_t place_gizmo_at_target = 1;
    uint32_t radius_param_index = 0;
    int32_t divs_param_index = 0;
};

bool mesh_has_masked_faces(const cMesh& mesh);
bool mesh_has_masked_vertices(const cMesh& mesh);

// The "Quick action was applied to the selected object: " message prefix.
extern const char* const k_message_quick_action;

// The clone of a kind: a copy of the modifier, or null when memory runs out
// (the catalogue and the stacks treat a null clone as a kind left out).
template <typename Kind>
cModificator* copy_or_null(const Kind& kind)
{
    try {
        return new Kind(kind);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
