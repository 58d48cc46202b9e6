#pragma once
// The GL side of brush previews: the three brush renders (sample stroke,
// forms overview, tile) and the form render of the brush editor, drawn into
// offscreen framebuffers that this renderer owns and the brush records name
// by handle; the preview tiles drawn into the window and saved from it.
// The brushes layer decides what is drawn (brushes/preview_renderer.h);
// this only carries the set-ups out. Main thread only.
#include <cstdint>
#include <unordered_map>

#include "brushes/brush_record_services.h"
#include "render/offscreen_framebuffer.h"

class cBrush_preview_renderer_gl : public cBrush_preview_renderer {
public:
    void release_framebuffer(cFramebuffer_handle& handle) override;
    bool render_brush(const cBrush_render_setup& setup, const cMesh& sample, const cMesh& overview,
                      cFramebuffer_handle& stroke_fb, cFramebuffer_handle& forms_fb,
                      cFramebuffer_handle& tile_fb) override;
    bool render_form(const cForm_render_setup& setup, const cMesh& mesh, cFramebuffer_handle& fb) override;
    int window_width() override;
    void draw_tile(cFramebuffer_handle tile_fb, int x, int y, int size) override;
    bool save_tile_tga(int x, int y, int size, const char* path) override;

    // The framebuffer behind a handle, or null (tests read the renders back).
    cOffscreen_framebuffer* framebuffer(cFramebuffer_handle handle);
    // Every framebuffer released (a new GL context, tests).
    void release_all();

private:
    // The framebuffer behind the handle; a handle of 0 (or one no longer
    // known) is first given a new framebuffer of the size.
    cOffscreen_framebuffer& framebuffer_for(cFramebuffer_handle& handle, int32_t width, int32_t height);

    std::unordered_map<cFramebuffer_handle, cOffscreen_framebuffer> framebuffers_;
    cFramebuffer_handle last_handle_ = 0;
};

// The renderer install_render_services() installs.
cBrush_preview_renderer_gl& brush_preview_renderer_gl();
