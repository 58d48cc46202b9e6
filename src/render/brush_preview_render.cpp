// Brush preview renders. Each render binds its framebuffer with the set-up's
// look-at, turns and scales the model as listed and draws a copy of the
// mesh (drawing creates GL buffers, which the copy releases with it, so the
// caller's mesh stays without any). The brush renders light from the
// set-up's fixed position instead of the look-at bind's camera light; the
// form render keeps the camera light. The GL state the renders change is
// put back as it was, since they run in the middle of a display frame.
#include "render/brush_preview_render.h"

#include <GL/glew.h>


#include "brushes/preview_renderer.h"
#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "mesh/mesh.h"
#include "mesh/mesh_draw.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/screenshots.h"

namespace {

constexpr cColor_rgba k_white{255, 255, 255, 255};
constexpr cColor_rgba k_black{0, 0, 0, 255};
constexpr int k_guide_circle_segments = 64;

// Keeps what the renders change: the viewport, the enables (blending,
// lighting, line smoothing), the line width, the clear colour, light 0,
// both matrices and the render-target size; blending on for the renders.
class cPreview_state {
public:
    cPreview_state()
        : target_width_(g_render_target_width), target_height_(g_render_target_height)
    {
        glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT |
                     GL_CURRENT_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glEnable(GL_BLEND);
    }
    ~cPreview_state()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        g_render_target_width = target_width_;
        g_render_target_height = target_height_;
    }

private:
    int32_t target_width_;
    int32_t target_height_;
};

// Binds the framebuffer with the camera's look-at and pushes the model's
// turns and scale; the destructor pops them and unbinds.
class cPreview_view {
public:
    cPreview_view(cOffscreen_framebuffer& fb, const cPreview_camera& camera, const cColor_rgba& clear,
                  bool camera_light)
        : fb_(fb)
    {
        fb.place_camera_light = camera_light ? 1 : 0;
        fb.bind_look_at(clear, camera.field_of_view, camera.eye, camera.target);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        for (const cPreview_turn& turn : camera.turns) glRotatef(turn.degrees, turn.axis.x, turn.axis.y, turn.axis.z);
        glScalef(camera.scale, camera.scale, camera.scale);
        glLineWidth(camera.line_width);
        if (camera.smooth_lines) gl_line_style_smooth();
    }
    ~cPreview_view()
    {
        gl_line_style_plain();
        glLineWidth(1.0f);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        fb_.unbind();
    }

private:
    cOffscreen_framebuffer& fb_;
};

// Draws a copy of the mesh: filled and lit, or as outlines in the colour.
void draw_copy(const cMesh& mesh, const cColor_rgba* outline_colour)
{
    if (mesh.vertices.empty()) return;
    cMesh copy(mesh);
    cMesh_draw_options options;
    options.faces = outline_colour ? 0 : 1;
    options.wire = outline_colour ? 1 : 0;
    options.lighting = outline_colour ? 0 : 1;
    options.wire_colour = outline_colour;
    copy.draw(options);
}

// The guides under a form that is not a section: a unit circle, a grid
// from -1 to 1 and a thin dark plate, all unlit.
void draw_form_guides(const cForm_render_setup& setup)
{
    const bool lit = gl_lighting_enabled();
    gl_set_lighting(false);
    const cCoord_frame world;
    cColor_rgba circle = frame_services().line_colour();
    circle.a = setup.circle_alpha;
    draw_circle_3d(world, 1.0f, circle, true, k_guide_circle_segments);
    if (setup.grid_lines > 1) {
        gl_set_colour(frame_services().second_line_colour());
        glBegin(GL_LINES);
        for (int i = 0; i < setup.grid_lines; ++i) {
            const float t = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(setup.grid_lines - 1);
            glVertex3f(t, -1.0f, 0.0f);
            glVertex3f(t, 1.0f, 0.0f);
            glVertex3f(-1.0f, t, 0.0f);
            glVertex3f(1.0f, t, 0.0f);
        }
        glEnd();
    }
    draw_box_in_frame(world, setup.plate_half, setup.plate_colour, 0);
    gl_set_lighting(lit);
}

bool valid(const cOffscreen_framebuffer& fb) { return fb.complete != 0 && fb.width > 0 && fb.height > 0; }

}  // namespace

