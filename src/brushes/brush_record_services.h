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

// The part of the preview renderer the records call. The renderer proper
// (renders, tiles, saving) is declared with the preview upkeep.
class cBrush_preview_renderer {
public:
    virtual ~cBrush_preview_renderer() = default;
    // Frees the framebuffer behind the handle; the handle becomes 0.
    virtual void release_framebuffer(cFramebuffer_handle& handle);
};

void install_brush_preview_renderer(cBrush_preview_renderer* renderer);  // nullptr restores the default
cBrush_preview_renderer& brush_preview_renderer();
