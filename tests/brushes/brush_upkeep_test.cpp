/*
 * Exercises the upkeep of a brush: its names and labels, tags, sort numbers and the steps that
 * take a preview from request to finished render. Apart from the name and icon tests, which call
 * display_name and load_icon_image directly, a test puts a brush into a chosen state, calls
 * update_upkeep and reads back the brush, the library, the preview queue and the recording
 * renderer and shell. The shared thread is preview_step: 1 starts a build and 7 is the resting
 * state, with sculpting brushes passing through steps in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/preview_doubles.h"
#include "brushes/preview_queue.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/transforms.h"

namespace {

// Compares the characters and not the pointers, so a literal matches a tag stored in the brush; a
// brush without tags gives false.
bool has_tag(const cBrush& b, const char* tag)
{
    for (const auto& t : b.tags)
        if (text_equal(t.data(), tag)) return true;
    return false;
}

// A nameless sculpting brush whose stack holds modifiers of these names.
cBrush sculpt_brush_named(std::initializer_list<const char*> names)
{
    cBrush b(3);
    for (const char* n : names) {
        // The modifier class and its values do not matter here, because the name is overwritten
        // before the modifier joins the stack.
        auto* m = new cMDF_clr_brush(1.0f, 0.0f);
        text_copy(m->name, n);
        b.modifier_stack.add(m, false);
    }
    return b;
}

class Brush_upkeep_test : public Preview_test {};

TEST_F(Brush_upkeep_test, display_names_join_sculpting_modifiers_and_mark_random_forms)
{
    text256 out{};
    EXPECT_STREQ(sculpt_brush_named({"Fill", "Alpha", "Move"}).display_name(out), "Fill + Alpha + Move");
    // 25 characters stay whole; 26 are cut to 21 and "...".
    EXPECT_STREQ(sculpt_brush_named({"Aaaaaaaa", "Bbbbbbbb", "Ccc"}).display_name(out), "Aaaaaaaa + Bbbbbbbb + Ccc");
    // 8 + 3 + 8 + 3 + 4 = 26 characters; the first 21 end at the second plus sign, so the result
    // is 24 long.
    EXPECT_STREQ(sculpt_brush_named({"Aaaaaaaa", "Bbbbbbbb", "Cccc"}).display_name(out), "Aaaaaaaa + Bbbbbbbb +...");

    // A brush's own name wins over the names in its modifier stack.
    cBrush named = sculpt_brush_named({"Fill"});
    text_copy(named.name, "Clay");
    EXPECT_STREQ(named.display_name(out), "Clay");

    cBrush rock(1);
    text_copy(rock.name, "Rock");
    // One form with a non-zero existence mode is enough for the suffix, even form 3, which is
    // given no mesh here.
    rock.forms[3].byte_params[k_form_existence].set(1);
    EXPECT_STREQ(rock.display_name(out), "Rock (random)");
}

// The short label holds at most five characters here: "Stone" fits whole, while "Stones" keeps
// four letters and a full stop. The full label is not cut.
TEST_F(Brush_upkeep_test, labels_are_set_and_shortened_beyond_five_characters)
{
    cBrush& stone = add_brush("Stone");
    cBrush& stones = add_brush("Stones");
    stone.update_upkeep();
    stones.update_upkeep();
    EXPECT_STREQ(stone.label, "Stone");
    EXPECT_STREQ(stone.short_label, "Stone");
    EXPECT_STREQ(stones.label, "Stones");
    EXPECT_STREQ(stones.short_label, "Ston.");
}

TEST_F(Brush_upkeep_test, a_sculpt_brush_loaded_without_its_category_shows_it_after_the_first_upkeep)
{
    g_brush_library.brushes.emplace_back(3);
    cBrush& b = g_brush_library.brushes.back();
    // Proves that the tag comes from the upkeep and was not put there by the constructor.
    ASSERT_FALSE(has_tag(b, "( Sculpting )"));
    b.update_upkeep();
    EXPECT_TRUE(has_tag(b, "( Sculpting )"));
    EXPECT_NE(shell.rebuilt & k_panel_brush_library, 0u);
    // A second upkeep must find the tag in place and not add a duplicate, hence the count of
    // exactly one.
    b.update_upkeep();
    int count = 0;
    for (const auto& t : b.tags) count += text_equal(t.data(), "( Sculpting )") ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(Brush_upkeep_test, the_first_upkeep_fixes_the_sort_base_and_later_edits_move_only_the_low_part)
{
    cBrush& b = add_brush("Rope");
    b.preview_step = 7;  // no build waiting, so the upkeep runs to its end
    // Zero means that no base has been fixed yet, which is what lets the first upkeep set it.
    ASSERT_EQ(b.sort_base, 0);
    b.update_upkeep();
    // s = the hash's low byte (0..255) + the 8 circle vertices; base = s x 65536.
    const int32_t base = b.sort_base;
    ASSERT_NE(base, 0);
    EXPECT_EQ(base % 65536, 0);
    const int32_t s = base / 65536;
    // The ends are 0 + 8 and 255 + 8. With a low byte of 100, s is 108, the base 7,077,888 and the
    // sort number 7,077,996.
    EXPECT_GE(s, 8);
    EXPECT_LE(s, 263);
    EXPECT_EQ(b.sort_number, base + s);

    // Both edits feed the sum: the ring now has 16 vertices, so the low part lies in 16..271,
    // while the base must stay so that the brush keeps its place.
    b.forms[0].make_circle(2, 16, 0.0f);
    b.float_params[k_brush_spacing].set(2.0f);
    b.update_upkeep();
    EXPECT_EQ(b.sort_base, base);
    EXPECT_GE(b.sort_number - base, 16);
    EXPECT_LE(b.sort_number - base, 271);
}

TEST_F(Brush_upkeep_test, a_header_only_brush_is_marked_done_without_a_build)
{
    cBrush& b = add_brush("Header");
    // Load state 2 marks a record with its header alone. The step and dirty flag are set as if a
    // build were due, to show that the upkeep clears them without queuing anything.
    b.load_state = 2;
    b.preview_step = 1;
    b.preview_dirty = 1;
    b.update_upkeep();
    EXPECT_EQ(b.preview_step, 7);
    EXPECT_EQ(b.preview_dirty, 0);
    EXPECT_EQ(b.preview_requested, 0);
    EXPECT_EQ(preview_queue_length(), 0);
    EXPECT_STREQ(b.label, "");
}

TEST_F(Brush_upkeep_test, an_incomplete_brush_is_left_alone)
{
    cBrush& b = add_brush("Broken");
    // With one form missing the record is not complete, so the upkeep must return before it
    // touches the step, unlike the header-only case, which ends at 7.
    b.forms.pop_back();
    b.preview_step = 1;
    b.update_upkeep();
    EXPECT_EQ(b.preview_step, 1);
    EXPECT_EQ(preview_queue_length(), 0);
    EXPECT_TRUE(renderer.form_renders.empty());
}

TEST_F(Brush_upkeep_test, a_mesh_brush_is_queued_once_and_finishes_in_one_step)
{
    cBrush& b = add_brush("Once");
    b.preview_step = 1;
    b.update_upkeep();
    // The step reaches 7 at once although the build is still waiting; preview_pending and the
    // queue entry are what show the unfinished work.
    EXPECT_EQ(b.preview_step, 7);
    EXPECT_EQ(b.preview_requested, 1);
    EXPECT_EQ(b.preview_pending, 1);
    EXPECT_EQ(preview_queue_length(), 1);
    EXPECT_TRUE(g_brush_library.preview_queued(b));
    b.preview_requested = 0;  // even when asked again, one entry
    b.preview_step = 1;
    b.update_upkeep();
    EXPECT_EQ(preview_queue_length(), 1);
}

TEST_F(Brush_upkeep_test, a_sculpt_brush_steps_through_the_sample_planes)
{
    g_brush_library.brushes.emplace_back(3);
    cBrush& b = g_brush_library.brushes.back();
    b.preview_step = 1;
    b.update_upkeep();
    EXPECT_EQ(b.preview_step, 2);
    EXPECT_EQ(b.sample_mesh(), &g_brush_library.sample_meshes[2]);
    // The step serves as an index into the sample meshes and is held to 0..6, so -3 reads the
    // first mesh and 9 the last.
    b.preview_step = -3;
    EXPECT_EQ(b.sample_mesh(), &g_brush_library.sample_meshes[0]);
    b.preview_step = 9;
    EXPECT_EQ(b.sample_mesh(), &g_brush_library.sample_meshes[6]);
}

TEST_F(Brush_upkeep_test, an_arrived_sample_is_rendered_once_and_a_failed_render_is_recorded)
{
    cBrush& b = add_brush("Render");
    b.preview_step = 7;
    b.preview_dirty = 1;
    // A non-empty preview mesh together with the dirty flag imitates a build that has just
    // delivered its result.
    b.preview_mesh = g_brush_library.sample_meshes[0];
    renderer.brush_result = false;
    b.update_upkeep();
    ASSERT_EQ(renderer.brush_renders.size(), 1u);
    EXPECT_EQ(renderer.brush_renders[0].sample_vertices, g_brush_library.sample_meshes[0].vertex_count());
    EXPECT_EQ(b.preview_failed, 1);
    EXPECT_EQ(b.preview_ok, 0);
    // A failed render still clears the flag and empties the mesh; otherwise every later upkeep
    // would try the same render again.
    EXPECT_EQ(b.preview_dirty, 0);
    EXPECT_TRUE(b.preview_mesh.vertices.empty());
    EXPECT_EQ(shell.redraws, 1);
    EXPECT_FALSE(g_brush_library.sculpt_sample.vertices.empty());
    b.update_upkeep();
    EXPECT_EQ(renderer.brush_renders.size(), 1u);

    // A failed form render fails the preview too.
    renderer.form_result = false;
    cBrush& c = add_brush("Form");
    c.preview_step = 7;
    // Starts as a success, so the check below proves that the upkeep took it back.
    c.preview_ok = 1;
    c.update_upkeep();
    EXPECT_EQ(c.preview_ok, 0);
    EXPECT_EQ(c.preview_failed, 1);
}

TEST_F(Brush_upkeep_test, icons_load_only_for_header_only_brushes_with_a_path)
{
    cBrush& b = add_brush("Icon");
    text_copy(b.icon_path, "/x/previews/a.tga");
    EXPECT_TRUE(b.load_icon_image());  // complete records need no icon
    EXPECT_EQ(shell.icon_loads, 0);

    b.load_state = 2;
    // The shell has no icon to give yet, so the load fails and the brush remembers it as missing.
    EXPECT_FALSE(b.load_icon_image());
    EXPECT_EQ(b.icon_missing, 1);
    EXPECT_EQ(shell.last_icon_path, "/x/previews/a.tga");

    // The address only has to be distinct and non-null; it is compared as a pointer and must not
    // be read as a texture.
    const cTexture* fake = reinterpret_cast<const cTexture*>(&b);
    shell.icon = fake;
    EXPECT_TRUE(b.load_icon_image());
    EXPECT_EQ(b.icon_missing, 0);
    EXPECT_EQ(b.icon_texture, fake);
    EXPECT_TRUE(b.load_icon_image());
    // Two loads in all: the failed one and the first success. The last call was answered from the
    // texture already held.
    EXPECT_EQ(shell.icon_loads, 2);

    // Without a path there is nothing to load, and that counts as success.
    cBrush none(0);
    none.load_state = 2;
    EXPECT_TRUE(none.load_icon_image());
}

}  // namespace
