// The full brush preview: its draw holds g_app_mutex from start to end and
// stays out of the critical section, the deferred queues, the progress
// screen, the brush selection and the thread list (recording doubles); the
// notes it shows (a shared brush, the very heavy form at 1,024 / 2,048
// vertices); its click opens and closes the 3D preview.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "brushes/brush_library.h"
#include "foundation/app_state_base.h"
#include "foundation/progress.h"
#include "foundation/threads.h"
#include "mesh/mesh.h"
#include "render/camera.h"
#include "ui/elements/brush_full_preview.h"
#include "ui/panel/ui_main_base.h"
#include "support/recorders.h"
#include "support/ui_widget_fixture.h"

namespace {

// At every shape and text, a second thread looks at the two program-wide
// locks: g_app_mutex must be held (by the draw), the critical section free.
class cLock_probe_painter : public cRecording_ui_painter {
public:
    // Looks before it forwards, so the lock state is the one at the moment the draw calls the
    // painter. The same order holds in fill_rect() and text(); the other painter calls are
    // recorded without a look.
    void begin(uint32_t mode) override
    {
        probe();
        cRecording_ui_painter::begin(mode);
    }
    void fill_rect(int x, int y, int w, int h, const cColor_rgba& c) override
    {
        probe();
        cRecording_ui_painter::fill_rect(x, y, w, h, c);
    }
    void text(int x, int y, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        probe();
        cRecording_ui_painter::text(x, y, t, alignment, c);
    }

    // Shows that the probe ran at all: the two counters below would also stay 0 if the draw called
    // nothing.
    int calls = 0;
    int calls_without_app_mutex = 0;
    int calls_inside_critical_section = 0;

private:
    // The look must come from a second thread. The drawing thread may own the locks itself, and a
    // try_lock by the owner is undefined for a plain mutex and succeeds for a recursive one, so it
    // would tell nothing. try_lock never waits, so the draw cannot deadlock with the probe.
    void probe()
    {
        ++calls;
        bool app_free = false, critical_held = false;
        std::thread look([&] {
            // Success means that nobody held the mutex during this painter call. It is given back
            // at once so that the probe leaves the lock as it found it.
            if (g_app_mutex.try_lock()) {
                app_free = true;
                g_app_mutex.unlock();
            }
            if (program_critical_section().try_lock())
                program_critical_section().unlock();
            else
                critical_held = true;
        });
        // The join comes before the flags are read, so the counters need no locking of their own.
        look.join();
        if (app_free) ++calls_without_app_mutex;
        if (critical_held) ++calls_inside_critical_section;
    }
};

// At namespace scope so that the draw callback can count without capturing the fixture; SetUp sets
// it back to 0 for each test.
int g_progress_draws = 0;

// Runs the preview against a library of one brush written by somebody else. The library, the
// current brush and the progress gate are program-wide, so SetUp copies what it replaces and
// TearDown puts it back.
class FullPreviewTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        // The copies have to be taken before the list is cleared below, or TearDown would restore
        // the test's own brush.
        saved_brushes_ = g_brush_library.brushes;
        saved_index_ = g_brush_library.current_index;
        saved_own_ = g_brush_library.own_identifiers;
        saved_form_index_ = g_brush_library.selected_form;
        saved_current_ = g_current_brush;
        g_brush_library.brushes.clear();
        g_brush_library.brushes.emplace_back(1);
        g_brush_library.current_index = 0;
        g_brush_library.selected_form = 0;
        g_brush_library.own_identifiers.add("U5OWNER");
        // The author differs from the one own identifier, so each test starts with a shared brush.
        // A test makes it the user's own by writing U5OWNER here instead.
        text_copy(g_brush_library.brushes[0].author_id, "SOMEONE");
        g_brush_library.brushes[0].mark_preview_done();
        g_progress_draws = 0;
        // The test's thread counts as the main thread and the clock stands still at 1000, so a
        // progress draw does not depend on how fast the test runs.
        progress_gate().set_main_thread(std::this_thread::get_id());
        progress_gate().set_clock([] { return 1000.0; });
        progress_gate().set_draw_callback([](const cProgress_state&) { ++g_progress_draws; });
    }
    void TearDown() override
    {
        progress_gate().reset();
        g_brush_library.brushes = saved_brushes_;
        g_brush_library.current_index = saved_index_;
        g_brush_library.own_identifiers = saved_own_;
        g_brush_library.selected_form = saved_form_index_;
        g_current_brush = saved_current_;
        // These two flags are set to 0, not to a saved value: the click test leaves both at 1.
        app_state_base().brush_preview_open = 0;
        app_state_base().reset_view_on_brush_preview = 0;
        cWidget_test::TearDown();
    }

    // The current form of g_current_brush as a cloning form of n vertices.
    void make_current_form(int32_t n, uint8_t deform)
    {
        cBrush_form* form = g_brush_library.current_form();
        // A failed ASSERT leaves only this helper, not the test that called it; it keeps the null
        // form from being used below.
        ASSERT_NE(form, nullptr);
        form->byte_params[k_form_as].set(1);
        form->byte_params[k_form_deform].set(deform);
        // Emptied first, so that the mesh ends with exactly n vertices however often a test calls
        // this.
        form->mesh.clear(true, true, false);
        for (int32_t i = 0; i < n; ++i) {
            cMesh_vertex v;
            v.init_pos({static_cast<float>(i), 0.0f, 0.0f});
            form->mesh.add_vertex(v);
        }
    }
    // Draws afresh and looks for the first line of the notice. The clear() keeps a notice of an
    // earlier draw from being found, and it also ends the life of pointers that text() returned
    // before.
    bool shows_heavy_notice()
    {
        painter.clear();
        preview.draw();
        return text("very heavy form for this brush type") != nullptr;
    }

    cUI_main_base main_ui;
    // 300 x 100 at the origin: the centre (150, 50) is where the tests hover, click and expect the
    // texts.
    uie_br_full_preview preview{0, 0, 300, 100, "Preview", "Brush preview"};

