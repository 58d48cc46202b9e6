#pragma once
// The render worker g_render_worker: the render modes, in which one merged
// copy of every visible scene mesh is run through a fixed modifier stack
// (subdivision, dome light, matcap mapping, a drawing style, a depth mask)
// and drawn as one mesh, and the background thread that refines that mesh
// step by step (the level grows by 1.5 per step up to the mode's maximum).
// Also the automatic mode switches with their messages, the background
// sphere, the ground fog layers and the list of matcap files.
//
// Threads: the main thread rebuilds, changes modes, takes results over and
// draws; the worker thread only builds meshes on private copies. The mutex
// guards `settings` (the thread copies it whole), `scene_copy`, `result`,
// `level`, `rebuild_stamp`, the hand-over to `display` and the queue of GL
// buffer names. `busy`, `refining` and `result_ready` are atomics the thread
// may read without the lock; a step that read them too early is dropped by
// the stamp check before it publishes. The worker never deletes GL buffers:
// names it lets go of are queued and deleted by release_queued_buffers on
// the main thread.
//
// What the rest of the program calls:
// - start-up: build_sky_sphere once; the second stage start_thread; exit
//   stop_thread;
// - each display frame: the first one with matcap_names loads the slots
//   (load_matcap_slots from matcap_folder_path) and sets matcaps_loaded;
//   draw_sky_sphere (the current camera), in a render mode take_result then
//   draw `display`, draw_ground_fog, and at its end track_camera with the
//   current camera's frame (in DefaultGL that renews the rebuild stamp; it
//   also runs serve_main_thread);
// - scene changes: rebuild_render_mesh (true), or refresh_render_mesh as a
//   deferred task; render to file rebuild_render_mesh (false) and waits for
//   `refining` to clear;
// - tools and panels: auto_switch_render_mode, switch_to_matcap_mode,
//   select_matcap_slot / select_matcap_by_name, set_default_gl_mode,
//   set_depth_mask_mode, reload_matcaps; strokes apply_matcap_to_mesh.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/name_list.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "render/offscreen_framebuffer.h"

class cCamera;
class cTexture;

// The render modes, by the captions of the render settings switch.
enum eRender_mode : uint8_t {
    render_mode_default_gl = 0,   // "DefaultGL": objects draw themselves
    render_mode_matcap_sun = 1,   // "Matcap + Sun": edges, dome light, matcap
    render_mode_gray_sun = 2,     // "Gray + Sun": grey fill, edges, dome light
    render_mode_flat_2d = 3,      // "Flat 2d": only the colour adjustments
    render_mode_pencil = 4,       // "Pencil": grey, AO, edges, refined faces, drawing style
    render_mode_matcap = 5,       // "Matcap"
    render_mode_depth_mask = 6,   // "Depth mask (y-axis)": grey by height along an axis
    render_mode_subdivided = 7,   // "Subdivided (slow)"
};
constexpr int k_render_mode_count = 8;

// The caption of a mode ("" outside 0..7).
const char* render_mode_caption(int mode);

// Subdivision of mode 7 stops before the mesh passes this many quad index
// entries (32,768 quads).
constexpr size_t k_subdivided_index_limit = 131072;

// The block the worker thread copies whole under the mutex before each step.
struct cRender_settings {
    uint8_t mode = render_mode_default_gl;
    uint8_t sky_grey = 255;
    float sky_alpha = 50.0f;             // 0..255; 0 hides the background sphere
    uint8_t darken_in_view_mode = 0;
    float saturation = 0.0f;             // -1..1
    float hue_bias = 0.0f;               // -1..1
    float hue_variety = 0.0f;
    cColor_rgba custom_background{70, 70, 70, 255};
    uint8_t background_grey = 1;
    uint8_t background_mode = 0;         // 0 auto (theme), 1 custom
    uint8_t show_ground_box = 0;
    uint8_t ground_fog = 0;
    float fog_height = 0.25f;            // fraction of the scene height
    uint8_t fog_alpha = 8;               // per layer
    cCoord_frame camera_frame;           // the camera the result was made for
    cColor_rgba sky_colour{150, 180, 255, 255};
    cColor_rgba sun_colour{255, 220, 210, 255};
    uint8_t show_sun_direction = 0;
    float sun_tilt = 15.0f;
    float sun_position = -45.0f;
    float skybox_brightness = 0.25f;
    float depth_contrast = 2.0f;
    uint8_t depth_axis = 1;              // 0 x, 1 y, 2 z
    uint8_t depth_blend = 0;
    int32_t subdivs_viewport = 256;      // maximum level of modes 1, 2 and 4
    int32_t subdivs_render = 256;
};

