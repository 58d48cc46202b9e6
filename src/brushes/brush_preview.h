#pragma once
// Brush previews: the sample stroke a brush draws (cBrush::build_sample_mesh),
// the overview of its forms, and the set-ups of the three brush renders and
// the form render, handed to the preview renderer on the main thread. The
// members live in brush.h and brush_form.h; this header gives the set-ups
// and sizes as plain functions so they can be checked without a renderer.
#include <cstdint>
#include <optional>

#include "brushes/brush.h"
#include "brushes/preview_renderer.h"
#include "brushes/stroke_lock.h"

// Framebuffer sizes in pixels for the UI unit u, with U = u + 15: the
// stroke render trunc((13 U - 3) x 3.5) x trunc(14 U), the forms render
// trunc(14 U) square, the tile 128 square, the form render trunc(42 U) square.
struct cPreview_sizes {
    int32_t stroke_width;
    int32_t stroke_height;
    int32_t forms_size;
    int32_t tile_size;
    int32_t form_size;
};
cPreview_sizes preview_sizes(float ui_unit);

// The side of a brush's preview tile and preview picture: 128.
int32_t brush_preview_size();

// The three brush renders of `brush` whose sample stroke is `sample` (its
// extents choose a shape brush's scale).
cBrush_render_setup brush_render_setup(const cBrush& brush, const cMesh& sample, float ui_unit);
// The form render of the brush editor.
cForm_render_setup form_render_setup(const cBrush_form& form, float ui_unit);

// The preview grey (246, 246, 246) the two drawing colours take during a
// brush render, and its inverse (9, 9, 9).
cColor_rgba preview_grey();

// Holds cBrush_write_guard while the brush is g_current_brush: its preview
// fields are copied with the record by the stroke builder and the sculpt
// thread, so the main thread changes them only under the guard. Any other
// brush is main-thread state and takes no lock. Never held across a render
// or the critical section.
class cPreview_field_guard {
public:
    explicit cPreview_field_guard(const cBrush* brush);
    cPreview_field_guard(const cPreview_field_guard&) = delete;
    cPreview_field_guard& operator=(const cPreview_field_guard&) = delete;

private:
    std::optional<cBrush_write_guard> guard_;
};