private:
    std::vector<cBrush> saved_brushes_;
    int saved_index_ = 0;
    cName_list saved_own_;
    uint8_t saved_form_index_ = 0;
    cBrush saved_current_{0};
};

}  // namespace

TEST_F(FullPreviewTest, the_draw_holds_the_app_mutex_throughout_and_enters_nothing_that_locks)
{
    // Constructed after the fixture's painter, so it takes its place as the installed one. This
    // draw is therefore recorded in probe.texts, and the fixture's text() would find nothing.
    cLock_probe_painter probe;
    cRecording_ui_services messages;
    const size_t threads_before = app_state_base().threads.size();
    const int32_t stamp_before = g_current_brush.edit_stamp;
    g_brush_library.brushes[0].preview_step = 3;  // being rebuilt: the value bar draws too
    // 1100 vertices with deform lie above the limit of 1024, and the next line makes the brush the
    // user's own: both are needed for the heavy-form lines.
    make_current_form(1100, 1);
    text_copy(g_brush_library.brushes[0].author_id, "U5OWNER");
    pointer.move_to(150, 50);  // hovered: the press overlay and the hint report

    preview.draw();

    // Three texts are expected below, so more than three calls means that at least one shape was
    // probed too.
    EXPECT_GT(probe.calls, 3);
    EXPECT_EQ(probe.calls_without_app_mutex, 0);
    EXPECT_EQ(probe.calls_inside_critical_section, 0);
    // ASSERT, because the unlock below is only allowed when this try_lock took the mutex.
    ASSERT_TRUE(g_app_mutex.try_lock());  // released at the end
    g_app_mutex.unlock();
    EXPECT_EQ(probe.texts.size(), 3u);  // the heavy-form lines did draw under the probe
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    EXPECT_TRUE(g_release_actions.empty());
    EXPECT_EQ(g_progress_draws, 0);
    EXPECT_STREQ(progress_gate().latest().text, "");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(app_state_base().threads.size(), threads_before);
    EXPECT_EQ(g_brush_library.current_index, 0);
    // An unchanged stamp, with the unchanged index above, shows that drawing neither edits nor
    // selects a brush.
    EXPECT_EQ(g_current_brush.edit_stamp, stamp_before);
    EXPECT_EQ(preview.brush, &g_brush_library.brushes[0]);
}

