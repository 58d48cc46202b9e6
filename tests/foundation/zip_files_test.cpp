// zip_files: names read relative to the archive's
// folder without chdir, names with a separator or ".." refused, unreadable
// files skipped and logged, a temporary file renamed into place, false when
// anything was skipped. Archives are read back with libzip.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <zip.h>

#include "foundation/files.h"
#include "support/temp_folder.h"

namespace {

// Names go in one by one and unfiltered, so a list can hold an empty name, ".." or the same name
// twice, as the test of refused names needs.
cName_list make(std::initializer_list<const char*> items)
{
    cName_list l;
    for (const char* s : items) l.add(s);
    return l;
}

// name -> contents of every entry; "!" holds the error when the archive does not open.
std::map<std::string, std::string> read_archive(const std::string& path)
{
    // A map compares entries by name, so the tests do not depend on their order in the archive. An
    // "!" entry also breaks any comparison with expected contents and makes empty() false, so
    // errors cannot pass unnoticed.
    std::map<std::string, std::string> out;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks, so a damaged archive fails here
    // instead of being read as far as it goes.
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        out["!"] = "cannot open, error " + std::to_string(error);
        return out;
    }
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            out["!"] = "cannot read entry";
            continue;
        }
        // An empty entry needs no read: 0 matches its size. A failed zip_fread gives -1, which
        // differs from every size and is reported as a short entry too.
        zip_int64_t r = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
        zip_fclose(f);
        if (r != static_cast<zip_int64_t>(data.size())) out["!"] = "short entry";
        // st.name belongs to the archive, so it is copied into the map before zip_close.
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

std::string current_folder()
{
    char buf[PATH_MAX];
    // getcwd returns null on failure, and a std::string must not be built from null.
    return getcwd(buf, sizeof buf) ? buf : "";
}

// The names in a folder, to see that no temporary file stays behind.
std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // directory_iterator gives names in no particular order; the tests compare whole lists, so
    // they need a fixed one.
    std::sort(out.begin(), out.end());
    return out;
}

using contents = std::map<std::string, std::string>;

} // namespace

TEST(zip_files, stores_the_listed_files_under_their_names)
{
    cTemp_folder tmp;
    // The length is given because the text holds a zero byte: without it the string would end
    // after "a". The line ends and the 0xff byte would show any text conversion on the way into
    // the archive.
    std::string binary("a\0b\xff\n\r\n", 7);
    std::string big;
    // A pattern repeating every 7 letters compresses very well, so the whole archive must stay
    // below 10000 bytes, a tenth of this file; stored uncompressed it would exceed 100000.
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 7);
    tmp.write("a.txt", "hello");
    tmp.write("b.bin", binary);
    tmp.write("big.obj", big);
    tmp.write("empty", "");
    tmp.write("not_listed", "x");
    std::string archive = tmp.file("out.zip");
    std::string before = current_folder();
    EXPECT_TRUE(zip_files(archive.c_str(), make({"b.bin", "a.txt", "big.obj", "empty"})));
    EXPECT_EQ(current_folder(), before);
    EXPECT_EQ(read_archive(archive), (contents{{"a.txt", "hello"}, {"b.bin", binary}, {"big.obj", big}, {"empty", ""}}));
    EXPECT_LT(std::filesystem::file_size(archive), big.size() / 10); // compressed
    EXPECT_EQ(folder_names(tmp.path()), (std::vector<std::string>{"a.txt", "b.bin", "big.obj", "empty", "not_listed", "out.zip"}));
}

TEST(zip_files, reads_names_relative_to_the_archive_folder_not_the_current_one)
{
    cTemp_folder tmp;
    tmp.make_folder("export");
    tmp.write("export/only_here.txt", "here");
    std::string before = current_folder();
    // Makes sure that the process is not already in the export folder; there, both ways of
    // resolving the name would find the file and the test would prove nothing.
    ASSERT_NE(before + "/", tmp.file("export/"));
    EXPECT_TRUE(zip_files(tmp.file("export/scene.zip").c_str(), make({"only_here.txt"})));
    EXPECT_EQ(current_folder(), before);
    EXPECT_EQ(read_archive(tmp.file("export/scene.zip")), (contents{{"only_here.txt", "here"}}));
}

