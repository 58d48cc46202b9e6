// The view controller: the viewports as built, the choice of the current
// viewport, the projection, and the hotkey table with its file.
#include <gtest/gtest.h>

#include "foundation/app_state_base.h"
#include "render/view_controller.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

namespace {

// A hotkey-capable element with a name, a description and a key code.
class cKey_element : public cView_element {
public:
    // Only the pointers are kept, so the name and description must outlive the element; the tests
    // pass string literals.
    cKey_element(const char* n, const char* d, uint16_t code) : name_(n), description_(d), code_(code) {}
    const char* name() override { return name_; }
    const char* description() override { return description_; }
    // Hands out the address of the code, so the controller changes a binding in place; code() lets
    // a test read the result.
    uint16_t* key_code() override { return &code_; }
    uint16_t code() const { return code_; }

private:
    const char* name_;
    const char* description_;
    uint16_t code_;
};

} // namespace

TEST(view_controller, starts_on_the_perspective_view_with_the_default_camera)
{
    g_view_controller = cView_controller();  // other tests move the current camera
    // A second, untouched controller gives the values as built, while current_camera() works on
    // the global one.
    const cView_controller vc;
    EXPECT_EQ(vc.current_index, k_viewport_perspective);
    EXPECT_STREQ(g_view_controller.viewports[g_view_controller.current_index].name, "Perspective");
    // Compares addresses: current_camera() refers to the camera inside the global viewport, so a
    // change made through it moves that view.
    EXPECT_EQ(&current_camera(), &g_view_controller.viewports[k_viewport_perspective].camera);
    EXPECT_EQ(current_camera().eye(), (cVec3{0.0f, 600.0f, 80.0f}));

    // The order must match the k_viewport_ indices, and the loop below needs a name here for each
    // viewport up to k_viewport_count.
    const char* names[] = {"Perspective", "Top", "Front", "Right", "Back", "2D Paint", "UV Unwrap", "Texture view"};
    for (int i = 0; i < k_viewport_count; ++i) EXPECT_STREQ(vc.viewports[i].name, names[i]);
    EXPECT_EQ(vc.viewports[k_viewport_perspective].free_orbit, 1);
    EXPECT_EQ(vc.viewports[k_viewport_back].free_orbit, 0);
    EXPECT_EQ(vc.viewports[k_viewport_back].camera.eye(), (cVec3{0.0f, -2500.0f, 0.0f}));
    EXPECT_EQ(vc.viewports[k_viewport_back].camera.field_of_view, 5.0f);
    // The top view's up point and x end are set by hand: it looks straight down.
    EXPECT_EQ(vc.viewports[k_viewport_top].camera.frame.y_end, (cVec3{0.0f, -1.0f, 2500.0f}));
    // Frame ends are points in space, not directions, hence the height of 2500 in both.
    EXPECT_EQ(vc.viewports[k_viewport_top].camera.frame.x_end, (cVec3{-1.0f, 0.0f, 2500.0f}));
    EXPECT_EQ(vc.viewports[k_viewport_uv_unwrap].orthographic, 1);
    EXPECT_EQ(vc.viewports[k_viewport_texture_view].camera.eye(), (cVec3{-2500.0f, 0.0f, 0.0f}));
}

TEST(view_controller, quad_layout_picks_the_view_under_the_pointer_only_with_buttons_up)
{
    cView_controller vc;
    // Must come before choose_viewport, which tests the pointer against these rectangles. Each
    // quarter is 400 x 300, so the bottom-right one starts at 100 + 400 = 500 and 50 + 300 = 350,
    // with y growing downwards.
    vc.layout_viewports(100, 50, 800, 600);
    EXPECT_EQ(vc.viewports[k_viewport_back].x, 500);
    EXPECT_EQ(vc.viewports[k_viewport_back].y, 350);
    EXPECT_EQ(vc.viewports[k_viewport_back].w, 400);
    EXPECT_EQ(vc.viewports[k_viewport_back].h, 300);

    vc.choose_viewport(k_view_layout_quad, 700, 500, false);  // bottom-right quarter
    EXPECT_STREQ(vc.current_viewport().name, "Back");
    // A drag into the top-left quarter keeps the view it started on.
    vc.choose_viewport(k_view_layout_quad, 200, 100, true);
    EXPECT_STREQ(vc.current_viewport().name, "Back");
    // The same point as in the drag above, now with the button up, so the choice goes through:
    // 200, 100 lies within 100 to 500 and 50 to 350.
    vc.choose_viewport(k_view_layout_quad, 200, 100, false);
    EXPECT_STREQ(vc.current_viewport().name, "Top");
    // Outside every rectangle: unchanged.
    vc.choose_viewport(k_view_layout_quad, 5, 5, false);
    EXPECT_STREQ(vc.current_viewport().name, "Top");
    // The UV view is taken wherever the pointer is.
    vc.choose_viewport(k_view_layout_uv_unwrap, 5, 5, false);
    EXPECT_STREQ(vc.current_viewport().name, "UV Unwrap");
}

