#pragma once
// cPointer_tracker (g_pointer_tracker): the one place where the pointer's
// state lives. The toolkit's pointer base holds the position, the buttons
// with their press latches and the press and drag positions; the shell's
// tracker adds the 2D and 3D histories (32 entries each, newest last), the
// 3D pointer point on the draw target, the near-plane point, the surface
// point of the depth pick, the pixel size, the stroke sample template and
// the samples of the current left drag. The mouse and motion callbacks feed
// it through update; it installs itself as the toolkit's pointer.
// Main thread only.
#include <cstdint>
#include <vector>

#include "app/input/navigation_scheme.h"
#include "foundation/path.h"
#include "foundation/vec3.h"
#include "ui/element/pointer_tracker.h"

constexpr int k_pointer_history = 32;

class cPointer_tracker : public cPointer_tracker_base {
public:
    // Every field zero, wheel idle, pixel size 1, 32 zero entries in each
    // history, the default sample template; installs itself as the
    // toolkit's pointer.
    cPointer_tracker();
    ~cPointer_tracker() override;
    cPointer_tracker(const cPointer_tracker&) = delete;
    cPointer_tracker& operator=(const cPointer_tracker&) = delete;

    std::vector<cPath_point> sampled_points;  // the current left drag's samples
    cScreen_point press_motion{0, 0};         // the pointer's last move before the left press
    cVec3 point_3d{0.0f, 0.0f, 0.0f};
    cVec3 near_point{0.0f, 0.0f, 0.0f};
    cVec3 surface_point{0.0f, 0.0f, 0.0f};
    cVec3 toward_camera{0.0f, 0.0f, 0.0f};
    float pixel_size = 1.0f;
    std::vector<uint32_t> history_2d;  // packed: x low 16 bits, y high 16 bits
    std::vector<cVec3> history_3d;
    cVec3 motion_8{0.0f, 0.0f, 0.0f};
    cScreen_point left_hold{0, 0};
    cVec3 left_press_world{0.0f, 0.0f, 0.0f};
    cVec3 right_press_world{0.0f, 0.0f, 0.0f};
    uint8_t moved = 0;
    float move_distance = 0.0f;
    cPath_point sample_template;

    // The per-event update (stroke start, hover viewport, histories, the 3D
    // point on the draw target, inertia, the template frame, the symmetry
    // preview, the drag samples).
    void update(int16_t px, int16_t py);

    // Index -31..0 (0 the newest) as (x, y, 0); any other index: zero.
    cVec3 history_point_2d(int index) const;
    cVec3 history_point_3d(int index) const;
    // The first sampled point with two or more samples; otherwise a point at
    // point_3d facing history_point_3d(-1) with the template's channels.
    cPath_point first_sample_point() const;
    bool only_button_held(uint8_t button) const;
    // The buttons and Space as the gesture tests read them.
    cGesture_inputs gesture_inputs() const;

    // The depth under the pointer turned into a point and the direction
    // toward the camera (once per frame while strokes go to surfaces).
    void pick_depth_under_cursor(cVec3& toward, cVec3& point);
    // The same for a depth value already read (0..1; 1 is nothing).
    void place_at_depth(float depth, cVec3& toward, cVec3& point);

    // Construction state again (tests).
    void reset_tracker();

private:
    void push_history_2d(int16_t px, int16_t py);
    void track_3d(int16_t px, int16_t py);
    void update_symmetry_preview();
};
extern cPointer_tracker g_pointer_tracker;

// The world point under window (px, py) on the near plane of the current view.
cVec3 near_plane_point(int px, int py);

// Body of the deferred task the mouse callback posts when a press outside
// the UI closes the brush preview.
void close_brush_preview_task();
