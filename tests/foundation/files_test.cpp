// Path functions, file operations (failures forced with
// paths under a regular file, since CI runs as root), sorted folder listings
// with "[.]"/"[..]", and the folder clean-ups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/files.h"
#include "support/temp_folder.h"

namespace {

// Copies a listing into owned strings, so a test can pass the temporary list returned by dir_list
// and compare names and order in a single EXPECT_EQ.
std::vector<std::string> entries(const cName_list& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.count(); ++i) out.emplace_back(l[i]);
    return out;
}

using strings = std::vector<std::string>;

// Unlike file_exists this is also true for folders. symlink_status looks at the entry itself, so a
// link whose target is gone still counts as present, and the error_code form keeps a missing path
// from throwing.
bool exists(const std::string& p)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

} // namespace

// ---- paths --------------------------------------------------------------------

TEST(path_folder, table)
{
    // One trailing separator is dropped before the cut, which is then made after the last
    // separator left, of either kind. So "/x/y/" becomes "/x/y" and gives "/x/", "//" becomes "/"
    // and gives "/", while "x/" has no separator left and gives nothing.
    struct {
        const char* src;
        const char* folder;
    } const cases[] = {
        {"D:\\a\\b.txt", "D:\\a\\"}, {"D:\\a\\", "D:\\"}, {"b.txt", ""},   {"/x/y/z.obj", "/x/y/"},
        {"/x/y/", "/x/"},           {"/", ""},           {"", ""},        {"a/b\\c", "a/b\\"},
        {"a\\b/c", "a\\b/"},        {"//", "/"},          {"x/", ""},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(path_folder(c.src, t), c.folder) << c.src;
    // Source and result may be the same buffer; the function must not overwrite text it has yet to
    // read.
    text_copy(t, "/a/b/c");
    path_folder(t, t);
    EXPECT_STREQ(t, "/a/b/");
}

TEST(path_file_name, table)
{
    // Without keep_ext, an extension goes only if it is a dot and three characters with something
    // before it in the name: "b.obj" gives "b", but ".obj" and "photo.jpeg" stay whole.
    struct {
        const char* src;
        bool keep_ext;
        const char* name;
    } const cases[] = {
        {"D:\\a\\b.obj", false, "b"},    {"D:\\a\\b.obj", true, "b.obj"}, {"D:\\a\\.obj", false, ".obj"},
        {"b.obj", false, "b"},           {"b", false, "b"},               {"dir/", false, ""},
        {"/x/photo.jpeg", false, "photo.jpeg"}, {"a/b\\c.txt", false, "c"}, {"", false, ""},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(path_file_name(c.src, t, c.keep_ext), c.name) << c.src;
    text_copy(t, "/a/b.obj");
    path_file_name(t, t, false);
    EXPECT_STREQ(t, "b");
}

TEST(path_strip_ext, table)
{
    // The rule is again a dot plus three characters, but what precedes it is judged on the whole
    // path and not on the file name. So "x/.obj" loses its ending and leaves "x/", where
    // path_file_name would keep ".obj". Only the last extension goes: "a.b.tga" gives "a.b".
    struct {
        const char* src;
        const char* result;
    } const cases[] = {
        {"photo.jpeg", "photo.jpeg"}, {"a.obj", "a"}, {".obj", ".obj"}, {"ab.c", "ab.c"},
        {"x/.obj", "x/"},             {"", ""},        {"a.b.tga", "a.b"},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(path_strip_ext(c.src, t), c.result) << c.src;
}

TEST(path_replace_ext, table)
{
    text256 t;
    EXPECT_STREQ(path_replace_ext("D:\\a\\scene.obj", t, ".zip"), "D:\\a\\scene.zip");
    EXPECT_STREQ(path_replace_ext("D:\\a\\scene", t, ".zip"), "D:\\a\\scene.zip");
    // ".jpeg" is too long to count as an extension, so the new one is appended instead of taking
    // its place.
    EXPECT_STREQ(path_replace_ext("a.jpeg", t, ".png"), "a.jpeg.png");
    text_copy(t, "m.obj");
    path_replace_ext(t, t, ".mtl");
    EXPECT_STREQ(t, "m.mtl");
    // The result is cut at 255 characters: 254 from the path leave room for the dot alone, and the
    // rest of ".zip" is dropped without an error.
    std::string long_path(254, 'p');
    path_replace_ext(long_path.c_str(), t, ".zip");
    EXPECT_EQ(std::string(t), std::string(254, 'p') + ".");
}

// ---- files --------------------------------------------------------------------

TEST(file_exists, files_only)
{
    cTemp_folder tmp;
    tmp.write("f.txt", "x");
    tmp.write("empty", "");
    tmp.make_folder("sub");
    EXPECT_TRUE(file_exists(tmp.file("f.txt").c_str()));
    EXPECT_TRUE(file_exists(tmp.file("empty").c_str()));
    EXPECT_FALSE(file_exists(tmp.file("sub").c_str()));
    EXPECT_FALSE(file_exists(tmp.file("sub/").c_str()));
    EXPECT_FALSE(file_exists(tmp.file("missing").c_str()));
    EXPECT_FALSE(file_exists(tmp.file("f.txt/x").c_str()));
    EXPECT_FALSE(file_exists(""));
}

TEST(file_delete, deletes_files_not_folders)
{
    cTemp_folder tmp;
    tmp.write("f.txt", "x");
    tmp.make_folder("sub");
    EXPECT_TRUE(file_delete(tmp.file("f.txt").c_str()));
    EXPECT_FALSE(exists(tmp.file("f.txt")));
    EXPECT_FALSE(file_delete(tmp.file("f.txt").c_str()));
    EXPECT_FALSE(file_delete(tmp.file("sub").c_str()));
    EXPECT_TRUE(exists(tmp.file("sub")));
    EXPECT_FALSE(file_delete(""));
}

TEST(file_move, renames_to_a_new_name)
{
    cTemp_folder tmp;
    tmp.write("a.txt", "A");
    EXPECT_TRUE(file_move(tmp.file("a.txt").c_str(), tmp.file("b.txt").c_str(), false));
    EXPECT_FALSE(exists(tmp.file("a.txt")));
    EXPECT_EQ(cTemp_folder::read(tmp.file("b.txt")), "A");
}

TEST(file_move, onto_an_existing_file_fails_unless_replace)
{
    cTemp_folder tmp;
    tmp.write("a.txt", "A");
    tmp.write("b.txt", "B");
    EXPECT_FALSE(file_move(tmp.file("a.txt").c_str(), tmp.file("b.txt").c_str(), false));
    EXPECT_EQ(cTemp_folder::read(tmp.file("a.txt")), "A");
    EXPECT_EQ(cTemp_folder::read(tmp.file("b.txt")), "B");
    // A folder at the target blocks the move just as a file does.
    tmp.make_folder("dir");
    EXPECT_FALSE(file_move(tmp.file("a.txt").c_str(), tmp.file("dir").c_str(), false));
    EXPECT_EQ(cTemp_folder::read(tmp.file("a.txt")), "A");

    // The refused moves above left both files as they were, so "A" in b.txt can only come from
    // this replacement.
    EXPECT_TRUE(file_move(tmp.file("a.txt").c_str(), tmp.file("b.txt").c_str(), true));
    EXPECT_FALSE(exists(tmp.file("a.txt")));
    EXPECT_EQ(cTemp_folder::read(tmp.file("b.txt")), "A");
}

TEST(file_move, failures)
{
    cTemp_folder tmp;
    tmp.write("a.txt", "A");
    tmp.write("file.txt", "F");
    EXPECT_FALSE(file_move(tmp.file("missing").c_str(), tmp.file("x").c_str(), false));
    EXPECT_FALSE(file_move(tmp.file("missing").c_str(), tmp.file("a.txt").c_str(), true));
    EXPECT_EQ(cTemp_folder::read(tmp.file("a.txt")), "A"); // a failed replace keeps the target
    EXPECT_FALSE(file_move(tmp.file("a.txt").c_str(), tmp.file("file.txt/sub/x").c_str(), false));
    EXPECT_FALSE(file_move(tmp.file("a.txt").c_str(), tmp.file("file.txt/sub/x").c_str(), true));
    EXPECT_EQ(cTemp_folder::read(tmp.file("a.txt")), "A");
}

// ---- folders --------------------------------------------------------------------

TEST(dir_list, sorts_files_and_bracketed_folders_bytewise)
{
    cTemp_folder tmp;
    tmp.write("b.obj", "");
    tmp.write("A.obj", "");
    tmp.make_folder("x");
    // The order is that of the bytes in the listed text, brackets included: 'A' (0x41), '['
    // (0x5B), 'b' (0x62). "[..]" precedes "[.]" because '.' (0x2E) is below ']' (0x5D).
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", true)), (strings{"A.obj", "[..]", "[.]", "[x]", "b.obj"}));
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", false)), (strings{"A.obj", "b.obj"}));
}

TEST(dir_list, masks)
{
    cTemp_folder tmp;
    for (const char* n : {"a.obj", "B.OBJ", "c.tga", "noext", "d.obj.bak", "e.Obj"}) tmp.write(n, "");
    tmp.make_folder("f.obj");
    const char* folder = tmp.path().c_str();
    // Case is ignored; "*.obj" does not match the dot entries.
    EXPECT_EQ(entries(dir_list(folder, "*.obj", false)), (strings{"B.OBJ", "a.obj", "e.Obj"}));
    // The mask is tested against the bare folder name: "[f.obj]" with its brackets would not end
    // in ".obj".
    EXPECT_EQ(entries(dir_list(folder, "*.OBJ", true)), (strings{"B.OBJ", "[f.obj]", "a.obj", "e.Obj"}));
    // "*.*" matches names without a dot too.
    EXPECT_EQ(entries(dir_list(folder, "*.*", false)), (strings{"B.OBJ", "a.obj", "c.tga", "d.obj.bak", "e.Obj", "noext"}));
    EXPECT_EQ(entries(dir_list(folder, "?.tga", false)), (strings{"c.tga"}));
    EXPECT_EQ(entries(dir_list(folder, "no*", true)), (strings{"noext"}));
    EXPECT_EQ(entries(dir_list(folder, ".", true)), (strings{"[.]"}));
    EXPECT_TRUE(dir_list(folder, "*.zip", true).empty());
    EXPECT_TRUE(dir_list(folder, "", true).empty());
}

TEST(dir_list, missing_folder_and_folder_without_separator)
{
    cTemp_folder tmp;
    tmp.write("a.txt", "");
    tmp.write("file.txt", "");
    EXPECT_TRUE(dir_list(tmp.file("missing/").c_str(), "*.*", true).empty());
    EXPECT_TRUE(dir_list(tmp.file("file.txt/").c_str(), "*.*", true).empty());
    // path() ends in a separator; cutting it off checks that dir_list supplies the missing one.
    std::string no_sep = tmp.path().substr(0, tmp.path().size() - 1);
    EXPECT_EQ(entries(dir_list(no_sep.c_str(), "*.*", false)), (strings{"a.txt", "file.txt"}));
}

TEST(dir_list, skips_names_of_254_bytes_or_more)
{
    cTemp_folder tmp;
    // Brackets bring a folder name of 253 bytes to 255 characters. The same limit holds for files,
    // although they get no brackets, so n254 is left out as well as d254.
    std::string n253(253, 'a'), n254(254, 'b'), d253(253, 'c'), d254(254, 'd');
    tmp.write(n253, "");
    tmp.write(n254, "");
    tmp.make_folder(d253);
    tmp.make_folder(d254);
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", true)),
              (strings{"[..]", "[.]", "[" + d253 + "]", n253}));
}

TEST(dir_list, folders_reached_through_links_are_folders)
{
    cTemp_folder tmp;
    tmp.make_folder("real");
    tmp.write("f", "");
    // The link targets are relative, so they resolve against the folder holding the links and not
    // the working directory.
    ASSERT_EQ(symlink("real", tmp.file("link_dir").c_str()), 0);
    ASSERT_EQ(symlink("f", tmp.file("link_file").c_str()), 0);
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*", true)),
              (strings{"[..]", "[.]", "[link_dir]", "[real]", "f", "link_file"}));
}

TEST(dir_delete_files, deletes_matching_files_and_leaves_folders)
{
    cTemp_folder tmp;
    for (const char* n : {"a.tmp", "B.TMP", "c.txt"}) tmp.write(n, "");
    // This folder's name matches the mask, so it survives because it is a folder and not because
    // it was never selected.
    tmp.make_folder("d.tmp");
    dir_delete_files(tmp.path().c_str(), "*.tmp");
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", true)), (strings{"[..]", "[.]", "[d.tmp]", "c.txt"}));
    dir_delete_files(tmp.file("missing/").c_str(), "*.*"); // nothing to do
}

TEST(dir_delete_files_at_ends, deletes_the_three_that_sort_last)
{
    cTemp_folder tmp;
    // Created in descending order, so that a listing in creation order would not pass for a sorted
    // one.
    for (int i = 9; i >= 0; --i) tmp.write("f0" + std::to_string(i), "");
    tmp.make_folder("zz"); // folders neither count nor go
    // The first number counts files from the start of the sorted order, the second from its end: 0
    // and 3 remove f07, f08 and f09.
    dir_delete_files_at_ends(tmp.path().c_str(), 0, 3);
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", false)),
              (strings{"f00", "f01", "f02", "f03", "f04", "f05", "f06"}));
    dir_delete_files_at_ends(tmp.path().c_str(), 2, 0);
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", false)), (strings{"f02", "f03", "f04", "f05", "f06"}));
    // One from each end of f02 to f06 removes f02 and f06.
    dir_delete_files_at_ends(tmp.path().c_str(), 1, 1);
    EXPECT_EQ(entries(dir_list(tmp.path().c_str(), "*.*", false)), (strings{"f03", "f04", "f05"}));
    // Negative counts act as zero, so all three files remain.
    dir_delete_files_at_ends(tmp.path().c_str(), -1, -5);
    EXPECT_EQ(dir_count_files(tmp.path().c_str()), 3);
    // Ends that overlap delete every file once.
    dir_delete_files_at_ends(tmp.path().c_str(), 2, 2);
    // Three files were left and two were asked for from each end, so f04 fell into both ranges.
    EXPECT_EQ(dir_count_files(tmp.path().c_str()), 0);
    EXPECT_TRUE(exists(tmp.file("zz")));
}

TEST(dir_count_files, counts_files_not_folders)
{
    cTemp_folder tmp;
    EXPECT_EQ(dir_count_files(tmp.path().c_str()), 0);
    tmp.write("a", "");
    tmp.write("b.c", "");
    tmp.make_folder("sub");
    // A file inside a subfolder must not add to the count, which covers the named folder only.
    tmp.write("sub/inner", "");
    EXPECT_EQ(dir_count_files(tmp.path().c_str()), 2);
    // A missing folder gives 0, the same as an empty one, so the count cannot tell a caller which
    // it was.
    EXPECT_EQ(dir_count_files(tmp.file("missing/").c_str()), 0);
}
