// The view controller: the eight viewports as built, the choice of the
// current viewport, each viewport's projection, and the hotkey table kept in
// step with the hotkeys registry that writes "user/helmix_hotkeys.txt".
#include "render/view_controller.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/app_state_base.h"
#include "foundation/services.h"

// Holds the viewports with their cameras, picks the one under the pointer, turns a viewport into
// GL matrices, and maps key codes to interface elements. A key code lives in three places: the
// element's own field, the slot table and the registry that is loaded and saved; hotkey_bind
// changes them together, so codes should change through it. Layout has to run before the pointer
// is tested, since the test uses the rectangles it writes. Applying a projection also reads the
// resulting matrices back into shared storage. The published camera is a separate copy behind a
// mutex, while the live cameras have no lock.
cView_controller g_view_controller;

namespace {
// Set when g_view_controller is destroyed at exit (constant-initialised, so
// it is readable before and after).
bool g_view_controller_destroyed = false;
} // namespace

namespace {

// A far eye with a narrow angle makes the side views look nearly parallel while they still use the
// perspective branch. At the origin the view is about 2 * 2500 * tan(2.5 degrees) = 218 units
// high.
constexpr float k_side_distance = 2500.0f;
constexpr float k_side_field_of_view = 5.0f;

// Matched to the viewports by position, so the order here must follow the k_viewport_ index
// constants.
const char* const k_viewport_names[k_viewport_count] = {"Perspective", "Top",      "Front",     "Right",
                                                        "Back",        "2D Paint", "UV Unwrap", "Texture view"};

// Hotkey codes from 255 up (Ctrl + key) use the slot one further on.
constexpr int k_ctrl_code_base = 255;

cCamera side_camera(const cVec3& eye)
{
    return cCamera(eye, cVec3{0.0f, 0.0f, 0.0f}, k_side_field_of_view);
}

// Looking straight down, the standard up point would lie on the line of
// sight: the "Top" camera gets its up point and x end written directly, and
// its eye sits 0.1 off the axis so the frame never degenerates.
cCamera top_camera()
{
    cCamera c = side_camera({0.0f, 0.1f, k_side_distance});
    c.frame.y_end = {0.0f, -1.0f, k_side_distance};
    c.frame.x_end = {-1.0f, 0.0f, k_side_distance};
    // The camera was built with another frame; without this copy previous_frame would still hold
    // the axes that were just replaced.
    c.previous_frame = c.frame;
    return c;
}

} // namespace

bool cViewport::contains(int16_t px, int16_t py) const
{
    const cScreen_point p{px, py};
    return p.inside_rect(x, y, w, h);
}

cView_controller::cView_controller()
{
    for (int i = 0; i < k_viewport_count; ++i) text_copy(viewports[i].name, k_viewport_names[i]);
    // With this flag view_frame returns a default frame instead of the camera's axes.
    viewports[k_viewport_perspective].free_orbit = 1;
    viewports[k_viewport_top].camera = top_camera();
    viewports[k_viewport_front].camera = side_camera({0.0f, k_side_distance, 0.0f});
    viewports[k_viewport_right].camera = side_camera({-k_side_distance, 0.0f, 0.0f});
    viewports[k_viewport_back].camera = side_camera({0.0f, -k_side_distance, 0.0f});
    viewports[k_viewport_paint_2d].camera = side_camera({0.0f, k_side_distance, 0.0f});
    // Copies the "Right" camera, so this must come after that camera is assigned above. These two
    // are the viewports set here to take the glOrtho branch.
    for (int i : {k_viewport_uv_unwrap, k_viewport_texture_view}) {
        viewports[i].camera.copy_from(viewports[k_viewport_right].camera);
        viewports[i].orthographic = 1;
    }
    text_copy(hotkeys_registry.file_name, "helmix_hotkeys.txt");
}

cView_controller::~cView_controller()
{
    if (this == &g_view_controller) g_view_controller_destroyed = true;
}