cOffscreen_framebuffer& cBrush_preview_renderer_gl::framebuffer_for(cFramebuffer_handle& handle, int32_t width,
                                                                    int32_t height)
{
    auto found = framebuffers_.find(handle);
    if (handle == 0 || found == framebuffers_.end()) {
        do {
            ++last_handle_;
        } while (last_handle_ == 0 || framebuffers_.count(last_handle_) != 0);
        handle = last_handle_;
        found = framebuffers_.emplace(handle, cOffscreen_framebuffer{}).first;
    }
    cOffscreen_framebuffer& fb = found->second;
    if (fb.width == 0 || fb.height == 0) fb.create(width, height);
    return fb;
}

cOffscreen_framebuffer* cBrush_preview_renderer_gl::framebuffer(cFramebuffer_handle handle)
{
    auto found = framebuffers_.find(handle);
    return found == framebuffers_.end() ? nullptr : &found->second;
}

void cBrush_preview_renderer_gl::release_framebuffer(cFramebuffer_handle& handle)
{
    auto found = framebuffers_.find(handle);
    if (found != framebuffers_.end()) {
        found->second.release();
        framebuffers_.erase(found);
    }
    handle = 0;
}

void cBrush_preview_renderer_gl::release_all()
{
    for (auto& [handle, fb] : framebuffers_) fb.release();
    framebuffers_.clear();
}

bool cBrush_preview_renderer_gl::render_brush(const cBrush_render_setup& setup, const cMesh& sample,
                                              const cMesh& overview, cFramebuffer_handle& stroke_fb,
                                              cFramebuffer_handle& forms_fb, cFramebuffer_handle& tile_fb)
{
    cOffscreen_framebuffer& stroke = framebuffer_for(stroke_fb, setup.stroke.width, setup.stroke.height);
    cOffscreen_framebuffer& forms = framebuffer_for(forms_fb, setup.forms.width, setup.forms.height);
    cOffscreen_framebuffer& tile = framebuffer_for(tile_fb, setup.tile_size, setup.tile_size);
    const cPreview_state state;
    const cColor_rgba background = frame_services().preview_background();
    if (valid(stroke)) {
        const cPreview_view view(stroke, setup.stroke, background, false);
        set_default_light_at(setup.light);
        draw_copy(sample, nullptr);
    }
    if (valid(forms)) {
        const cPreview_view view(forms, setup.forms, background, false);
        set_default_light_at(setup.light);
        if (setup.forms_content == k_forms_show_sample) {
            draw_copy(sample, nullptr);
        } else if (setup.forms_content == k_forms_show_wireframe) {
            const cColor_rgba line = frame_services().line_colour();
            draw_copy(overview, &line);
        } else {
            draw_copy(overview, nullptr);
        }
    }
    if (valid(tile)) {
        tile.bind_2d(&setup.tile_clear);
        stroke.draw_region(setup.tile_x, setup.tile_y, setup.tile_width, setup.tile_height, setup.tile_x,
                           setup.tile_y, setup.tile_width, setup.tile_height, setup.tile_colour);
        tile.unbind();
    }
    return valid(stroke) && valid(forms) && valid(tile);
}

bool cBrush_preview_renderer_gl::render_form(const cForm_render_setup& setup, const cMesh& mesh,
                                             cFramebuffer_handle& fb)
{
    cOffscreen_framebuffer& target = framebuffer_for(fb, setup.camera.width, setup.camera.height);
    if (!valid(target)) return false;
    const cPreview_state state;
    const cPreview_view view(target, setup.camera, frame_services().preview_background(), true);
    draw_copy(mesh, nullptr);
    if (setup.guides) draw_form_guides(setup);
    return true;
}

int cBrush_preview_renderer_gl::window_width() { return g_window_width; }

void cBrush_preview_renderer_gl::draw_tile(cFramebuffer_handle tile_fb, int x, int y, int size)
{
    const bool lit = gl_lighting_enabled();
    gl_set_lighting(false);
    glDisable(GL_TEXTURE_2D);
    gl_set_colour(k_black);
    glRecti(x, y, x + size, y + size);
    if (cOffscreen_framebuffer* tile = tile_fb ? framebuffer(tile_fb) : nullptr)
        tile->draw_to_screen(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(size),
                             static_cast<int16_t>(size), k_white, false, true);
    gl_set_lighting(lit);
}

bool cBrush_preview_renderer_gl::save_tile_tga(int x, int y, int size, const char* path)
{
    // Inside the frame, before the swap: the back buffer holds the tile.
    return save_window_tga(path, x, y, size, size);
}

cBrush_preview_renderer_gl& brush_preview_renderer_gl()
{
    // Never destroyed: brush records of static storage release their
    // framebuffers through it while the program's statics are torn down.
    static cBrush_preview_renderer_gl* const renderer = new cBrush_preview_renderer_gl;
    return *renderer;
}
