/*
 * Runs the file choosers and the message box against a shell script that stands in for zenity. The
 * fixture puts the script first on PATH and steers it through environment variables; the script
 * logs its arguments, so a test can check both the command line sent and the result handed back.
 * The log grows over a test, which is why later checks search it instead of comparing it whole.
 * The final test swaps in a script that waits for a file, to observe a chooser while it is open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "app/platform/dialogs.h"
#include "foundation/text.h"
#include "support/temp_folder.h"

namespace {

// A fake zenity first on PATH: it appends its arguments, one a line, and a
// "--" line to a file, prints the answer and exits with the status the test
// sets (a separate status for --question).
const char* const k_fake_zenity =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_ZENITY_LOG\"; done\n"
    "printf -- '--\\n' >> \"$FAKE_ZENITY_LOG\"\n"
    "if [ \"$1\" = --question ]; then exit \"${FAKE_ZENITY_QUESTION:-0}\"; fi\n"
    "printf '%s\\n' \"$FAKE_ZENITY_ANSWER\"\n"
    "exit \"${FAKE_ZENITY_STATUS:-0}\"\n";

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        // Copied at once, since the setenv below may invalidate the pointer getenv returned.
        saved_path_ = path ? path : "";
        folder_.make_folder("bin");
        folder_.make_folder("empty_bin");
        folder_.write("bin/zenity", k_fake_zenity);
        chmod(folder_.file("bin/zenity").c_str(), 0755);
        // The old PATH stays behind the fake folder because the waiting script still needs to find
        // sleep.
        setenv("PATH", (folder_.file("bin") + ":" + saved_path_).c_str(), 1);
        setenv("FAKE_ZENITY_LOG", log_path().c_str(), 1);
        // Every test starts from an empty answer and success, with --question unset so that the
        // script's default of 0, meaning yes, applies.
        answer("");
        status(0);
        unsetenv("FAKE_ZENITY_QUESTION");
    }
    void TearDown() override
    {
        setenv("PATH", saved_path_.c_str(), 1);
        unsetenv("FAKE_ZENITY_LOG");
        unsetenv("FAKE_ZENITY_ANSWER");
        unsetenv("FAKE_ZENITY_STATUS");
        unsetenv("FAKE_ZENITY_QUESTION");
    }
    void answer(const std::string& a) { setenv("FAKE_ZENITY_ANSWER", a.c_str(), 1); }
    void status(int s) { setenv("FAKE_ZENITY_STATUS", std::to_string(s).c_str(), 1); }
    // Replaces PATH entirely, so a real zenity installed on the machine is not found either.
    // TearDown puts the saved value back.
    void no_zenity() { setenv("PATH", folder_.file("empty_bin").c_str(), 1); }
    std::string log_path() const { return folder_.file("zenity_calls.txt"); }
    // The arguments of every call, each call ending with "--".
    std::string calls() const { return cTemp_folder::read(log_path()); }
    std::string file(const std::string& name) const { return folder_.file(name); }
    void write(const std::string& name) const { folder_.write(name, "x"); }
    // Replaces the fake zenity by one that answers only once the file exists
    // (at most about ten seconds).
    void zenity_waiting_for(const std::string& name)
    {
        folder_.write("bin/zenity", "#!/bin/sh\n"
                                    "n=0; while [ ! -e '" + file(name) + "' ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                    "printf '%s\\n' \"$FAKE_ZENITY_ANSWER\"\n");
        chmod(folder_.file("bin/zenity").c_str(), 0755);
    }

private:
    cTemp_folder folder_;
    std::string saved_path_;
};

TEST_F(Dialogs, open_file_passes_title_and_filter_and_gives_the_chosen_path)
{
    answer("/home/u/castle.obj");
    text256 out;
    EXPECT_EQ(choose_open_file(out, k_file_kind_scene, "Please Select a File"), out);
    EXPECT_STREQ(out, "/home/u/castle.obj");
    EXPECT_EQ(calls(),
              "--file-selection\n--title=Please Select a File\n"
              "--file-filter=scenes or brushes as *.obj | *.obj *.OBJ\n--\n");

    answer("/home/u/wood.png");
    // A title starting with a dash must stay a value; joined to --title= it cannot be taken for an
    // option.
    choose_open_file(out, k_file_kind_image, "-t");
    EXPECT_STREQ(out, "/home/u/wood.png");
    EXPECT_NE(calls().find("--title=-t\n--file-filter=bmp,png,jpg | *.bmp *.png *.jpg *.BMP *.PNG *.JPG\n--\n"),
              std::string::npos);

    answer("/home/u/any");
    // Kind 7 has no filter, so the title is the last argument.
    choose_open_file(out, 7, "T");
    EXPECT_STREQ(out, "/home/u/any");
    EXPECT_NE(calls().find("--file-selection\n--title=T\n--\n"), std::string::npos);
}

TEST_F(Dialogs, cancel_failure_and_a_missing_zenity_all_give_the_empty_text)
{
    text256 out;
    answer("/home/u/ignored.obj");
    // The fake prints its answer whatever the status, so the empty result has to come from the
    // exit status and not from missing output.
    for (int s : {1, 5, 255}) {
        status(s);
        text_copy(out, "stale");
        EXPECT_STREQ(choose_open_file(out, k_file_kind_scene, "T"), "") << "status " << s;
        text_copy(out, "stale");
        EXPECT_STREQ(choose_save_file(out, k_file_kind_scene), "") << "status " << s;
        text_copy(out, "stale");
        EXPECT_STREQ(choose_folder(out), "") << "status " << s;
    }
    // Back to success, so that only the missing program can explain the empty results that follow.
    status(0);
    no_zenity();
    text_copy(out, "stale");
    EXPECT_STREQ(choose_open_file(out, k_file_kind_scene, "T"), "");
    text_copy(out, "stale");
    EXPECT_STREQ(choose_save_file(out, k_file_kind_tga), "");
    text_copy(out, "stale");
    EXPECT_STREQ(choose_folder(out), "");
}

TEST_F(Dialogs, a_path_longer_than_255_characters_is_given_up_not_cut)
{
    text256 out;
    // 1 + 250 + 9 = 260 characters. A shortened path could name a different file, so the result is
    // empty; the next path, 1 + 250 + 4 = 255, just fits.
    const std::string long_path = "/" + std::string(250, 'd') + "/file.obj";
    answer(long_path);
    EXPECT_STREQ(choose_open_file(out, k_file_kind_scene, "T"), "");
    const std::string fits = "/" + std::string(250, 'd') + ".obj";  // 255
    answer(fits);
    EXPECT_EQ(std::string(choose_open_file(out, k_file_kind_scene, "T")), fits);
}

TEST_F(Dialogs, save_file_confirms_overwrite_and_adds_the_kind_extension)
{
    text256 out;
    answer(file("castle"));
    EXPECT_EQ(std::string(choose_save_file(out, k_file_kind_scene)), file("castle.obj"));
    EXPECT_EQ(calls(), "--file-selection\n--save\n--confirm-overwrite\n"
                       "--file-filter=Obj Files (*.obj) | *.obj *.OBJ\n--\n");

    // The extension is compared without regard to case, so this does not become Castle.OBJ.obj.
    answer(file("Castle.OBJ"));
    EXPECT_EQ(std::string(choose_save_file(out, k_file_kind_scene)), file("Castle.OBJ"));
    answer(file("shot"));
    EXPECT_EQ(std::string(choose_save_file(out, k_file_kind_tga)), file("shot.tga"));
    EXPECT_NE(calls().find("--file-filter=Tga images (*.tga) | *.tga *.TGA\n--\n"), std::string::npos);
    // Kind 5 has no extension, and the name comes back as typed.
    answer(file("notes"));
    EXPECT_EQ(std::string(choose_save_file(out, 5)), file("notes"));
    // None of the resulting names exists in the folder, so no call so far had a reason to ask.
    EXPECT_EQ(calls().find("--question"), std::string::npos);
}

TEST_F(Dialogs, a_name_whose_added_extension_names_an_existing_file_asks_before_replacing_it)
{
    write("castle.obj");
    text256 out;
    answer(file("castle"));
    // zenity's own overwrite check sees only the typed name castle, which does not exist. The file
    // at risk is castle.obj, known once the extension is added, so a second question is needed.
    // Status 1 is a no and gives the empty text.
    setenv("FAKE_ZENITY_QUESTION", "1", 1);
    EXPECT_STREQ(choose_save_file(out, k_file_kind_scene), "");
    EXPECT_NE(calls().find("--question\n--no-markup\n--text=" + file("castle.obj") + " already exists.\n"),
              std::string::npos);
    setenv("FAKE_ZENITY_QUESTION", "0", 1);
    EXPECT_EQ(std::string(choose_save_file(out, k_file_kind_scene)), file("castle.obj"));
}

TEST_F(Dialogs, folder_chooser_is_titled_and_gives_the_folder)
{
    answer("/home/u/brushes");
    text256 out;
    EXPECT_STREQ(choose_folder(out), "/home/u/brushes");
    EXPECT_EQ(calls(), "--file-selection\n--directory\n--title=Browse for folder...\n--\n");
}

TEST_F(Dialogs, message_box_shows_plain_text_and_always_reaches_standard_error)
{
    // Capturing has to begin before the call, and each capture is ended before the next one
    // starts.
    testing::internal::CaptureStderr();
    show_message("Ovra Vantry is already running", "Ovra Vantry");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ovra Vantry: Ovra Vantry is already running\n");
    EXPECT_EQ(calls(), "--info\n--no-markup\n--title=Ovra Vantry\n--text=Ovra Vantry is already running\n--\n");

    // Without a dialog program the message must still reach standard error, with its markup
    // characters unchanged.
    no_zenity();
    testing::internal::CaptureStderr();
    show_message("<b>No GL</b> & more", "Error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: <b>No GL</b> & more\n");
}

} // namespace

TEST_F(Dialogs, a_chooser_counts_as_open_while_it_waits_and_no_longer_after)
{
    ASSERT_FALSE(file_dialog_open());
    zenity_waiting_for("go");
    answer("/home/u/castle.obj");
    // Another thread, as a worker would, sees the chooser open and only then
    // lets it answer.
    std::atomic<bool> done{false}, seen_open{false};
    std::thread worker([&] {
        while (!done.load()) {
            if (file_dialog_open()) {
                // Set before the file is written: the chooser may return as soon as the file
                // exists.
                seen_open = true;
                write("go");
                return;
            }
            std::this_thread::yield();
        }
    });
    text256 out;
    // Blocks this thread until the script answers, so only the worker can look at the open state
    // meanwhile.
    choose_open_file(out, k_file_kind_scene, "T");
    done = true;
    worker.join();
    EXPECT_TRUE(seen_open.load());
    EXPECT_STREQ(out, "/home/u/castle.obj");
    EXPECT_FALSE(file_dialog_open());
}
