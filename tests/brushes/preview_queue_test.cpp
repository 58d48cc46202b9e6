/*
 * Drives the brush preview cycle against recording doubles: check_brush_previews queues work for
 * unsettled brushes, build_form_previews_pass builds the sample, and the next check_brush_previews
 * takes the result back and renders it. The earlier tests run both halves in turn on the test's
 * own thread, so each step can be checked by itself. The later ones start the real background
 * thread and hold it inside a build while the brush list grows, shrinks or moves, then release it,
 * join it and look where the result landed. The tests share g_brush_library and g_current_brush,
 * so brushes that are not under test are settled first to keep them from adding work of their own.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/preview_doubles.h"
#include "brushes/preview_queue.h"
#include "brushes/stroke_lock.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/threads.h"

namespace {

class Preview_queue_test : public Preview_test {
protected:
    // Every list brush and the current brush are settled: no preview work.
    void settle_all()
    {
        for (cBrush& b : g_brush_library.brushes) settle(b);
        settle(g_current_brush);
    }
    // Step 7 with a clear dirty flag reads as finished. A test then sets preview_step and
    // preview_dirty on one brush to make that one the sole candidate for work.
    static void settle(cBrush& b)
    {
        b.preview_step = 7;
        b.preview_dirty = 0;
        b.preview_requested = 0;
        b.preview_pending = 0;
    }
    // Searches the list afresh, so it stays usable after an append or erase has moved the brushes
    // and made older references invalid. The first match wins; an unknown name gives null.
    cBrush* find(const char* name)
    {
        for (cBrush& b : g_brush_library.brushes)
            if (text_equal(b.name, name)) return &b;
        return nullptr;
    }
};

TEST_F(Preview_queue_test, only_complete_list_or_current_brushes_are_queued_and_only_once)
{
    cBrush& a = add_brush("A");
    g_brush_library.queue_preview(&a);
    g_brush_library.queue_preview(&a);
    // The second call for the same brush adds no second entry.
    EXPECT_EQ(preview_queue_length(), 1);

    cBrush& b = add_brush("B");
    b.forms.pop_back();  // seven forms: not a complete record
    g_brush_library.queue_preview(&b);
    g_brush_library.queue_preview(nullptr);
    cBrush outside(1);  // neither in the list nor the current brush
    g_brush_library.queue_preview(&outside);
    // The incomplete brush, the null pointer and the outside brush were each refused, so the count
    // stays at the one entry for A.
    EXPECT_EQ(preview_queue_length(), 1);

    g_brush_library.queue_preview(&g_current_brush);
    // The current brush lives outside the list but is accepted, which makes two entries.
    EXPECT_EQ(preview_queue_length(), 2);
    EXPECT_TRUE(g_brush_library.preview_queued(g_current_brush));
    EXPECT_FALSE(g_brush_library.preview_queued(b));
}

TEST_F(Preview_queue_test, a_built_sample_lands_on_its_brush_and_is_rendered)
{
    add_brush("Settled");
    cBrush& b = add_brush("Built");
    settle_all();
    b.preview_step = 1;
    b.preview_dirty = 1;
    // True reports that work was started for a brush in the list.
    EXPECT_TRUE(check_brush_previews());  // the upkeep queues the build
    EXPECT_EQ(b.preview_requested, 1);
    EXPECT_TRUE(build_form_previews_pass());
    // One build was queued and the first pass used it up, so a second pass has nothing to do and
    // returns false.
    EXPECT_FALSE(build_form_previews_pass());
    // The build pass produces vertices but draws nothing; rendering waits for the next
    // check_brush_previews.
    EXPECT_TRUE(renderer.brush_renders.empty());

    check_brush_previews();  // takes the sample back; the upkeep renders it
    EXPECT_EQ(preview_queue_length(), 0);
    EXPECT_EQ(b.preview_requested, 0);
    EXPECT_EQ(b.preview_pending, 0);
    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    EXPECT_GT(renderer.brush_renders[0].sample_vertices, 0u);
    EXPECT_EQ(b.preview_ok, 1);
    EXPECT_EQ(b.preview_dirty, 0);
    EXPECT_GT(b.preview_vertex_count, 0);
    // The neighbour keeps zero vertices, which shows that the result went to the brush that asked
    // for it.
    EXPECT_EQ(find("Settled")->preview_vertex_count, 0);
}

TEST_F(Preview_queue_test, built_in_sculpting_brushes_are_marked_done_and_settling_is_noted)
{
    g_brush_library.brushes.emplace_back(3);
    cBrush& b = g_brush_library.brushes.back();
    b.built_in = 1;
    settle(g_current_brush);
    b.preview_step = 1;
    b.preview_dirty = 1;
    // Marking the brush as done counts as work, so this returns true although nothing is queued.
    // previews_settled therefore stays 0 until a further check finds nothing left to do.
    EXPECT_TRUE(check_brush_previews());
    EXPECT_EQ(b.preview_step, 7);
    EXPECT_EQ(b.preview_dirty, 0);
    EXPECT_EQ(preview_queue_length(), 0);
    EXPECT_EQ(g_brush_library.previews_settled, 0);
    EXPECT_FALSE(check_brush_previews());
    EXPECT_EQ(g_brush_library.previews_settled, 1);
}

TEST_F(Preview_queue_test, the_current_brush_renders_its_selected_form_and_is_queued)
{
    g_current_brush = cBrush(0);
    g_current_brush.forms[2].mesh = diamond_quad();
    // Form 2 alone is given the four-vertex diamond, so the vertex count of the render below shows
    // which form was drawn.
    g_brush_library.selected_form = 2;
    g_current_brush.preview_step = 1;
    // The return value covers the list alone: it is false here even though the current brush is
    // rendered and queued by this same call.
    EXPECT_FALSE(check_brush_previews());  // started nothing in the list
    ASSERT_EQ(renderer.form_renders.size(), 1u);
    EXPECT_EQ(renderer.form_renders[0].mesh.vertex_count(), 4u);
    EXPECT_TRUE(g_brush_library.preview_queued(g_current_brush));
    EXPECT_EQ(g_current_brush.preview_requested, 1);
    EXPECT_NE(shell.rebuilt & k_panel_brush_library, 0u);
}

TEST_F(Preview_queue_test, an_empty_queue_clears_requests_that_copies_carried_along)
{
    cBrush& b = add_brush("Copy");
    settle_all();
    b.preview_requested = 1;  // copied from a brush that was waiting
    b.preview_pending = 1;
    g_current_brush.preview_requested = 1;
    check_brush_previews();
    // An empty queue is not enough to drop the request. It survives this check and is cleared by
    // the one that follows a build pass that found nothing.
    EXPECT_EQ(b.preview_requested, 1);
    EXPECT_FALSE(build_form_previews_pass());  // the thread finds nothing queued
    check_brush_previews();
    EXPECT_EQ(b.preview_requested, 0);
    EXPECT_EQ(g_current_brush.preview_requested, 0);
    check_brush_previews();
    EXPECT_EQ(b.preview_pending, 0);
}

TEST_F(Preview_queue_test, the_last_queued_preview_is_found_while_the_option_is_on)
{
    add_brush("A").preview_requested = 1;
    add_brush("B").preview_requested = 1;
    // C has no request, so the expected index 1 is the last waiting brush and not simply the end
    // of the list.
    add_brush("C");
    int index = -1;
    ASSERT_TRUE(g_brush_library.last_queued_preview(index));
    EXPECT_EQ(index, 1);
    g_brush_library.lock_while_previews_render = 0;
    // Both requests are still set; switching the option off is what makes the search fail.
    EXPECT_FALSE(g_brush_library.last_queued_preview(index));
}

TEST_F(Preview_queue_test, tiles_fill_rows_of_the_window_and_skip_temporary_brushes)
{
    // Tiles are 128 wide, so 300 holds two whole ones and leaves 44 unused.
    renderer.width = 300;  // two tiles a row
    for (const char* n : {"A", "B", "T", "C", "D"}) add_brush(n).preview_to_save = 1;
    // T sits third in the list but takes up no slot, so C follows B directly and starts the second
    // row at (0, 128).
    find("T")->temporary = 1;
    find("A")->tile_fb = 11;
    find("B")->tile_fb = 12;
    find("C")->tile_fb = 13;
    // D has no framebuffer handle. Its failed flag is what gets it a tile all the same, with
    // handle 0.
    find("D")->preview_failed = 1;
    ASSERT_TRUE(any_brush_preview_dirty());
    draw_preview_tiles();
    ASSERT_EQ(renderer.tiles.size(), 4u);
    EXPECT_EQ(renderer.tiles[0].handle, 11u);
    EXPECT_EQ(renderer.tiles[0].x, 0);
    EXPECT_EQ(renderer.tiles[0].y, 0);
    EXPECT_EQ(renderer.tiles[1].x, 128);
    EXPECT_EQ(renderer.tiles[1].y, 0);
    EXPECT_EQ(renderer.tiles[2].handle, 13u);
    EXPECT_EQ(renderer.tiles[2].x, 0);
    EXPECT_EQ(renderer.tiles[2].y, 128);
    EXPECT_EQ(renderer.tiles[3].handle, 0u);  // failed: black only
    EXPECT_EQ(renderer.tiles[3].x, 128);
    EXPECT_EQ(renderer.tiles[3].y, 128);
    EXPECT_EQ(renderer.tiles[0].size, 128);
    EXPECT_EQ(find("T")->preview_to_save, 0);
    EXPECT_EQ(find("T")->preview_save_count, 0);
    EXPECT_EQ(find("A")->preview_save_count, 1);
}

TEST_F(Preview_queue_test, a_tile_without_a_framebuffer_is_not_drawn_and_a_narrow_window_has_one_column)
{
    // Narrower than one 128 tile, so the division gives no whole column; the layout still uses
    // one.
    renderer.width = 100;
    add_brush("A").preview_to_save = 1;
    add_brush("B").preview_to_save = 1;
    find("B")->tile_fb = 5;
    draw_preview_tiles();
    ASSERT_EQ(renderer.tiles.size(), 1u);
    EXPECT_EQ(renderer.tiles[0].x, 0);
    // A is not drawn but keeps its slot, which pushes B down to the second row.
    EXPECT_EQ(renderer.tiles[0].y, 128);
    // The count goes up even for the tile that was not drawn.
    EXPECT_EQ(find("A")->preview_save_count, 1);
}

TEST_F(Preview_queue_test, a_tile_is_saved_once_it_was_drawn_in_an_earlier_frame)
{
    cBrush& a = add_brush("A");
    text_copy(a.file_name, "0123456789AB_ABCDEFG_HIJKLMN.obj");
    a.preview_to_save = 1;
    a.tile_fb = 7;
    cBrush& f = add_brush("F");
    f.preview_to_save = 1;
    f.preview_failed = 1;
    folder.write("brushes/previews/0123456789AB_ABCDEFG_HIJKLMN.tga", "old picture");
    folder.write("brushes/previews/gone.tga", "a picture without its brush file");

    draw_preview_tiles();
    save_rendered_previews();
    // After one draw the tile is not yet saved and its flag stays set; the save comes in the
    // second round of draw and save.
    EXPECT_TRUE(renderer.saved.empty());
    EXPECT_EQ(a.preview_to_save, 1);
    // A round that saves nothing leaves stale pictures alone too.
    EXPECT_TRUE(file_exists(folder.file("brushes/previews/gone.tga").c_str()));

    draw_preview_tiles();
    save_rendered_previews();
    ASSERT_EQ(renderer.saved.size(), 1u);
    const std::string expected = folder.file("brushes/previews/0123456789AB_ABCDEFG_HIJKLMN.tga");
    EXPECT_EQ(renderer.saved[0].path, expected);
    EXPECT_EQ(renderer.saved[0].x, 0);
    EXPECT_EQ(renderer.saved[0].size, 128);
    EXPECT_EQ(a.preview_to_save, 0);
    EXPECT_EQ(a.preview_save_count, 0);
    EXPECT_EQ(f.preview_to_save, 0);  // failed: flags cleared, nothing saved
    EXPECT_EQ(f.preview_save_count, 0);
    EXPECT_FALSE(any_brush_preview_dirty());
    // The old picture went before the save; stale ones after it.
    EXPECT_FALSE(file_exists(folder.file("brushes/previews/0123456789AB_ABCDEFG_HIJKLMN.tga").c_str()));
    // The renderer double records the save without writing a file, so what is checked on disk here
    // is purely the removal of old pictures.
    EXPECT_FALSE(file_exists(folder.file("brushes/previews/gone.tga").c_str()));
    EXPECT_EQ(preview_clear_colour().to_word(), 0xFF000000u);
}

TEST_F(Preview_queue_test, the_sculpt_sample_is_turned_and_a_shape_sample_scaled_to_height_48)
{
    cMesh m;
    cMesh_vertex v{};
    // One unit along Y and 12 along Z: the lengths differ, so each vertex can be recognised after
    // the turn.
    m.add_vertex(v.init_pos(cVec3{0.0f, 1.0f, 0.0f}));
    m.add_vertex(v.init_pos(cVec3{0.0f, 0.0f, 12.0f}));
    const cBrush mesh_brush(1);
    g_brush_library.set_sculpt_sample(m, mesh_brush);
    ASSERT_EQ(g_brush_library.sculpt_sample.vertex_count(), 2u);
    // 90 degrees about X: (0, 1, 0) -> (0, 0, 1), (0, 0, 12) -> (0, -12, 0).
    EXPECT_NEAR(g_brush_library.sculpt_sample.vertices[0].position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(g_brush_library.sculpt_sample.vertices[1].position.y, -12.0f, 1e-4f);

    cBrush shape(0);
    shape.forms[0].make_circle(2, 8, 0.0f);
    shape.forms[0].byte_params[k_form_as].set(2);
    shape.forms[0].byte_params[k_form_deform].set(0);
    // Guards the set-up above: the scaling to height 48 is expected for a shape brush, while the
    // mesh brush before it was turned without scaling.
    ASSERT_TRUE(shape.is_shape_brush());
    g_brush_library.set_sculpt_sample(m, shape);
    // 180 degrees about X, then height 12 -> 48: a scale of 4.
    const cBox_bounds& box = g_brush_library.sculpt_sample_bounds;
    // (0, 1, 0) turns to (0, -1, 0) and (0, 0, 12) to (0, 0, -12). Times 4 that gives y down to -4
    // and z from -48 to 0, a height of 48.
    EXPECT_NEAR(box.size().z, 48.0f, 1e-3f);
    EXPECT_NEAR(box.min.y, -4.0f, 1e-4f);
    EXPECT_NEAR(box.min.z, -48.0f, 1e-3f);
}

TEST_F(Preview_queue_test, recent_brushes_are_listed_once_and_trimmed_to_the_row)
{
    shell.capacity = 2;
    // Room for all four brushes up front: the references below and the pointers kept in
    // recent_brushes would dangle if an append moved the list.
    g_brush_library.brushes.reserve(8);
    cBrush& a = add_brush("A");
    cBrush& b = add_brush("B");
    cBrush& c = add_brush("C");
    cBrush& builtin = add_brush("Builtin");
    builtin.built_in = 1;
    for (cBrush* p : {&a, &b, &b, &builtin, &c}) {
        p->preview_dirty = 1;  // no 3D sample build
        g_brush_library.note_recent_brush(p);
    }
    // The repeated B is listed once and the built-in brush not at all. Adding C makes three
    // entries for a capacity of 2, so the oldest, A, drops off the front.
    ASSERT_EQ(g_brush_library.recent_brushes.size(), 2u);
    EXPECT_EQ(g_brush_library.recent_brushes[0], &b);
    EXPECT_EQ(g_brush_library.recent_brushes[1], &c);
    EXPECT_EQ(shell.row_refills, 4);
}

TEST_F(Preview_queue_test, picking_a_brush_with_a_settled_preview_rebuilds_the_3d_sample)
{
    cBrush& a = add_brush("A");
    g_current_brush = a;
    // A clean preview is what lets the 3D sample be built here; the dirty flag in the test before
    // this one holds it back.
    a.preview_dirty = 0;
    ASSERT_EQ(g_current_brush.full_image_resolution, 1);
    // Emptied first, so any vertices found afterwards must come from the rebuild.
    g_brush_library.sculpt_sample = cMesh();
    g_brush_library.note_recent_brush(&a);
    EXPECT_FALSE(g_brush_library.sculpt_sample.vertices.empty());
    EXPECT_EQ(g_current_brush.full_image_resolution, 0);
    EXPECT_EQ(g_current_brush.byte(k_brush_radius_link), a.byte(k_brush_radius_link));
}

// ---- the thread ----------------------------------------------------------------------

// Holds the preview thread inside its build until released.
class cBuild_gate {
public:
    // Runs on the preview thread through the build hook. It notes the brush name, wakes the test
    // and sleeps; the wait gives up the mutex, so the test can get in to read the name and release
    // the gate.
    void enter(const cBrush& copy)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        building_ = copy.name;
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // Returns at once if the thread has already arrived, so it does not matter which side comes
    // first.
    std::string wait_entered()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
        return building_;
    }
    // The flag stays set, so later builds pass straight through and a second release, as in
    // TearDown, does no harm.
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    // Guards building_, entered_ and released_, which both threads touch.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string building_;
    bool entered_ = false;
    bool released_ = false;
};

class Threads_preview_queue : public Preview_queue_test {
protected:
    void SetUp() override
    {
        Preview_queue_test::SetUp();
        // Installed before any test can start the thread, so the first build already meets the
        // gate.
        set_preview_build_hook([this](const cBrush& copy) { gate.enter(copy); });
    }
    void TearDown() override
    {
        // Must come before the join: a thread still held in the gate would never finish, and a
        // test that left early on a failed ASSERT has not released it.
        gate.release();
        stop_thread();
        Preview_queue_test::TearDown();
    }
    void start_thread()
    {
        start_form_preview_thread();
        running = true;
    }
    // The thread finishes the build it holds, then sees the stop flag.
    void stop_thread()
    {
        // Tests stop the thread themselves before checking results, so the call from TearDown
        // usually finds nothing to do.
        if (!running) return;
        join_all_background_threads();
        // Joining leaves the stop flag raised; it is lowered again so that a thread started later
        // does not quit at once.
        reset_background_thread_stop();
        running = false;
    }
    // A, B and C in a full list (the next append moves it); C's build is queued.
    void queue_third_of_three()
    {
        g_brush_library.brushes.reserve(3);
        add_brush("A");
        add_brush("B");
        add_brush("C");
        g_brush_library.brushes.shrink_to_fit();
        settle_all();
        // Looked up after the last append and the shrink, since either may move the brushes.
        cBrush& c = *find("C");
        c.preview_step = 1;
        c.preview_dirty = 1;
        check_brush_previews();
        ASSERT_TRUE(g_brush_library.preview_queued(*find("C")));
    }
    // Clone and delete as the brush actions do: under g_app_mutex.
    void clone_current()
    {
        cBrush_write_guard guard;
        g_brush_library.brushes.push_back(g_current_brush);
        // The copy carries the current brush's name, so it is renamed for find() to tell the two
        // apart.
        text_copy(g_brush_library.brushes.back().name, "Clone");
    }
    void delete_at(size_t index)
    {
        cBrush_write_guard guard;
        // Every brush behind the erased one moves down a slot; erasing index 0 of A, B, C, Clone
        // leaves C at 1.
        g_brush_library.brushes.erase(g_brush_library.brushes.begin() + static_cast<std::ptrdiff_t>(index));
    }

    cBuild_gate gate;
    bool running = false;
};

TEST_F(Threads_preview_queue, a_clone_and_a_delete_while_a_preview_builds_land_it_on_its_brush)
{
    queue_third_of_three();
    // Kept for comparing addresses and not read through again, because the list moves below.
    const cBrush* before = &g_brush_library.brushes[2];
    start_thread();
    EXPECT_EQ(gate.wait_entered(), "C");

    text_copy(g_current_brush.name, "Current");
    clone_current();  // the list moves
    delete_at(0);     // C is now at index 1
    ASSERT_NE(&g_brush_library.brushes[1], before);
    EXPECT_TRUE(g_brush_library.preview_queued(*find("C")));  // moved, still waiting
    EXPECT_FALSE(g_brush_library.preview_queued(*find("Clone")));
    gate.release();
    stop_thread();

    check_brush_previews();
    cBrush& c = *find("C");
    EXPECT_EQ(c.preview_requested, 0);
    EXPECT_EQ(c.preview_pending, 0);
    EXPECT_EQ(c.preview_ok, 1);
    EXPECT_GT(c.preview_vertex_count, 0);
    // A single render, C's, although the brush changed both address and index during its build.
    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    EXPECT_EQ(find("B")->preview_vertex_count, 0);
    EXPECT_EQ(find("Clone")->preview_vertex_count, 0);
    EXPECT_EQ(preview_queue_length(), 0);
}

TEST_F(Threads_preview_queue, a_preview_whose_brush_was_deleted_while_it_built_is_dropped)
{
    queue_third_of_three();
    start_thread();
    EXPECT_EQ(gate.wait_entered(), "C");
    delete_at(2);
    gate.release();
    stop_thread();

    check_brush_previews();
    EXPECT_TRUE(renderer.brush_renders.empty());
    // A and B are left. Neither may inherit the vertices, the mesh or a dirty flag from the
    // deleted C.
    for (const cBrush& b : g_brush_library.brushes) {
        EXPECT_EQ(b.preview_vertex_count, 0);
        EXPECT_TRUE(b.preview_mesh.vertices.empty());
        EXPECT_EQ(b.preview_dirty, 0);
    }
    // The entry leaves the queue even though there is no brush to deliver it to.
    EXPECT_EQ(preview_queue_length(), 0);
}

TEST_F(Threads_preview_queue, a_preview_whose_brush_moved_beside_a_copy_of_itself_is_dropped)
{
    queue_third_of_three();
    start_thread();
    EXPECT_EQ(gate.wait_entered(), "C");
    g_brush_library.select(2);  // the current brush is now a copy of the queued C
    // Selecting copied C's waiting preview state as well; settling keeps the current brush and the
    // clone made from it from asking for work.
    settle(g_current_brush);
    clone_current();            // so is the clone
    delete_at(0);
    gate.release();
    stop_thread();

    check_brush_previews();
    EXPECT_TRUE(renderer.brush_renders.empty());
    // C is now at index 1 with its copy at index 2, and the result goes to neither, not even to
    // the original.
    EXPECT_EQ(find("C")->preview_vertex_count, 0);
    EXPECT_EQ(find("Clone")->preview_vertex_count, 0);
    EXPECT_EQ(preview_queue_length(), 0);
}

TEST_F(Threads_preview_queue, a_sculpting_sample_built_while_the_list_grows_lands_on_its_brush)
{
    g_brush_library.brushes.emplace_back(3);
    // A full list of one, so that the appends during the build move the sculpting brush.
    g_brush_library.brushes.shrink_to_fit();
    cBrush& sculpt = g_brush_library.brushes.back();
    text_copy(sculpt.name, "Inflate");
    sculpt.byte_params[k_brush_sculpt_preset].set(3);
    settle(g_current_brush);
    sculpt.preview_step = 3;
    sculpt.preview_dirty = 1;
    check_brush_previews();
    start_thread();
    EXPECT_EQ(gate.wait_entered(), "Inflate");
    for (const char* n : {"D", "E", "F"}) {
        // Taken anew for each append, so the lock is free between them.
        cBrush_write_guard guard;
        g_brush_library.brushes.emplace_back(1);
        text_copy(g_brush_library.brushes.back().name, n);
        // Unsettled newcomers could ask for previews of their own and upset the single render
        // expected below.
        settle(g_brush_library.brushes.back());
    }
    gate.release();
    stop_thread();

    check_brush_previews();
    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    // The vertex count ties the render to this sculpting brush's own sample mesh.
    EXPECT_EQ(renderer.brush_renders[0].sample_vertices, g_brush_library.sample_meshes[4].vertex_count());
    EXPECT_EQ(find("Inflate")->preview_ok, 1);
}

}  // namespace
