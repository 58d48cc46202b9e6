#pragma once
// cOffscreen_framebuffer: one GL framebuffer object with a colour texture
// and a 24-bit depth renderbuffer, optionally multisampled. The render
// target of the scene image, the view cube, panel caches, layer and brush
// previews, the glyph atlas and the alpha-map renders. Main thread only.
//
// The GL names exist exactly when width and height are both non-zero; every
// operation but create and set_multisample does nothing on an empty one.
// The record has no destructor that frees GL objects: owners call release.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/vec3.h"

class cCamera;

// The pixel size of the surface being drawn (the text shader maps pixels
// with it); the 2D and orthographic binds set it, the display frame sets it
// back to the window or viewport.
extern int32_t g_render_target_width;   // 1280 until set
extern int32_t g_render_target_height;  // 720 until set
extern int32_t g_render_target_x;
extern int32_t g_render_target_y;

class cOffscreen_framebuffer {
public:
    int32_t samples = 4;
    uint8_t multisample = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t framebuffer = 0;
    uint32_t color_texture = 0;
    uint32_t depth_buffer = 0;
    uint8_t place_camera_light = 1;
    uint8_t complete = 0;

    // ---- life cycle ----
    void release();
    // False (nothing changed) without framebuffer support, for a size <= 0
    // or the current size; a failed completeness check logs "Framebuffer
    // Error" once per run and leaves the record empty.
    bool create(int32_t new_width, int32_t new_height);
    // Samples = min(requested, GL_MAX_SAMPLES); re-creates at the same size
    // when the flag changes, nothing otherwise.
    void set_multisample(bool on, int32_t requested_samples);

    // ---- binding ----
    void bind_2d(const cColor_rgba* colour);
    void bind_look_at(const cColor_rgba& colour, float field_of_view, const cVec3& eye, const cVec3& target);
    void bind_for_camera(const cCamera& camera, bool orthographic, const cColor_rgba* colour);
    void bind_ortho_look_at(const cColor_rgba& colour, float half_size, const cVec3& eye, const cVec3& target);
    void unbind();

    // ---- copies to the screen (window coordinates, y from the top) ----
    // draw_to_screen blits when allowed, unblended, opaque white and at the
    // framebuffer's own size; otherwise it draws a textured quad.
    void blit_to_screen(int16_t x, int16_t y, int16_t w, int16_t h);
    void draw_to_screen(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour,
                        bool separate_blending, bool allow_blit);
    void draw_glow(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, bool separate_blending,
                   float radius);
    // The part (x, y, w, h) of the image as it would show stretched over the
    // area (area_x, area_y, area_w, area_h): the rows and columns of that part only.
    void draw_region(float area_x, float area_y, float area_w, float area_h, float x, float y, float w, float h,
                     const cColor_rgba& colour);
    void draw_window(int16_t area_x, int16_t area_y, int16_t window_x, int16_t window_y, int16_t area_w,
                     int16_t area_h, int16_t window_w, int16_t window_h, const cColor_rgba* colour);
    void draw_with_uv(float x, float y, float w, float h, float ua, float va, float ub, float vb,
                      const cColor_rgba* colour);
    void draw_quad_3d(const cVec3& centre, int16_t half_a, int16_t half_b, const cColor_rgba& colour);

    // ---- glyph atlas ----
    // A run of quads with one texture bind and the text colour (without
    // colour blending a colour of brightness <= 128 becomes opaque white).
    // Inside a run the run's colour holds; draw_atlas_cell's colour applies
    // when it draws outside a run. Cells are counted from the top, row 1
    // first (the text code passes row + 1); column n continues on the next row.
    void begin_glyph_batch(const cColor_rgba& colour);
    void end_glyph_batch();
    void draw_atlas_cell(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t cells_per_row, uint32_t row,
                         uint32_t column, const cColor_rgba& colour, bool in_batch);

    // ---- reading back ----
    // Writes width x height pixels, top row first (as the viewport showed
    // them), alpha 255 unless keep_alpha; the image type follows the path's
    // extension. False for an empty path or framebuffer, or when the file
    // could not be written (no file is left then).
    bool save_to_file(const char* path, bool keep_alpha);

    // The single-sample copy a multisampled framebuffer is resolved into
    // before it is sampled, scaled or read (same size; made on first use,
    // deleted by release).
    uint32_t resolve_framebuffer = 0;
    uint32_t resolve_texture = 0;

    // Frees the depth renderbuffer of a framebuffer that is finished being
    // drawn into and is only read from now on (copies, sampling, read-back
    // need the colour texture alone): depth_buffer becomes 0, the colour
    // texture, the size and `complete` stay. Saves width x height x 4 bytes
    // per framebuffer for stores of many small renders. Drawing into it
    // again has no depth test. Nothing for an empty framebuffer or one
    // without a depth buffer; release skips the zero name.
    void release_depth_buffer();

private:
    void release_resolve_target();
    // Binds the framebuffer and its viewport; false (nothing done) when empty
    // or without framebuffer support.
    bool bind_target();
    // The framebuffer itself, or for a multisampled one its resolved copy,
    // brought up to date (the current read and draw bindings are kept).
    uint32_t resolved_framebuffer();
    uint32_t sampling_texture();
    // GL_TEXTURE_2D on, the sampling texture bound through the cache, the
    // colour set; false when there is nothing to draw.
    bool begin_textured(const cColor_rgba& colour);
    void end_textured(const char* where);
};
