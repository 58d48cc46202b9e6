/*
 * Checks the text log through the file it leaves behind. The fixture holds a capture object that
 * gives the log a place of its own, and the tests call the logging functions and then compare the
 * file's content, mostly as exact text. Further tests cover many threads writing at once, notices
 * that also go to the user interface, and a log that cannot be opened. The log's location is
 * shared program state, so tests that change it use a guard or the capture object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

namespace {

const std::string k_header = cLog_capture::header();

// Points the log at a fresh program folder for one test.
class log_file : public ::testing::Test {
protected:
    std::string path() const { return log_.path(); }
    std::string content() const { return log_.content(); }

    cLog_capture log_;
};

} // namespace

TEST_F(log_file, open_writes_only_the_header_and_truncates_on_the_next_start)
{
    EXPECT_EQ(std::string(app_state_base().log_path), path());
    EXPECT_EQ(content(), k_header);
    log_message("from the first run");
    open_log_file();
    EXPECT_EQ(content(), k_header);
}

TEST_F(log_file, message_shapes_are_written_exactly)
{
    log_section("CPU");
    // An empty unit still leaves the space before it, hence the blank at the end of both expected
    // lines.
    log_int("fps", 60, "");
    log_float("x", 1e7f, "");
    EXPECT_EQ(content(), k_header + "\n[ CPU ]\nfps: 60 \nx: 1e+07 \n");

    open_log_file();
    log_float("half", 0.5f, "s");
    log_value("Program version", "Ovra Vantry", "6.072");
    log_error("glew init", "4");
    log_done("init");
    // The text must be written as it stands; used as a printf format, %s and %d would read
    // arguments that were not passed.
    log_message("100% done %s %d");
    EXPECT_EQ(content(), k_header +
                             "half: 0.5 s\n"
                             "Program version: Ovra Vantry 6.072\n"
                             "# glew init error 4\n"
                             "# init +\n"
                             "100% done %s %d\n");
}

TEST_F(log_file, long_lines_are_cut_to_255_characters)
{
    std::string long_text(400, 'a');
    log_message(long_text.c_str());
    // The name takes 200 characters and the colon and space 2, so 53 are left for the text and the
    // tail is lost. The newline comes on top of the 255.
    log_value(std::string(200, 'n').c_str(), std::string(200, 't').c_str(), "tail");
    std::string expected = k_header + std::string(255, 'a') + "\n" + std::string(200, 'n') + ": " +
                           std::string(53, 't') + "\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(log_file, a_deleted_log_comes_back_with_just_the_next_line)
{
    ASSERT_EQ(std::remove(path().c_str()), 0);
    // The line can land in a new file only if the log is opened by its path again; a handle kept
    // from before would still belong to the deleted file.
    log_message("after delete");
    EXPECT_EQ(content(), "after delete\n");
}

TEST_F(log_file, lines_from_many_threads_stay_whole)
{
    constexpr int k_threads = 8;
    constexpr int k_messages = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t) {
        threads.emplace_back([t] {
            text256 line;
            for (int i = 0; i < k_messages; ++i) {
                text_from_int(line, t);
                text_add(line, " message ");
                text_add_int(line, i);
                text_add(line, " of a worker that keeps writing");
                log_message(line);
            }
        });
    }
    for (auto& th : threads) th.join();

    std::istringstream in(content());
    std::string line;
    // Threads may interleave in any way, but the lines of one thread must keep their order, so
    // next[t] holds the number its next line has to carry.
    std::vector<int> next(k_threads, 0);
    int lines = 0;
    bool all_whole = true;
    while (std::getline(in, line)) {
        ++lines;
        if (lines == 1) continue;
        int t = -1, i = -1;
        char tail[64] = {0};
        if (std::sscanf(line.c_str(), "%d message %d %63[^\n]", &t, &i, tail) != 3 || t < 0 || t >= k_threads ||
            std::string(tail) != "of a worker that keeps writing" || i != next[static_cast<size_t>(t)]) {
            all_whole = false;
            // Stopping here keeps the first bad text in line for the failure message.
            break;
        }
        ++next[static_cast<size_t>(t)];
    }
    EXPECT_TRUE(all_whole) << "broken line: " << line;
    EXPECT_EQ(lines, k_threads * k_messages + 1);
}

TEST_F(log_file, notify_posts_only_when_a_message_sink_is_installed)
{
    // Without a recorder installed the notice appears in the log once, not a second time through
    // the headless sink, which writes to the log too.
    log_and_notify("headless notice", k_message_error, 4.0f);
    {
        cRecording_ui_services ui;
        log_and_notify("shown notice", k_message_success, 2.5f);
        auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "shown notice");
        EXPECT_EQ(messages[0].type, k_message_success);
        EXPECT_FLOAT_EQ(messages[0].seconds, 2.5f);
        EXPECT_EQ(messages[0].link, "");
    }
    EXPECT_EQ(content(), k_header + "headless notice\nshown notice\n");
}

TEST_F(log_file, the_headless_message_sink_writes_to_the_log)
{
    post_ui_message("Error. Too many vertices, out of memory limits.", k_message_error, 4.0f);
    EXPECT_EQ(content(), k_header + "Error. Too many vertices, out of memory limits.\n");
}

TEST(log_file_missing, an_unwritable_log_is_ignored)
{
    // The test overwrites base_folder in the shared state. The guard is declared first, so it is
    // destroyed after the temporary folder.
    cLog_location_guard saved;
    cTemp_folder folder;
    folder.write("not_a_folder", "x");
    // The "user" folder would have to lie under a regular file.
    std::string base = folder.file("not_a_folder/");
    text_copy(app_state_base().base_folder, base.c_str());
    open_log_file();
    log_message("still printed");
    EXPECT_EQ(cTemp_folder::read(folder.file("not_a_folder")), "x");
}