TEST(view_controller, orthographic_projection_spans_the_viewing_distance)
{
    cViewport v;
    v.orthographic = 1;
    // The eye is 1000 from its target. That distance becomes the full width, -500 to 500, and the
    // height follows the viewport's shape: 1000 * 400 / 800 = 500, so -250 to 250.
    v.camera = cCamera({0.0f, -1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5.0f);
    v.x = 10;
    v.y = 20;
    v.w = 800;
    v.h = 400;
    const cViewport_projection p = viewport_projection(v, 600);
    EXPECT_EQ(p.gl_x, 10);
    // Viewport y counts down from the top of the window, GL's up from the bottom, so the window
    // height of 600 is needed to flip it.
    EXPECT_EQ(p.gl_y, 180);  // 600 - 20 - 400
    EXPECT_EQ(p.gl_w, 800);
    EXPECT_EQ(p.gl_h, 400);
    EXPECT_DOUBLE_EQ(p.left, -500.0);
    EXPECT_DOUBLE_EQ(p.right, 500.0);
    EXPECT_DOUBLE_EQ(p.bottom, -250.0);
    EXPECT_DOUBLE_EQ(p.top, 250.0);
    // A negative near plane keeps geometry behind the eye visible, which an orthographic
    // projection allows.
    EXPECT_DOUBLE_EQ(p.near_plane, -2000.0);
    EXPECT_DOUBLE_EQ(p.far_plane, 3000.0);

    // Perspective: the camera's field of view and clip planes.
    v.orthographic = 0;
    const cViewport_projection q = viewport_projection(v, 600);
    EXPECT_EQ(q.orthographic, 0);
    EXPECT_DOUBLE_EQ(q.aspect, 2.0);
    EXPECT_DOUBLE_EQ(q.field_of_view, 5.0);
    EXPECT_NEAR(q.far_plane, 14000.0, 1e-3);
    EXPECT_NEAR(q.near_plane, 8.0, 1e-5);
}

TEST(view_controller, hotkey_slots_put_ctrl_codes_one_further_and_ignore_the_rest)
{
    EXPECT_EQ(cView_controller::hotkey_slot(5), 5);      // F5
    EXPECT_EQ(cView_controller::hotkey_slot(97), 97);    // a
    // The Ctrl code is 97 + 255, while its slot is 97 + 256.
    EXPECT_EQ(cView_controller::hotkey_slot(352), 353);  // Ctrl + a
    EXPECT_EQ(cView_controller::hotkey_slot(510), 511);
    EXPECT_EQ(cView_controller::hotkey_slot(511), -1);   // would be slot 512
    EXPECT_EQ(cView_controller::hotkey_slot(40000), -1);
    // Code 0 means no key, so it has no slot.
    EXPECT_EQ(cView_controller::hotkey_slot(0), -1);

    cView_controller vc;
    cKey_element e("Brush_size", "radius", 0);
    vc.hotkey_edit_element = &e;
    vc.hotkey_assign(511);  // outside the table: nothing bound, edit element cleared
    EXPECT_EQ(e.code(), 0);
    EXPECT_EQ(vc.hotkey_edit_element, nullptr);
}

TEST(view_controller, a_busy_key_names_its_holder_and_changes_nothing)
{
    cLog_capture log;
    cRecording_ui_services ui;
    cView_controller vc;
    cKey_element holder("Smooth_tool", "smooths the surface", 352);
    cKey_element other("Flatten_tool", "flattens", 0);
    // Registering an element that already has a code fills its table slot at once; one with code 0
    // takes none.
    vc.hotkey_register(&holder);
    vc.hotkey_register(&other);
    EXPECT_EQ(vc.hotkey_table[353], &holder);

    vc.hotkey_edit_element = &other;
    // Code 352 leads to slot 353, already held by the other element. The refusal still ends the
    // edit, so the edit element has to be set again before the next attempt.
    vc.hotkey_assign(352);
    EXPECT_TRUE(ui.posted_once("Hotkey is busy by: Smooth_tool ; smooths the surface", 1, 4.0f));
    EXPECT_EQ(holder.code(), 352);
    EXPECT_EQ(other.code(), 0);
    EXPECT_EQ(vc.hotkey_edit_element, nullptr);

    // A free key goes to the element under edit and moves its table entry.
    vc.hotkey_edit_element = &holder;
    vc.hotkey_assign(5);
    EXPECT_EQ(holder.code(), 5);
    EXPECT_EQ(vc.hotkey_table[5], &holder);
    // The old slot must be emptied, or the former key would still lead to this element.
    EXPECT_EQ(vc.hotkey_table[353], nullptr);
    // Still the one message from the refusal: a successful assignment posts none.
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(view_controller, hotkeys_survive_a_round_trip_through_the_file)
{
    cLog_capture log;  // a fresh program folder with its "user" folder
    // Built after the log capture, since the base folder must already be the fresh one.
    const std::string file = std::string(app_state_base().base_folder) + "user/helmix_hotkeys.txt";
    {
        cView_controller vc;
        cKey_element a("Smooth_tool", "", 0), b("Flatten_tool", "", 0), c("Unused_tool", "", 0);
        for (cKey_element* e : {&a, &b, &c}) vc.hotkey_register(e);
        vc.hotkey_bind(&a, 352, false);
        vc.hotkey_edit_element = &b;
        // The save covers the other bound elements too, not just the one under edit. Lines follow
        // registration order, not slot order: 352 comes before 102.
        vc.hotkey_assign(102);  // saves the file
        // Elements without a code are not written.
        EXPECT_EQ(cTemp_folder::read(file), "Smooth_tool 352\nFlatten_tool 102\n");
    }
    // A short first word is skipped, as is a name nobody registered.
    {
        // Tiny is registered below, so only its length can keep it out; Nobody_here is long enough
        // but matches no element.
        std::string content = cTemp_folder::read(file) + "Tiny 7\nNobody_here 9\n";
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(content.c_str(), f);
        std::fclose(f);
    }
    // A new controller and elements with code 0, so any code found after loading came from the
    // file.
    cView_controller vc;
    cKey_element a("Smooth_tool", "", 0), b("Flatten_tool", "", 0), t("Tiny", "", 0);
    // Registration has to precede loading, which matches the names in the file against the
    // registered elements.
    for (cKey_element* e : {&a, &b, &t}) vc.hotkey_register(e);
    ASSERT_TRUE(vc.hotkeys_load());
    EXPECT_EQ(a.code(), 352);
    EXPECT_EQ(b.code(), 102);
    EXPECT_EQ(t.code(), 0);
    // Loading fills the table as well as the codes.
    EXPECT_EQ(vc.hotkey_table[353], &a);
    EXPECT_EQ(vc.hotkey_table[102], &b);
}

TEST(view_controller, a_missing_hotkeys_file_leaves_every_key_as_built)
{
    cLog_capture log;
    cView_controller vc;
    cKey_element a("Smooth_tool", "", 65);
    vc.hotkey_register(&a);
    // A failed load returns false and clears neither the codes nor the table.
    EXPECT_FALSE(vc.hotkeys_load());
    EXPECT_EQ(a.code(), 65);
    EXPECT_EQ(vc.hotkey_table[65], &a);
}

TEST(view_controller, fbo_cache_slots_are_found_by_the_owners_index_until_cleared)
{
    cView_controller vc;
    cKey_element a("Layer_item", "", 0), b("Brush_tile", "", 0);
    EXPECT_EQ(vc.fbo_cache_slot(&a), nullptr);  // index -1
    // The caller stores the returned index in the element; later lookups start from it.
    a.fbo_cache_index = vc.add_fbo_cache_slot(&a);
    b.fbo_cache_index = vc.add_fbo_cache_slot(&b);
    EXPECT_EQ(a.fbo_cache_index, 0);
    EXPECT_EQ(b.fbo_cache_index, 1);
    ASSERT_NE(vc.fbo_cache_slot(&b), nullptr);
    EXPECT_EQ(vc.fbo_cache_slot(&b)->owner, &b);
    EXPECT_EQ(vc.fbo_cache_slot(&b)->used, 1);
    b.fbo_cache_index = 7;  // outside the list
    EXPECT_EQ(vc.fbo_cache_slot(&b), nullptr);

    // Clearing also resets the owner's index to -1. A stale 0 would otherwise point at whichever
    // element takes the first slot next. Owners must therefore still exist at this point.
    vc.clear_fbo_cache();
    vc.clear_fbo_cache();  // twice is harmless
    EXPECT_TRUE(vc.fbo_cache_slots.empty());
    EXPECT_EQ(a.fbo_cache_index, -1);
    EXPECT_EQ(vc.fbo_cache_slot(&a), nullptr);
}

TEST(view_controller, workers_read_the_camera_as_last_published)
{
    cCamera& c = current_camera();
    // A copy, not a reference, because c is the shared camera that the lines below change.
    const cCamera saved = c;
    c.reset_to_default();
    publish_current_camera();
    // Moves only the live camera; the published one keeps the default eye until the next publish.
    c.pan(100.0f, 0.0f);
    EXPECT_EQ(published_camera().eye(), (cVec3{0.0f, 600.0f, 80.0f}));
    publish_current_camera();
    EXPECT_EQ(published_camera().eye(), c.eye());
    c = saved;
}
