#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

#include "app/platform/clipboard.h"
#include "foundation/text.h"
#include "foundation/threads.h"

namespace {

// The X11 CLIPBOARD selection on the test's X server: this process owns it
// (its owner thread) and reads it back through its query connection, as
// another program's paste would.
class X11_clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr) << "no X server (DISPLAY)";
        XCloseDisplay(d);
    }
    void TearDown() override
    {
        join_all_background_threads();
        reset_background_thread_stop();
    }
    static std::string paste()
    {
        text256 out;
        return read_clipboard_text(out);
    }
};

TEST_F(X11_clipboard, a_copied_text_of_1000_characters_pastes_as_its_first_255)
{
    write_clipboard_text(std::string(1000, 'x').c_str());
    EXPECT_EQ(paste(), std::string(255, 'x'));
    write_clipboard_text("second");
    EXPECT_EQ(paste(), "second");
}

TEST_F(X11_clipboard, the_cut_keeps_whole_utf8_characters)
{
    write_clipboard_text((std::string(254, 'a') + "\xC3\xA9z").c_str());
    EXPECT_EQ(paste(), std::string(254, 'a'));
    write_clipboard_text("gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(paste(), "gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(X11_clipboard, once_the_owner_has_stopped_the_clipboard_holds_no_text)
{
    write_clipboard_text("gone soon");
    ASSERT_EQ(paste(), "gone soon");
    join_all_background_threads();
    EXPECT_EQ(paste(), "");
}

} // namespace
