#pragma once
// Mesh drawing: the options of cMesh::draw, the graphics settings drawing
// reads, and the view-style draws. The drawing members themselves are
// declared in mesh/mesh.h (draw, draw_immediate, upload_vbos,
// draw_masked_runs, draw_translucent); every GL call goes through the table
// of mesh/mesh_gl.h. Main thread only, with the GL context current.
#include <cstdint>

#include "foundation/colour.h"

class cMesh;

// Shade modes of cMesh_draw_options.
constexpr uint8_t k_shade_follow_setting = 0;  // smooth or flat by the smooth-shading setting
constexpr uint8_t k_shade_flat = 1;
constexpr uint8_t k_shade_smooth = 2;
// Any other value leaves the GL shade model as it is for the draw.

// The argument record of cMesh::draw.
struct cMesh_draw_options {
    uint8_t faces = 1;                        // the filled faces
    uint8_t wire = 0;                         // the face outlines
    uint8_t lighting = 1;                     // GL lighting on while drawing the faces
    const cColor_rgba* wire_colour = nullptr; // null: the colour scheme's wire colour of a selected object
    const cColor_rgba* face_colour = nullptr; // one colour for all faces; null: per-vertex colours
    uint8_t masked_only = 0;                  // only faces whose face_mask bit is set
    uint8_t shade_mode = k_shade_follow_setting;
};

// The graphics-context bytes that mesh drawing reads. This is the program's
// one copy: the renderer's graphics context keeps no second set but reads and
// writes this record (it fills it at start-up and whenever its settings or
// the view toggles change). Main thread only.
struct cMesh_draw_settings {
    // Set at start-up when the driver offers vertex buffer objects; cleared
    // by mesh drawing when buffer creation fails, and then stays clear.
    uint8_t buffer_objects_available = 0;
    uint8_t use_vbo_if_supported = 1;  // "use VBO if supported"
    uint8_t ignore_vbo_errors = 0;     // "ignore VBO errors"
    // The view toggles: faces ("Shade"), outlines ("Wire"), lighting ("Light").
    uint8_t view_faces = 1;
    uint8_t view_wire = 0;
    uint8_t view_lighting = 1;
    uint8_t back_face_culling = 0;     // the back-face culling setting (the "2 Sided" switch)
    uint8_t smooth_shading = 1;        // "Smooth" (1) or "Faceted" (0)
};
extern cMesh_draw_settings g_mesh_draw_settings;

// The on-screen message of a failed buffer creation (error, 9 seconds).
inline constexpr const char* k_vbo_init_error_text =
    "VBO init error. The old OpenGL drawing method will be used instead.";
constexpr float k_vbo_init_error_seconds = 9.0f;

// Draws the mesh with faces, wire and lighting from the view toggles, the
// default colours, all faces and shade mode 0.
void draw_mesh_view_style(cMesh& mesh);
// The same, with lighting forced off when unlit is set.
void draw_mesh_view_style_unlit_opt(cMesh& mesh, bool unlit);