// The maximum refinement level of the settings' mode: subdivs_viewport for
// modes 1, 2 and 4, else 4.
float render_mode_max_level(const cRender_settings& settings);

// Buffer objects can be used (the graphics context's flag).
bool vbo_available();
bool render_mode_uses_matcap(const cRender_settings& settings);   // mode 5 or 1
bool render_colour_adjust_active(const cRender_settings& settings);
bool render_blending_active(const cRender_settings& settings);

// Applies the mode's stack to the mesh in place, at the level (see the
// steps in render_modes.cpp). Writes the settings passed where a mode falls
// back (no buffer objects) or the colour adjustments do not apply; the
// caller holds the worker's mutex when they are the worker's own. The
// matcap is aimed from settings.camera_frame. Returns true when mode 7 has
// subdivided as far as the index limit allows, so that refinement can stop
// (the caller moves `level` to the maximum under the mutex).
bool apply_render_mode_stack(cMesh& mesh, cRender_settings& settings, int level, const cBox_bounds& bounds);

// Mode 6: each vertex gets grey 255 * clamp((p - min) / (max - min), 0, 1) ^
// contrast along the axis (fraction 0 when max = min) and alpha 255; an axis
// outside 0..2 leaves the mesh as it is. Parallel above 512 vertices, the
// same bytes at any thread count.
void apply_depth_mask(cMesh& mesh, const cBox_bounds& bounds, int axis, float contrast);

// ---- matcaps -----------------------------------------------------------------
// The program folder's "matcaps/" folder (dst is a text256).
char* matcap_folder_path(char* dst);
// Its files, sorted, folders left out.
cName_list list_matcap_files();
// The current matcap slot's texture (index clamped to the 48 slots).
cTexture* current_matcap_texture();
// A "UV Matcap" from the camera the worker last saw, and the current
// matcap's texture on the mesh. Any thread.
void apply_matcap_to_mesh(cMesh& mesh);
// Main thread. Mode 5 unless it is 1 or 5, then a queued refresh.
void switch_to_matcap_mode();
void select_matcap_slot(int index);
// The first slot holding an image whose file name is `name` becomes
// current; false (nothing changed) when none does.
bool select_matcap_by_name(const char* name);
// Called on tool changes while `auto_mode` is on.
void auto_switch_render_mode();
// The deferred-task form of rebuild_render_mesh (true).
void refresh_render_mesh();
// Deferred task after a render to file: rebuild_render_mesh (true) when the
// frame rate dropped below 60, so the viewport goes back to the cheap level.
void frame_rate_rebuild_check();

class cRender_worker {
public:
    cRender_worker();
    ~cRender_worker();
    cRender_worker(const cRender_worker&) = delete;
    cRender_worker& operator=(const cRender_worker&) = delete;

    // ---- fields ----------------------------------------------------------------
    uint8_t matcaps_loaded = 0;
    uint8_t matcap_sync = 1;
    cName_list matcap_names;
    std::mutex mutex;
    cBox_bounds render_bounds{};
    cMesh sky_mesh;
    uint8_t sky_built = 0;
    cMesh scene_copy;
    cMesh result;
    std::atomic<uint8_t> result_ready{0};
    uint8_t auto_mode = 1;
    uint8_t gray_matcap_auto = 0;
    uint8_t alpha_background = 0;
    uint8_t alpha_seamless = 1;
    uint8_t alpha_auto_resave = 0;
    uint8_t alpha_resolution = 11;
    uint8_t alpha_multiplier = 1;
    text256 alpha_path = {};
    uint8_t alpha_image_type = 2;
    cMesh display;
    float level = 2.0f;
    std::atomic<uint8_t> refining{0};
    uint32_t rebuild_stamp = 0;  // renewed by every rebuild request (a counter)
    cRender_settings settings;
    cOffscreen_framebuffer framebuffer;
    uint8_t include_alpha = 0;
    std::atomic<uint8_t> busy{0};
    uint8_t hide_ui = 1;
    uint8_t image_type = 2;
    uint8_t record_type = 1;
    int32_t jpg_quality = 95;
    int32_t turntable_frames = 10;