void cView_controller::choose_viewport(int layout, int16_t pointer_x, int16_t pointer_y, bool any_button_held)
{
    // A held button freezes the choice, so a drag that crosses into another cell stays with the
    // viewport where it began.
    if (any_button_held) return;
    // A pointer outside the tested cells leaves current_index as it was.
    auto take_if_inside = [&](int index) {
        if (viewports[index].contains(pointer_x, pointer_y)) current_index = static_cast<uint8_t>(index);
    };
    switch (layout) {
    case k_view_layout_single: take_if_inside(k_viewport_perspective); break;
    case k_view_layout_quad:
        // In this order: where the cells share an edge the last match wins.
        for (int i : {k_viewport_top, k_viewport_right, k_viewport_front, k_viewport_back}) take_if_inside(i);
        break;
    case k_view_layout_paint_2d: take_if_inside(k_viewport_paint_2d); break;
    // No pointer test here: this layout selects its viewport wherever the pointer is, as the
    // texture view does.
    case k_view_layout_uv_unwrap: current_index = k_viewport_uv_unwrap; break;
    case k_view_layout_texture_view: current_index = k_viewport_texture_view; break;
    default: break;
    }
}

void cView_controller::layout_viewports(int16_t x0, int16_t y0, int16_t w0, int16_t h0)
{
    // Cell (i, j) of a 2 x 2 grid, with j = 1 the lower row. The size is set first because the
    // position is computed from it. Halves round down: w0 = 801 gives two cells 400 wide, and the
    // last pixel column belongs to neither.
    auto place = [&](int index, int i, int j) {
        cViewport& v = viewports[index];
        v.w = static_cast<int16_t>(w0 / 2);
        v.h = static_cast<int16_t>(h0 / 2);
        v.x = static_cast<int16_t>(x0 + i * v.w);
        v.y = static_cast<int16_t>(y0 + j * v.h);
    };
    cViewport& main = viewports[k_viewport_perspective];
    main.x = x0;
    main.y = y0;
    main.w = w0;
    main.h = h0;
    place(k_viewport_top, 0, 0);
    place(k_viewport_front, 1, 0);
    place(k_viewport_right, 0, 1);
    place(k_viewport_back, 1, 1);
    // These share the top left cell with "Top"; choose_viewport tells them apart by the layout,
    // not by position.
    for (int i : {k_viewport_paint_2d, k_viewport_uv_unwrap, k_viewport_texture_view}) place(i, 0, 0);
}

// ---- hotkeys ----

int cView_controller::hotkey_slot(int code)
{
    // Returns -1 for zero, negative and too large codes, so callers test the sign before indexing.
    // Code 254 gives slot 254 and code 255 gives slot 256; slot 255 is never handed out.
    if (code <= 0) return -1;
    const int slot = code < k_ctrl_code_base ? code : code + 1;
    return slot < k_hotkey_slot_count ? slot : -1;
}

void cView_controller::hotkey_register(cView_element* element)
{
    if (!element) return;
    hotkey_register(element, element->name());
}

int cView_controller::hotkey_code_of(cView_element* element)
{
    if (!element) return 0;
    // The 16-bit field wins when an element offers both; hotkey_bind picks its field in the same
    // order, so reading and writing agree.
    if (const uint16_t* code = element->key_code()) return *code;
    if (const int* code = element->hotkey()) return *code;
    return 0;
}

void cView_controller::hotkey_bind(cView_element* element, int code, bool save)
{
    if (!element) return;
    uint16_t* holder = element->key_code();
    int* int_holder = holder ? nullptr : element->hotkey();
    if (!holder && !int_holder) return;
    if (hotkey_slot(code) < 0) code = 0; // a code outside the table binds nothing
    const int old_slot = hotkey_slot(hotkey_code_of(element));
    // The old slot is cleared only if it still points at this element. Say A has code 5 and B code
    // 6, and a load swaps them: A takes slot 6 first, then B finds A in its old slot and must
    // leave it there.
    if (old_slot >= 0 && hotkey_table[static_cast<size_t>(old_slot)] == element)
        hotkey_table[static_cast<size_t>(old_slot)] = nullptr;
    if (holder)
        *holder = static_cast<uint16_t>(code);
    else
        *int_holder = code;
    const int slot = hotkey_slot(code);
    // Overwrites whatever element held the slot; the busy check is made in hotkey_assign, not
    // here.
    if (slot >= 0) hotkey_table[static_cast<size_t>(slot)] = element;

    bool registered = false;
    for (size_t i = 0; i < hotkeys_registry.named_owners.size(); ++i) {
        if (hotkeys_registry.named_owners[i] != element) continue;
        hotkeys_registry.named_values[i] = code;
        registered = true;
    }
    // An element not yet in the registry is entered under its own name, so that a save can include
    // it.
    if (!registered) hotkey_register(element);
    if (save) hotkeys_save();
}

