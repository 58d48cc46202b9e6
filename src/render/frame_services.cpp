// The quiet defaults of the renderer's services from higher layers: no UI,
// nothing under the pointer, an application that is ready and in the view
// tool. Fills draw plain rectangles, so that a progress frame is visible even
// before the UI toolkit exists.
#include "render/frame_services.h"
#include "render/primitives.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <atomic>

#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/gl_context.h"

namespace {

// Answers the service calls until a real set is installed, and again after a null install. It
// lives for the whole program, so falling back to it needs no allocation or clean-up.
cFrame_services g_default_frame_services;
// Starts at the default set and is never null, because install_frame_services replaces null with
// that set. The atomic covers only the pointer; it does not order calls made on the object behind
// it.
std::atomic<cFrame_services*> g_frame_services{&g_default_frame_services};

constexpr cColor_rgba k_white{255, 255, 255, 255};

// True only once GLUT is initialised and has a current window. The order of the two tests matters:
// the short circuit keeps glutGetWindow from being called before glutInit.
bool glut_window_exists()
{
    // glutGet(GLUT_INIT_STATE) is the one query freeglut answers before glutInit.
    return glutGet(GLUT_INIT_STATE) && glutGetWindow() != 0;
}

// Draws a flat rectangle moved outwards by grow pixels on every side; a negative grow shrinks it.
// For example, x 10, y 20, 30 by 8 with grow 2 becomes x 8, y 18, 34 by 12. The resulting position
// and size must fit in 16 bits.
void plain_rect(const cUI_rect& r, const cColor_rgba& colour, int grow)
{
    // A fully transparent colour would leave nothing to see, so it returns before any drawing
    // call.
    if (colour.a == 0) return;
    const int w = r.w + 2 * grow;
    const int h = r.h + 2 * grow;
    // A shrink can use up the whole rectangle: a height of 8 with grow -5 gives -2, and such a
    // rectangle is dropped instead of being passed on with a negative size.
    if (w <= 0 || h <= 0) return;
    // The same colour at both ends turns the gradient into a plain fill.
    draw_gradient_rect_v(static_cast<int16_t>(r.x - grow), static_cast<int16_t>(r.y - grow), static_cast<int16_t>(w),
                         static_cast<int16_t>(h), colour, colour);
}

} // namespace

// Takes no ownership: the caller keeps the object alive for as long as it is installed or a
// reference to it is still in use. Null brings the defaults back.
void install_frame_services(cFrame_services* services)
{
    g_frame_services.store(services ? services : &g_default_frame_services);
}

// Reads the pointer anew on each call, so a reference kept across an install still leads to the
// earlier set.
cFrame_services& frame_services() { return *g_frame_services.load(); }

// ---- UI toolkit ----------------------------------------------------------------

