#pragma once
// What the brush previews draw, as data for the preview renderer
// (cBrush_preview_renderer, brush_record_services.h): framebuffer sizes,
// cameras, the model turns and scale, line widths, the light and the tile
// cut. brush_preview.cpp fills them from a brush and the UI unit; the
// renderer only carries them out, so every choice can be tested headless.
#include <cstdint>
#include <vector>

#include "foundation/colour.h"
#include "foundation/vec3.h"

// A turn of the model by `degrees` about an axis through the origin.
struct cPreview_turn {
    cVec3 axis;
    float degrees;
};

// One perspective render into a framebuffer of width x height pixels:
// the eye looks at the target with the field of view (degrees); the model
// is turned by `turns` in the order the matrix calls them (the first turn
// is the outermost, applied last to the vertices), then scaled uniformly.
struct cPreview_camera {
    int32_t width = 0;
    int32_t height = 0;
    float field_of_view = 30.0f;
    cVec3 eye{};
    cVec3 target{};
    std::vector<cPreview_turn> turns;
    float scale = 1.0f;
    float line_width = 1.0f;
    bool smooth_lines = false;
};

// What the forms render shows.
enum ePreview_forms_content : uint8_t {
    k_forms_show_sample = 0,     // sculpting brushes: the sample stroke again
    k_forms_show_filled = 1,     // the forms overview, filled
    k_forms_show_wireframe = 2,  // shape brushes: the overview as wireframe in the theme's line colour
};

// The three brush renders. The preview background of the colour scheme
// clears the two perspective renders; blending is on for the duration.
struct cBrush_render_setup {
    cPreview_camera stroke;  // the sample stroke
    cPreview_camera forms;   // the forms overview (or the sample again)
    ePreview_forms_content forms_content = k_forms_show_filled;
    cVec3 light{};           // the default light's position during the renders
    // The tile: a square of tile_size pixels cleared to tile_clear, with the
    // whole stroke render drawn in tile_colour into the rectangle
    // (tile_x, tile_y, tile_width, tile_height), so it shows the stroke's middle.
    int32_t tile_size = 0;
    cColor_rgba tile_clear{};
    cColor_rgba tile_colour{};
    float tile_x = 0.0f;
    float tile_y = 0.0f;
    float tile_width = 0.0f;
    float tile_height = 0.0f;
};

// The form render of the brush editor.
struct cForm_render_setup {
    cPreview_camera camera;
    // Forms other than sections also show, with lighting off: a unit circle
    // in the XY plane (the theme's line colour at circle_alpha), a grid from
    // -1 to 1 with grid_lines lines each way (the theme's second line colour)
    // and a thin plate of half sizes plate_half in plate_colour.
    bool guides = false;
    uint8_t circle_alpha = 0;
    int32_t grid_lines = 0;
    cVec3 plate_half{};
    cColor_rgba plate_colour{};
};
