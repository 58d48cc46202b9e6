/*
 * Checks the brush record itself: what a new one contains, what copying, moving, resetting and
 * deleting do to it, how its hashes and sort key come out, and which values read from a file are
 * accepted. A test that builds a brush first creates a services object; the brush is not handed it
 * but calls it for outside data such as the shared stroke values. Two rules run through the cases.
 * A form's owner must name the brush that holds it, also after a copy or a move, and a type 1
 * brush sculpts with its modifier stack while a type 0 brush draws with its forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_doubles.h"
#include "foundation/app_state_base.h"
#include "modifiers/transforms.h"
#include "foundation/files.h"
#include "support/log_capture.h"

namespace {

TEST(Brush_record, a_new_mesh_brush_draws_a_circular_tube)
{
    // Declared before the brush because the constructor already calls the services, as the count
    // of 1 at the end of this test shows.
    cFixed_brush_record_services services;
    cBrush brush(1);
    ASSERT_TRUE(brush.is_complete_record());
    EXPECT_EQ(brush.ready, 1);
    EXPECT_EQ(brush.value(k_brush_radius), 32.0f);
    EXPECT_EQ(brush.value(k_brush_spacing), 0.7f);
    EXPECT_EQ(brush.value(k_brush_softness), 1.0f);
    EXPECT_EQ(brush.float_params[0].min, 1.0f);
    EXPECT_EQ(brush.float_params[0].max, 200.0f);
    // In index order: radius link 2, intensity link 3, two zeros for the softness link and the
    // type, private 1, sculpt preset 2. Link, type and preset bytes that a file gives out of range
    // fall back to these same values.
    const uint8_t bytes[6] = {2, 3, 0, 0, 1, 2};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(brush.byte(i), bytes[i]) << i;
    EXPECT_STREQ(brush.byte_params[5].name, "Sculpt preset");

    ASSERT_EQ(brush.forms.size(), 8u);
    EXPECT_EQ(brush.forms[0].mesh.vertex_count(), 8u);
    for (size_t i = 1; i < 8; ++i) EXPECT_TRUE(brush.forms[i].mesh.is_empty()) << i;
    for (const cBrush_form& f : brush.forms) EXPECT_EQ(f.owner, &brush);
    EXPECT_TRUE(brush.is_section_brush());

    ASSERT_EQ(brush.param_stack.count(), 2);
    EXPECT_EQ(brush.param_stack[0]->id, 5004);
    EXPECT_STREQ(brush.param_stack[0]->name, "Radius");
    EXPECT_EQ(brush.param_stack[1]->id, 5002);
    // The stack keeps one row of links for each modifier, so both lists must have the same length.
    ASSERT_EQ(brush.param_stack.links.size(), 2u);
    for (const auto& links : brush.param_stack.links)
        for (uint8_t b : links) EXPECT_EQ(b, 0);
    EXPECT_EQ(brush.modifier_stack.count(), 0);

    ASSERT_EQ(brush.tags.size(), 1u);
    EXPECT_STREQ(brush.tags[0].data(), "( Unsorted )");
    EXPECT_STREQ(brush.author_id, "0123456789AB");
    EXPECT_STREQ(brush.file_name, "_default.obj");
    EXPECT_EQ(brush.load_state, 3);
    EXPECT_EQ(brush.full_image_resolution, 1);
    EXPECT_EQ(brush.edit_stamp, 0);
    EXPECT_EQ(services.shared_calls, 1);
}

TEST(Brush_record, a_new_sculpting_brush_has_the_custom_preset_and_empty_stacks)
{
    cFixed_brush_record_services services;
    cBrush brush(3);
    ASSERT_TRUE(brush.is_complete_record());
    EXPECT_EQ(brush.byte(k_brush_type), 1);
    EXPECT_EQ(brush.byte(k_brush_sculpt_preset), 0);
    EXPECT_EQ(brush.param_stack.count(), 0);
    EXPECT_EQ(brush.modifier_stack.count(), 0);
    for (const cBrush_form& f : brush.forms) EXPECT_TRUE(f.mesh.is_empty());
    EXPECT_FALSE(brush.is_section_brush());
    EXPECT_FALSE(brush.is_sculpt_move_tool());
    // Preset 1 makes a sculpting brush the move tool; the custom preset 0 it started with does
    // not.
    brush.byte_params[k_brush_sculpt_preset].set(1);
    EXPECT_TRUE(brush.is_sculpt_move_tool());
    EXPECT_FALSE(brush.is_not_move_tool());
}

TEST(Brush_record, each_kind_gives_its_first_form_and_stamp_stack)
{
    cFixed_brush_record_services services;
    struct cCase {
        int kind;
        size_t first_form_points;
        int stamp_modifiers;
    };
    // Of these kinds, 0 and 3 get no stamp modifiers. Kinds 5 and 9 start with no points in form 0
    // but still get the pair, so an empty first form does not imply an empty stamp stack.
    const cCase cases[] = {{0, 0, 0}, {1, 8, 2}, {2, 2, 2}, {3, 0, 0}, {4, 3, 2}, {5, 0, 2}, {9, 0, 2}};
    for (const cCase& c : cases) {
        cBrush brush(c.kind);
        EXPECT_EQ(brush.forms[0].mesh.vertex_count(), c.first_form_points) << "kind " << c.kind;
        EXPECT_EQ(brush.param_stack.count(), c.stamp_modifiers) << "kind " << c.kind;
    }
    // A second reset empties the stamp stack before it fills it again.
    cBrush brush(1);
    // Filling without emptying would leave four modifiers here.
    brush.reset(2);
    EXPECT_EQ(brush.param_stack.count(), 2);
}

TEST(Brush_record, copying_an_unready_brush_gives_a_default_mesh_brush)
{
    cFixed_brush_record_services services;
    cBrush source(3);
    text_copy(source.name, "Half read");
    // Name and radius differ from the defaults, so anything taken over from the unready record
    // would show below.
    source.float_params[k_brush_radius].set(100.0f);
    source.ready = 0;
    cBrush target(3);
    text_copy(target.name, "Target");

    copy_brush(&source, &target);
    EXPECT_EQ(target.ready, 1);
    // Neither "Half read" nor "Target" survives. The target is rebuilt as a drawing brush,
    // although both records were sculpting ones.
    EXPECT_STREQ(target.name, "");
    EXPECT_EQ(target.value(k_brush_radius), 32.0f);
    EXPECT_EQ(target.byte(k_brush_type), 0);
    EXPECT_EQ(target.forms[0].mesh.vertex_count(), 8u);
    EXPECT_EQ(target.param_stack.count(), 2);
}

TEST(Brush_record, a_copy_takes_the_content_and_its_forms_point_to_the_target)
{
    cFixed_brush_record_services services;
    cBrush source(1);
    text_copy(source.name, "Rope");
    source.tags[0][0] = 'R';
    source.tags.emplace_back();
    text_copy(source.tags.back().data(), "Stone");
    source.float_params[k_brush_spacing].set(1.5f);
    // This circle has four points, which tells a copied form 1 from the empty one that a new brush
    // has there.
    source.forms[1].make_circle(3, 8, 0.0f);
    source.edit_stamp = 77;
    source.sort_number = 70000;
    source.sort_base = 65536;
    text_copy(source.file_name, "mine.obj");
    source.modifier_stack.add(new cMDF_scale(cCoord_frame(), 2.0f), false);

    cBrush target(0);
    // The values of a finished preview, so that the copy has something to set back.
    target.preview_step = 7;
    target.preview_ok = 1;
    target.copy_from(source);
    EXPECT_STREQ(target.name, "Rope");
    ASSERT_EQ(target.tags.size(), 2u);
    EXPECT_STREQ(target.tags[1].data(), "Stone");
    EXPECT_EQ(target.value(k_brush_spacing), 1.5f);
    EXPECT_EQ(target.forms[1].mesh.vertex_count(), 4u);
    EXPECT_EQ(target.modifier_stack.count(), 1);
    EXPECT_NE(target.modifier_stack[0], source.modifier_stack[0]);  // cloned, not shared
    EXPECT_EQ(target.edit_stamp, 77);
    EXPECT_EQ(target.sort_number, 70000);
    EXPECT_EQ(target.sort_base, 65536);
    EXPECT_STREQ(target.file_name, "_default.obj");  // the target keeps its own
    // The old preview shows the content from before the copy, so the step returns to 1 and the
    // dirty flag is set.
    EXPECT_EQ(target.preview_step, 1);
    EXPECT_EQ(target.preview_dirty, 1);
    EXPECT_EQ(target.preview_ok, 0);
    for (const cBrush_form& f : target.forms) EXPECT_EQ(f.owner, &target);
    // The file names differ while the hashes agree, so the file name is no part of the content
    // hash.
    EXPECT_EQ(target.content_hash(), source.content_hash());

    // Absent ends and a copy onto itself change nothing.
    copy_brush(nullptr, &target);
    copy_brush(&source, nullptr);
    copy_brush(&target, &target);
    EXPECT_STREQ(target.name, "Rope");
    EXPECT_EQ(target.forms[1].mesh.vertex_count(), 4u);
}

// Shared stroke values as the library hands them to new brushes.
class cShared_value_services : public cFixed_brush_record_services {
public:
    void apply_shared_params(cBrush& brush) override
    {
        brush.float_params[k_brush_radius].set(50.0f);
        brush.byte_params[k_brush_radius_link].set(4);
        brush.stroke_spacing = 2.5f;
        brush.stroke_intensity = 0.25f;
    }
};

TEST(Brush_record, a_copy_takes_the_shared_stroke_values_but_the_sources_radius)
{
    cShared_value_services services;
    cBrush source(1);
    // Set after construction, because the constructor has already let the services write their
    // values into the brush.
    source.float_params[k_brush_radius].set(10.0f);
    source.byte_params[k_brush_radius_link].set(1);
    source.stroke_spacing = 1.0f;
    source.stroke_intensity = 1.0f;
    cBrush target(0);
    target.stroke_spacing = 9.0f;
    target.stroke_intensity = 9.0f;
    // Leaves one entry in the target's undo list before the copy; the last check of this test
    // looks for it.
    target.forms[0].push_undo();
    target.copy_from(source);
    // The shared 50 and 4 do not win: radius and link come from the source. Spacing and intensity
    // come from the services, not from the source's 1 or the target's 9.
    EXPECT_EQ(target.value(k_brush_radius), 10.0f);
    EXPECT_EQ(target.byte(k_brush_radius_link), 1);
    EXPECT_EQ(target.stroke_spacing, 2.5f);
    EXPECT_EQ(target.stroke_intensity, 0.25f);
    // The stamp stack is the source's scale and turn, not a second pair.
    EXPECT_EQ(target.param_stack.count(), 2);
    ASSERT_EQ(target.forms.size(), 8u);
    EXPECT_EQ(target.forms[0].mesh.vertex_count(), 8u);
    // The target's forms keep their own undo lists.
    EXPECT_EQ(target.forms[0].undo_meshes.size(), 1u);
}

TEST(Brush_record, a_moved_record_takes_everything_and_its_forms_point_to_it)
{
    cFixed_brush_record_services services;
    cBrush source(1);
    text_copy(source.name, "Rope");
    text_copy(source.file_name, "rope.obj");
    source.forms[1].make_circle(3, 8, 0.0f);
    source.modifier_stack.add(new cMDF_scale(cCoord_frame(), 2.0f), false);
    // Kept for its address, to show that the same object travels through both moves below.
    const cModificator* scale = source.modifier_stack[0];
    source.preview_serial = 42;

    cBrush moved(std::move(source));
    EXPECT_STREQ(moved.name, "Rope");
    EXPECT_STREQ(moved.file_name, "rope.obj");
    EXPECT_EQ(moved.preview_serial, 42u);
    ASSERT_EQ(moved.forms.size(), 8u);
    EXPECT_EQ(moved.forms[0].mesh.vertex_count(), 8u);
    EXPECT_EQ(moved.forms[1].mesh.vertex_count(), 4u);
    EXPECT_EQ(moved.param_stack.count(), 2);
    EXPECT_EQ(moved.param_stack.links.size(), 2u);
    ASSERT_EQ(moved.modifier_stack.count(), 1);
    EXPECT_EQ(moved.modifier_stack[0], scale);  // taken over, not cloned
    EXPECT_TRUE(moved.is_complete_record());
    for (const cBrush_form& f : moved.forms) EXPECT_EQ(f.owner, &moved);

    cBrush assigned(0);
    // Here the move lands in a brush that already has forms and stacks of its own. The incoming
    // ones must replace them, and their owner must change from moved to assigned.
    assigned = std::move(moved);
    EXPECT_STREQ(assigned.name, "Rope");
    EXPECT_EQ(assigned.forms[1].mesh.vertex_count(), 4u);
    EXPECT_EQ(assigned.modifier_stack[0], scale);
    for (const cBrush_form& f : assigned.forms) EXPECT_EQ(f.owner, &assigned);
    // What is left behind takes a new record as any other.
    moved = cBrush(2);
    // The assignment above gave the emptied record a full set of eight forms again, with the two
    // points that kind 2 starts with.
    ASSERT_EQ(moved.forms.size(), 8u);
    EXPECT_EQ(moved.forms[0].mesh.vertex_count(), 2u);
    for (const cBrush_form& f : moved.forms) EXPECT_EQ(f.owner, &moved);

    // A growing list moves its records: every form still names its own brush.
    std::vector<cBrush> list;
    // Nothing is reserved, so the vector reallocates as it grows. An owner pointer carried over
    // unchanged would name the brush's old address, in memory already given back.
    for (int i = 0; i < 5; ++i) list.emplace_back(i % 2 == 0 ? 1 : 3);
    for (const cBrush& b : list)
        for (const cBrush_form& f : b.forms) EXPECT_EQ(f.owner, &b);
    EXPECT_EQ(list[0].forms[0].mesh.vertex_count(), 8u);
    EXPECT_TRUE(list[1].is_sculpting());
}

TEST(Brush_record, the_value_hashes_skip_an_index_and_count_floats_in_sixteenths)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    // Floats 32, 0.7, 1 without "Radius": FNV-1a of 2 * 11 plus that of 3 * 16.
    EXPECT_EQ(value_list_hash(brush.float_params, 0), 31666248u);
    // Bytes 2 3 0 0 1 2 without "Radius link": words 6, 0, 0, 5 and 12.
    EXPECT_EQ(value_list_hash(brush.byte_params, 0), 2305362998u);
    brush.float_params[k_brush_spacing].set(1.0f);
    // Spacing 1.0 is 16 sixteenths, so its word becomes 2 * 16 = 32 where 0.7 gave 22.
    EXPECT_EQ(value_list_hash(brush.float_params, 0), 2768215930u);
}

TEST(Brush_record, the_content_hash_ignores_radius_and_follows_spacing_forms_and_touch)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    // The reference value. The drawing brushes below start out the same, so a difference from h
    // comes from the one thing changed in them.
    const uint32_t h = brush.content_hash();

    brush.float_params[k_brush_radius].set(150.0f);
    brush.byte_params[k_brush_radius_link].set(5);
    // Using a brush at another size, or linking the size to another channel, must not make it look
    // edited.
    EXPECT_EQ(brush.content_hash(), h);

    cBrush spaced(1);
    spaced.float_params[k_brush_spacing].set(1.5f);
    EXPECT_NE(spaced.content_hash(), h);

    cBrush form_changed(1);
    form_changed.forms[3].float_params[k_form_position].set(0.25f);
    EXPECT_NE(form_changed.content_hash(), h);

    cBrush touched(1);
    EXPECT_EQ(touched.changed, 0);
    touched.touch();
    EXPECT_EQ(touched.edit_stamp, 12345);
    EXPECT_EQ(touched.changed, 1);
    // The stamp is added to the hash as it stands, in unsigned arithmetic that wraps past 32 bits.
    EXPECT_EQ(touched.content_hash(), h + 12345u);

    // A sculpting brush reads its modifier stack, not its forms.
    cBrush sculpt(3);
    const uint32_t s = sculpt.content_hash();
    sculpt.forms[2].make_circle(2, 8, 0.0f);
    EXPECT_EQ(sculpt.content_hash(), s);
    sculpt.modifier_stack.add(new cMDF_scale(cCoord_frame(), 2.0f), false);
    EXPECT_NE(sculpt.content_hash(), s);
}

TEST(Brush_record, the_sort_key_counts_from_65536)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    struct cCase {
        int32_t number, key;
    };
    // Below 65536 the key is 0, negative numbers included; from 65536 on, the number is its own
    // key. The rows 65535 and 65536 pin the border.
    const cCase cases[] = {{0, 0}, {65535, 0}, {65536, 65536}, {-5, 0}, {200000, 200000}};
    for (const cCase& c : cases) {
        brush.sort_number = c.number;
        EXPECT_EQ(brush.sort_key(), c.key) << c.number;
    }
}

TEST(Brush_record, sculpting_refuses_meshes_at_the_limit_of_its_preset)
{
    cFixed_brush_record_services services;
    cBrush brush(3);
    EXPECT_FALSE(brush.sculpt_allows_mesh(nullptr));
    struct cCase {
        uint8_t preset;
        size_t limit;
    };
    // The limit itself is refused: with preset 5, 8191 vertices pass and 8192 do not. Preset 9
    // lies past the last one a file may give and gets the same 32768 as preset 0; it can be tried
    // because set() does not apply the rules for loaded bytes.
    const cCase cases[] = {{0, 32768},  {1, 524288}, {2, 262144}, {3, 262144}, {4, 262144},
                           {5, 8192},   {6, 8192},   {7, 49152},  {8, 49152},  {9, 32768}};
    cMesh mesh;
    for (const cCase& c : cases) {
        brush.byte_params[k_brush_sculpt_preset].set(c.preset);
        // The mesh gets vertices but no faces, which is enough because the check goes by the
        // vertex count.
        mesh.vertices.resize(c.limit - 1);
        EXPECT_TRUE(brush.sculpt_allows_mesh(&mesh)) << int(c.preset);
        mesh.vertices.resize(c.limit);
        EXPECT_FALSE(brush.sculpt_allows_mesh(&mesh)) << int(c.preset);
    }
}

TEST(Brush_record, category_names_are_the_first_words_of_the_categories)
{
    cName_list categories;
    // Bracketed categories stay whole, the others are cut at '_', '-' or '.'. Tree_Oak and
    // Tree-Pine both become Tree, so five categories give four names, returned in sorted order
    // rather than in the order added.
    for (const char* c : {"( Unsorted )", "( Sculpting )", "Tree_Oak", "Tree-Pine", "Rock.v2"}) categories.add(c);
    cName_list names = brush_category_names(categories);
    ASSERT_EQ(names.count(), 4);
    EXPECT_STREQ(names[0], "( Sculpting )");
    EXPECT_STREQ(names[1], "( Unsorted )");
    EXPECT_STREQ(names[2], "Rock");
    EXPECT_STREQ(names[3], "Tree");

    // A later category that a kept name begins adds nothing.
    categories.add("Trees");
    // Trees begins with the kept name Tree and so counts as covered, although it is a word of its
    // own.
    EXPECT_EQ(brush_category_names(categories).count(), 4);
}

TEST(Brush_record, image_forms_are_forced_to_cloning)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    brush.forms[2].byte_params[k_form_is_image].set(1);
    // Form 2 is an image with a use other than cloning and has to change to 1. Form 4 is not an
    // image, so its 2 must survive the same call.
    brush.forms[2].byte_params[k_form_as].set(3);
    brush.forms[4].byte_params[k_form_as].set(2);
    brush.force_image_forms_cloning();
    EXPECT_EQ(brush.forms[2].byte(k_form_as), 1);
    EXPECT_EQ(brush.forms[4].byte(k_form_as), 2);
}

TEST(Brush_record, deleting_removes_the_files_and_marks_the_record)
{
    cFixed_brush_record_services services;
    cRecording_preview_renderer renderer;
    cLog_location_guard saved;  // the program folder is put back afterwards
    cTemp_folder folder;
    folder.make_folder("brushes");
    folder.make_folder("brushes/previews");
    // The brush finds its files through this program-wide folder, so it must point to the
    // temporary one before delete_brush runs.
    text_copy(app_state_base().base_folder, folder.path().c_str());
    const std::string brushes = folder.file("brushes/");
    folder.write("brushes/mine.obj", "v 0 0 0\n");
    folder.write("brushes/previews/mine.tga", "x");
    folder.write("brushes/other.obj", "v 0 0 0\n");

    cBrush brush(1);
    text_copy(brush.name, "Mine");
    text_copy(brush.file_name, "mine.obj");
    // Three different handles: with three releases and a sum of 3 + 4 + 5 = 12, the checks below
    // accept the releases in any order.
    brush.tile_fb = 3;
    brush.form_preview_fb = 4;
    brush.stroke_preview_fb = 5;
    brush.delete_brush();
    EXPECT_FALSE(file_exists((brushes + "mine.obj").c_str()));
    EXPECT_FALSE(file_exists((brushes + "previews/mine.tga").c_str()));
    EXPECT_TRUE(file_exists((brushes + "other.obj").c_str()));
    // The record is not removed from anywhere; it stays as an emptied brush that this author
    // marker identifies.
    EXPECT_STREQ(brush.author_id, "DELETED_TOOL");
    EXPECT_STREQ(brush.name, "");
    EXPECT_STREQ(brush.file_name, "_default.obj");
    EXPECT_EQ(brush.forms[0].mesh.vertex_count(), 0u);
    for (const cBrush_form& f : brush.forms) EXPECT_EQ(f.owner, &brush);
    // A released handle has to become 0, or the record would go on naming a framebuffer that is
    // gone.
    EXPECT_EQ(brush.tile_fb, 0u);
    ASSERT_EQ(renderer.released.size(), 3u);
    EXPECT_EQ(renderer.released[0] + renderer.released[1] + renderer.released[2], 12u);

    // A default brush deletes no file.
    folder.write("brushes/_default.obj", "v 0 0 0\n");
    // A brush has the name _default.obj until it gets one of its own, so the name does not say
    // that the file belongs to this brush.
    cBrush fresh(1);
    fresh.delete_brush();
    EXPECT_TRUE(file_exists((brushes + "_default.obj").c_str()));
    EXPECT_STREQ(fresh.author_id, "DELETED_TOOL");
}

TEST(Brush_record, loaded_values_take_the_file_rules)
{
    cFixed_brush_record_services services;
    cLog_capture log;
    const float inf = std::numeric_limits<float>::infinity();
    cBrush brush(1);
    // NaN gives the default, plus infinity the maximum of the slider and minus infinity its
    // minimum. A finite number is not clamped, so 450 stays although the slider ends at 200.
    brush.set_loaded_float(k_brush_spacing, std::nanf(""));
    EXPECT_EQ(brush.value(k_brush_spacing), 0.7f);
    brush.set_loaded_float(k_brush_radius, inf);
    EXPECT_EQ(brush.value(k_brush_radius), 200.0f);
    brush.set_loaded_float(k_brush_softness, -inf);
    EXPECT_EQ(brush.value(k_brush_softness), 0.0f);
    brush.set_loaded_float(k_brush_radius, 450.0f);  // past the slider, kept as read
    EXPECT_EQ(brush.value(k_brush_radius), 450.0f);

    struct cCase {
        uint32_t index;
        int read;
        uint8_t stored;
    };
    // Links are accepted up to 9, the type up to 1 and the sculpt preset up to 8. A value beyond
    // that is not clamped to the nearest valid one but replaced by the default: radius link 10
    // becomes 2, not 9. The private byte has no such range and keeps its 7.
    const cCase cases[] = {
        {k_brush_radius_link, 9, 9},     {k_brush_radius_link, 10, 2},  {k_brush_intensity_link, 12, 3},
        {k_brush_softness_link, 200, 0}, {k_brush_type, 1, 1},          {k_brush_type, 2, 0},
        {k_brush_sculpt_preset, 8, 8},   {k_brush_sculpt_preset, 9, 2}, {k_brush_private, 7, 7},
    };
    for (const cCase& c : cases) {
        cBrush b(1);
        b.set_loaded_byte(c.index, c.read);
        EXPECT_EQ(b.byte(c.index), c.stored) << c.index << " " << c.read;
    }
    const std::string text = log.content();
    // A replaced byte is logged with its parameter name and the number read, so the log shows what
    // the file said rather than what was stored.
    EXPECT_NE(text.find("Radius link: 10"), std::string::npos) << text;
    EXPECT_NE(text.find("Sculpt preset: 9"), std::string::npos) << text;
    EXPECT_EQ(text.find("Private brush"), std::string::npos) << text;

    // The same rules over raw values, forms included.
    cBrush raw(1);
    // Here the NaN is stored in the brush first, so the 0.7 below must come from the default and
    // cannot be a value simply left in place.
    raw.float_params[k_brush_spacing].set(std::nanf(""));
    raw.byte_params[k_brush_radius_link].set(40);
    raw.forms[6].byte_params[k_form_as].set(9);
    raw.clamp_loaded_values();
    EXPECT_EQ(raw.value(k_brush_spacing), 0.7f);
    EXPECT_EQ(raw.byte(k_brush_radius_link), 2);
    EXPECT_EQ(raw.forms[6].byte(k_form_as), 0);
    // The pass leaves valid values alone; it is not a reset.
    EXPECT_EQ(raw.value(k_brush_radius), 32.0f);

    // Form lines outside 0..7 are skipped.
    EXPECT_EQ(raw.form_for_loaded_index(-1), nullptr);
    // There are eight forms, so 8 is the first index past the end.
    EXPECT_EQ(raw.form_for_loaded_index(8), nullptr);
    EXPECT_EQ(raw.form_for_loaded_index(7), &raw.forms[7]);
}

}  // namespace

namespace {

TEST(Brush_record, shape_brushes_place_every_used_form_as_one_undeformed_piece)
{
    cFixed_brush_record_services services;
    cBrush tube(1);  // form 0 is a section
    EXPECT_FALSE(tube.is_shape_brush());

    cBrush piece(1);
    // Use 2 with deforming off makes form 0 an undeformed piece; a new mesh brush has a section
    // there, which fails the test above.
    piece.forms[0].byte_params[k_form_as].set(2);
    piece.forms[0].byte_params[k_form_deform].set(0);
    EXPECT_TRUE(piece.is_shape_brush());
    // An unused form does not count, a used stretch form does.
    piece.forms[1].byte_params[k_form_as].set(0);
    EXPECT_TRUE(piece.is_shape_brush());
    // The mesh is what makes form 1 count as used. Its use is still 0, a stretch form, so one such
    // form is enough to disqualify the brush.
    piece.forms[1].make_circle(2, 8, 0.0f);
    EXPECT_FALSE(piece.is_shape_brush());

    cBrush sculpt(3);
    EXPECT_FALSE(sculpt.is_shape_brush());
}

TEST(Brush_record, the_linked_radius_reads_the_link_channel_except_length_channels_and_the_move_tool)
{
    cFixed_brush_record_services services;
    cPath_point point{};
    // Channel c holds 0.1 * (c + 1), so the result reveals which channel was read. Channel 0 is
    // then set to 1, which leaves a radius multiplied by it unchanged.
    for (int c = 0; c < k_path_channel_count; ++c) point.channels[c] = 0.1f * static_cast<float>(c + 1);
    point.channels[0] = 1.0f;

    struct Row {
        int link;
        uint8_t preset;
        float expected;
    };
    // Link 3 reads 0.4 and gives 8, link 1 reads 0.2 and gives 4. The length links 4, 5 and 7
    // would give 10, 12 and 16 from their own channels, so a 20 proves that those are passed over.
    // The last row would give 8 as the first does, but for preset 1.
    const Row rows[] = {
        {3, 0, 20.0f * 0.4f},  // pressure
        {1, 2, 20.0f * 0.2f},  // speed, claybuild
        {4, 0, 20.0f},         // len+: channel 0
        {5, 0, 20.0f},         // len-
        {7, 0, 20.0f},         // mid
        {3, 1, 20.0f},         // the move tool keeps the size
    };
    for (const Row& row : rows) {
        cBrush brush(3);
        brush.byte_params[k_brush_radius_link].set(static_cast<uint8_t>(row.link));
        brush.byte_params[k_brush_sculpt_preset].set(row.preset);
        EXPECT_FLOAT_EQ(brush.linked_radius(20.0f, point), row.expected) << "link " << row.link;
    }
}

TEST(Brush_record, the_scaled_radius_follows_the_program_radius_scale)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    brush.float_params[k_brush_radius].set(30.0f);
    // The scale is global to the program and must be put back, or later tests would run with 0.5.
    // A failed EXPECT does not leave the function, so the line that restores it is still reached.
    const float saved = g_radius_scale;
    g_radius_scale = 0.5f;
    EXPECT_FLOAT_EQ(brush.scaled_radius(), 15.0f);
    g_radius_scale = saved;
    EXPECT_FLOAT_EQ(brush.scaled_radius(), 30.0f * saved);
}

}  // namespace

namespace {

TEST(Brush_record, invalidating_the_preview_releases_the_framebuffers_only_when_asked)
{
    cFixed_brush_record_services services;
    cRecording_preview_renderer renderer;
    cBrush brush(1);
    brush.preview_step = 7;
    brush.form_preview_fb = 4;
    brush.stroke_preview_fb = 5;
    brush.tile_fb = 6;
    // With false the preview is just marked for redrawing; the framebuffers stay with the brush.
    brush.invalidate_preview(false);
    EXPECT_EQ(brush.preview_step, 1);
    EXPECT_EQ(brush.preview_dirty, 1);
    EXPECT_TRUE(renderer.released.empty());
    EXPECT_EQ(brush.tile_fb, 6u);

    brush.preview_step = 7;
    // Cleared again, so that the second call has to set the flag itself.
    brush.preview_dirty = 0;
    brush.invalidate_preview(true);
    EXPECT_EQ(brush.preview_step, 1);
    EXPECT_EQ(brush.preview_dirty, 1);
    // The comparison includes the order of release: form preview, stroke preview, then tile.
    EXPECT_EQ(renderer.released, (std::vector<cFramebuffer_handle>{4, 5, 6}));
    EXPECT_EQ(brush.form_preview_fb, 0u);
    EXPECT_EQ(brush.stroke_preview_fb, 0u);
    EXPECT_EQ(brush.tile_fb, 0u);
}

}  // namespace
