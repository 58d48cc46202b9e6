#pragma once
// cStroke_state (g_stroke_state): the one stroke being drawn. While the user
// drags with a drawing tool, every pointer sample becomes a point of one
// stroke path per symmetric copy (stroke_sampling.cpp); the stroke builder
// thread turns path 0 into the stroke mesh with the current brush and hands
// it to the frame (stroke_builder.cpp); a sculpting brush instead gathers
// per-vertex weights that the sculpt thread applies to a copy of the object
// (sculpt_thread.cpp); the release commits the stroke into the current
// object with one undo step (stroke_commit.cpp).
//
// Threads and locks. begin, add_sample, draw_overlay and finish run on the
// main thread. The stroke lock (stroke_lock(), shared with the brush
// writers) guards the paths while the builder copies path 0, and the
// hand-over of the built mesh (built_mesh, rebuild_requested, built_ready);
// the main thread changes `paths` only while holding it. g_app_mutex
// (cScene_guard) guards the sculpt fields (sculpt_weights, the three sculpt
// meshes, the sculpt flags and stroke_serial), shared with the sculpt
// thread. Lock order: g_app_mutex, then the stroke lock; code holding the
// stroke lock never takes g_app_mutex.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "brushes/stroke_lock.h"
#include "foundation/coord_frame.h"
#include "foundation/box_bounds.h"
#include "foundation/path.h"
#include "mesh/mesh.h"
#include "mesh/vertex_change_list.h"

class cBrush;
class cMDF_mesh_symmetry;
class cUndo_path_baker;

// Messages of strokes.
extern const char* const k_message_draw_at_group;     // "You can't draw at group, please select object!"
extern const char* const k_message_draw_faster;       // "Advice: Draw faster to make more clear (less noisy) strokes"
extern const char* const k_message_simple_render;     // "You can draw only in simple render modes. It was switched automatically."
extern const char* const k_message_sculpt_voxels;     // "You can't sculpt in voxel layer, please convert object to mesh."

class cStroke_state {
public:
    cStroke_state() = default;
    cStroke_state(const cStroke_state&) = delete;
    cStroke_state& operator=(const cStroke_state&) = delete;

    // ---- sampling (stroke_sampling.cpp) ----------------------------------------------
    // Starts a stroke: times, tool, per-stroke random values, the render
    // mode check, active = 1, the shared radius, spacing and intensity into
    // the tool brush, the sculpt set-up for a sculpting brush, and the
    // builder's hand-over reset.
    void begin();
    // Takes one pointer sample (its frame origin on the draw target, its
    // frame looking back at the previous sample, its channels set).
    void add_sample(const cPath_point& sample);
    // Exactly n paths; new ones empty, flag 0, tag 0, the scaled brush radius.
    void set_path_count(int n);
    // Every path emptied (the records stay); with `clear_preview` the
    // preview mesh cleared too. Returns the path count.
    int reset_paths(bool clear_preview);
    // The number of symmetric copies the symmetry settings give (at least 1).
    int copy_count() const;
    int first_path_point_count() const;
    // The frame of the n-th point from the end of path 0 (0 the last; clamped
    // to the first point); the identity frame without points.
    cCoord_frame point_frame_from_end(int n) const;
    // One point per symmetric copy of the sample: for a mesh brush of a brush
    // tool entry 0 is the sample itself and entry i its copy i - 1; for any
    // other brush entry i is copy i.
    std::vector<cPath_point> symmetric_copies(const cPath_point& sample) const;
    // A straight (shape) drag: modelling mode, and tool mode 8 with a shape
    // brush or snapping for all brushes, or a workplane gesture. The _for
    // variant tests the gesture only when asked.
    bool is_shape_drag() const;
    bool is_shape_drag_for(bool with_gesture) const;
    // The aligned-drag correction of a sample position, in place.
    void align_sample(cVec3& position) const;
    // The workplane's cursor frame moved to the first point of path 0 (or to
    // the given sample point without one).
    cCoord_frame cursor_frame(const cVec3& sample_point) const;

    // ---- sculpting (sculpt_thread.cpp) --------------------------------------------
    // The per-sample part of a sculpting stroke (called by add_sample).
    void sculpt_sample();
    // One pass of the sculpt thread: the brush applied with the accumulated
    // weights to a fresh copy of the start mesh, published when the stroke
    // is still the same. Returns false when no pass was wanted.
    bool sculpt_step();

    // ---- builder hand-over and commit (stroke_builder.cpp, stroke_commit.cpp) -------
    // Once per frame: asks the builder for a build and takes its last result
    // into preview_mesh (the GL drawing of the preview is the renderer's).
    void draw_overlay();
    // Ends and commits the stroke; nothing when no stroke is active.
    void finish();
    // After an undo: the tool mode and the current object's face count again.
    void remember_start();
    // Marks the faces the last stroke appended (from start_face_count on) in
    // the current object's face mask; with `select_object` the stroke's
    // object becomes current first. True when a face was marked.
    bool select_last_stroke_faces(bool select_object);