cColor_rgba cFrame_services::background_colour() { return {70, 70, 70, 255}; }
cColor_rgba cFrame_services::overlay_colour() { return k_white; }
cColor_rgba cFrame_services::theme_base_colour() { return {60, 60, 60, 255}; }
float cFrame_services::ui_contrast() { return 1.0f; }
cColor_rgba cFrame_services::accent_colour() { return {255, 160, 40, 255}; }
cColor_rgba cFrame_services::grid_colour() { return {128, 128, 128, 255}; }
cColor_rgba cFrame_services::selection_colour() { return {80, 140, 255, 255}; }
cColor_rgba cFrame_services::reference_colour() { return k_white; }
cColor_rgba cFrame_services::projection_colour() { return {0, 0, 0, 255}; }
cColor_rgba cFrame_services::strip_background_colour() { return {0, 0, 0, 160}; }
cColor_rgba cFrame_services::strip_foreground_colour() { return {255, 160, 40, 255}; }
cColor_rgba cFrame_services::strip_text_colour() { return k_white; }
cColor_rgba cFrame_services::preview_background() { return {159, 159, 159, 0}; }
int cFrame_services::ui_unit() { return 10; }
int cFrame_services::ui_line_width() { return 1; }
int cFrame_services::ui_thick_line_width() { return 3; }
void cFrame_services::fill(const cUI_rect& r, const cColor_rgba& colour, int grow) { plain_rect(r, colour, grow); }
// The inset is the opposite of plain_rect's grow, hence the sign change: an inset of 3 makes a 100
// pixel wide rectangle 94 wide. The style flag has no effect here.
void cFrame_services::fill_styled_rect(const cUI_rect& r, const cColor_rgba& colour, int inset, bool)
{
    plain_rect(r, colour, -inset);
}
void cFrame_services::refresh_dirty_panels() {}
void cFrame_services::mark_all_dirty(bool) {}
// False means that neither output is written, so a caller must test the result before reading
// them.
bool cFrame_services::last_input_element(cUI_rect&, int&) { return false; }
void cFrame_services::refresh_layout(int, int) {}
void cFrame_services::ui_draw_pass() {}
bool cFrame_services::ui_shown() { return true; }
bool cFrame_services::gizmo_editing_allowed() { return true; }
cColor_rgba cFrame_services::line_colour() { return {200, 200, 200, 255}; }
cColor_rgba cFrame_services::second_line_colour() { return {120, 120, 120, 255}; }
cColor_rgba cFrame_services::text_colour() { return {255, 255, 255, 255}; }
// Goes through fill, so the result is a flat rectangle without a bevel; the unnamed size is
// ignored and grow keeps its meaning.
void cFrame_services::fill_bevel(const cUI_rect& r, const cColor_rgba& colour, int, int grow) { fill(r, colour, grow); }
// Mixes the colour with the theme base, using its alpha as the weight: 0 gives weight 0, 128 about
// 0.5 and 255 exactly 1.
cColor_rgba cFrame_services::opaque_over_scheme_base(const cColor_rgba& colour)
{
    cColor_rgba base = theme_base_colour();
    // Forces the base opaque, so that an alpha in the theme colour does not enter the mix.
    base.a = 255;
    cColor_rgba out;
    base.lerp(out, colour, static_cast<float>(colour.a) / 255.0f);
    return out;
}

// ---- Application shell -----------------------------------------------------------