void cView_controller::hotkey_assign(int code)
{
    cView_element* editing = hotkey_edit_element;
    // Cleared before any check, so an invalid or busy key also ends the edit.
    hotkey_edit_element = nullptr;
    const int slot = hotkey_slot(code);
    if (slot < 0) return;
    cView_element* holder = hotkey_table[static_cast<size_t>(slot)];
    if (holder) {
        const char* name = holder->name();
        if (!name || !name[0]) return;
        const char* description = holder->description();
        text256 message;
        text_join(message, "Hotkey is busy by: ", name);
        text_add(message, " ; ");
        text_add(message, description ? description : "");
        post_ui_message(message, k_message_error, 4.0f);
        return;
    }
    if (editing) hotkey_bind(editing, code, true);
}

void cView_controller::point_registry_at_user_folder()
{
    text_join(user_folder_, app_state_base().base_folder, "user/");
    hotkeys_registry.folder = user_folder_;
}

bool cView_controller::hotkeys_load()
{
    point_registry_at_user_folder();
    if (!hotkeys_registry.load()) return false;
    // Binding with save off keeps the load from writing the file back once per entry. Entries
    // without an owner are skipped by hotkey_bind's null test and keep their value. If two entries
    // carry the same code, the later one gets the slot.
    for (size_t i = 0; i < hotkeys_registry.named_owners.size(); ++i) {
        auto* element = static_cast<cView_element*>(hotkeys_registry.named_owners[i]);
        hotkey_bind(element, hotkeys_registry.named_values[i], false);
    }
    return true;
}

bool cView_controller::hotkeys_save()
{
    point_registry_at_user_folder();
    return hotkeys_registry.save();
}

int cView_controller::hotkey_entry(const char* key) const
{
    if (!key) return -1;
    // Names and owners are parallel lists; the smaller count keeps the index valid in both.
    const int n = std::min(hotkeys_registry.names.count(), static_cast<int>(hotkeys_registry.named_owners.size()));
    for (int i = 0; i < n; ++i)
        if (std::strcmp(hotkeys_registry.names[i], key) == 0) return i;
    return -1;
}

bool cView_controller::hotkey_register(cView_element* element, const char* key)
{
    if (!element || (!element->key_code() && !element->hotkey())) return false;
    if (!key || !key[0]) return false;
    // Registering the same element again succeeds without change, even under a different key.
    for (void* owner : hotkeys_registry.named_owners)
        if (owner == element) return true;
    const int entry = hotkey_entry(key);
    if (entry >= 0) {
        const size_t i = static_cast<size_t>(entry);
        // A name held by a living element is refused, so two elements cannot share one entry.
        if (hotkeys_registry.named_owners[i]) return false;
        // An entry whose element was destroyed: the new element takes it and
        // its code (which the file or an assignment gave the old one).
        hotkeys_registry.named_owners[i] = element;
        element->hotkey_registered = 1;
        // The owner must be set before this call: hotkey_bind looks for it, and on not finding it
        // would call hotkey_register again, which would come back here without end.
        hotkey_bind(element, hotkeys_registry.named_values[i], false);
        return true;
    }
    const int code = hotkey_code_of(element);
    hotkeys_registry.add_named(key, code, element);
    element->hotkey_registered = 1;
    const int slot = hotkey_slot(code);
    if (slot >= 0) hotkey_table[static_cast<size_t>(slot)] = element;
    return true;
}

