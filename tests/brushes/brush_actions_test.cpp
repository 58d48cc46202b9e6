/*
 * Runs the brush commands and library queries on the globals g_brush_library and g_current_brush,
 * with shell, renderer, messages and scene replaced by recorders. Most tests append entries,
 * select one, which copies it into g_current_brush, run a command and then check the current copy
 * and the list entry, because an edit has to reach both. Table-driven tests set the library up
 * again for each case. The threaded test holds the stroke lock while an action runs in a second
 * thread, and the save tests write brush files and load them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "brushes/brush_actions.h"
#include "brushes/brush_actions_doubles.h"
#include "brushes/brush_doubles.h"
#include "brushes/brush_file_name.h"
#include "brushes/brush_library.h"
#include "brushes/brush_storage.h"
#include "brushes/form_from_mesh.h"
#include "brushes/store_doubles.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

constexpr const char* k_machine = "0123456789AB";  // cFixed_brush_record_services
constexpr const char* k_foreign = "FFFFFFFFFFFF";
// The sine and cosine of 45 degrees: what a unit vector's coordinates become after one default
// rotation step.
constexpr float k_sqrt_half = 0.70710678f;

// A quad whose first corner is the probe point p, the others beside it.
cMesh probe_quad(const cVec3& p)
{
    // Vertex 0 is the one the tests follow. The other three corners are fixed, so two probe quads
    // differ in that corner alone, which is enough to give them different geometry.
    cMesh m;
    m.add_vertex(vertex_at(p));
    m.add_vertex(vertex_at({5, 5, 5}));
    m.add_vertex(vertex_at({6, 5, 5}));
    m.add_vertex(vertex_at({6, 6, 5}));
    m.quads = {0, 1, 2, 3};
    return m;
}

// Copies the tags to strings, so that one EXPECT_EQ compares the whole list by text, with its
// length and order.
std::vector<std::string> tag_texts(const cBrush& b)
{
    std::vector<std::string> out;
    for (const auto& t : b.tags) out.emplace_back(t.data());
    return out;
}

// A new kind-1 brush at the end of the library's list.
cBrush& append_library_brush(const char* name, const char* author, const char* tag)
{
    // The returned reference is to the element in the list, so fields set through it land in the
    // library itself. Use it before the list is appended to or cleared.
    g_brush_library.brushes.emplace_back(1);
    cBrush& b = g_brush_library.brushes.back();
    text_copy(b.name, name);
    text_copy(b.author_id, author);
    b.set_single_tag(tag);
    return b;
}

class Brush_actions : public ::testing::Test {
protected:
    cBrush& add_brush(const char* name, const char* author, const char* tag)
    {
        return append_library_brush(name, author, tag);
    }
    // The current brush's selected form (form 0) holds the mesh; the list entry too.
    void set_form_mesh(const cMesh& mesh)
    {
        // The mesh is put in directly and not by a command, so no undo step is recorded. Tests can
        // therefore expect exactly one undo mesh after one edit.
        g_current_brush.forms[0].mesh = mesh;
        g_brush_library.store_current();
    }
    const cMesh& form_mesh() const { return g_current_brush.forms[0].mesh; }
    int count_posted(const std::string& text, int type, float seconds) const
    {
        int n = 0;
        // Each comparison adds 0 or 1, and text, type and duration must all agree. The count
        // covers what ui has recorded so far, so a test that runs several commands gets the total
        // over them.
        for (const cRecorded_message& m : ui.messages()) n += m.text == text && m.type == type && m.seconds == seconds;
        return n;
    }

    // Members are built in this order and destroyed in reverse. library_reset is last, so it
    // clears and restores the brush globals while the recorders and the shell declared above it
    // still exist.
    cFixed_brush_record_services records;
    cRecording_preview_renderer renderer;
    cRecording_ui_services ui;
    cScripted_brush_shell shell;
    cRecording_scene_shell_services scene_shell;
    cRecording_scene_render_services scene_render;
    cScene_reset scene_reset;
    cLibrary_reset library_reset;
};

// ---- clone ------------------------------------------------------------------------------------

TEST_F(Brush_actions, clone_makes_an_own_private_brush_by_the_source_and_browser_mode)
{
    struct Case {
        const char* what;
        const char* author;
        uint8_t built_in;
        bool grouped;
        std::vector<std::string> tags;
        const char* message;  // nullptr: none
    };
    // The tag depends on the owner and the browser mode. A foreign "Stone" tagged Rock goes to "(
    // Unsorted )" when ungrouped and keeps Rock when grouped. An own brush keeps its tag and posts
    // no message, and the built-in one is treated like a foreign one.
    const Case cases[] = {
        {"foreign, ungrouped", k_foreign, 0, false, {"( Unsorted )"},
         "The brush was cloned to your 'Unsorted' category"},
        {"foreign, grouped", k_foreign, 0, true, {"Rock"}, "Brush was cloned to your brushes (same category)"},
        {"own, ungrouped", k_machine, 0, false, {"Rock"}, nullptr},
        {"built-in", k_foreign, 1, false, {"( Unsorted )"}, "The brush was cloned to your 'Unsorted' category"},
    };
    for (const Case& c : cases) {
        cLibrary_reset::reset();
        cBrush& source = add_brush("Stone", c.author, "Rock");
        source.built_in = c.built_in;
        source.byte_params[k_brush_private].set(0);
        // Private off and framebuffer 7 are set before select(0), so the current brush gets them
        // too. The clone's private byte 1 and framebuffer 0 further down can then come only from
        // the command.
        source.tile_fb = 7;
        g_brush_library.select(0);
        shell.grouped = c.grouped;
        // A fresh recorder takes the messages of this case, so those of earlier cases cannot be
        // counted, and the own-brush case can require that there are none.
        cRecording_ui_services messages;
        renderer.released.clear();

        cmd_clone_brush(true, true);

        ASSERT_EQ(g_brush_library.brushes.size(), 2u) << c.what;
        const cBrush& clone = g_brush_library.brushes[1];
        EXPECT_STREQ(clone.author_id, k_machine) << c.what;
        EXPECT_STREQ(clone.name, "Stone") << c.what;
        EXPECT_EQ(tag_texts(clone), c.tags) << c.what;
        EXPECT_EQ(clone.byte(k_brush_private), 1) << c.what;
        EXPECT_EQ(clone.built_in, 0) << c.what;
        EXPECT_TRUE(g_brush_library.is_own(clone)) << c.what;
        EXPECT_EQ(clone.preview_dirty, 1) << c.what;
        EXPECT_EQ(clone.tile_fb, 0u) << c.what;
        EXPECT_EQ(g_brush_library.brushes[0].tile_fb, 0u) << c.what;  // the source's framebuffers are released too
        // The three copies share the framebuffer: it is released once.
        EXPECT_EQ(renderer.released, std::vector<cFramebuffer_handle>{7}) << c.what;
        EXPECT_STREQ(g_brush_library.brushes[0].author_id, c.author) << c.what;
        EXPECT_EQ(g_brush_library.current_index, 1) << c.what;
        EXPECT_STREQ(g_current_brush.author_id, k_machine) << c.what;
        // The result is masked to the two panels that matter here; requests for other panels are
        // allowed.
        EXPECT_EQ(shell.rebuilt & (k_panel_brush_library | k_panel_brush_editor),
                  k_panel_brush_library | k_panel_brush_editor)
            << c.what;
        if (c.message) EXPECT_TRUE(messages.posted_once(c.message, 2, 4.0f)) << c.what;
        else EXPECT_TRUE(messages.messages().empty()) << c.what;
    }
}

TEST_F(Brush_actions, clone_waits_while_a_preview_is_requested_and_the_option_is_on)
{
    add_brush("Stone", k_foreign, "Rock");
    // The request is on Pebble, not on the brush being cloned: one pending preview elsewhere in
    // the list is enough to hold the clone back.
    add_brush("Pebble", k_foreign, "Rock").preview_requested = 1;
    g_brush_library.select(0);

    cmd_clone_brush(true, true);
    EXPECT_EQ(g_brush_library.brushes.size(), 2u);
    EXPECT_EQ(g_brush_library.current_index, 0);
    EXPECT_TRUE(ui.messages().empty());

    // Pebble's preview is still requested, so the option alone decides that the clone now goes
    // ahead. Called with false, false, the command appends the brush and leaves entry 0 selected.
    g_brush_library.lock_while_previews_render = 0;
    cmd_clone_brush(false, false);
    EXPECT_EQ(g_brush_library.brushes.size(), 3u);
    EXPECT_EQ(g_brush_library.current_index, 0);  // not selected
}

// ---- delete --------------------------------------------------------------------------------------

TEST_F(Brush_actions, delete_leaves_locked_built_in_and_foreign_brushes)
{
    struct Case {
        const char* what;
        bool locked;
        uint8_t built_in;
        const char* author;
    };
    // Each case fails a single condition and meets the other two, so every guard is tested on its
    // own; a guard that was dropped could not hide behind another.
    const Case refused[] = {
        {"brush lock", true, 0, k_machine},
        {"built-in record", false, 1, k_machine},
        {"foreign brush", false, 0, k_foreign},
    };
    for (const Case& c : refused) {
        cLibrary_reset::reset();
        add_brush("Keep", k_machine, "Rock");
        cBrush& b = add_brush("Target", c.author, "Rock");
        b.built_in = c.built_in;
        g_brush_library.select(1);
        shell.locked = c.locked;
        shell.editor_hidden = 0;

        cmd_delete_brush();

        EXPECT_STREQ(g_brush_library.brushes[1].author_id, c.author) << c.what;
        EXPECT_STREQ(g_brush_library.brushes[1].name, "Target") << c.what;
        EXPECT_STREQ(g_current_brush.name, "Target") << c.what;
        EXPECT_EQ(g_brush_library.current_index, 1) << c.what;
        EXPECT_EQ(shell.editor_hidden, 0) << c.what;
    }

    // An own brush goes; the saved selection comes back.
    cLibrary_reset::reset();
    shell.locked = false;
    add_brush("Keep", k_machine, "Rock");
    // Handle 9 is set before select(1), so the list entry and the current brush both hold it and
    // it must still be released once. Handle 11 is set after it and is known to the current brush
    // alone, so releasing just the entry's handles would lose it.
    add_brush("Target", k_machine, "Rock").tile_fb = 9;
    g_brush_library.select(1);
    g_current_brush.stroke_preview_fb = 11;  // drawn since it was selected
    g_brush_library.saved_current_index = 0;
    renderer.released.clear();
    cmd_delete_brush();
    EXPECT_EQ(renderer.released, (std::vector<cFramebuffer_handle>{9, 11}));  // each once
    // The entry is not erased. It stays in its place with a marker as author id, so the indices of
    // the other brushes do not shift, and code that walks the list has to expect such entries.
    EXPECT_STREQ(g_brush_library.brushes[1].author_id, "DELETED_TOOL");
    EXPECT_EQ(g_brush_library.current_index, 0);
    EXPECT_STREQ(g_current_brush.name, "Keep");
    EXPECT_EQ(shell.editor_hidden, 1);
}

// ---- form edits ------------------------------------------------------------------------------------

TEST_F(Brush_actions, form_transforms_by_the_default_steps)
{
    struct Case {
        const char* what;
        void (*command)();
        cVec3 from, to;
    };
    // The first argument is the axis (0 X, 1 Y, 2 Z), the second the direction. Rotation is
    // right-handed by rotate_step 45: about +Z, (1, 0, 0) becomes (0.7071, 0.7071, 0), and about
    // +Y it becomes (0.7071, 0, -0.7071). The default move_step of 10 shifts by 0.1, so +X takes 1
    // to 1.1.
    const Case cases[] = {
        {"rotate +Z 45", [] { cmd_rotate_form(2, 1); }, {1, 0, 0}, {k_sqrt_half, k_sqrt_half, 0}},
        {"rotate +Y 45", [] { cmd_rotate_form(1, 1); }, {1, 0, 0}, {k_sqrt_half, 0, -k_sqrt_half}},
        {"rotate -X 45", [] { cmd_rotate_form(0, -1); }, {0, 1, 0}, {0, k_sqrt_half, -k_sqrt_half}},
        {"move +X", [] { cmd_move_form(0, 1); }, {1, 0, 0}, {1.1f, 0, 0}},
        {"move -Y", [] { cmd_move_form(1, -1); }, {1, 0, 0}, {1, -0.1f, 0}},
        {"mirror X", [] { cmd_mirror_form(k_form_mirror_x); }, {1, 2, 3}, {-1, 2, 3}},
        {"mirror Y", [] { cmd_mirror_form(k_form_mirror_y); }, {1, 2, 3}, {1, -2, 3}},
        {"mirror X and Z", [] { cmd_mirror_form(k_form_mirror_xz); }, {1, 2, 3}, {-1, 2, -3}},
        {"swap Y and Z", [] { cmd_swap_form_yz(); }, {1, 2, 3}, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        cLibrary_reset::reset();
        add_brush("Stone", k_machine, "Rock");
        g_brush_library.select(0);
        set_form_mesh(probe_quad(c.from));

        c.command();

        expect_near(form_mesh().vertices[0].position, c.to, 1e-6f, c.what);
        // The refresh stored the brush back: the entry's form holds the result
        // and its undo list the mesh before.
        const cBrush_form& entry = g_brush_library.brushes[0].forms[0];
        expect_near(entry.mesh.vertices[0].position, c.to, 1e-6f, c.what);
        ASSERT_EQ(entry.undo_meshes.size(), 1u) << c.what;
        // The tolerance is 0 because the undo mesh is a copy taken before the edit. Undoing by the
        // inverse transform would bring rounding errors with it.
        expect_near(entry.undo_meshes[0].vertices[0].position, c.from, 0.0f, c.what);
        EXPECT_EQ(g_brush_library.brushes[0].changed, 1) << c.what;
    }
}

TEST_F(Brush_actions, fit_centres_the_form_at_half_a_diagonal_of_sqrt_2)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    set_form_mesh(closed_box({1, 1, 1}, {3, 5, 2}));  // size 2 x 4 x 1, half diagonal sqrt(21) / 2

    cmd_fit_form();

    // Scaled by sqrt(2) / (sqrt(21) / 2) = 0.617213 about the centre moved to the origin.
    const cBox_bounds box = form_mesh().bounds(false);
    // The half sides 1, 2 and 0.5 are all multiplied by the same 0.617213. One factor for the
    // three axes keeps the proportions of the form.
    expect_near(box.min, {-0.617213f, -1.234427f, -0.308607f}, 1e-5f);
    expect_near(box.max, {0.617213f, 1.234427f, 0.308607f}, 1e-5f);
    EXPECT_NEAR(box.half_diagonal(), 1.4142136f, 1e-5f);
}

TEST_F(Brush_actions, a_random_variant_is_fitted_and_centred)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    set_form_mesh(closed_box({1, 1, 1}, {3, 5, 2}));
    // A fixed seed makes the variant repeatable. The checks still avoid the random shape itself
    // and look at what must hold for every variant: centre, size, vertex count and one undo step.
    cSeeded_random seeded(7);

    cmd_random_form_variant();

    const cBox_bounds box = form_mesh().bounds(false);
    expect_near(box.centre(), {0, 0, 0}, 1e-5f);
    EXPECT_NEAR(box.half_diagonal(), 1.4142136f, 1e-5f);
    // Variation, centring and fitting together make one undo step, so a single undo brings back
    // the form from before the command.
    EXPECT_EQ(g_brush_library.brushes[0].forms[0].undo_meshes.size(), 1u);
    EXPECT_EQ(g_brush_library.brushes[0].forms[0].mesh.vertex_count(), form_mesh().vertex_count());
}

TEST_F(Brush_actions, form_undo_steps_back_one_edit_at_a_time)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    set_form_mesh(probe_quad({1, 0, 0}));
    cmd_move_form(0, 1);
    cmd_move_form(0, 1);
    expect_near(form_mesh().vertices[0].position, {1.2f, 0, 0}, 1e-6f);

    const float expected[] = {1.1f, 1.0f, 1.0f};  // the third undo finds the list empty
    for (float x : expected) {
        cmd_undo_form();
        expect_near(form_mesh().vertices[0].position, {x, 0, 0}, 1e-6f);
        // The undo has to reach the list entry as well. Otherwise selecting the brush again would
        // copy the edited mesh back from the list.
        expect_near(g_brush_library.brushes[0].forms[0].mesh.vertices[0].position, {x, 0, 0}, 1e-6f);
    }
    EXPECT_TRUE(g_brush_library.brushes[0].forms[0].undo_meshes.empty());
    // An undo with an empty list leaves the mesh alone; it does not replace it with an empty one.
    EXPECT_EQ(form_mesh().vertex_count(), 4u);
}

TEST_F(Brush_actions, subdivide_is_refused_over_the_polygon_limit)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    cMesh big;
    // The mesh has 32,768 vertices but a single quad, so it is the vertex count that leads to the
    // refusal, although the message speaks of polygons. The small quad further down has one face
    // too and is subdivided.
    for (int i = 0; i < 32768; ++i) big.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
    big.quads = {0, 1, 2, 3};
    set_form_mesh(big);

    cmd_subdivide_form();

    EXPECT_TRUE(ui.posted_once("Too many polygons to brush form, can't subdivide more", 1, 4.0f));
    EXPECT_EQ(form_mesh().vertex_count(), 32768u);
    EXPECT_EQ(form_mesh().face_count(), 1u);

    // Below the limit the quad becomes four.
    set_form_mesh(probe_quad({0, 0, 0}));
    cmd_subdivide_form();
    EXPECT_EQ(form_mesh().face_count(), 4u);
}

TEST_F(Brush_actions, copy_and_paste_go_through_the_form_clipboard)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    EXPECT_TRUE(g_brush_library.form_clipboard.mesh.is_empty());
    set_form_mesh(probe_quad({1, 2, 3}));
    g_current_brush.forms[0].byte_params[k_form_as].set(2);
    cmd_copy_form();
    // A form holds a pointer to its owning brush. After the copy it must point to the clipboard's
    // brush, not to the brush the form came from, which may be changed or removed before the
    // paste.
    EXPECT_EQ(g_brush_library.form_clipboard.owner, &g_brush_library.clipboard_brush);
    EXPECT_EQ(g_brush_library.form_clipboard.byte(k_form_as), 2);

    // Paste writes to the selected form, whatever index the copy came from: form 0 was copied,
    // form 3 receives the mesh and the byte parameters, and the list entry gets them as well.
    g_brush_library.selected_form = 3;
    cmd_paste_form();
    expect_near(g_current_brush.forms[3].mesh.vertices[0].position, {1, 2, 3}, 0.0f);
    EXPECT_EQ(g_current_brush.forms[3].byte(k_form_as), 2);
    EXPECT_EQ(g_brush_library.brushes[0].forms[3].mesh.vertex_count(), 4u);
}

TEST_F(Brush_actions, optimizing_by_stroke_type_stops_when_a_pass_lowers_nothing)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    cMesh dots;
    // 2,000 loose points are over the budget of 1,024, but without faces a pass cannot lower the
    // count. The command must stop when it sees no progress; repeating until the budget is met
    // would never end.
    for (int i = 0; i < 2000; ++i) dots.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
    set_form_mesh(dots);
    g_current_brush.forms[0].byte_params[k_form_as].set(1);
    g_current_brush.forms[0].byte_params[k_form_deform].set(1);  // budget 1,024

    cmd_optimize_form_by_stroke_type();

    EXPECT_EQ(form_mesh().vertex_count(), 2000u);  // no faces: nothing to merge
    // The command records one undo step as a whole, even when it lowered nothing.
    EXPECT_EQ(g_brush_library.brushes[0].forms[0].undo_meshes.size(), 1u);
}

TEST_F(Brush_actions, a_form_picture_is_sampled_from_the_chosen_image)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    // Two rows of two pixels: A B over C D.
    const uint32_t A = 0xff000001, B = 0xff000002, C = 0xff000003, D = 0xff000004;
    shell.picture.set_size(2, 2);
    shell.picture.rows = {{A, B}, {C, D}};
    // The rows were assigned directly, so the counts are brought in line with them. The scripted
    // shell reports a failed load when row_count is 0.
    shell.picture.refresh_counts();
    // The path need not exist: the scripted load_image_file ignores it and hands out
    // shell.picture. It only has to be non-empty, since an empty one stands for a cancelled
    // dialog.
    shell.file = "/pictures/bark.png";
    g_current_brush.preview_dirty = 0;

    cmd_form_image_from_file();

    // Pixel (i, j) of the 16 x 16 picture is the image's row 2 j / 16 at the
    // mirrored column 1 - 2 i / 16 (both rounded down).
    const cImage_rgba& image = g_current_brush.forms[0].image;
    ASSERT_EQ(image.row_count, 16);
    // Worked through: pixel (0, 0) reads row 0 and column 1 - 0 = 1, which is B. For pixel (15,
    // 0), 2 * 15 / 16 rounds down to 1, so the column is 0 and gives A. With j = 15 the row
    // becomes 1, giving D and C.
    EXPECT_EQ(image.pixel_value_clamped(0, 0), B);
    EXPECT_EQ(image.pixel_value_clamped(15, 0), A);
    EXPECT_EQ(image.pixel_value_clamped(0, 15), D);
    EXPECT_EQ(image.pixel_value_clamped(15, 15), C);
    EXPECT_EQ(g_current_brush.preview_dirty, 1);
    EXPECT_EQ(g_current_brush.preview_step, 1);
    // The list entry is a copy of the current brush.
    EXPECT_EQ(g_brush_library.brushes[0].forms[0].image.pixel_value_clamped(15, 15), C);

    // A cancelled dialog or a picture that does not load changes nothing.
    shell.picture = cImage_rgba();
    // Here the dialog still answers with a path, but the picture has no rows and the load fails.
    // The call after it has an empty path, so it ends at the dialog. Both must leave the image
    // from the first call in place.
    cmd_form_image_from_file();
    EXPECT_EQ(g_current_brush.forms[0].image.pixel_value_clamped(0, 0), B);
    shell.file.clear();
    cmd_form_image_from_file();
    EXPECT_EQ(g_current_brush.forms[0].image.pixel_value_clamped(0, 0), B);
}

// ---- drop to scene -------------------------------------------------------------------------------

TEST_F(Brush_actions, a_dropped_form_becomes_the_current_object_scaled_100_and_turned_inside_out)
{
    cBrush_form form;
    form.mesh.add_vertex(vertex_at({0, 0, 0}));
    form.mesh.add_vertex(vertex_at({1, 0, 0}));
    form.mesh.add_vertex(vertex_at({1, 1, 0}));
    // One corner is raised to z = 0.5 so that scaling along the third axis shows too: it has to
    // arrive at 50.
    form.mesh.add_vertex(vertex_at({0, 1, 0.5f}));
    form.mesh.quads = {0, 1, 2, 3};

    struct Case {
        const char* name;
        const char* object_name;
    };
    // Without a brush name the object is called just "dropped_form", with no blank left at the
    // end.
    const Case cases[] = {{"Pebble", "dropped_form Pebble"}, {"", "dropped_form"}};
    for (const Case& c : cases) {
        drop_form_to_scene(form, c.name);
        cScene_object* object = g_scene.current;
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->name, c.object_name);
        const cMesh& m = object->base_mesh;
        ASSERT_EQ(m.vertex_count(), 4u);
        expect_near(m.vertices[1].position, {100, 0, 0}, 0.0f);
        expect_near(m.vertices[3].position, {0, 100, 50}, 0.0f);
        // Reversing the corner order turns the face to its other side, so the normals have to turn
        // with it. Corners 0 1 2 3 become 3 2 1 0, and the normal at vertex 0 points along -z.
        EXPECT_EQ(m.quads, (std::vector<uint32_t>{3, 2, 1, 0}));
        expect_near(m.vertices[0].normal, {0, 0, -1}, 0.0f);
        ASSERT_FALSE(scene_render.previews.empty());
        EXPECT_EQ(scene_render.previews.back(), object);
    }
    EXPECT_EQ(shell.editor_hidden, 2);
    // The form itself is untouched.
    expect_near(form.mesh.vertices[1].position, {1, 0, 0}, 0.0f);
}

TEST_F(Brush_actions, form_backups_swap_or_restore)
{
    cBrush brush(1);
    brush.forms[0].mesh = probe_quad({1, 0, 0});
    brush.forms[0].preview_mesh = probe_quad({2, 0, 0});
    swap_form_backups(brush, true);
    expect_near(brush.forms[0].mesh.vertices[0].position, {2, 0, 0}, 0.0f);
    expect_near(brush.forms[0].preview_mesh.vertices[0].position, {1, 0, 0}, 0.0f);
    // With true the mesh and its backup in preview_mesh change places; with false the backup is
    // copied over the mesh and kept. After the swap the backup holds x = 1, so both end at 1 and
    // the mesh with x = 2 is gone.
    swap_form_backups(brush, false);
    expect_near(brush.forms[0].mesh.vertices[0].position, {1, 0, 0}, 0.0f);
    expect_near(brush.forms[0].preview_mesh.vertices[0].position, {1, 0, 0}, 0.0f);
    EXPECT_TRUE(brush.forms[1].mesh.is_empty());  // an empty backup restores an empty form
}

// ---- new brushes -------------------------------------------------------------------------------------

TEST_F(Brush_actions, a_new_brush_takes_its_tag_by_the_menu_filter_and_current_brush)
{
    struct Case {
        const char* what;
        const char* menu_tag;
        bool grouped;
        const char* filter;
        const char* current_author;
        std::vector<std::string> tags;
    };
    // The menu tag comes first: its case also has grouped mode and the filter Tree, and still gets
    // Kitbash, added after "( Unsorted )". In grouped mode the filter Tree leads to the category
    // Tree_Oak, while Stone matches none and falls back. Ungrouped, an own current brush passes on
    // its tag Rock, and a foreign one does not.
    const Case cases[] = {
        {"menu tag", "Kitbash", true, "Tree", k_machine, {"( Unsorted )", "Kitbash"}},
        {"grouped, filter of another group", "", true, "Tree", k_machine, {"Tree_Oak"}},
        {"grouped, filter without a category", "", true, "Stone", k_machine, {"( Unsorted )"}},
        {"grouped, filter of the current group", "", true, "Rock", k_foreign, {"( Unsorted )"}},
        {"ungrouped, own current brush", "", false, "Tree", k_machine, {"Rock"}},
        {"ungrouped, foreign current brush", "", false, "", k_foreign, {"( Unsorted )"}},
    };
    cBrush_library& lib = g_brush_library;
    for (const Case& c : cases) {
        cLibrary_reset::reset();
        lib.categories.clear();
        for (const char* cat : {"( Unsorted )", "( Sculpting )", "Rock", "Tree_Oak"}) lib.categories.add(cat);
        // The list was changed directly, so the names derived from it are rebuilt before the
        // command uses them, as cLibrary_reset does after it puts the categories back.
        lib.rebuild_category_names();
        add_brush("Stone", c.current_author, "Rock");
        lib.select(0);
        text_copy(lib.new_brush_tag, c.menu_tag);
        text_copy(lib.category_filter, c.filter);
        shell.grouped = c.grouped;
        shell.popups_closed = 0;

        cmd_new_brush();

        ASSERT_EQ(lib.brushes.size(), 2u) << c.what;
        const cBrush& made = lib.brushes[1];
        EXPECT_EQ(tag_texts(made), c.tags) << c.what;
        EXPECT_EQ(made.byte(k_brush_private), 1) << c.what;
        EXPECT_EQ(made.changed, 1) << c.what;
        EXPECT_EQ(made.preview_dirty, 1) << c.what;
        EXPECT_STREQ(made.author_id, k_machine) << c.what;
        EXPECT_EQ(lib.current_index, 1) << c.what;
        EXPECT_EQ(tag_texts(g_current_brush), c.tags) << c.what;
        EXPECT_EQ(shell.popups_closed, 1) << c.what;
        EXPECT_STREQ(lib.category_filter, "") << c.what;  // the follow option is off: the filter is cleared
    }
}

TEST_F(Brush_actions, folder_import_refuses_an_empty_folder_and_the_brushes_folder)
{
    cLog_capture program_folder;
    const std::string base = app_state_base().base_folder;
    cTemp_folder empty;

    struct Case {
        std::string folder;
        const char* message;
    };
    // The brushes folder and anything below it are refused by their path, before a search for
    // files: "brushes/mine" gets the wrong-folder message, not the one about missing files. The
    // library keeps its own .obj files there, and an import would take them in as new brushes.
    const Case cases[] = {
        {empty.path(), "No *.obj files found"},
        {base + "brushes/", "Wrong folder. Please select your folder with .obj files."},
        {base + "brushes/mine", "Wrong folder. Please select your folder with .obj files."},
    };
    for (const Case& c : cases) {
        cRecording_ui_services messages;
        shell.folder = c.folder;
        cmd_new_brushes_from_folder();
        EXPECT_TRUE(messages.posted_once(c.message, 1, 4.0f)) << c.folder;
        EXPECT_TRUE(g_brush_library.brushes.empty()) << c.folder;
        EXPECT_EQ(shell.editor_shown, 0) << c.folder;
    }
}

TEST_F(Brush_actions, folder_import_makes_one_brush_per_obj_file_named_after_it)
{
    cTemp_folder folder;
    // Face indices in an OBJ file start at 1, so "f 1 2 3 4" uses all four vertices. Each file
    // therefore has to give 4 vertices and 1 face.
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
    // The extension is matched without regard to case and is cut from the brush name, while a
    // blank in the file name is kept.
    folder.write("Flat tile.OBJ", quad);
    folder.write("Cube.obj", quad);
    folder.write("notes.txt", "not a mesh\n");
    shell.folder = folder.path();

    cmd_new_brushes_from_folder();

    ASSERT_EQ(g_brush_library.brushes.size(), 2u);
    EXPECT_STREQ(g_brush_library.brushes[0].name, "Cube");  // sorted listing
    EXPECT_STREQ(g_brush_library.brushes[1].name, "Flat tile");
    for (const cBrush& b : g_brush_library.brushes) {
        EXPECT_EQ(b.forms[0].mesh.vertex_count(), 4u) << b.name;
        EXPECT_EQ(b.forms[0].mesh.face_count(), 1u) << b.name;
        // A section form read from a file becomes a kitbash piece.
        EXPECT_EQ(b.forms[0].byte(k_form_as), 2) << b.name;
        EXPECT_EQ(b.forms[0].byte(k_form_deform), 0) << b.name;
        EXPECT_EQ(b.forms[0].byte(k_form_keep_proportions), 1) << b.name;
    }
    // The message, the editor and the clearing of the catalogue selection come once per import,
    // not once per file.
    EXPECT_EQ(count_posted("2 brushes created", 2, 4.0f), 1);
    EXPECT_EQ(shell.editor_shown, 1);
    EXPECT_EQ(shell.catalogue_cleared, 1);
}

TEST_F(Brush_actions, a_brush_from_a_file_is_named_after_it_and_fitted_when_asked)
{
    cLog_capture log;
    cTemp_folder folder;
    // A flat 4 x 2 quad has a half diagonal of sqrt(20) / 2 = 2.236, so the form must be scaled by
    // about 0.632 to reach sqrt(2). An import that skipped the fit could not pass.
    folder.write("Slab.obj", "v 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 0\nf 1 2 3 4\n");
    shell.file = folder.file("Slab.obj");
    g_brush_library.fit_and_center = 1;

    cmd_new_brush_from_file();

    ASSERT_EQ(g_brush_library.brushes.size(), 1u);
    const cBrush& made = g_brush_library.brushes[0];
    EXPECT_STREQ(made.name, "Slab");
    EXPECT_STREQ(g_current_brush.name, "Slab");
    EXPECT_NEAR(made.forms[0].mesh.bounds(false).half_diagonal(), 1.4142136f, 1e-5f);
    EXPECT_EQ(made.forms[0].undo_meshes.size(), 1u);  // the step before the fit
    EXPECT_NE(log.content().find("Brush form size fit"), std::string::npos);
    EXPECT_EQ(shell.editor_shown, 1);
    EXPECT_EQ(shell.catalogue_cleared, 1);
    ASSERT_EQ(shell.filters.size(), 1u);
    EXPECT_EQ(shell.filters[0], "*.obj");

    // A cancelled dialog makes no brush.
    shell.file.clear();
    cmd_new_brush_from_file();
    EXPECT_EQ(g_brush_library.brushes.size(), 1u);
}

TEST_F(Brush_actions, brushes_from_an_object_or_each_piece_of_a_group)
{
    // A single object named by the user gives one brush with its name.
    cScene_object* rock = g_scene.current;
    text_copy(rock->name, "Boulder");
    rock->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    cmd_new_brushes_from_object();
    ASSERT_EQ(g_brush_library.brushes.size(), 1u);
    EXPECT_STREQ(g_brush_library.brushes[0].name, "Boulder");
    EXPECT_EQ(g_brush_library.brushes[0].forms[0].mesh.vertex_count(), 8u);
    EXPECT_EQ(count_posted("Brush was created", 2, 4.0f), 1);

    // An empty object makes none.
    cScene_object* empty = g_scene.add_object("mesh2");
    g_scene.select_object(empty);
    cmd_new_brushes_from_object();
    EXPECT_EQ(g_brush_library.brushes.size(), 1u);
    EXPECT_EQ(count_posted("Empty source object, no brushes were created", 1, 4.0f), 1);

    // A group: one brush per non-empty piece, generated names skipped, the
    // options back as they were.
    cScene_object* group = g_scene.add_object("Rocks");
    cScene_object* a = group->add_child(nullptr, "Flint");
    a->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    group->add_child(nullptr, "Hollow");
    cScene_object* c = group->add_child(nullptr, "mesh7");
    // This box has a half diagonal of sqrt(6) / 2 = 1.2247, so the value sqrt(2) checked at the
    // end shows that the piece really was scaled.
    c->base_mesh = closed_box({0, 0, 0}, {2, 1, 1});
    ASSERT_EQ(group->children.size(), 3u);
    g_scene.select_object(group);
    // fit_and_center is off, and yet the pieces come out fitted: for a group the command sets its
    // own options while it runs. auto_rotate is given a value other than its default 0, so putting
    // the options back can be told apart from resetting them.
    g_brush_library.auto_rotate = 1;
    g_brush_library.fit_and_center = 0;

    cmd_new_brushes_from_object();

    ASSERT_EQ(g_brush_library.brushes.size(), 3u);
    EXPECT_STREQ(g_brush_library.brushes[1].name, "Flint");
    EXPECT_STREQ(g_brush_library.brushes[2].name, "");
    // Fitted: half the bounding diagonal is sqrt(2).
    EXPECT_NEAR(g_brush_library.brushes[2].forms[0].mesh.bounds(false).half_diagonal(), 1.4142136f, 1e-5f);
    // The wording depends on the number: a single brush gives "Brush was created", more than one
    // names the count. The empty piece "Hollow" is not counted.
    EXPECT_EQ(count_posted("2 brushes were created", 2, 4.0f), 1);
    EXPECT_EQ(g_brush_library.auto_rotate, 1);
    EXPECT_EQ(g_brush_library.fit_and_center, 0);
}

// ---- categories ----------------------------------------------------------------------------------------

TEST_F(Brush_actions, a_new_category_is_normalised_and_added_once)
{
    struct Case {
        const char* typed;
        bool grouped;
        const char* added;   // nullptr: nothing added
        const char* filter;  // the group filter afterwards
    };
    // The first letter becomes upper case and the rest lower case, blanks and underscores turn
    // into hyphens, and a hyphen or line break at the end is cut: "my new_Cat" gives "My-new-cat".
    // In grouped mode the filter then takes the part before the first hyphen, so "Big-stones"
    // gives "Big".
    const Case cases[] = {
        {"my new_Cat", false, "My-new-cat", ""},
        {"rocks-", false, "Rocks", ""},
        {"Tree\n", false, "Tree", ""},
        {"big Stones", true, "Big-stones", "Big"},
        {"", false, nullptr, ""},
    };
    cBrush_library& lib = g_brush_library;
    for (const Case& c : cases) {
        cLibrary_reset::reset();
        lib.categories.clear();
        lib.categories.add("( Unsorted )");
        text_copy(lib.new_category_name, c.typed);
        shell.grouped = c.grouped;
        shell.popups_closed = 0;

        cmd_add_category();

        // An empty name adds nothing and leaves the popup open, and there is nothing more to check
        // for this case.
        if (!c.added) {
            EXPECT_EQ(lib.categories.count(), 1) << c.typed;
            EXPECT_EQ(shell.popups_closed, 0) << c.typed;
            continue;
        }
        ASSERT_EQ(lib.categories.count(), 2) << c.typed;
        EXPECT_STREQ(lib.categories[1], c.added) << c.typed;
        ASSERT_EQ(lib.user_categories.count(), 1) << c.typed;
        EXPECT_STREQ(lib.user_categories[0], c.added) << c.typed;
        EXPECT_STREQ(lib.new_category_name, "") << c.typed;
        EXPECT_STREQ(lib.category_filter, c.filter) << c.typed;
        EXPECT_EQ(shell.popups_closed, 1) << c.typed;

        // The same text again adds nothing.
        text_copy(lib.new_category_name, c.typed);
        // The text is normalised before it is looked up, so "my new_Cat" is found as "My-new-cat".
        // Comparing the typed text itself would add the category a second time.
        cmd_add_category();
        EXPECT_EQ(lib.categories.count(), 2) << c.typed;
        EXPECT_EQ(lib.user_categories.count(), 1) << c.typed;
    }
}

TEST_F(Brush_actions, no_category_is_added_beyond_250)
{
    cBrush_library& lib = g_brush_library;
    lib.categories.clear();
    // The names "0" to "249" fill the list to 250 entries. At that count the command refuses, so
    // neither the category list nor the user's own list may grow.
    for (int i = 0; i < 250; ++i) {
        text256 name;
        text_from_int(name, i);
        lib.categories.add(name);
    }
    text_copy(lib.new_category_name, "Fresh");

    cmd_add_category();

    EXPECT_TRUE(ui.posted_once("Too many categories, you can't add more", 1, 9.0f));
    EXPECT_EQ(lib.categories.count(), 250);
    EXPECT_FALSE(lib.categories.contains("Fresh"));
    EXPECT_TRUE(lib.user_categories.empty());
}

TEST_F(Brush_actions, category_assignment_guards)
{
    cBrush_library& lib = g_brush_library;
    lib.categories.clear();
    // With five entries, index 5 in the table is the first one outside the list. Index 1 is the
    // sculpting category, which the last two cases aim at.
    for (const char* cat : {"( Unsorted )", "( Sculpting )", "Rock", "Tree_Oak", "Rock"}) lib.categories.add(cat);

    struct Case {
        const char* what;
        const char* author;
        uint8_t sculpting;
        int index;
        bool skip_sculpting;
        const char* tag;  // afterwards
    };
    // "Stone" is not among the categories, so a case that still shows it proves that nothing was
    // assigned. The last two cases differ in skip_sculpting alone.
    const Case cases[] = {
        {"own mesh brush", k_machine, 0, 3, false, "Tree_Oak"},
        {"index outside", k_machine, 0, 5, false, "Stone"},
        {"foreign brush", k_foreign, 0, 3, false, "Stone"},
        {"sculpting brush", k_machine, 1, 3, false, "Stone"},
        {"sculpting category skipped", k_machine, 0, 1, true, "Stone"},
        {"sculpting category taken", k_machine, 0, 1, false, "( Sculpting )"},
    };
    for (const Case& c : cases) {
        lib.brushes.clear();
        add_brush("b", c.author, "Stone").byte_params[k_brush_type].set(c.sculpting);
        lib.select(0);
        cmd_set_brush_category(c.index, c.skip_sculpting);
        EXPECT_EQ(tag_texts(g_current_brush), std::vector<std::string>{c.tag}) << c.what;
        EXPECT_EQ(tag_texts(lib.brushes[0]), std::vector<std::string>{c.tag}) << c.what;
    }
    lib.brushes.clear();
    add_brush("b", k_machine, "Stone");
    lib.select(0);
    cmd_set_brush_category_by_name("Rock", false);
    EXPECT_EQ(tag_texts(g_current_brush), std::vector<std::string>{"Rock"});
    // A name that is not in the list leaves the brush with its tag; it does not clear it.
    cmd_set_brush_category_by_name("Missing", false);
    EXPECT_EQ(tag_texts(g_current_brush), std::vector<std::string>{"Rock"});
}

// ---- the refresh -----------------------------------------------------------------------------------------

TEST_F(Brush_actions, the_refresh_stores_the_touched_brush_with_the_shared_values)
{
    add_brush("Stone", k_machine, "Rock");
    g_brush_library.select(0);
    // The stamp and the changed flag start at 0, so the values found in the entry afterwards can
    // come only from the refresh.
    g_current_brush.edit_stamp = 0;
    g_current_brush.changed = 0;
    text_copy(g_current_brush.name, "Edited");
    g_current_brush.forms[1].byte_params[k_form_is_image].set(1);
    g_current_brush.forms[1].byte_params[k_form_as].set(0);
    g_current_brush.forms[0].smooth_pending = 1;
    // The shared radius is kept in the library, not in the brush. The refresh has to write it into
    // the current brush before storing that, or the entry would keep its former radius.
    g_brush_library.set_shared_value(k_shared_radius, 50.0f);

    refresh_current_brush();

    const cBrush& entry = g_brush_library.brushes[0];
    EXPECT_STREQ(entry.name, "Edited");
    EXPECT_EQ(entry.edit_stamp, 12345);
    EXPECT_EQ(entry.changed, 1);
    EXPECT_EQ(entry.value(k_brush_radius), 50.0f);
    EXPECT_EQ(entry.forms[1].byte(k_form_as), 1);  // image forms are cloned
    EXPECT_EQ(g_current_brush.forms[0].smooth_pending, 0);
    EXPECT_EQ(g_current_brush.preview_dirty, 1);
    const uint32_t panels = k_panel_brush_editor | k_panel_brush_library | k_panel_brush_tools;
    EXPECT_EQ(shell.rebuilt & panels, panels);
    // cLibrary_reset does not touch the shared values, so the test puts the radius back itself;
    // otherwise 50 would carry over into later tests.
    g_brush_library.set_shared_value(k_shared_radius, 32.0f);
}

TEST_F(Brush_actions, the_scheduled_refresh_is_one_deferred_task_100_ms_later)
{
    schedule_brush_refresh();
    ASSERT_EQ(scene_shell.tasks.size(), 1u);
    // The task is a plain function without arguments, so no brush is bound to it: it refreshes
    // whichever brush is current when it runs, not the one that was current when it was scheduled.
    EXPECT_EQ(scene_shell.tasks[0].task, &refresh_current_brush);
    EXPECT_EQ(scene_shell.tasks[0].delay_ms, 100);
    EXPECT_TRUE(scene_shell.tasks[0].unique);
}

// ---- library queries -------------------------------------------------------------------------------------

TEST_F(Brush_actions, brush_pointers_outside_the_list_are_dropped)
{
    add_brush("a", k_machine, "Rock");
    add_brush("b", k_machine, "Rock");
    cBrush outside(1);
    // g_current_brush is a copy that lives outside the list, so it is dropped as well: membership
    // goes by address, not by content. The pointers that remain keep their order, here entry 1
    // before entry 0.
    std::vector<cBrush*> list = {&g_brush_library.brushes[1], &outside, nullptr, &g_brush_library.brushes[0],
                                 &g_current_brush};
    EXPECT_TRUE(g_brush_library.contains_brush(&g_brush_library.brushes[0]));
    EXPECT_TRUE(g_brush_library.contains_brush(&g_brush_library.brushes[1]));
    EXPECT_FALSE(g_brush_library.contains_brush(&outside));
    EXPECT_FALSE(g_brush_library.contains_brush(nullptr));
    g_brush_library.drop_missing_brushes(list);
    EXPECT_EQ(list, (std::vector<cBrush*>{&g_brush_library.brushes[1], &g_brush_library.brushes[0]}));
}

TEST_F(Brush_actions, the_brush_using_an_object_mesh_is_the_last_one)
{
    const cMesh shape = probe_quad({1, 2, 3});
    add_brush("own", k_machine, "Rock").forms[2].mesh = shape;
    add_brush("other", k_machine, "Rock");
    cScene_object* object = g_scene.current;
    // The object gets its own copy of the mesh, so the search has to compare geometry, not
    // addresses. It must also look beyond form 0, since the meshes sit in forms 2 and 5.
    object->base_mesh = shape;
    cBrush_library& lib = g_brush_library;
    EXPECT_EQ(lib.find_brush_using_mesh(object), &lib.brushes[0]);
    EXPECT_FALSE(lib.is_foreign_brush_mesh(object));

    // Entries 0 and 2 now hold the same shape. The later one wins, and because its author is
    // foreign, the object's mesh counts as foreign although an own brush has it too.
    add_brush("foreign", k_foreign, "Rock").forms[5].mesh = shape;
    EXPECT_EQ(lib.find_brush_using_mesh(object), &lib.brushes[2]);
    EXPECT_TRUE(lib.is_foreign_brush_mesh(object));

    object->base_mesh.vertices[0].position.x = 1.5f;  // moved: no longer the form's mesh
    EXPECT_EQ(lib.find_brush_using_mesh(object), nullptr);
    EXPECT_FALSE(lib.is_foreign_brush_mesh(object));
    EXPECT_EQ(lib.find_brush_using_mesh(nullptr), nullptr);
}

TEST_F(Brush_actions, the_last_brush_name_skips_empty_and_generated_names)
{
    struct Case {
        const char* given;
        bool skip_generated;
        const char* name;  // of the last brush and the current brush afterwards
    };
    // Blanks and hyphens become underscores, so "Flint stone-2" turns into "Flint_stone_2".
    // "mesh12" counts as a generated name and is refused only when skip_generated is set, while
    // the empty name is refused even without it.
    const Case cases[] = {
        {"Flint stone-2", true, "Flint_stone_2"},
        {"mesh12", true, "Old"},
        {"mesh12", false, "mesh12"},
        {"", false, "Old"},
    };
    for (const Case& c : cases) {
        cLibrary_reset::reset();
        add_brush("First", k_machine, "Rock");
        add_brush("Old", k_machine, "Rock");
        // The last brush is also the current one here, so the new name has to arrive in the list
        // entry and in g_current_brush.
        g_brush_library.select(1);
        g_brush_library.set_last_brush_name(c.given, c.skip_generated);
        EXPECT_STREQ(g_brush_library.brushes[1].name, c.name) << c.given;
        EXPECT_STREQ(g_current_brush.name, c.name) << c.given;
        EXPECT_STREQ(g_brush_library.brushes[0].name, "First") << c.given;
    }
}

TEST_F(Brush_actions, the_group_filter_is_cut_to_its_category_name)
{
    cBrush_library& lib = g_brush_library;
    lib.categories.clear();
    for (const char* cat : {"( Unsorted )", "Tree_Oak", "Rock.v2"}) lib.categories.add(cat);
    lib.rebuild_category_names();
    // Tree_Pine is not in the list, and still the filter becomes Tree, the part before the
    // separator. Stone has no separator and is taken whole.
    lib.set_category_filter("Tree_Pine");
    EXPECT_STREQ(lib.category_filter, "Tree");
    lib.set_category_filter("Stone");
    EXPECT_STREQ(lib.category_filter, "Stone");
    // With the follow option off the call does not leave the filter as it was but clears it, so
    // Stone is gone.
    lib.set_category_filter_if_enabled("Rock.v2");
    EXPECT_STREQ(lib.category_filter, "");
    shell.filter_follows = true;
    lib.set_category_filter_if_enabled("Rock.v2");
    EXPECT_STREQ(lib.category_filter, "Rock");
    lib.clear_category_filter();
    EXPECT_STREQ(lib.category_filter, "");
}

TEST_F(Brush_actions, a_cloning_form_over_its_stamp_budget)
{
    add_brush("b", k_machine, "Rock");
    g_brush_library.select(0);
    cBrush_form& form = g_current_brush.forms[0];
    form.byte_params[k_form_as].set(1);
    form.byte_params[k_form_deform].set(1);  // budget 1,024
    // Starting from no vertices makes the count exact: 1,024 equal the budget and pass, and the
    // one added after that is the first over it.
    form.mesh.clear(true, true, true);
    for (int i = 0; i < 1024; ++i) form.mesh.add_vertex(vertex_at({0, 0, 0}));
    EXPECT_FALSE(g_brush_library.current_form_over_budget());
    form.mesh.add_vertex(vertex_at({0, 0, 0}));
    EXPECT_TRUE(g_brush_library.current_form_over_budget());
    // The same 1,025 vertices are no longer over the budget: the limit applies to a cloning form,
    // value 1, and not to value 2.
    form.byte_params[k_form_as].set(2);
    EXPECT_FALSE(g_brush_library.current_form_over_budget());
    EXPECT_TRUE(g_brush_library.is_section_form(g_current_brush.forms[1]));
    EXPECT_FALSE(g_brush_library.is_section_form(form));
}

}  // namespace

// ---- threads --------------------------------------------------------------------------------------------------

namespace {

// What the stroke builder copies of the current brush: a brush action that
// changes any of it must wait while the builder holds the stroke lock.
struct cBrush_fingerprint {
    // Name and tag are copied into strings. A pointer into the brush would show the action's new
    // text, and the fingerprint taken before would change along with the brush.
    explicit cBrush_fingerprint(const cBrush& b)
        : geometry(b.forms[0].mesh.geometry_hash()), stamp(b.edit_stamp), name(b.name),
          tag(b.tags.empty() ? "" : b.tags[0].data()), form_as(b.forms[0].byte(k_form_as))
    {
    }
    // The comparison goes member by member, so one changed field is enough to tell two
    // fingerprints apart.
    bool operator==(const cBrush_fingerprint&) const = default;
    uint32_t geometry;
    int32_t stamp;
    std::string name;
    std::string tag;
    uint8_t form_as;
};

// Adds nothing to the fixture but gives the threaded tests a suite name of their own, which a
// gtest filter can select.
class Threads_brush_actions : public Brush_actions {};

TEST_F(Threads_brush_actions, a_brush_action_waits_while_the_stroke_builder_copies_the_brush)
{
    struct Writer {
        const char* what;
        void (*run)();
    };
    // Each action must change at least one field of the fingerprint, and the set-up sees to that.
    // The move, the swap with x = 2 and the paste with x = 3 change the geometry, category 2 turns
    // the tag Sand into Rock, the rename changes the name, and the refresh replaces the edit
    // stamp, which was set to 0.
    const Writer writers[] = {
        {"move form", [] { cmd_move_form(0, 1); }},
        {"refresh", [] { refresh_current_brush(); }},
        {"set category", [] { cmd_set_brush_category(2, false); }},
        {"last brush name", [] { g_brush_library.set_last_brush_name("Renamed", false); }},
        {"swap form backups", [] { swap_form_backups(g_current_brush, true); }},
        {"paste form", [] { cmd_paste_form(); }},
    };
    cBrush_library& lib = g_brush_library;
    lib.categories.clear();
    for (const char* cat : {"( Unsorted )", "( Sculpting )", "Rock"}) lib.categories.add(cat);
    lib.form_clipboard.mesh = probe_quad({3, 0, 0});
    lib.form_clipboard.byte_params[k_form_as].set(3);
    for (const Writer& w : writers) {
        lib.brushes.clear();
        add_brush("Stone", k_machine, "Sand");
        lib.select(0);
        set_form_mesh(probe_quad({1, 0, 0}));
        g_current_brush.forms[0].preview_mesh = probe_quad({2, 0, 0});
        g_current_brush.edit_stamp = 0;
        const cBrush_fingerprint before(g_current_brush);

        std::atomic<bool> done{false};
        // The stroke lock is taken before the thread starts. In the other order the action could
        // run to its end before anything held it back.
        cStroke_builder_seam builder;
        std::thread action([&] {
            w.run();
            done = true;
        });
        // An action takes g_app_mutex first and the stroke lock second. Once the mutex is seen to
        // be taken, the action has begun, and it cannot get past the stroke lock held here, so the
        // checks that follow do not depend on timing.
        ASSERT_TRUE(cStroke_builder_seam::writer_holds_app_mutex()) << w.what;
        // The builder's copy, taken under the stroke lock, is the brush as it was.
        const cBrush copy(g_current_brush);
        EXPECT_TRUE(cBrush_fingerprint(copy) == before) << w.what;
        EXPECT_FALSE(done) << w.what;
        // The release must come before the join. Joining first would deadlock: the action would
        // wait for the stroke lock and this thread for the action.
        builder.release();
        action.join();
        EXPECT_TRUE(done) << w.what;
        EXPECT_FALSE(cBrush_fingerprint(g_current_brush) == before) << w.what;
    }
}

}  // namespace

// ---- save all -------------------------------------------------------------------------------------------------

namespace {

class Save_all : public Store_test {
protected:
    cBrush& add_record(const char* name, const char* author, const char* tag, uint8_t private_byte)
    {
        cBrush& b = append_library_brush(name, author, tag);
        b.byte_params[k_brush_private].set(private_byte);
        return b;
    }
    bool saved(const cBrush& b) const { return file_exists((brushes_dir() + b.file_name).c_str()); }
    // A count above one after a reload means that the file of an earlier state stayed in the
    // folder beside the new one.
    int brushes_named(const char* name) const
    {
        int n = 0;
        for (const cBrush& b : g_brush_library.brushes) n += text_equal(b.name, name);
        return n;
    }
    // The library as the next start reads it from the folder.
    void reload()
    {
        // Emptying the library first makes sure that what the tests find afterwards was read from
        // the files.
        reset_brush_library();
        load_brush_library(false);
    }
};

TEST_F(Save_all, an_own_public_brush_stays_public_only_when_official_and_within_the_limit)
{
    cBrush_library& lib = g_brush_library;
    lib.own_identifiers.add(k_official_author_id);  // this machine maintains the official set
    lib.official_categories.clear();
    lib.official_categories.add("Stones");
    struct Case {
        const char* name;
        const char* author;
        const char* tag;
        bool over_limit;
        uint8_t private_after;
        bool written;
    };
    // A brush stays public only in the first case: official author, official category Stones,
    // within the limit. Each of the next three misses one of these, so it is turned private but
    // still written. The foreign brush keeps its byte 0 and is not written at all.
    const Case cases[] = {
        {"Official", k_official_author_id, "Stones", false, 0, true},
        {"Heavy", k_official_author_id, "Stones", true, 1, true},
        {"Unlisted", k_official_author_id, "Mine", false, 1, true},
        {"Mine", k_machine, "Stones", false, 1, true},
        {"Foreign", k_foreign, "Stones", false, 0, false},
    };
    cMesh heavy;
    for (int i = 0; i < 32768; ++i) heavy.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
    for (const Case& c : cases) {
        cBrush& b = add_record(c.name, c.author, c.tag, 0);
        // The heavy mesh goes into form 3, so the limit check has to look beyond the first form.
        if (c.over_limit) b.forms[3].mesh = heavy;
        b.preview_dirty = 0;
    }
    lib.select(1);
    // Added after the five of the table, so it is entry 5. It is an own and private brush, and the
    // temporary flag alone keeps it from being written.
    add_record("Draft", k_machine, "Stones", 1).temporary = 1;

    lib.save_all();

    for (size_t i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        const cBrush& b = lib.brushes[i];
        EXPECT_EQ(b.byte(k_brush_private), c.private_after) << c.name;
        // Turning a brush private marks its preview to be drawn again. The flag started at 0, so
        // it ends with the same value as the private byte: 1 where the brush was switched, 0 where
        // it was not.
        EXPECT_EQ(b.preview_dirty, c.private_after) << c.name;
        EXPECT_EQ(saved(b), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(b.changed, 0) << c.name;
        }
    }
    EXPECT_EQ(g_current_brush.byte(k_brush_private), 1);  // the current brush ("Heavy") follows
    EXPECT_FALSE(saved(lib.brushes[5]));
    // The one message concerns the temporary brush; switching brushes to private is not announced.
    EXPECT_EQ(ui.messages().size(), 1u);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0].text,
              "Some brushes are temporary. If you want save them too, make them non-temporary (in brush edit panel) "
              "and save again");
    // The categories are those of the brushes' tags, in list order.
    ASSERT_EQ(lib.categories.count(), 2);
    EXPECT_STREQ(lib.categories[0], "Stones");
    EXPECT_STREQ(lib.categories[1], "Mine");
}

// The file name holds the content hash; six of its letters are also the
// part between the first and the last 13 characters. A file that merely
// contains them is not the brush's file.
TEST_F(Save_all, an_edited_brush_is_written_although_another_file_holds_its_hash_letters)
{
    cBrush_library& lib = g_brush_library;
    add_record("Pebble", k_machine, "Rock", 1);
    lib.select(0);
    lib.save_all();
    const std::string first = lib.brushes[0].file_name;
    ASSERT_TRUE(saved(lib.brushes[0]));

    // With a new stamp, touch() makes the composed file name differ from the first one although
    // the geometry is the same.
    services.stamp = 777;
    lib.brushes[0].touch();
    // The coming name is composed on a copy, so the entry still holds the name of its old file
    // when save_all runs, as it would after an ordinary edit.
    cBrush probe(lib.brushes[0]);
    compose_brush_file_name(probe);
    const std::string second = probe.file_name;
    ASSERT_NE(second, first);
    ASSERT_EQ(second.size(), 32u);
    // The 32 characters are 13 + 6 + 13, so the six from position 13 are the middle part.
    const std::string letters = second.substr(13, 6);
    // A search for the letters anywhere in the folder would take this file for the brush's own,
    // and the edited brush would not be written.
    folder.write("brushes/readme_" + letters + ".txt", "notes\n");

    lib.save_all();

    EXPECT_EQ(std::string(lib.brushes[0].file_name), second);
    EXPECT_TRUE(saved(lib.brushes[0]));
    // The file under the old name has to go when the new one is written; otherwise the reload
    // would bring Pebble in twice.
    EXPECT_FALSE(file_exists((brushes_dir() + first).c_str()));
    reload();
    EXPECT_EQ(brushes_named("Pebble"), 1);
}

TEST_F(Save_all, an_own_brush_edited_and_saved_again_is_in_the_folder_once)
{
    cBrush_library& lib = g_brush_library;
    add_record("Pebble", k_machine, "Rock", 1);
    lib.select(0);
    lib.save_all();
    services.stamp = 778;
    lib.brushes[0].touch();
    text_copy(lib.brushes[0].name, "Pebble");

    lib.save_all();
    lib.save_all();  // nothing changed since: nothing more is written

    // The names of the files written for own brushes begin with the machine's id, so this pattern
    // finds them. A file left over from the first save would make the count two.
    EXPECT_EQ(dir_list(brushes_dir().c_str(), "0123456789AB*.obj", false).count(), 1);
    reload();
    EXPECT_EQ(brushes_named("Pebble"), 1);
}

}  // namespace
