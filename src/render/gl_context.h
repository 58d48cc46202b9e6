#pragma once
// The graphics context g_gl_context: what the program knows of the OpenGL
// implementation (version, buffer and framebuffer objects, the sample
// limit), the viewport display preferences every drawing routine consults,
// the clock, and the progress screen's state. Built at static
// initialisation without any GL call; every GL call made through it happens
// on the main thread.
//
// What the context does not keep itself, because the lower layers already
// own it and a second copy could disagree:
// - the bindings: bind_buffer / bind_texture forward to g_gl_bind_cache
//   (src/mesh/mesh_gl.h), keyed on the target as well as the name;
// - the drawing bytes ("Shade", "Wire", "Light", "2 Sided", "Smooth",
//   "use VBO if supported", "ignore VBO errors", buffer objects available):
//   g_mesh_draw_settings (src/mesh/mesh_draw.h);
// - the random table: random_table_value (src/foundation/path.h);
// - the line widths the line styles read: g_gl_line_settings
//   (src/foundation/gl_draw.h), written from the fields below by
//   sync_line_settings whenever they change;
// - the progress throttle: the gate of src/foundation/progress.h.
#include <atomic>
#include <cstdint>
#include <functional>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/progress.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "scene/scene_services.h"

class cGl_context {
public:
    cGl_context();

    float gl_version = 1.0f;
    uint8_t fbo_supported = 0;     // framebuffer objects usable
    uint8_t fbo_error_logged = 0;  // "Framebuffer Error" was logged once
    int32_t max_samples = 0;       // GL_MAX_SAMPLES, 0 until start-up reads it
    int32_t max_texture_size = 0;  // GL_MAX_TEXTURE_SIZE, 0 until start-up reads it
    uint32_t active_texture = 0;   // texture unit last made active through the context

    uint8_t font_resolution = 0;   // 0 "auto (sharp)", 1 "1:1 (strong)", 2 "x 2", 4 "x 4"
    uint32_t pixel_ratio = 1;      // device pixels per window pixel (1 on this platform)
    uint8_t thicker_lines = 1;     // "thicker lines on retina"
    uint8_t use_system_cursor = 1;
    uint8_t antialiased_lines = 0; // "Antialiased lines"
    uint8_t antialiasing = 1;      // "Antialiasing": the scene framebuffer is multisampled
    uint8_t antialiasing_samples = 4;
    uint8_t fade_frozen_objects = 1;
    uint8_t smooth_line_quality = 1;  // 0 fastest, 1 nicest, other don't-care
    float smooth_line_width = 0.5f;
    float line_width = 1.0f;
    uint8_t show_normals = 0;
    uint8_t show_bbox = 0;
    uint8_t idle_redraw = 0;
    uint8_t color_blending = 1;    // "color blending"
    uint8_t fog_enabled = 0;
    uint8_t fog_mode = 0;          // 0 "Ex", 1 "Ex^2", 2 "Linear"
    uint8_t fog_density = 100;
    float fog_distance = 3.0f;
    uint8_t game_mode = 0;         // full screen
    cCoord_frame world_frame;
    cMesh spare_mesh;

    // Progress screen state. Workers read these through workers_may_run.
    std::atomic<uint32_t> progress_draw_count{0};
    std::atomic<uint8_t> progress_active{0};
    text256 progress_message = {};
    // Set while a scene file is read or written or a texture is loaded.
    std::atomic<uint8_t> file_work_active{0};
    int64_t start_time_ms = 0;

    // ---- binding (through g_gl_bind_cache) ----
    void set_active_texture(uint32_t unit);
    void bind_buffer(uint32_t target, uint32_t id);
    void bind_texture(uint32_t target, uint32_t id);
    void unbind_texture(uint32_t target);

    // ---- queries ----
    // The foundation's random table entry at index a + b (wrapped & 16383).
    float random_table_value(int32_t a, int32_t b) const;
    // Seconds since construction (wall clock). Any thread.
    float seconds_since_start() const;
    // Writes the line fields into g_gl_line_settings (call after any change).
    void sync_line_settings() const;
    // The drawing bytes kept in g_mesh_draw_settings, by their preference names.
    static bool vbo_available();

    // ---- progress screen (progress_screen.cpp) ----
    void report_progress(const char* message, float total, float done, int style, int step, int steps);
    void report_progress_count(const char* message, int style);
    void draw_progress_frame(float total, float done, int style);
    void draw_progress(float total, float done, int style);
    void draw_loading_screen(float fraction);

    // ---- drawing shortcuts ----
    static void draw_mesh_view_style(cMesh& mesh);
    static void draw_mesh_view_style_unlit_opt(cMesh& mesh, bool unlit);
    void clear_spare_mesh();

    // Where the gate's progress frames go: empty draws them with
    // draw_progress_frame (tests record them instead).
    std::function<void(float total, float done, int style)> progress_frame_painter;
    // The progress gate's draw callback: counts the frame, keeps the message,
    // sets progress_active around the frame. The counting form shows
    // (2 x frames drawn so far) mod 100 per cent.
    void show_progress_state(const cProgress_state& state);
    // Switches between a window and full screen on the same window and GL
    // context (shaders.cpp).
    void toggle_fullscreen();
    // The window size to return to from full screen.
    int32_t windowed_width = 0;
    int32_t windowed_height = 0;
};
extern cGl_context g_gl_context;

// Reads version, buffer and framebuffer support, the sample limit and the
// largest texture side from the current GL context (after the window
// exists); logs a warning below GL 3.0.
void read_gl_capabilities();
// The version number at the start of a GL_VERSION text ("4.5 (Core) Mesa" ->
// 4.5); 1.0 when there is none.
float gl_version_from_text(const char* text);

// ---- lights and materials (light 0) ----
void apply_light_values(float light_ambient, float material_ambient, float diffuse, float specular, float shininess);
void apply_user_lights();
void apply_frozen_object_lights();
void set_light_at_with_user_values(const cVec3& position);
void set_default_light_at(const cVec3& position);

// ---- textures and pixels ----
// Wrap mode of the bound 2D texture: 0 border, 1 edge, 2 repeat, 3 mirrored, other repeat.
void set_texture_wrap(int mode);
// The GL wrap enum of a wrap mode, as set_texture_wrap uses it.
uint32_t texture_wrap_gl_mode(int mode);
// The GL row (counted from the bottom) of window row y (counted from the top):
// g_window_height - 1 - y. The pixel and depth reads under the pointer use it.
int gl_row_from_window_y(int y);
// One pixel of the current read buffer at window column x, y from the top
// (GL row g_window_height - 1 - y).
cColor_rgba read_pixel_rgba(int x, int y);

// The user's four light values ("ambient", "diffuse", "specular",
// "shininess"), held here until the application state owns them.
extern cLight_values g_user_light_values;

// Installs the context's progress frames as the progress gate's draw callback
// and names the calling thread as the one that draws. Start-up calls it on
// the main thread once the window exists.
void install_progress_drawing();
// The transfer-progress callback of the model upload (the signature of
// curl's CURLOPT_XFERINFOFUNCTION, curl_off_t being 64-bit): reports
// "uploading" in the loading-screen look, total = download total + upload
// total, done = download done + upload done. Always 0: the transfer goes on.
int upload_progress_callback(void* user_data, int64_t download_total, int64_t download_done, int64_t upload_total,
                             int64_t upload_done);