bool cFrame_services::workers_may_run()
{
    // Both counters must be zero. They are read one after the other, so the answer is a momentary
    // check and not a lock; either may change right after it.
    return g_gl_context.progress_active.load() == 0 && g_gl_context.file_work_active.load() == 0;
}
bool cFrame_services::app_is_ready() { return true; }
int cFrame_services::tool_mode() { return 0; }
bool cFrame_services::generator_tool_active() { return false; }
bool cFrame_services::is_select_tool() { return false; }
bool cFrame_services::draws_on_workplane() { return true; }
bool cFrame_services::bone_mode() { return false; }
bool cFrame_services::brush_preview_closed() { return true; }
bool cFrame_services::radius_drag_active() { return false; }
bool cFrame_services::can_draw_now() { return false; }
float cFrame_services::pulse(float) { return 0.0f; }
// Unlike the fixed answers around it, this one advances, as it reads the context's clock.
float cFrame_services::running_seconds() { return g_gl_context.seconds_since_start(); }
int cFrame_services::view_layout() { return 0; }
cConcept_sheet cFrame_services::concept_sheet() { return {}; }
int cFrame_services::frame_sleep_setting() { return 0; }
bool cFrame_services::show_statistics() { return false; }
bool cFrame_services::legacy_render_options() { return false; }
bool cFrame_services::texture_view_grid() { return false; }
bool cFrame_services::silhouettes() { return false; }
cNavigation_settings cFrame_services::navigation_settings() { return {}; }
// Agrees with the two inner viewport answers below, left 0 and width 800; change the three
// together.
cUI_rect cFrame_services::main_viewport() { return {0, 0, 800, 600}; }
int cFrame_services::inner_viewport_left() { return 0; }
int cFrame_services::inner_viewport_width() { return 800; }
void cFrame_services::second_stage_init() {}
int cFrame_services::frame_rate_history_size() { return 0; }
float cFrame_services::frame_rate() { return 60.0f; }
void cFrame_services::pick_depth_under_cursor() {}
void cFrame_services::clear_surface_under_cursor() {}
void cFrame_services::draw_caption_line(bool) {}
// Asks the gizmo services, so both service sets give the same answer about the pointer.
bool cFrame_services::mouse_over_ui() { return gizmo_services().is_mouse_over_ui(); }
void cFrame_services::choose_open_file(char* buffer, int, const char*)
{
    // Ends the string at once, so no earlier content is mistaken for a chosen path. The size is
    // not looked at: a non-null buffer needs room for at least one character.
    if (buffer) buffer[0] = '\0';
}
void cFrame_services::choose_save_file(char* buffer, int)
{
    if (buffer) buffer[0] = '\0';
}
void cFrame_services::swap_buffers()
{
    // Without a window there is nothing to swap, so a call before GLUT is set up does nothing.
    if (glut_window_exists()) glutSwapBuffers();
}
// Leaves the rectangle untouched; it has no meaning when the result is false.
bool cFrame_services::selection_drag(cUI_rect&) { return false; }
bool cFrame_services::layer_preview_theme_background() { return false; }
bool cFrame_services::draws_on_surface() { return false; }
bool cFrame_services::view_2d() { return false; }
void cFrame_services::clear_edit_position() {}
void cFrame_services::clear_gizmo_drag() {}
void cFrame_services::pick_cursor_frame() {}
bool cFrame_services::take_render_mesh_refresh() { return false; }
void cFrame_services::clamp_panel_scroll(int, int) {}
bool cFrame_services::tool_uses_workplane() { return true; }
bool cFrame_services::workplane_gesture_active() { return false; }
bool cFrame_services::workplane_rotate_active() { return false; }
bool cFrame_services::camera_gesture_active() { return false; }
bool cFrame_services::ui_element_dragged() { return false; }
bool cFrame_services::lathe_around_origin() { return false; }
float cFrame_services::lathe_rotation() { return 0.0f; }
bool cFrame_services::first_frames_drawn() { return false; }
bool cFrame_services::bone_remesh_tool() { return false; }
cColor_rgba cFrame_services::workplane_colour() { return {200, 200, 200, 255}; }
bool cFrame_services::texture_choice_sizes_workplane_image() { return false; }
cRadius_bar_state cFrame_services::radius_bar_state() { return {}; }
void cFrame_services::set_dependency_channel(int) {}
bool cFrame_services::edit_position_with_workplane() { return false; }
bool cFrame_services::bones_follow_workplane() { return false; }
void cFrame_services::refresh_workplane_panel() {}

// ---- Generators --------------------------------------------------------------------

void cFrame_services::skeleton_update() {}
void cFrame_services::skeleton_draw() {}
void cFrame_services::height_map_render_preview() {}
void cFrame_services::height_map_draw_on_workplane(bool, bool) {}
void cFrame_services::request_skeleton_rebuild() {}
bool cFrame_services::plant_colorized() { return false; }
void cFrame_services::set_alpha_map_image_changed() {}

// ---- Online ------------------------------------------------------------------------

bool cFrame_services::finish_brush_download() { return true; }

// ---- Later render capabilities -------------------------------------------------------

void cFrame_services::reshape(int width, int height)
{
    // The window width is kept in 16 bits, so larger values are capped: 40000 becomes 32767, where
    // plain narrowing would give -25536. Negative sizes become 0, a size for which display_frame
    // draws nothing.
    on_reshape(std::clamp(width, 0, 32767), std::clamp(height, 0, 32767));
}
void cFrame_services::draw_scene_extras() {}
void cFrame_services::draw_world_grid() {}
void cFrame_services::draw_brush_cursor_3d() {}
void cFrame_services::draw_workplane_hints() {}
void cFrame_services::render_view_cube() {}
void cFrame_services::draw_view_cube_to_screen() {}
void cFrame_services::build_layer_atlas() {}
void cFrame_services::render_to_file(bool, int, const char*) {}
int cFrame_services::window_width()
{
    // The stored width is zero until on_reshape has set it, and until then GLUT is asked directly.
    // With no window either, the result is 0, which callers have to expect.
    if (g_window_width > 0) return g_window_width;
    return glut_window_exists() ? glutGet(GLUT_WINDOW_WIDTH) : 0;
}
float cFrame_services::workplane_view_scale() { return 1.0f; }
int cFrame_services::jpg_quality() { return 95; }
