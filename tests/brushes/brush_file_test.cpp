/*
 * Saves brushes as text in a temporary brushes folder, reads such text back, and compares the
 * exact text, the parsed values and the state left by failures. There are two ways in:
 * read_brush_library_file turns a whole file into a list of brushes, while load_brush_file fills
 * one record that scan_brush_file_header has prepared. The fixture's helpers wrap these calls, and
 * the expected stamp, machine identifier and posted messages come from the doubles behind
 * Store_test. The round trip also works on the global g_brush_library, because a full load adds
 * the brush's tags to its categories.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "brushes/brush_file.h"
#include "brushes/brush_file_name.h"
#include "brushes/brush_storage.h"
#include "brushes/store_doubles.h"
#include "foundation/atomic_file.h"
#include "foundation/files.h"
#include "mesh/mesh_memory.h"
#include "modifiers/colour_modifiers.h"
#include "support/test_meshes.h"

namespace {

// The rule between sections is 78 bytes long: "# ", 75 equals signs and the newline. The expected
// texts are compared byte for byte, so its length matters.
const std::string k_sep = "# " + std::string(75, '=') + "\n";

class Brush_file_test : public Store_test {
protected:
    // The write limit is not a member of the fixture, so it would outlast a test that left it set.
    // Passing -1 switches it off for whatever runs next.
    ~Brush_file_test() override { atomic_file_fail_after_bytes(-1); }

    std::string save(cBrush& brush, const std::string& name)
    {
        // brushes_dir() already ends with a separator, so the name is appended as it is.
        const std::string path = brushes_dir() + name;
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a string.
        EXPECT_TRUE(save_brush_file(path.c_str(), brush));
        return cTemp_folder::read(path);
    }

    std::vector<cBrush> read_text(const std::string& text, cBrush* current, int& index)
    {
        // Repeated calls in one test overwrite the same typed.obj, so each result comes from the
        // latest text alone.
        folder.write("brushes/typed.obj", text);
        std::vector<cBrush> brushes;
        EXPECT_TRUE(read_brush_library_file(folder.file("brushes/typed.obj").c_str(), brushes, current, index));
        return brushes;
    }

    // A header-only record of a file in the brushes folder, as the library's load makes it.
    cBrush header_record(const char* file_name)
    {
        cBrush record(0);
        // load_brush_file gets nothing but the record, so the file name has to be in it before a
        // full load can find the file.
        text_copy(record.file_name, file_name);
        const std::string path = brushes_dir() + file_name;
        EXPECT_TRUE(scan_brush_file_header(path.c_str(), record));
        return record;
    }
};

TEST_F(Brush_file_test, a_new_brush_is_written_with_its_default_values_and_empty_forms)
{
    cBrush brush(1);
    text_copy(brush.name, "Tube");
    // touch() was not called, so the edit time is written as 0 and not as the 12345 of the double.
    const std::string text = save(brush, "tube.obj");
    const std::string head = "#Loader_settings 1 1\n" + k_sep + k_sep + k_sep +
                             "# Brush settings\n"
                             "#brush_new Tube\n"
                             "#brush_author_mac 0123456789AB\n"
                             "#brush_edit_time 0\n"
                             "#brush_sortnum 0\n"
                             "#brush_tag ( Unsorted )\n"
                             "#brush_vals_f 32 0.7 1 \n"
                             "#brush_vals_b 2 3 0 0 1 2 \n" +
                             k_sep + "# Brush parameters\n#mdf_list_br_params\n# Modificator list\n";
    // Just the first head.size() characters are compared. The value rows end with a space before
    // the newline, and that space is part of the format checked here.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The stamp stack: the radius scale (2 floats) and the rotation (3).
    EXPECT_NE(text.find("# 2 modificators\n# Links:\n#mdf_link 0 0 0\n#mdf_link 0 1 0\n#mdf_link 1 0 0\n"
                        "#mdf_link 1 1 0\n#mdf_link 1 2 0\n# 2 mdf_links\n" +
                        k_sep + "# Brush modificators\n#mdf_list_br_modifs\n\n" + k_sep + "# object subbrush_0\n\n"),
              std::string::npos);
    // A form's rows start with the form's index, followed by its values in parameter order: six
    // floats, then fourteen bytes. In "0 0.7 0 1 0.5 1 0" the first 0 is the form and 0.7 its
    // spacing.
    EXPECT_NE(text.find("#subbr_vals_f 0 0.7 0 1 0.5 1 0 \n#subbr_vals_b 0 0 0 0 1 1 0 0 0 0 0 0 2 0 1 \n"
                        "#mdf_list_sub_brush 0\n"),
              std::string::npos);
    // An empty form: its empty mesh block, its values, its (empty) stack.
    EXPECT_NE(text.find("#mdf_list_sub_brush 0\n\n" + k_sep +
                        "# object subbrush_1\n\n# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n# 0 faces\n\n"
                        "#subbr_vals_f 1 0.7 0 1 0.5 1 0 \n"
                        "#subbr_vals_b 1 0 0 0 1 1 0 0 0 0 0 0 2 0 1 \n"
                        "#mdf_list_sub_brush 1\n\n" +
                        k_sep + "# object subbrush_2\n"),
              std::string::npos);
}

TEST_F(Brush_file_test, the_file_ends_after_the_last_form_with_two_empty_lines_and_no_image_for_mesh_forms)
{
    cBrush brush(1);
    const std::string text = save(brush, "b.obj");
    // The expected ending is 24 characters long: 21 for the line of form 7, the last of the eight
    // forms, and three newlines.
    EXPECT_EQ(text.substr(text.size() - 24), "#mdf_list_sub_brush 7\n\n\n");
    EXPECT_EQ(text.find("#img_begin"), std::string::npos);

    // Form 0 of a sculpting brush keeps its picture (16 x 16 zero pixels: grey, transparent).
    cBrush sculpt(3);
    const std::string with_image = save(sculpt, "s.obj");
    const size_t at = with_image.find("#subbr_vals_b 0 ");
    ASSERT_NE(at, std::string::npos);
    const size_t line_end = with_image.find('\n', at);
    // The 18 characters are the 16 of the image line, its newline and the "#" that opens the next
    // line.
    EXPECT_EQ(with_image.substr(line_end + 1, 18), "#img_begin 16 16\n#");
    // The search resumes behind the image line just found, so a picture written for a second form
    // would show up here.
    EXPECT_EQ(with_image.find("#img_begin", line_end + 1 + 18), std::string::npos);
}

TEST_F(Brush_file_test, a_round_trip_keeps_the_values_forms_links_image_and_file_name)
{
    cBrush brush(1);
    text_copy(brush.name, "Rocky");
    // A new brush already carries the tag "( Unsorted )". Without the clear, three tags would be
    // saved and the count of two below would fail.
    brush.tags.clear();
    brush.tags.emplace_back();
    text_copy(brush.tags.back().data(), "Rock");
    brush.tags.emplace_back();
    text_copy(brush.tags.back().data(), "Stone");
    // 1.25 has an exact binary value and a short decimal one, so it can be compared for equality
    // after passing through text.
    brush.float_params[k_brush_spacing].set(1.25f);
    brush.byte_params[k_brush_private].set(0);
    // The arguments are the modificator, its link slot and the link value. Slots 0 and 1 stay
    // zero, so the loaded links of modificator 1 read {0, 0, 9}.
    brush.param_stack.set_link(1, 2, 9);
    // Form 0: a box of quads, placed as one piece; form 1: a 3 x 3 picture.
    brush.forms[0].byte_params[k_form_as].set(2);
    brush.forms[0].mesh = closed_box({-1, -1, -1}, {1, 1, 1});
    cBrush_form& picture = brush.forms[1];
    picture.byte_params[k_form_is_image].set(1);
    picture.byte_params[k_form_as].set(1);
    picture.image.set_size(3, 3);
    // Each pixel gets its own value, so swapped rows, columns or colour bytes would be noticed.
    // Row 2, column 1 has number 7 and holds 0x80070E15.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            picture.image.rows[i][j] = 0x80000000u + static_cast<uint32_t>(i * 3 + j) * 0x00010203u;
    brush.forms[2].stack.add(new cMDF_clr_alpha(), false);
    brush.forms[2].stack.set_link(0, 0, 5);
    // touch() gives the brush the edit stamp 12345 and marks it as changed. The successful save
    // below must clear that mark.
    brush.touch();
    compose_brush_file_name(brush);
    const std::string name = brush.file_name;
    // Thirteen characters cover the twelve of the machine identifier and the underscore. The rest
    // of the name is not fixed here, but composing it again from the loaded brush must give the
    // same result.
    ASSERT_EQ(name.substr(0, 13), "0123456789AB_");
    save(brush, name);
    EXPECT_EQ(brush.changed, 0);

    g_brush_library.brushes.push_back(header_record(name.c_str()));
    cBrush& loaded = g_brush_library.brushes.back();
    // The load state is 2 once the header has been scanned and becomes 3 after the full load.
    EXPECT_EQ(loaded.load_state, 2);
    ASSERT_TRUE(load_brush_file(loaded));
    EXPECT_EQ(loaded.load_state, 3);
    EXPECT_EQ(loaded.just_loaded, 1);
    EXPECT_STREQ(loaded.name, "Rocky");
    ASSERT_EQ(loaded.tags.size(), 2u);
    EXPECT_STREQ(loaded.tags[0].data(), "Rock");
    EXPECT_STREQ(loaded.tags[1].data(), "Stone");
    EXPECT_EQ(loaded.edit_stamp, 12345);
    EXPECT_EQ(loaded.value(k_brush_spacing), 1.25f);
    EXPECT_EQ(loaded.byte(k_brush_radius_link), 7);  // every loaded brush
    ASSERT_EQ(loaded.param_stack.count(), 2);
    EXPECT_EQ(loaded.param_stack.links[1], (std::vector<uint8_t>{0, 0, 9}));
    const cMesh& box = loaded.forms[0].mesh;
    ASSERT_EQ(box.vertices.size(), 8u);
    EXPECT_EQ(box.quads, brush.forms[0].mesh.quads);
    // The box's coordinates are -1 and 1, which text keeps exactly, so positions are compared
    // without a tolerance. The order of the vertices must survive too, since the quads refer to
    // them by index.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(box.vertices[i].position.x, brush.forms[0].mesh.vertices[i].position.x) << i;
        EXPECT_EQ(box.vertices[i].position.y, brush.forms[0].mesh.vertices[i].position.y) << i;
        EXPECT_EQ(box.vertices[i].position.z, brush.forms[0].mesh.vertices[i].position.z) << i;
    }
    EXPECT_EQ(loaded.forms[1].image.rows, picture.image.rows);
    ASSERT_EQ(loaded.forms[2].stack.count(), 1);
    EXPECT_EQ(loaded.forms[2].stack[0]->id, 7004);
    EXPECT_EQ(loaded.forms[2].stack.links[0], (std::vector<uint8_t>{5}));
    // The forms must point to the record that sits in the library. If the load built them in
    // another brush, the pointers would have to be set anew after the move.
    for (const cBrush_form& form : loaded.forms) EXPECT_EQ(form.owner, &loaded);
    // The categories learn the tags.
    EXPECT_TRUE(g_brush_library.categories.contains("Rock"));
    EXPECT_TRUE(g_brush_library.categories.contains("Stone"));

    // The name is composed from the loaded data, so this holds just as long as everything that
    // goes into the name is saved and read back.
    compose_brush_file_name(loaded);
    EXPECT_STREQ(loaded.file_name, name.c_str());
}

TEST_F(Brush_file_test, two_brushes_in_one_file_give_two_brushes_and_the_current_copy_holds_the_second)
{
    cBrush current(1);
    // Starting at -1 makes it visible that the reader writes the index, here the position of the
    // last brush in the list.
    int index = -1;
    const std::vector<cBrush> brushes = read_text("#Loader_settings 1 1\n"
                                                  "#brush_vals_f 99 \n"  // before any brush: skipped
                                                  "#brush_new First one\n"
                                                  "#brush_vals_f 10 1 2 \n"
                                                  "#brush_vals_b 2 3 0 0 0 2 \n"
                                                  "#brush_new Second\n"
                                                  "#brush_tag Rock\n"
                                                  "#brush_vals_b 1 1 1 1 0 4 \n",
                                                  &current, index);
    ASSERT_EQ(brushes.size(), 2u);
    EXPECT_STREQ(brushes[0].name, "First one");
    // The float row fills radius, spacing and softness in that order: "10 1 2" gives 10, 1 and 2.
    EXPECT_EQ(brushes[0].value(k_brush_radius), 10.0f);
    EXPECT_EQ(brushes[0].value(k_brush_spacing), 1.0f);
    EXPECT_EQ(brushes[0].value(k_brush_softness), 2.0f);
    EXPECT_EQ(brushes[0].byte(k_brush_private), 0);
    ASSERT_EQ(brushes[0].tags.size(), 1u);
    EXPECT_STREQ(brushes[0].tags[0].data(), "( Unsorted )");
    EXPECT_STREQ(brushes[1].name, "Second");
    // The second brush has no float row and shows the default 32. The 10 read for the first brush
    // must not carry over.
    EXPECT_EQ(brushes[1].value(k_brush_radius), 32.0f);
    EXPECT_EQ(brushes[1].byte(k_brush_type), 1);
    EXPECT_EQ(brushes[1].byte(k_brush_sculpt_preset), 4);
    // The first tag read replaces the default "( Unsorted )" instead of joining it, so one tag
    // remains.
    ASSERT_EQ(brushes[1].tags.size(), 1u);
    EXPECT_STREQ(brushes[1].tags[0].data(), "Rock");
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(current.name, "Second");
    EXPECT_EQ(current.byte(k_brush_sculpt_preset), 4);

    // Without "#brush_new" the list holds one default brush.
    int none_index = -1;
    const std::vector<cBrush> none = read_text("#Loader_settings 1 1\nv 0 0 0\n", nullptr, none_index);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].value(k_brush_radius), 32.0f);
    EXPECT_EQ(none_index, 0);

    // The old brush format ("#brush_name") stops the reading: a default brush for the file.
    const std::vector<cBrush> old = read_text("#brush_name Old\n#brush_new Later\n", nullptr, none_index);
    ASSERT_EQ(old.size(), 1u);
    // The empty name shows that neither "Old" nor the later "#brush_new" was taken over, though
    // the list still gets its one brush.
    EXPECT_STREQ(old[0].name, "");
}

TEST_F(Brush_file_test, bytes_outside_their_stored_range_take_the_default_and_bad_form_indices_are_skipped)
{
    // The capture has to exist before the reading starts, because the log lines checked at the end
    // are written during it.
    cLog_capture log;
    int index = 0;
    const std::vector<cBrush> brushes = read_text("#Loader_settings 1 1\n"
                                                  "#brush_new Bad\n"
                                                  "#brush_tag Kitbash\n"  // a kind name: no tag
                                                  "#brush_vals_b 2 10 11 5 0 9 \n"
                                                  "#subbr_vals_b 0 4 1 1 0 0 1 1 1 1 3 1 4 10 0 \n"
                                                  "#subbr_vals_b 8 2 \n"
                                                  "#subbr_vals_f 9 1 \n"
                                                  "#subbr_vals_b 3 3 0 0 1 1 0 0 0 0 2 0 3 9 1 \n",
                                                  nullptr, index);
    ASSERT_EQ(brushes.size(), 1u);
    const cBrush& b = brushes[0];
    ASSERT_EQ(b.tags.size(), 1u);
    EXPECT_STREQ(b.tags[0].data(), "( Unsorted )");
    // The row "2 10 11 5 0 9" has too large a value for four bytes. Intensity link 10 becomes 3,
    // softness link 11 becomes 0, type 5 becomes 0 and sculpt preset 9 becomes 2: each takes its
    // own default, not the nearest bound. The 0 for private is in range and stays.
    EXPECT_EQ(b.byte(k_brush_intensity_link), 3);
    EXPECT_EQ(b.byte(k_brush_softness_link), 0);
    EXPECT_EQ(b.byte(k_brush_type), 0);
    EXPECT_EQ(b.byte(k_brush_private), 0);
    EXPECT_EQ(b.byte(k_brush_sculpt_preset), 2);
    // After the form index 0 the row holds fourteen bytes. Placement 4, existence 3, image alpha 4
    // and displace link 10 are each one above the largest stored value and fall back to 0, 0, 2
    // and 0. The last byte, 0, is valid and replaces the default 1 of autores.
    const cBrush_form& f = b.forms[0];
    EXPECT_EQ(f.byte(k_form_as), 0);
    EXPECT_EQ(f.byte(k_form_fixed_pivot), 1);
    EXPECT_EQ(f.byte(k_form_existence), 0);
    EXPECT_EQ(f.byte(k_form_is_image), 1);
    EXPECT_EQ(f.byte(k_form_image_alpha), 2);
    EXPECT_EQ(f.byte(k_form_displace_link), 0);
    EXPECT_EQ(f.byte(k_form_autores), 0);
    // The largest stored values are kept.
    const cBrush_form& g = b.forms[3];
    EXPECT_EQ(g.byte(k_form_as), 3);
    EXPECT_EQ(g.byte(k_form_existence), 2);
    EXPECT_EQ(g.byte(k_form_image_alpha), 3);
    EXPECT_EQ(g.byte(k_form_displace_link), 9);
    // Valid form indices are 0 to 7. The row for form 8 carries placement 2, so a wrapped or
    // clamped index would leave a 2 in one of these forms.
    for (int i : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(b.forms[static_cast<size_t>(i)].byte(k_form_as), 0) << i;
    EXPECT_NE(log.content().find("Sculpt preset"), std::string::npos);
    EXPECT_NE(log.content().find("displace link"), std::string::npos);
}

TEST_F(Brush_file_test, nan_floats_take_the_default_and_infinities_the_nearer_bound)
{
    int index = 0;
    const std::vector<cBrush> brushes = read_text("#Loader_settings 1 1\n"
                                                  "#brush_new F\n"
                                                  "#brush_vals_f inf nan -inf \n"
                                                  "#subbr_vals_f 0 nan inf -inf 0.25 nan -inf \n",
                                                  nullptr, index);
    ASSERT_EQ(brushes.size(), 1u);
    const cBrush& b = brushes[0];
    // An infinity goes to a bound and not to the default: radius becomes 200 where the default is
    // 32, and softness becomes 0 where the default is 1.
    EXPECT_EQ(b.value(k_brush_radius), 200.0f);
    EXPECT_EQ(b.value(k_brush_spacing), 0.7f);
    EXPECT_EQ(b.value(k_brush_softness), 0.0f);
    const cBrush_form& f = b.forms[0];
    EXPECT_EQ(f.value(k_form_spacing), 0.7f);
    // The range start has default 0 and the range end default 1, so 1 and 0 here can only come
    // from the bounds.
    EXPECT_EQ(f.value(k_form_range_start), 1.0f);
    EXPECT_EQ(f.value(k_form_range_end), 0.0f);
    EXPECT_EQ(f.value(k_form_position), 0.25f);
    EXPECT_EQ(f.value(k_form_res), 1.0f);
    EXPECT_EQ(f.value(k_form_displace), -1.0f);
}

// Integers go into their range, infinite floats to the nearer bound.
TEST_F(Brush_file_test, stack_values_outside_their_ranges_are_clamped_in_all_three_stacks)
{
    // The same modificator text is put into each stack. The "#mdf_list_" line before it decides
    // which stack receives it, and the value rows after it apply to the modificator just read.
    const std::string alpha = "# Modificator list\n# Modificator Colors::Alpha\n#mdf_id 7004\n#mdf_params 1 0\n";
    int index = 0;
    const std::vector<cBrush> brushes =
        read_text("#Loader_settings 1 1\n#brush_new S\n"
                  "#mdf_list_br_params\n" + alpha + "#mdf_vals_f inf \n#mdf_vals_i 999 \n"
                  "#mdf_list_br_modifs\n" + alpha + "#mdf_vals_f -inf \n#mdf_vals_i -300 \n"
                  "#mdf_list_sub_brush 4\n" + alpha + "#mdf_vals_f 0.5 \n#mdf_vals_i 12 \n"
                  "#mdf_list_sub_brush 8\n" + alpha + "#mdf_vals_f 0.5 \n",
                  nullptr, index);
    ASSERT_EQ(brushes.size(), 1u);
    const cBrush& b = brushes[0];
    ASSERT_EQ(b.param_stack.count(), 1);
    EXPECT_EQ(b.param_stack[0]->float_params[0].get(), 1.0f);
    // The integer's range is -255 to 255: 999 is cut to 255 here, and -300 to -255 in the next
    // stack. Unlike the bytes of brushes and forms, it does not fall back to a default.
    EXPECT_EQ(b.param_stack[0]->int_params[0].get(), 255);
    ASSERT_EQ(b.modifier_stack.count(), 1);
    EXPECT_EQ(b.modifier_stack[0]->float_params[0].get(), 0.0f);
    EXPECT_EQ(b.modifier_stack[0]->int_params[0].get(), -255);
    ASSERT_EQ(b.forms[4].stack.count(), 1);
    EXPECT_EQ(b.forms[4].stack[0]->float_params[0].get(), 0.5f);
    EXPECT_EQ(b.forms[4].stack[0]->int_params[0].get(), 12);
    // There is no form 8, so the modificator listed for it must be dropped. None of the other
    // forms may receive it, and form 4 keeps its single one.
    for (int i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(b.forms[static_cast<size_t>(i)].stack.count(), 0) << i;
}

TEST_F(Brush_file_test, a_full_load_that_runs_out_of_memory_leaves_the_record_as_it_was)
{
    // The form object's grid of 100 x 100 cells needs 10,000 bytes, beyond a
    // budget of 1,000: reading stops inside the first brush.
    folder.write("brushes/cut.obj", "#Loader_settings 1 1\n#brush_new Cut\n#brush_sortnum 5\n# object subbrush_0\n"
                                    "# Faces (v1/vt1/vn1 v2/vt2/vn2 ... )\n#vox_divs 100 100 1\n#vox 1\n");
    cBrush record(0);
    text_copy(record.file_name, "cut.obj");
    text_copy(record.name, "Header");
    // A load state of 2 with a name already set imitates a record whose header has been scanned.
    record.load_state = 2;
    {
        // The guard sits in its own block so that the budget ends before the checks.
        cBudget_guard budget(1000);
        EXPECT_FALSE(load_brush_file(record));
    }
    EXPECT_STREQ(record.name, "Header");
    // The sort number 5 stands before the grid in the file, so it was read before memory ran out.
    // A 0 here shows that a partly read brush is not copied into the record.
    EXPECT_EQ(record.sort_number, 0);
    EXPECT_EQ(record.load_state, 2);
    EXPECT_EQ(record.just_loaded, 0);
    // This check comes before the second attempt, which runs out of memory as well and could post
    // the message again.
    EXPECT_TRUE(ui.posted_once(k_message_vertex_memory, k_message_error, 4.0f));

    std::vector<cBrush> brushes;
    int index = -1;
    {
        cBudget_guard budget(1000);
        EXPECT_FALSE(read_brush_library_file(folder.file("brushes/cut.obj").c_str(), brushes, nullptr, index));
    }
}

TEST_F(Brush_file_test, a_failed_save_keeps_the_old_file_and_changed_and_posts_an_error)
{
    folder.write("brushes/plain", "x");
    cBrush brush(1);
    brush.touch();
    // "plain" is an ordinary file, so a path that uses it as a folder cannot be opened for
    // writing.
    const std::string through_file = brushes_dir() + "plain/b.obj";
    EXPECT_FALSE(save_brush_file(through_file.c_str(), brush));
    EXPECT_EQ(brush.changed, 1);
    EXPECT_TRUE(ui.posted_once("Error. The file could not be saved: " + through_file, 1, 4.0f));
    EXPECT_EQ(cTemp_folder::read(brushes_dir() + "plain"), "x");

    // A write that fails part-way leaves the previous file as it was.
    const std::string path = brushes_dir() + "old.obj";
    folder.write("brushes/old.obj", "old content\n");
    // The first line has 21 bytes and one rule 78, together 99, so a limit of 100 stops the write
    // inside the second rule, after real content has gone out.
    atomic_file_fail_after_bytes(100);
    EXPECT_FALSE(save_brush_file(path.c_str(), brush));
    atomic_file_fail_after_bytes(-1);
    EXPECT_EQ(cTemp_folder::read(path), "old content\n");
    EXPECT_EQ(brush.changed, 1);
    // The two entries are "plain" and "old.obj". A leftover temporary file would make three.
    EXPECT_EQ(dir_list(brushes_dir().c_str(), "*.*", false).count(), 2);  // no temporary file left

    // An empty path does nothing.
    EXPECT_FALSE(save_brush_file("", brush));
    // The brush still counts as changed, so its unsaved edit is not lost from view.
    EXPECT_EQ(brush.changed, 1);
}

}  // namespace
