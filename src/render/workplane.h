#pragma once
// The workplane g_workplane: the drawing surface in space. A centre, a tilt,
// a rotation about world Z and a roll about its own normal, shown as a
// translucent adaptive grid, optionally carrying a reference image. Strokes
// on the workplane are projected onto it; gestures move and turn it, angle
// steps settle it, it snaps to the world grid and can be defined by three
// picked points. Main thread only; the stroke builder reads a copy of its
// frame.
#include <cstdint>
#include <vector>

#include "foundation/coord_frame.h"
#include "mesh/mesh.h"

class cTexture;

// One entry of the placement history; compared field by field as 32-bit values.
struct cWorkplane_placement {
    cVec3 centre;
    cVec3 pending_move;
    float tilt, rotation, roll;

    bool same_as(const cWorkplane_placement& other) const;
};

constexpr size_t k_workplane_history_limit = 128;

class cWorkplane {
public:
    // The defaults, with the first placement stored in the history.
    cWorkplane();

    uint8_t plane_alpha = 70;
    uint8_t image_shown = 1;
    uint8_t grid_alpha = 18;
    uint8_t grid_level = 3;
    int32_t gesture_counter = 0;
    std::vector<cWorkplane_placement> history;
    cCoord_frame cursor_frame;
    cMesh fine_grid_mesh;
    cMesh coarse_grid_mesh;
    float image_size = 100.0f;
    cVec3 centre{0.0f, 0.0f, 0.0f};
    cVec3 pending_move{0.0f, 0.0f, 0.0f};  // view-scale units along the plane's own axes
    float tilt = 0.0f;
    float rotation = 0.0f;
    float roll = 0.0f;
    uint8_t lock_tilt = 0;
    uint8_t lock_rotation = 0;
    uint8_t link_to_cursor = 1;
    uint8_t fix_at_origin = 0;     // "Fix position at (0;0;0) "
    float grid_offset_x = 0.0f, grid_offset_y = 0.0f;
    float fade = 0.0f;
    uint8_t rebuild_grid = 1;
    float drawn_view_scale = 1.0f; // the view scale of the last draw
    float scaled_view = 1.0f;
    float major_step = 1.0f;
    float minor_step = 1.0f;
    float grid_extent = 1.0f;
    int16_t grid_cells = 1;
    uint8_t point_mode = 0;        // "set position by points ["
    std::vector<cCoord_frame> definition_points;
    uint8_t frame_dirty = 1;       // the frame changed since the last draw

    // Settings bound by the workplane panel.
    uint8_t angle_step = 0;        // "Rotation by step (and allign)": 0, 1, 5, 10, 15, 30, 45
    uint8_t link_rotation_to_camera = 0;
    uint8_t cell_size = 0;         // 0 automatic, else steps of 50 units
    uint8_t cells_shown = 0;       // "Cells": the snapped cell is shown and reset snaps to it

    // The reference image: its size in pixels and its texture (null: none).
    int32_t image_width = 0, image_height = 0;
    cTexture* image_texture = nullptr;

    // The snapped point of the last grid_snap and its integer grid indices.
    cVec3 snapped_point{0.0f, 0.0f, 0.0f};
    int32_t snapped_index[3] = {0, 0, 0};

    // ---- placement ----
    // The plane's frame: z is the normal. Tilt 90 is horizontal facing +Z,
    // tilt 0 vertical; the pending move is applied in view-scale units.
    cCoord_frame get_frame() const;
    // distance(eye, centre) x 0.7 x field of view / 35 for the current camera.
    float view_scale() const;
    // Bakes the pending move into the centre (unless skip_move) and applies
    // the locks; angles are brought into -360..360.
    void update_placement(bool skip_move, bool rebuild_grid_meshes);
    // tilt -= t, rotation += r, roll += l, each brought into -360..360.
    void rotate(float t, float r, float l);
    // The 20 ms step: angle steps, the camera link and the fade.
    void tick(float elapsed_ms);
    // "Reset [ESC]": upright, at the snapped cell (with "Cells") or the
    // world origin, angles on quarter turns, stored in the history.
    void reset();
    // The centre moves along the line from the eye through it to distance d from the eye.
    void set_distance(float d);
    // |cos| between the current camera's view direction and the normal, and
    // whether the camera looks at the plane's front (normal against the view).
    float camera_facing() const;
    bool front_facing() const;
    // Where the line from the current camera's eye through the point meets the plane.
    cVec3 project_point(const cVec3& point) const;

    // ---- grid ----
    // Nearest grid point (see the step rule in workplane.cpp); stores it and
    // its indices. The step adapts only to a finite view scale above 0.
    cVec3 grid_snap(const cVec3& point);
    // Steps from a view scale: scaled view, major and minor step, extent, cells.
    void update_grid_steps(float view_scale_now);
    // Rebuilds the two grid meshes when the flag is set and no camera or
    // workplane gesture is held; true when it rebuilt them.
    bool rebuild_grid_meshes();

    // ---- definition by points ----
    // Ignored within 10 units of a stored point; a fourth point starts over.
    void add_definition_point(const cCoord_frame& surface_frame);
    cCoord_frame frame_from_points() const;
    // The frame with a candidate point (normal +Z) appended while fewer than three are stored.
    cCoord_frame preview_frame(const cVec3& candidate);
    void apply_definition_points();

    // ---- history ----
    cWorkplane_placement placement() const;
    // Appends the placement when it differs from the last entry (at most 128
    // kept), resets the gesture counter, refreshes the workplane panel and,
    // while the bone tools follow the workplane, requests a skeleton rebuild.
    void store_placement();
    void undo_placement();

    // ---- the textured plane ----
    // One quad carrying the image, empty without an image.
    void build_textured_plane(cMesh& out) const;
    // A new "Plane" object with the textured quad; posts "Textured plane merged to scene".
    void merge_textured_plane();

    // ---- drawing (workplane_draw.cpp) ----
    // Blends the cursor's snapped plane position into the grid offset
    // (offset = snapped x 0.6 + offset x 0.4), unless a camera or workplane
    // move gesture is held or the pointer is over the UI.
    void follow_cursor(const cVec3& cursor_point);
    // The 3D pass's workplane: textured plane, axis strips, handles, the
    // grid patch with its cross and the angle ticks. Not in layouts 3 and
    // above, nor for tools that do not show the workplane.
    void draw();

    // g_workplane hands its frame to worker threads after every change of
    // its own; call it after assigning g_workplane a fresh record.
    void publish_frame() const;

private:
    void restore(const cWorkplane_placement& p);
    // The history part of store_placement, without telling anyone.
    void record_placement();
    // While the modifier pivot follows the workplane, the current object's
    // selected modifier takes the workplane frame as its pivot.
    void pivot_modifier_to_frame() const;
};
extern cWorkplane g_workplane;

// g_workplane's frame as last changed on the main thread; any thread (the
// stroke builder reads it holding its lock).
cCoord_frame published_workplane_frame();

// g_workplane's camera_facing(); edge on below 0.4; its front_facing().
float camera_workplane_facing();
bool workplane_is_edge_on();
bool workplane_front_facing();
// Brings an angle into -360..360 by whole turns.
float wrap_workplane_angle(float a);
