// Lines of text files: whole lines whatever the file's size, lines that run
// across the read buffer, the cap, and files whose size is not known.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "scene/file_lines.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> all_lines(cFile_lines& lines)
{
    std::vector<std::string> out;
    std::string line;
    while (lines.next(line)) out.push_back(line);
    return out;
}

TEST(File_lines, a_small_file_gives_every_line_and_the_last_one_without_its_end)
{
    cTemp_folder folder;
    folder.write("small.txt", "v 1 2 3\n\n#brush_new A\nlast");
    cFile_lines lines(1000);
    ASSERT_TRUE(lines.open(folder.file("small.txt").c_str()));
    // 8 + 1 + 13 + 4 bytes, line ends included.
    EXPECT_EQ(lines.size(), 26u);
    const std::vector<std::string> expected = {"v 1 2 3", "", "#brush_new A", "last"};
    EXPECT_EQ(all_lines(lines), expected);
    EXPECT_EQ(lines.bytes_read(), 26u);
    EXPECT_EQ(lines.cut_lines(), 0);
}

TEST(File_lines, a_line_across_the_64_kib_buffer_and_a_cut_line_stay_whole_lines)
{
    cTemp_folder folder;
    // 65,530 characters, then a line of 20 that crosses the first 65,536 bytes.
    const std::string first(65530, 'a');
    // Starts at offset 65,531, so five characters lie in the first 65,536 bytes and fifteen after
    // them.
    const std::string second = "0123456789ABCDEFGHIJ";
    const std::string third(70000, 'b');
    folder.write("big.txt", first + "\n" + second + "\n" + third + "\nend\n");
    // The cap lies above both the buffer size and the first line's length, so only the
    // 70,000-character line is cut.
    cFile_lines lines(66000);
    ASSERT_TRUE(lines.open(folder.file("big.txt").c_str()));
    const std::vector<std::string> got = all_lines(lines);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(got[1], second);
    // The third line keeps its first 66,000 characters; the rest is skipped.
    EXPECT_EQ(got[2], std::string(66000, 'b'));
    EXPECT_EQ(got[3], "end");
    EXPECT_EQ(lines.cut_lines(), 1);
    // 65,531 + 21 + 70,001 + 4: the 4,000 characters dropped from the cut line still count as
    // read.
    EXPECT_EQ(lines.bytes_read(), 135557u);
}

TEST(File_lines, a_pipe_of_unknown_size_and_an_empty_file_read_to_their_end)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // 24 bytes fit in the pipe's buffer, so the write returns although nobody reads yet.
    const std::string text = "#img_begin 1 1\n#img_end\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // With a write end still open the reader would wait for more data instead of reaching the end.
    close(ends[1]);
    {
        cFile_lines lines(100);
        ASSERT_TRUE(lines.open(("/proc/self/fd/" + std::to_string(ends[0])).c_str()));
        // A pipe reports no length; size 0 must not be taken for an empty file, as the two lines
        // below show.
        EXPECT_EQ(lines.size(), 0u);
        const std::vector<std::string> expected = {"#img_begin 1 1", "#img_end"};
        EXPECT_EQ(all_lines(lines), expected);
    }
    close(ends[0]);

    cTemp_folder folder;
    folder.write("empty.txt", "");
    cFile_lines empty(100);
    ASSERT_TRUE(empty.open(folder.file("empty.txt").c_str()));
    // The old text shows that a next() which finds no line also empties the string.
    std::string line = "old";
    EXPECT_FALSE(empty.next(line));
    EXPECT_EQ(line, "");

    cFile_lines missing(100);
    EXPECT_FALSE(missing.open(folder.file("missing.txt").c_str()));
    // After a failed open, next() reports the end at once, so a caller's loop simply does not run.
    EXPECT_FALSE(missing.next(line));
}

}  // namespace
