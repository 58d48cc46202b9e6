// GL drawing of boxes and guide points (the rest of cBox_bounds is headless).
#include "foundation/box_bounds.h"
#include "foundation/gl_draw.h"
#include "foundation/services.h"

void cBox_bounds::draw_corners() const
{
    bool lighting = gl_lighting_enabled();
    gl_disable_lighting();
    gl_line_style_smooth();
    cCoord_frame frame;
    frame.set_at_point(centre());
    cVec3 box_size = size();
    cColor_rgba colour = ui_services().box_outline_colour();
    // The low three bits of the index run through all eight combinations of the three side flags.
    for (int corner = 0; corner < 8; ++corner)
        draw_box_corner_bracket(frame, box_size, colour, corner & 1, corner & 2, corner & 4);
    gl_line_style_plain();
    // Lighting returns to the caller's state, but the line style is left plain whatever it was
    // before.
    gl_set_lighting(lighting);
}

void draw_points_projected_on_box(const cPoint_list& points, bool grey, const cBox_bounds& box)
{
    bool lighting = gl_lighting_enabled();
    gl_disable_lighting();
    cColor_rgba colour = ui_services().guide_colour();
    // Guides are drawn at a third of the theme colour's alpha, 255 becoming 85; to_grey leaves
    // alpha alone.
    colour.a = static_cast<uint8_t>(colour.a / 3);
    if (grey) colour.to_grey();
    draw_guides_to_box_walls(box, points, colour);
    gl_set_lighting(lighting);
}