TEST(zip_files, skips_refused_and_unreadable_names_and_writes_the_rest)
{
    cTemp_folder tmp;
    tmp.make_folder("out");
    tmp.make_folder("out/sub");
    // This file exists, so leaving out "sub/inner.txt" is due to the separator in its name and not
    // to a missing file.
    tmp.write("out/sub/inner.txt", "inner");
    tmp.write("out/a.txt", "A");
    tmp.write("out/c.txt", "C");
    tmp.write("x", "outside"); // what "../x" would reach
    std::string archive = tmp.file("out/pack.zip");
    std::string before = current_folder();
    testing::internal::CaptureStdout();
    // c.txt stands after the bad names, so finding it in the archive shows that a bad name does
    // not end the run. The second a.txt can be read but not added, and the first one stays.
    bool ok = zip_files(archive.c_str(),
                        make({"a.txt", "missing.txt", "../x", "sub/inner.txt", "sub\\inner.txt", "sub", "..", "",
                              "c.txt", "a.txt"}));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(current_folder(), before);
    EXPECT_EQ(read_archive(archive), (contents{{"a.txt", "A"}, {"c.txt", "C"}}));
    EXPECT_NE(log.find("# zip files error skipped a file that cannot be read: missing.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("# zip files error refused a name with a separator or \"..\": ../x"), std::string::npos) << log;
    EXPECT_NE(log.find("refused a name with a separator or \"..\": sub/inner.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("refused a name with a separator or \"..\": sub\\inner.txt"), std::string::npos) << log;
    // "sub" has no separator and so passes the name check; it fails later, as a folder that cannot
    // be read as a file. The line end in the search keeps longer names starting with "sub" from
    // matching.
    EXPECT_NE(log.find("skipped a file that cannot be read: sub\n"), std::string::npos) << log;
    EXPECT_NE(log.find("skipped a file that cannot be added: a.txt"), std::string::npos) << log; // listed twice
}

TEST(zip_files, only_refused_names_give_a_valid_empty_archive)
{
    cTemp_folder tmp;
    tmp.make_folder("out");
    tmp.write("x", "outside");
    std::string archive = tmp.file("out/pack.zip");
    testing::internal::CaptureStdout();
    bool ok = zip_files(archive.c_str(), make({"../x"}));
    // Called only to end the capture; the text is not needed here.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(read_archive(archive).empty()); // opens, no entries
    EXPECT_EQ(folder_names(tmp.file("out")), (std::vector<std::string>{"pack.zip"}));
}

TEST(zip_files, an_empty_list_gives_a_valid_empty_archive)
{
    cTemp_folder tmp;
    std::string archive = tmp.file("empty.zip");
    // Nothing was skipped, so the result is true, whereas a list of only refused names gives an
    // equally empty archive but false.
    EXPECT_TRUE(zip_files(archive.c_str(), cName_list()));
    EXPECT_TRUE(std::filesystem::exists(archive));
    // A ZIP archive without entries or comment is just its end record of 22 bytes. By default
    // libzip leaves no file behind for an empty archive, so that the file exists is worth checking
    // too.
    EXPECT_EQ(std::filesystem::file_size(archive), 22u);
    EXPECT_TRUE(read_archive(archive).empty());
}

TEST(zip_files, replaces_an_existing_archive)
{
    cTemp_folder tmp;
    tmp.write("a.txt", "new");
    std::string archive = tmp.file("out.zip");
    // The old content is no archive, so a call that opened it to update it would fail; it has to
    // be replaced whole.
    tmp.write("out.zip", "not a zip");
    EXPECT_TRUE(zip_files(archive.c_str(), make({"a.txt"})));
    EXPECT_EQ(read_archive(archive), (contents{{"a.txt", "new"}}));
    EXPECT_EQ(folder_names(tmp.path()), (std::vector<std::string>{"a.txt", "out.zip"}));
}

TEST(zip_files, an_archive_that_cannot_be_written_fails_and_leaves_nothing)
{
    cTemp_folder tmp;
    tmp.write("file.txt", "F");
    testing::internal::CaptureStdout();
    // file.txt is a regular file, so no folder can exist below it. This fails for every user,
    // while a folder without write permission would not stop root.
    bool ok = zip_files(tmp.file("file.txt/sub/out.zip").c_str(), make({"file.txt"}));
    bool ok_empty = zip_files(tmp.file("file.txt/sub/out.zip").c_str(), cName_list());
    // Here the parent folder is simply absent. The listing at the end shows that it is not created
    // either.
    bool ok_missing = zip_files(tmp.file("missing/out.zip").c_str(), cName_list());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(ok_empty);
    EXPECT_FALSE(ok_missing);
    EXPECT_FALSE(zip_files("", cName_list()));
    EXPECT_NE(log.find("# zip files error cannot write "), std::string::npos) << log;
    EXPECT_EQ(folder_names(tmp.path()), (std::vector<std::string>{"file.txt"}));
}
