// World points to window coordinates and back, through GLU with the matrices
// and viewport saved by the last viewport set-up. gluProject and gluUnProject
// are plain matrix arithmetic: they need no GL context, only the saved state.
#include <GL/glu.h>

#include "foundation/services.h"
#include "foundation/vec3.h"

void cVec3::project_to_screen(cVec3& out) const
{
    // A point GLU cannot project (w = 0) comes out at GL's window origin
    // rather than from unset values.
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(x, y, z, g_gl_matrices.modelview, g_gl_matrices.projection, g_gl_matrices.viewport, &wx, &wy,
               &wz);
    // GL counts window y from the bottom, the system from the top.
    out.x = static_cast<float>(wx);
    out.y = static_cast<float>(g_window_height - wy);
    out.z = static_cast<float>(wz);
}

void cVec3::unproject_from_screen(cVec3& out) const
{
    double wx = x, wy = y;
    cView_services& view = view_services();
    if (view.viewport_is_ortho()) {
        // The orthographic set-up mirrors the view; reflecting the window
        // point through the centre of the viewport rectangle undoes that.
        int16_t left, top, width, height;
        view.viewport_rect(left, top, width, height);
        wx = 2.0 * (left + width / 2.0) - wx;
        wy = 2.0 * (top + height / 2.0) - wy;
    }
    // A singular matrix leaves GLU's outputs unset; the origin is returned then.
    GLdouble ox = 0.0, oy = 0.0, oz = 0.0;
    gluUnProject(wx, g_window_height - wy, z, g_gl_matrices.modelview, g_gl_matrices.projection,
                 g_gl_matrices.viewport, &ox, &oy, &oz);
    out.x = static_cast<float>(ox);
    out.y = static_cast<float>(oy);
    out.z = static_cast<float>(oz);
}
