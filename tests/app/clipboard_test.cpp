/*
 * Checks reading and writing clipboard text against an in-memory fake. The fixture installs the
 * fake before a test and uninstalls it afterwards, while the member still exists. Reading tests
 * put bytes in held and compare what paste() brings back through read_clipboard_text; the writing
 * test looks at held and the write count.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/platform/clipboard.h"
#include "foundation/text.h"

namespace {

class cFake_clipboard : public cClipboard {
public:
    std::string held;
    int writes = 0;
    std::string read_text() override { return held; }
    void write_text(const char* text) override
    {
        held = text;
        ++writes;
    }
};

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { install_clipboard(&fake); }
    void TearDown() override { install_clipboard(nullptr); }
    std::string paste()
    {
        text256 out;
        // Old text in the buffer exposes a read that leaves it untouched, which matters most when
        // the clipboard is empty.
        text_copy(out, "stale");
        EXPECT_EQ(read_clipboard_text(out), out);
        return out;
    }
    cFake_clipboard fake;
};

TEST_F(Clipboard, a_long_text_pastes_as_its_first_255_bytes)
{
    fake.held = std::string(1000, 'k');
    EXPECT_EQ(paste(), std::string(255, 'k'));
    fake.held = std::string(255, 'k');
    EXPECT_EQ(paste(), std::string(255, 'k'));
    fake.held = "short";
    EXPECT_EQ(paste(), "short");
}

TEST_F(Clipboard, the_cut_never_splits_a_utf8_character)
{
    // e-acute is C3 A9, the euro sign E2 82 AC, a grinning face F0 9F 98 80.
    fake.held = std::string(254, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(paste(), std::string(254, 'a'));
    fake.held = std::string(253, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(paste(), std::string(253, 'a') + "\xC3\xA9");
    // 253 + 3 = 256 is one byte too many, so the whole sign goes and 253 bytes remain, not 255.
    fake.held = std::string(253, 'a') + "\xE2\x82\xAC";
    EXPECT_EQ(paste(), std::string(253, 'a'));
    fake.held = std::string(252, 'a') + "\xE2\x82\xAC" + "b";
    EXPECT_EQ(paste(), std::string(252, 'a') + "\xE2\x82\xAC");
    fake.held = std::string(252, 'a') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(paste(), std::string(252, 'a'));
    fake.held = std::string(251, 'a') + "\xF0\x9F\x98\x80" + "b";
    EXPECT_EQ(paste(), std::string(251, 'a') + "\xF0\x9F\x98\x80");
    // Bytes that are not UTF-8 (a run of continuation bytes) are cut where they are.
    fake.held = std::string(250, 'a') + std::string(10, '\x80');
    EXPECT_EQ(paste(), std::string(250, 'a') + std::string(5, '\x80'));
}

TEST_F(Clipboard, no_text_pastes_as_the_empty_text_and_a_zero_byte_ends_the_text)
{
    fake.held = "";
    EXPECT_EQ(paste(), "");
    // The explicit length 5 keeps the zero byte and "cd" in the string.
    fake.held = std::string("ab\0cd", 5);
    EXPECT_EQ(paste(), "ab");
}

TEST_F(Clipboard, writing_hands_the_text_to_the_clipboard)
{
    write_clipboard_text("/home/u/castle.obj");
    EXPECT_EQ(fake.held, "/home/u/castle.obj");
    // The fake assigns the pointer to a std::string, which is undefined for null, so "" has to
    // arrive instead.
    write_clipboard_text(nullptr);
    EXPECT_EQ(fake.held, "");
    EXPECT_EQ(fake.writes, 2);
}

} // namespace