TEST_F(FullPreviewTest, a_shared_brush_says_so_and_an_index_outside_the_list_shows_the_default_brush)
{
    preview.draw();
    const cRecorded_text* note = text("shared by other (your changes in brush willn't be saved)");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->x, 150);
    EXPECT_EQ(note->y, 88);  // y + h - font height
    EXPECT_EQ(note->colour.a, 127);
    EXPECT_EQ(note->alignment, 4);

    text_copy(g_brush_library.brushes[0].author_id, "U5OWNER");
    // Without this the note of the first draw would still be in the records and the check for its
    // absence would fail.
    painter.clear();
    preview.draw();
    EXPECT_EQ(text("shared by other (your changes in brush willn't be saved)"), nullptr);

    // The list holds one brush, so 5 is past its end; the draw must fall back to
    // full_preview_brush() instead of indexing the list.
    g_brush_library.current_index = 5;
    preview.draw();
    ASSERT_NE(preview.brush, nullptr);
    EXPECT_EQ(preview.brush, &full_preview_brush());
    EXPECT_NE(preview.brush, &g_brush_library.brushes[0]);
}

TEST_F(FullPreviewTest, the_heavy_form_notice_starts_above_1024_vertices_with_deform_and_2048_without)
{
    // The notice appears only for an own brush, so the author is changed before the limits are
    // tried. Both limits are exclusive: 1024 and 2048 stay quiet, 1025 and 2049 show it.
    text_copy(g_brush_library.brushes[0].author_id, "U5OWNER");
    make_current_form(1024, 1);
    EXPECT_FALSE(shows_heavy_notice());
    make_current_form(1025, 1);
    EXPECT_TRUE(shows_heavy_notice());
    const cRecorded_text* first = text("very heavy form for this brush type");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->y, 32);  // 50 - 1.5 x 12
    const cRecorded_text* second = text("recommend to use 'optimize' button in 'form' tab");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->y, 50);
    const cRecorded_text* third = text("(notification can disabled in br.library settings)");
    ASSERT_NE(third, nullptr);
    // 50 + 1.5 x 12: the three lines stand 18 pixels apart around the middle of the element.
    EXPECT_EQ(third->y, 68);

    make_current_form(2048, 0);
    EXPECT_FALSE(shows_heavy_notice());
    make_current_form(2049, 0);
    EXPECT_TRUE(shows_heavy_notice());

    // The form still has 2049 vertices from the step above, so the preference alone makes the
    // notice go away.
    main_ui.heavy_brush_warning = 0;  // the preference turns it off
    EXPECT_FALSE(shows_heavy_notice());
    main_ui.heavy_brush_warning = 1;
    text_copy(g_brush_library.brushes[0].author_id, "SOMEONE");  // only for the user's own brushes
    EXPECT_FALSE(shows_heavy_notice());
}

TEST_F(FullPreviewTest, a_click_toggles_the_3d_preview_and_opening_queues_the_camera_reset_when_asked)
{
    // Each click is a press, one handle_mouse() and a release; the release lets the next press
    // count as a new click.
    pointer.press(150, 50);
    EXPECT_TRUE(preview.handle_mouse());
    pointer.release();
    EXPECT_EQ(app_state_base().brush_preview_open, 1);
    // Opening queues nothing while reset_view_on_brush_preview is 0; the third click repeats the
    // opening with the flag set.
    EXPECT_TRUE(main_ui.deferred_actions.empty());

    pointer.press(150, 50);
    EXPECT_TRUE(preview.handle_mouse());
    pointer.release();
    EXPECT_EQ(app_state_base().brush_preview_open, 0);

    app_state_base().reset_view_on_brush_preview = 1;
    pointer.press(150, 50);
    EXPECT_TRUE(preview.handle_mouse());
    pointer.release();
    EXPECT_EQ(app_state_base().brush_preview_open, 1);
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    // The queue holds the function itself: the click asks for the camera reset and leaves the call
    // to whoever empties the queue.
    EXPECT_EQ(main_ui.deferred_actions[0], &reset_current_camera);
    main_ui.deferred_actions.clear();

    pointer.press(500, 50);  // outside: not taken
    EXPECT_FALSE(preview.handle_mouse());
    // Still open from the third click, so the press at x 500, beyond the width of 300, toggled
    // nothing.
    EXPECT_EQ(app_state_base().brush_preview_open, 1);
}
