/*
 * Checks how brushes pass between records in memory and files on disk: loading the library from a
 * folder, reading headers, composing file names, and deleting files that no record accounts for.
 * The tests write small files into the fixture's folder, call the storage functions, then look at
 * g_brush_library and at the folder itself. The functions under test share that global library, so
 * the records, options and name lists a test puts there decide what a later call counts or
 * deletes. The author identifier at the start of a file name matters throughout, since own and
 * foreign files follow different rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brushes/brush_file.h"
#include "brushes/brush_file_name.h"
#include "brushes/brush_storage.h"
#include "brushes/store_doubles.h"
#include "foundation/files.h"
#include "support/test_meshes.h"

namespace {

// The identifier of this fixture's own user: set_own_author writes the same twelve characters, and
// a composed file name starts with them.
constexpr const char* k_own = "0123456789AB";

// Adds to the store fixture the means to set up both sides of a comparison: a file on disk and a
// record in g_brush_library. The two are independent, so a test can have a file without a record
// or a record without a file.
class Brush_storage_test : public Store_test {
protected:
    // A brush file written by the library's own writer.
    void write_brush_file(const char* file_name, const char* name, const char* author, uint8_t private_byte,
                          const char* tag = nullptr)
    {
        cBrush brush(1);
        text_copy(brush.name, name);
        text_copy(brush.author_id, author);
        brush.byte_params[k_brush_private].set(private_byte);
        // A new brush already has one tag, so this replaces it; with no tag given, the file gets
        // the tag the constructor set.
        if (tag) text_copy(brush.tags[0].data(), tag);
        const std::string path = brushes_dir() + file_name;
        // A failed ASSERT leaves just this helper, not the calling test, and it compiles here
        // because the helper returns void.
        ASSERT_TRUE(save_brush_file(path.c_str(), brush));
    }
    bool exists(const std::string& relative) const { return file_exists(folder.file(relative).c_str()); }
    cBrush& add_record(const char* file_name, uint8_t private_byte = 1)
    {
        // The returned reference points into the vector. The next add_record may reallocate it, so
        // a test must finish with one record before adding another.
        g_brush_library.brushes.emplace_back(1);
        cBrush& b = g_brush_library.brushes.back();
        text_copy(b.file_name, file_name);
        b.byte_params[k_brush_private].set(private_byte);
        return b;
    }
};

TEST_F(Brush_storage_test, the_load_reads_the_brush_headers_then_the_built_ins_and_cleans_the_folder)
{
    // The brush names are single words because the load reads headers, and a header scan takes the
    // name no further than its first word. The upper-case .OBJ checks that the extension is
    // matched in either case.
    write_brush_file("0123456789AB_MINE000_MINE000.obj", "Mine", k_own, 1, "Rock");
    write_brush_file("0FF1C1A15E70_AAAAAAA_AAAAAAA.obj", "OfficialA", "0FF1C1A15E70", 0);
    write_brush_file("0FF1C1A15E70_BBBBBBB_BBBBBBB.OBJ", "OfficialB", "0FF1C1A15E70", 0);
    folder.write("brushes/notes.txt", "not a brush\n");
    // Three pictures share their base name with a brush file. The GONE000 picture matches none and
    // is the one the load has to delete.
    for (const char* picture : {"0123456789AB_MINE000_MINE000.tga", "0FF1C1A15E70_AAAAAAA_AAAAAAA.tga",
                                "0FF1C1A15E70_BBBBBBB_BBBBBBB.tga", "0123456789AB_GONE000_GONE000.tga"})
        folder.write(std::string("brushes/previews/") + picture, "tga");

    load_brush_library(false);
    // The shell hears of the load before anything is read and after the
    // last brush is in the list.
    EXPECT_EQ(shell.load_events, (std::vector<std::string>{"started with 0", "finished with 19 loaded 1"}));

    const std::vector<cBrush>& brushes = g_brush_library.brushes;
    // Three brushes from files come first, then sixteen built-ins, which makes 19. Round is the
    // seventh built-in, so its index is 3 + 6 = 9, the value expected below for both the current
    // and the built-in round index.
    const char* expected[19] = {"Mine", "OfficialA", "OfficialB", "Box",   "ChBox",   "Caps",   "Sph.",
                                "Ellipse", "Tube", "Round",   "3dPen", "2dPen",   "Move",   "Inflate",
                                "Eraser",  "Relax", "Crease", "Subdiv", "Opt-ze"};
    ASSERT_EQ(brushes.size(), 19u);
    for (size_t i = 0; i < 19; ++i) EXPECT_STREQ(brushes[i].name, expected[i]) << i;
    const char* files[3] = {"0123456789AB_MINE000_MINE000.obj", "0FF1C1A15E70_AAAAAAA_AAAAAAA.obj",
                            "0FF1C1A15E70_BBBBBBB_BBBBBBB.OBJ"};
    const char* pictures[3] = {"0123456789AB_MINE000_MINE000.tga", "0FF1C1A15E70_AAAAAAA_AAAAAAA.tga",
                               "0FF1C1A15E70_BBBBBBB_BBBBBBB.tga"};
    for (size_t i = 0; i < 3; ++i) {
        // State 2 means that just the header was read; load_brush_file brings in the rest.
        EXPECT_EQ(brushes[i].load_state, 2) << i;
        EXPECT_STREQ(brushes[i].file_name, files[i]);
        EXPECT_EQ(std::string(brushes[i].icon_path), previews_dir() + pictures[i]);
        EXPECT_EQ(brushes[i].built_in, 0);
    }
    EXPECT_STREQ(brushes[0].author_id, k_own);
    EXPECT_STREQ(brushes[1].author_id, "0FF1C1A15E70");
    ASSERT_EQ(brushes[0].tags.size(), 1u);
    EXPECT_STREQ(brushes[0].tags[0].data(), "Rock");
    EXPECT_TRUE(g_brush_library.categories.contains("Rock"));
    EXPECT_EQ(g_brush_library.current_index, 9);
    EXPECT_EQ(g_brush_library.builtin_round_index, 9);
    EXPECT_STREQ(g_current_brush.name, "Round");
    EXPECT_EQ(g_brush_library.loaded, 1);
    EXPECT_EQ(g_brush_library.load_fraction, 1.0f);

    // The stale picture went; the others, the brush files and notes.txt stay.
    EXPECT_FALSE(exists("brushes/previews/0123456789AB_GONE000_GONE000.tga"));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(exists(std::string("brushes/previews/") + pictures[i]));
        EXPECT_TRUE(exists(std::string("brushes/") + files[i]));
    }
    EXPECT_TRUE(exists("brushes/notes.txt"));
    for (const cBrush& b : brushes) EXPECT_STRNE(b.file_name, "notes.txt");
    // The list reflects the folder after the cleaning: 3 of the 4 pictures written.
    EXPECT_EQ(g_brush_library.local_previews.count(), 3);
}

TEST_F(Brush_storage_test, the_header_scan_takes_the_first_word_of_the_name_and_the_full_load_all_of_it)
{
    write_brush_file("0123456789AB_BIG0000_BIG0000.obj", "Big Rock", k_own, 1, "Rock");
    cBrush& record = add_record("0123456789AB_BIG0000_BIG0000.obj");
    // Starts from 3, the state of a complete record, so the 2 below has to come from the scan.
    record.load_state = 3;
    ASSERT_TRUE(scan_brush_file_header((brushes_dir() + "0123456789AB_BIG0000_BIG0000.obj").c_str(), record));
    EXPECT_EQ(record.load_state, 2);
    EXPECT_STREQ(record.name, "Big");
    // The constructor's tag is replaced, not added to. The full load further down replaces the
    // scanned tag in the same way, so the count stays at 1.
    ASSERT_EQ(record.tags.size(), 1u);
    EXPECT_STREQ(record.tags[0].data(), "Rock");
    ASSERT_TRUE(load_brush_file(record));
    EXPECT_STREQ(record.name, "Big Rock");
    ASSERT_EQ(record.tags.size(), 1u);
    EXPECT_STREQ(record.tags[0].data(), "Rock");

    // A brush whose file went meanwhile stays header-only.
    cBrush& second = add_record("0123456789AB_BIG0000_BIG0000.obj");
    ASSERT_TRUE(scan_brush_file_header((brushes_dir() + "0123456789AB_BIG0000_BIG0000.obj").c_str(), second));
    ASSERT_TRUE(file_delete((brushes_dir() + "0123456789AB_BIG0000_BIG0000.obj").c_str()));
    // A failed load must not half-overwrite the record: the scanned name and state stay, and
    // just_loaded is not set.
    EXPECT_FALSE(load_brush_file(second));
    EXPECT_EQ(second.load_state, 2);
    EXPECT_STREQ(second.name, "Big");
    EXPECT_EQ(second.just_loaded, 0);

    // A file without "#brush_vals_b" leaves the load state.
    folder.write("brushes/short.obj", "#brush_new Short\n#brush_vals_f 50 \n");
    // A new record starts at state 3. The scan below returns true because the file could be read,
    // yet the state stays 3, so a true result alone does not mean that the header was complete.
    cBrush partial(0);
    ASSERT_TRUE(scan_brush_file_header((brushes_dir() + "short.obj").c_str(), partial));
    EXPECT_EQ(partial.load_state, 3);
    EXPECT_STREQ(partial.name, "Short");
    EXPECT_EQ(partial.value(k_brush_radius), 50.0f);
    EXPECT_FALSE(scan_brush_file_header((brushes_dir() + "missing.obj").c_str(), partial));

    // Lines are read whole: a tag of 150 characters stays one tag.
    const std::string long_tag(150, 't');
    // The short tag after the long one shows that reading resumes at the next line; a reader with
    // a shorter fixed buffer would take the tail of the long tag for a line of its own.
    folder.write("brushes/long.obj", "#brush_new L\n#brush_tag " + long_tag + "\n#brush_tag Short\n#brush_vals_b 2 \n");
    cBrush tagged(0);
    ASSERT_TRUE(scan_brush_file_header((brushes_dir() + "long.obj").c_str(), tagged));
    ASSERT_EQ(tagged.tags.size(), 2u);
    EXPECT_EQ(std::string(tagged.tags[0].data()), long_tag);
    EXPECT_STREQ(tagged.tags[1].data(), "Short");
    EXPECT_EQ(tagged.load_state, 2);
}

TEST_F(Brush_storage_test, letter_codes_and_composed_file_names)
{
    text256 code;
    // Base 26 with the lowest digit first, padded with '0' to seven characters: 27 is 1 + 1 * 26
    // and gives BB, 676 is 26 * 26 and gives AAB. Zero yields no letter at all.
    EXPECT_STREQ(text_letter_code(code, 0), "0000000");
    EXPECT_STREQ(text_letter_code(code, 27), "BB00000");
    EXPECT_STREQ(text_letter_code(code, 676), "AAB0000");

    cBrush a(1), b(1);
    // Both brushes get the same name and tag and are both touched, so they must end up with the
    // same file name: it follows from the content, not from which record is asked.
    for (cBrush* x : {&a, &b}) {
        text_copy(x->name, "Pebble");
        text_copy(x->tags[0].data(), "Rock");
        x->touch();
        compose_brush_file_name(*x);
    }
    const std::string name = a.file_name;
    // Author, underscore, seven-character code, underscore, seven-character code, extension. The
    // second underscore therefore sits at index 12 + 1 + 7 = 20, where the checks below cut the
    // name.
    ASSERT_EQ(name.size(), 12u + 1 + 7 + 1 + 7 + 4);
    EXPECT_EQ(name.substr(0, 13), "0123456789AB_");
    EXPECT_EQ(name.substr(20), "_DZRGXWJ.obj");
    EXPECT_STREQ(b.file_name, a.file_name);
    // Another tag changes the second code alone; the first 20 characters, the first code among
    // them, stay.
    text_copy(b.tags[0].data(), "Stone");
    compose_brush_file_name(b);
    EXPECT_EQ(std::string(b.file_name), name.substr(0, 20) + "_FVQOYSF.obj");

    // Three cases follow where composing keeps the name: another author's brush, a record with
    // just its header read, and a built-in brush. The deleted marker as author is not such a case
    // and does get a composed name.
    cBrush theirs(1);
    text_copy(theirs.author_id, "FEDCBA987654");
    text_copy(theirs.file_name, "theirs.obj");
    compose_brush_file_name(theirs);
    EXPECT_STREQ(theirs.file_name, "theirs.obj");
    cBrush header_only(1);
    header_only.load_state = 2;
    text_copy(header_only.file_name, "mine.obj");
    compose_brush_file_name(header_only);
    EXPECT_STREQ(header_only.file_name, "mine.obj");
    cBrush built_in(1);
    built_in.built_in = 1;
    compose_brush_file_name(built_in);
    EXPECT_STREQ(built_in.file_name, "_default.obj");
    cBrush deleted(1);
    text_copy(deleted.author_id, "DELETED_TOOL");
    compose_brush_file_name(deleted);
    EXPECT_TRUE(text_starts_with(deleted.file_name, "DELETED_TOOL_"));
}

TEST_F(Brush_storage_test, size_counts_sort_numbers_authors_and_form_picture_sizes)
{
    cBrush brush(0);  // eight empty forms
    brush.forms[2].mesh = closed_box({0, 0, 0}, {1, 1, 1});
    cBrush_form& picture = brush.forms[5];
    picture.byte_params[k_form_is_image].set(1);
    picture.image.set_size(3, 5);
    picture.mesh = closed_box({0, 0, 0}, {1, 1, 1});  // an image form counts its picture, not its mesh
    // 15 for the 3 by 5 picture plus 8 for the corners of the box in form 2. The box in form 5
    // would add 8 more if it counted.
    EXPECT_EQ(brush.size_count(), 23);
    brush.byte_params[k_brush_type].set(1);
    // Type 1 is a sculpting brush, which counts 0 whatever its forms hold.
    EXPECT_EQ(brush.size_count(), 0);

    brush.set_sort_number(77);
    EXPECT_EQ(brush.sort_number, 77);
    // Invalidated first, so that mark_preview_done has a dirty flag to clear and a step to move to
    // 7.
    brush.invalidate_preview(false);
    brush.mark_preview_done();
    EXPECT_EQ(brush.preview_dirty, 0);
    EXPECT_EQ(brush.preview_step, 7);
    text256 author = "x";
    set_own_author(author);
    EXPECT_STREQ(author, "0123456789AB");

    cBrush_form form;
    form.image.set_size(2, 2);
    // One marked pixel traces the doubling: row 1, column 0 becomes the 2 by 2 block of rows 2 to
    // 3 and columns 0 to 1. Halving turns that block back into the one pixel.
    form.image.rows[1][0] = 7;
    double_form_image(form);
    ASSERT_EQ(form.image.rows.size(), 4u);
    ASSERT_EQ(form.image.rows[0].size(), 4u);
    EXPECT_EQ(form.image.rows[2][0], 7u);
    EXPECT_EQ(form.image.rows[3][1], 7u);
    EXPECT_EQ(form.image.rows[1][0], 0u);
    halve_form_image(form);
    ASSERT_EQ(form.image.rows.size(), 2u);
    EXPECT_EQ(form.image.rows[1][0], 7u);
    halve_form_image(form);  // width 2: stays
    EXPECT_EQ(form.image.rows.size(), 2u);
    form.image.set_size(64, 64);
    double_form_image(form);  // width 64: stays
    EXPECT_EQ(form.image.rows[0].size(), 64u);
    form.image.set_size(32, 32);
    double_form_image(form);
    EXPECT_EQ(form.image.rows[0].size(), 64u);
}

TEST_F(Brush_storage_test, orphan_brush_files_go_by_the_author_rules_and_other_files_stay)
{
    for (const char* name : {"0123456789AB_KEEP.obj", "0123456789AB_LOST.obj", "0123456789AB_LOST2.OBJ",
                             "FEDCBA987654_X.obj", "0FF1C1A15E70_PUB.obj", "0FF1C1A15E70_PRIV.obj", "notes.txt"})
        folder.write(std::string("brushes/") + name, "x");
    // KEEP is own and listed, PUB foreign and public, PRIV foreign and private. LOST, LOST2 and X
    // get no record.
    add_record("0123456789AB_KEEP.obj");
    add_record("0FF1C1A15E70_PUB.obj", 0);
    add_record("0FF1C1A15E70_PRIV.obj", 1);

    delete_orphan_files();
    EXPECT_TRUE(exists("brushes/0123456789AB_KEEP.obj"));
    // An own file goes when no record names it, whichever case its extension has.
    EXPECT_FALSE(exists("brushes/0123456789AB_LOST.obj"));
    EXPECT_FALSE(exists("brushes/0123456789AB_LOST2.OBJ"));
    EXPECT_FALSE(exists("brushes/FEDCBA987654_X.obj"));  // not official, official_only on
    EXPECT_TRUE(exists("brushes/0FF1C1A15E70_PUB.obj"));
    // Having a record does not protect this file: the private byte of that record is what decides.
    EXPECT_FALSE(exists("brushes/0FF1C1A15E70_PRIV.obj"));  // private, remove_copied_private on
    EXPECT_TRUE(exists("brushes/notes.txt"));
    EXPECT_EQ(g_brush_library.brush_files.count(), 2);

    // With both options off other authors' files stay.
    g_brush_library.official_only = 0;
    g_brush_library.remove_copied_private = 0;
    for (const char* name : {"FEDCBA987654_Y.obj", "0FF1C1A15E70_PRIV.obj"})
        folder.write(std::string("brushes/") + name, "x");
    delete_orphan_files();
    EXPECT_TRUE(exists("brushes/FEDCBA987654_Y.obj"));
    EXPECT_TRUE(exists("brushes/0FF1C1A15E70_PRIV.obj"));

    // A server listing that lacks a foreign file removes it.
    g_brush_library.server_files.add("0FF1C1A15E70_PUB.obj");
    // Both options are still off, so the listing alone removes the two foreign files. It does not
    // apply to own files: KEEP is not in it and stays.
    delete_orphan_files();
    EXPECT_TRUE(exists("brushes/0FF1C1A15E70_PUB.obj"));
    EXPECT_FALSE(exists("brushes/FEDCBA987654_Y.obj"));
    EXPECT_FALSE(exists("brushes/0FF1C1A15E70_PRIV.obj"));
    EXPECT_TRUE(exists("brushes/0123456789AB_KEEP.obj"));
    EXPECT_TRUE(exists("brushes/notes.txt"));
}

TEST_F(Brush_storage_test, file_lists_counts_and_private_files)
{
    for (const char* name : {"0123456789AB_A.obj", "FEDCBA987654_B.OBJ", "x0123456789AB.obj", "notes.txt"})
        folder.write(std::string("brushes/") + name, "x");
    // Mode 0 counts brush files with either extension case, mode 1 those that begin with an own
    // identifier, mode 2 the rest, so 3 = 1 + 2. In x0123456789AB.obj the identifier is not at the
    // start, and the file counts as foreign.
    EXPECT_EQ(count_brush_files(0), 3);
    EXPECT_EQ(count_brush_files(1), 1);
    EXPECT_EQ(count_brush_files(2), 2);
    // Over the same folder this gives 2 where count_brush_files(1) gives 1, so the two counts are
    // not interchangeable.
    EXPECT_EQ(count_own_brush_files(), 2);  // refreshes the empty lists first
    // This list includes notes.txt: it names the files of the folder, not just the brushes.
    EXPECT_EQ(g_brush_library.local_files.count(), 4);
    // A second own identifier moves FEDCBA987654_B.OBJ from the foreign to the own files.
    g_brush_library.own_identifiers.add("FEDCBA987654");
    EXPECT_EQ(count_brush_files(1), 2);

    add_record("a.obj", 1);
    add_record("b.obj", 0);
    add_record("c.obj", 1);
    const cName_list names = private_brush_files(false);
    ASSERT_EQ(names.count(), 2);
    EXPECT_STREQ(names[0], "a.obj");
    EXPECT_STREQ(names[1], "c.obj");
    const cName_list pictures = private_brush_files(true);
    ASSERT_EQ(pictures.count(), 2);
    // Picture names are the brush names with .obj replaced by .tga, in the same order.
    EXPECT_STREQ(pictures[1], "c.tga");

    text256 path;
    EXPECT_EQ(std::string(previews_folder_path(path)), previews_dir());
    EXPECT_EQ(std::string(brushes_folder_path(path)), brushes_dir());

    // Neither flag: nothing is deleted.
    folder.write("brushes/previews/zzz.tga", "x");
    delete_stale_previews(false, false);
    EXPECT_TRUE(exists("brushes/previews/zzz.tga"));
    delete_stale_previews(false, true);
    EXPECT_FALSE(exists("brushes/previews/zzz.tga"));
}

}  // namespace
