#pragma once
// What brush records need of the shell, the brush library and the renderer:
// the user's machine identifier (the author of new brushes), the edit
// stamp's time seed, the library's shared stroke values written into a
// reset brush, and the release of preview framebuffers. Quiet defaults (the
// machine identifier as read from the system, the millisecond tick seed, no
// shared values, handles simply dropped); the library and the renderer
// install the real ones, tests install doubles.
#include <cstdint>

class cBrush;
class cMesh;
struct cBrush_render_setup;
struct cForm_render_setup;

// A framebuffer of a brush preview; the renderer owns the GL objects, the
// records only hold the handle (0 for none).
using cFramebuffer_handle = uint32_t;

class cBrush_record_services {
public:
    virtual ~cBrush_record_services() = default;
    // Twelve upper-case hex digits; the default reads them once and keeps them.
    virtual void machine_identifier(char* out);
    // The change token of an edit: any value that changes from edit to edit.
    virtual int32_t edit_stamp();
    // The library writes its shared values (radius, spacing, intensity) into a brush.
    virtual void apply_shared_params(cBrush& brush);
};

void install_brush_record_services(cBrush_record_services* services);  // nullptr restores the default
cBrush_record_services& brush_record_services();

// The preview renderer: the GL side of brush previews, on the main thread.
// The brushes layer decides what is drawn (the set-ups of preview_renderer.h
// and the meshes); the renderer draws it into its framebuffers. The quiet
// default draws nothing and reports failure.
class cBrush_preview_renderer {
public:
    virtual ~cBrush_preview_renderer() = default;
    // Frees the framebuffer behind the handle; the handle becomes 0.
    virtual void release_framebuffer(cFramebuffer_handle& handle);

    // The three brush renders: the sample stroke into stroke_fb, the forms
    // render (the sample or the overview, as the set-up says) into forms_fb
    // and the tile cut from the stroke render into tile_fb. A handle of 0 is
    // first given a framebuffer of the set-up's size. True when all three
    // framebuffers are valid.
    virtual bool render_brush(const cBrush_render_setup& setup, const cMesh& sample, const cMesh& overview,
                              cFramebuffer_handle& stroke_fb, cFramebuffer_handle& forms_fb,
                              cFramebuffer_handle& tile_fb);
    // The form render of the brush editor into fb (created at the set-up's
    // size when 0); `mesh` is empty for a form that is not used. True when
    // the framebuffer is valid.
    virtual bool render_form(const cForm_render_setup& setup, const cMesh& mesh, cFramebuffer_handle& fb);
    // The window width in pixels (preview tiles are laid out in rows of it).
    virtual int window_width();
    // Fills the square window rectangle at (x, y) with opaque black and, for
    // a handle other than 0, draws that tile framebuffer into it.
    virtual void draw_tile(cFramebuffer_handle tile_fb, int x, int y, int size);
    // Saves the square window rectangle at (x, y) as a TGA picture at path;
    // false when it could not be written.
    virtual bool save_tile_tga(int x, int y, int size, const char* path);
};

void install_brush_preview_renderer(cBrush_preview_renderer* renderer);  // nullptr restores the default
cBrush_preview_renderer& brush_preview_renderer();