    // ---- the thread --------------------------------------------------------------
    // Starts the thread once (later calls do nothing); stop_thread ends and
    // joins it (call with no lock held). Both main thread.
    void start_thread();
    void stop_thread();
    bool thread_running() const { return thread_.joinable(); }

    // One step of the thread; returns how long the thread then sleeps, in
    // milliseconds (0: go on at once). The three phases below, in order.
    int refine_step();

    // A step's private state between its phases.
    struct cRefine_job {
        cRender_settings settings;
        cMesh mesh;
        uint32_t stamp = 0;
        int level = 2;
        cBox_bounds bounds{};
        bool at_maximum = false;  // mode 7 subdivided as far as it can
        bool active = false;      // the phases after the first run
    };
    // Copies the settings, raises `level` and copies scene_copy under the
    // lock; false (with the sleep) when there is nothing to do.
    bool begin_refine(cRefine_job& job, int& sleep_ms);
    // The mode stack on the copy, outside the lock.
    void run_refine(cRefine_job& job);
    // Publishes the copy when the stamp is unchanged and no rebuild or
    // hand-over is running; true when it did.
    bool publish_refine(cRefine_job& job);

    // ---- rebuilds and camera changes (main thread) ----------------------------------
    // Merges the visible scene into scene_copy and publishes the first
    // result (modes 1 and 2 included, built at the starting level); the
    // thread refines from there. restart_low starts at level 2, else at
    // subdivs_viewport.
    void rebuild_render_mesh(bool restart_low);
    // Clears `refining` when `level` reached the mode's maximum (mutex held).
    void update_refining();
    // The camera moved (the frame's check): its frame is stored; mode 4
    // refines again, modes 5 and 1 re-aim the matcap.
    void on_camera_changed(const cCoord_frame& camera_frame);
    // The frame's camera check: first serve_main_thread; then
    // on_camera_changed when any of the twelve coordinates differs from
    // settings.camera_frame; in DefaultGL the rebuild stamp is renewed, so
    // no step in flight publishes.
    void track_camera(const cCoord_frame& camera_frame);
    // Renews the rebuild stamp (mutex taken inside).
    void bump_rebuild_stamp();
    // Out of memory while copying or publishing: mode 0 (message once per
    // change), the meshes emptied. Any thread; the parts that touch the scene
    // and the panels run on the main thread in serve_main_thread.
    void fall_back_to_default_gl();

    // ---- hand-over and upkeep (main thread) ----------------------------------------
    // The frame's hand-over: under the mutex with `busy` set, a ready result
    // is copied into `display` (its texture with it) and result_ready
    // cleared. True when a result was taken.
    bool take_result();
    // Deletes the queued GL buffer names, then runs the main-thread part of
    // a fall-back the thread asked for. Call once per frame.
    void serve_main_thread();
    void release_queued_buffers();
    // Queues the mesh's GL buffer names for deletion and forgets them (mutex held).
    void queue_buffers_locked(cMesh& mesh);

    // ---- modes (main thread) ---------------------------------------------------------
    void set_default_gl_mode();
    void set_depth_mask_mode();
    int alpha_map_size() const { return 1 << alpha_resolution; }

    // ---- matcaps and drawing ----------------------------------------------------------
    // Releases the matcap slots' images, lists the folder again and lets the
    // next frame load them.
    void reload_matcaps();
    // The background sphere (start-up): a sphere seen from inside, mapped
    // with its seam repaired, textured with the background slot.
    void build_sky_sphere();
    // GL, main thread (render_worker_gl.cpp). The sphere is scaled to 0.75
    // of the camera's far plane; the fog layers are 8 view scales wide.
    void draw_sky_sphere(const cCamera& camera);
    void draw_ground_fog(const cCamera& camera, float view_scale);

private:
    void thread_body();
    // Sleeps up to ms milliseconds or until stop_thread.
    void thread_sleep(int ms);
    void fall_back_locked();
    void collect_scene_copy();
    void add_ground_pieces();

    std::thread thread_;
    std::mutex thread_mutex_;
    std::condition_variable thread_wake_;
    bool stop_requested_ = false;
    std::vector<std::pair<uint32_t, uint32_t>> buffers_to_delete_;  // under `mutex`
    std::atomic<uint8_t> fallback_pending_{0};
    // Set when a rebuild marked base meshes current that were not drawn;
    // cleared by the next rebuild in DefaultGL, which marks them changed.
    uint8_t marked_meshes_current_ = 0;
};
extern cRender_worker g_render_worker;
