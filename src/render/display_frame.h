#pragma once
// The display frame: one complete frame of the main window, in a fixed
// order (first-use matcap loading, second-stage start-up, panel caches, the
// view cube, the 3D scene into the multisampled scene framebuffer, the
// depth under the cursor, the copy to the window, the 2D UI pass, the
// brush-preview strip and tiles, frame timing, the saving of rendered brush
// previews and of pending captures, the optional sleep, the swap), and the
// passes it calls. Main thread only, with the GL context current.
#include <cstdint>

#include "foundation/colour.h"
#include "render/offscreen_framebuffer.h"

struct cViewport;

// The window size in pixels, set only by on_reshape (the height is the
// foundation's g_window_height, which the screen projections read).
extern int16_t g_window_width;
// The origin of the viewport being drawn (window pixels, y from the top);
// with g_render_target_width / _height the current viewport rectangle.
extern int32_t g_current_viewport_x;
extern int32_t g_current_viewport_y;
// The colour scheme's background and overlay colours, refreshed by every 3D pass.
extern cColor_rgba g_frame_background;
extern cColor_rgba g_frame_overlay_colour;
// The framebuffer the 3D scene is drawn into.
extern cOffscreen_framebuffer g_scene_framebuffer;
// Size multiplier of the scene framebuffer (render to file only).
extern uint8_t g_render_scale;

// Frame statistics; the shell's 200 ms timer turns them into the frame rate
// and clears them. A frame of a second or more counts only into frame_ns_total.
struct cFrame_timing {
    double frames = 0.0;
    double frame_ms_sum = 0.0;
    double frame_ns_total = 0.0;
};
extern cFrame_timing g_frame_timing;
// Fade of the "Rendering brush previews" strip, 0 to 0.1 (the shell's tick moves it).
extern float g_preview_strip_fade;

// One frame; always 0. A window of zero size draws nothing and does not swap.
int display_frame();
// The viewport's GL viewport, projection, look-at, lighting and camera
// light, then render_scene.
void render_viewport(cViewport& viewport);
// The 3D pass into the bound framebuffer.
void render_scene(cViewport& viewport);
// The reference images on the three axis planes and the silhouettes.
void draw_reference_planes(cViewport& viewport);
// The 2D pass over the window.
void draw_ui_pass();
// The reshape callback: the window size, and the UI layout for it.
void on_reshape(int width, int height);

// The multisampling of the scene framebuffer this frame: the antialiasing
// preference, except while strokes go onto surfaces (the depth pick needs a
// plain depth buffer) outside the view, generator, select and bone tools.
bool scene_multisample_wanted();
// The scene framebuffer's size for a viewport (x, width, height) and the
// UI switch: with the UI the framebuffer reaches from the window's left
// edge to the viewport's right edge.
void scene_framebuffer_size(int viewport_x, int viewport_width, int viewport_height, bool ui_shown,
                            int scale, int32_t& width, int32_t& height);
