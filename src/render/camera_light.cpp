// The camera's preview light: light 0 placed beside and above the eye, so a
// preview render is lit from the upper side whatever the camera looks at.
#include "render/camera.h"
#include "render/gl_context.h"

namespace {

void place_preview_light(const cCamera& camera, float factor)
{
    const float d = camera.viewing_distance();
    const cCoord_frame& f = camera.frame;
    set_light_at_with_user_values(f.origin + f.x_axis(0.8f * d * 0.4f * factor) + f.y_axis(0.8f * d * factor));
}

} // namespace

void set_preview_light(const cCamera& camera) { place_preview_light(camera, 1.0f); }

void set_preview_light_near(const cCamera& camera) { place_preview_light(camera, 0.25f); }