    // ---- fields, in this order ------------------------------------------------------------
    uint8_t noise_on = 0;
    int32_t noise_depth = 15;        // 0..40, in scaled brush radii
    cMulti_path paths;               // one per symmetric copy
    cPath profile_path;              // the lathe tools' profile
    cVertex_change_list sculpt_changes;
    cMesh preview_mesh;              // main thread only
    cVec3 last_sculpt_position{0.0f, 0.0f, 0.0f};
    cMesh cursor_points;
    uint8_t align_angle_step = 5;    // degrees
    uint8_t align_length_step = 0;   // 0 off
    uint8_t align_grid_step = 0;     // 0 off
    uint8_t kitbash_align_mode = 1;  // 0 "Always", 1 "By holding [Shift]"
    uint8_t kitbash_align_always = 1;  // "Always on for kitbash brushes"
    uint8_t snap_non_kitbash = 0;
    cPoint_list snap_points;
    std::vector<std::vector<float>> sculpt_weights;  // under g_app_mutex
    uint8_t active = 0;
    cMesh sculpt_working_mesh;       // under g_app_mutex
    cMesh sculpt_start_mesh;         // under g_app_mutex
    cMesh sculpt_result_mesh;        // under g_app_mutex
    uint8_t sculpt_requested = 0;    // under g_app_mutex
    uint8_t sculpt_result_pending = 0;  // under g_app_mutex
    uint8_t sculpt_touched = 0;
    // A Boolean stroke waits for its result; start-up clears it.
    uint8_t boolean_pending = 0;
    float start_time = 0.0f;
    uint8_t start_tool = 8;
    int32_t start_face_count = 0;
    int32_t start_object_id = 0;
    cMesh built_mesh;                // under the stroke lock
    std::mutex& lock = stroke_lock();
    uint8_t rebuild_requested = 0;   // under the stroke lock
    uint8_t built_ready = 0;         // under the stroke lock

    // Counted up by every begin (under g_app_mutex): a sculpt pass publishes
    // only into the stroke it was computed for.
    uint32_t stroke_serial = 0;
    // Counted up by every sample that asks for a pass (under g_app_mutex): a
    // pass clears sculpt_requested only when no sample came in meanwhile.
    uint32_t sculpt_request_count = 0;
    // The screen recorder's frame at stroke start, for this stroke's undo steps.
    int32_t start_recorder_frame = 0;

private:
    bool kitbash_align_active() const;
    void commit_sculpt();
    void commit_into_object();
};

extern cStroke_state g_stroke_state;

// The tool modes strokes tell apart.
constexpr uint8_t k_tool_brush = 8;        // drawing with the current brush
constexpr uint8_t k_tool_height = 9;       // strokes raised from the workplane
constexpr uint8_t k_tool_paths = 10;       // strokes left as paths of the object
constexpr uint8_t k_tool_quad_strip = 11;  // clicked quad strips
constexpr uint8_t k_tool_lathe = 16;
constexpr uint8_t k_tool_free_lathe = 17;
// The view layout of height-map painting.
constexpr int k_view_layout_height_map = 2;

// Tool modes 8 and 12..15: the tools that draw with a brush.
bool is_brush_tool_mode(uint8_t mode);

// The positions of every symmetric copy of a point: the copies about the
// workplane frame (radial X, Y, Z, then mirrors X, Y, Z), then each of those
// copied again about the world origin, in that order.
void symmetric_point_copies(const cVec3& point, std::vector<cVec3>& out);

// The height of a tool-mode-9 stroke: (|dx| + |dy|) / 3 of the pointer's
// move since the press while the left button is held, else 16 x the radius scale.
float tool9_height();

// The current brush's "Radius", and that value times the radius scale.
float current_brush_radius();
float current_brush_scaled_radius();

// The "2D" switch's bake: the height map's mesh (in the workplane frame) is
// appended to the current object's base mesh and the map reset.
void bake_height_map();

// The builder's mesh symmetry: the workplane maker's modifier, then the
// world maker's, each when its flag is set.
void make_workplane_symmetry(cMDF_mesh_symmetry& out);
void make_world_symmetry(cMDF_mesh_symmetry& out);
void apply_drawing_symmetry(cMesh& mesh, bool world, bool workplane);

// A straight drag: the path becomes its first point and its last point,
// moved to the multiple of `step` nearest to its distance from the first
// (the nearer to zero on a tie). Paths of fewer than two points stay.
void snap_straight_drag(cPath& path, float step);

// One build of the stroke builder: true when a build was published (or a
// build was wanted and the brush gave an empty mesh).
bool stroke_builder_pass();
// The builder loop (10 ms between checks, 50 ms while background work is
// not allowed); returns once background_threads_stopping() holds.
void stroke_builder_thread();
// The sculpt loop (a pass every 10 ms, 200 ms while background work is not
// allowed, 500 ms more while no sculpt stroke can run); returns once
// background_threads_stopping() holds.
void sculpt_loop_thread();

// A path baker holding a copy of a brush and of the shared placement
// values at the time it was made (the undo steps of strokes that leave
// paths). Never null.
std::shared_ptr<cUndo_path_baker> make_path_baker(const cBrush& brush);

// Installs the stroke state's scene-brush services (the sculpt display
// mesh, the stroke start after an undo, the path baker of the current
// brush); g_stroke_state installs them at construction.
void install_stroke_scene_services();

// Points where tests wait or hold a thread. Set them before the threads
// start and clear them after they are joined.
struct cStroke_test_seams {
    std::function<void()> builder_holding_lock;   // the builder holds the stroke lock (copying)
    std::function<void()> build_published;        // a build was published (no lock held)
    std::function<void()> sculpt_before_publish;  // a pass is computed, before it publishes (no lock held)
    std::function<void()> sculpt_published;       // a pass ended its publish step (no lock held)
};
extern cStroke_test_seams g_stroke_test_seams;