void cView_controller::hotkey_forget(const cView_element* element)
{
    // Elements may outlive the global controller at exit, and its lists are gone by then. Other
    // controller instances are not affected by the flag.
    if (!element || (this == &g_view_controller && g_view_controller_destroyed)) return;
    for (cView_element*& e : hotkey_table)
        if (e == element) e = nullptr;
    // Only the owner is cleared; name and code stay, so an element registered later under that
    // name gets the code back.
    for (void*& owner : hotkeys_registry.named_owners)
        if (owner == element) owner = nullptr;
    if (hotkey_edit_element == element) hotkey_edit_element = nullptr;
}

// ---- the current camera and projections ----

cViewport& current_viewport() { return g_view_controller.current_viewport(); }

cCamera& current_camera() { return g_view_controller.current_viewport().camera; }

namespace {
std::mutex g_published_camera_mutex;
cCamera g_published_camera;
} // namespace

void publish_current_camera()
{
    // Copied before the lock is taken, so the mutex covers just the assignment. The live camera is
    // read unlocked, so call this from the thread that changes it.
    const cCamera copy = current_camera();
    std::lock_guard<std::mutex> lock(g_published_camera_mutex);
    g_published_camera = copy;
}

cCamera published_camera()
{
    // Returned by value: the copy is made while the lock is held, and the caller can use it freely
    // afterwards.
    std::lock_guard<std::mutex> lock(g_published_camera_mutex);
    return g_published_camera;
}

cViewport_projection viewport_projection(const cViewport& viewport, int window_height)
{
    cViewport_projection p;
    p.gl_x = viewport.x;
    // GL counts y from the bottom of the window, the viewport from the top. With a window height
    // of 1000, y = 100 and h = 300 this gives 600.
    p.gl_y = window_height - viewport.y - viewport.h;
    p.gl_w = viewport.w;
    p.gl_h = viewport.h;
    const double a = viewport.h != 0 ? static_cast<double>(viewport.w) / viewport.h : 1.0;
    const double d = viewport.camera.viewing_distance();
    p.aspect = a;
    p.field_of_view = viewport.camera.field_of_view;
    if (viewport.orthographic) {
        p.orthographic = 1;
        // The visible width equals the viewing distance, so zooming works by moving the eye. For d
        // = 100 and an 800 x 400 viewport, a is 2: x spans -50 to 50, y -25 to 25, and depth -200
        // to 300, which includes geometry behind the eye.
        p.left = -d / 2.0;
        p.right = d / 2.0;
        p.bottom = -d / (2.0 * a);
        p.top = d / (2.0 * a);
        p.near_plane = -2.0 * d;
        p.far_plane = 2.0 * d * 1.5;
    } else {
        p.near_plane = camera_near_plane(&viewport.camera);
        p.far_plane = camera_far_plane(&viewport.camera);
    }
    return p;
}

void apply_viewport_projection(const cViewport& viewport)
{
    const cViewport_projection p = viewport_projection(viewport, g_window_height);
    glViewport(p.gl_x, p.gl_y, p.gl_w, p.gl_h);
    glMatrixMode(GL_PROJECTION);
    // glOrtho and gluPerspective multiply the current matrix, so it has to be reset first.
    glLoadIdentity();
    if (p.orthographic)
        glOrtho(p.left, p.right, p.bottom, p.top, p.near_plane, p.far_plane);
    else
        gluPerspective(p.field_of_view, p.aspect, p.near_plane, p.far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    viewport.camera.apply_look_at();
    // Must stay last, as it reads back the viewport and both matrices set above.
    store_gl_matrices();
}

void store_gl_matrices()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, g_gl_matrices.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, g_gl_matrices.projection);
    glGetIntegerv(GL_VIEWPORT, g_gl_matrices.viewport);
}

// ---- panels: the frame the panels' gizmo handles are shown in ----

cCoord_frame cViewport::view_frame() const
{
    cCoord_frame frame;
    if (free_orbit) return frame;
    frame = camera.frame;
    // Keeps the camera's axes but drops its position, so the handles show direction only.
    frame.move_origin_to({0.0f, 0.0f, 0.0f});
    return frame;
}
