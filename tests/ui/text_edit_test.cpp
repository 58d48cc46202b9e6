// Text edits: editing starts and ends by clicks, the keyboard feed (paste,
// Backspace, Enter, the printable characters only), commits into float,
// byte and int targets, the filters, the masked display, the idle sync of a
// bound float, and the active field forgotten when it is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/value_registry.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/text_edit.h"
#include "support/ui_widget_fixture.h"

namespace {

// Exercises a field over a local buffer, made active by a click or by setting g_active_text_edit,
// the one global field that text_edit_feed_key writes to. Keys change only the text; a commit,
// reached by Enter, by a second click or by a direct call, converts the text into the bound number
// and queues the function. The other direction runs in draw(), which writes a bound number back
// into the text while the field is idle. The field keeps pointers to its buffer and its target, so
// the tests declare these before it.
int g_commits = 0;
void count_commit() { ++g_commits; }

// Serves a clipboard text chosen by the test and lets it switch the hotkey edit mode on.
class cClipboard_host : public cWidget_host {
public:
    void read_clipboard_text(char* out) override { text_copy(out, clipboard.c_str()); }
    bool hotkey_edit_mode() override { return editing_hotkeys; }
    std::string clipboard;
    bool editing_hotkeys = false;
};

class TextEditTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        g_commits = 0;
        g_active_text_edit = nullptr;
    }
    void TearDown() override
    {
        // The test's local fields no longer exist at this point, so the global must not keep
        // pointing at one while the fixture shuts down.
        g_active_text_edit = nullptr;
        cWidget_test::TearDown();
    }
    // A press at (px, py) offered to the field, then released.
    bool click(ui_element& e, int px, int py)
    {
        pointer.move_to(px, py);
        pointer.press(px, py);
        const bool taken = e.handle_mouse();
        pointer.release();
        // Parks the pointer outside, so that later draws see the field neither hovered nor
        // pressed.
        pointer.move_to(1000, 1000);
        return taken;
    }
    // The recorded text with these characters, or null.
    const cRecorded_text* drawn(const std::string& characters) const { return text(characters); }
    // Feeds the characters one by one with Ctrl up. The feed takes no field as an argument, so one
    // must already be active.
    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) text_edit_feed_key(*k, false);
    }

    cUI_main_base main_ui;
    cClipboard_host clipboard_host;  // installed after the fixture's host: this one answers
};

// A framed, left-aligned field at (0, 0), 200 x 20, over the text.
uie_text_edit make_field(char* text, uint8_t filter = ui_text_filter_none, ui_action_function f = nullptr,
                         bool persist = false)
{
    // The first false after the size leaves the label off and the 3 aligns the text left. The
    // buffer is bound by pointer, not copied, so it must outlive the returned field.
    return uie_text_edit(0, 0, text, true, 200, 20, false, false, filter, 3, f, persist);
}

} // namespace

TEST_F(TextEditTest, a_click_starts_editing_with_the_start_text_and_a_second_click_commits_and_ends_it)
{
    text256 text = "old";
    uie_text_edit field = make_field(text, ui_text_filter_none, count_commit);
    text_copy(field.start_text, "new");
    EXPECT_FALSE(click(field, 300, 10));  // outside
    ASSERT_TRUE(click(field, 50, 10));
    EXPECT_EQ(g_active_text_edit, &field);
    EXPECT_STREQ(text, "new");  // replaced before any key
    type("er");
    ASSERT_TRUE(click(field, 50, 10));
    EXPECT_EQ(g_active_text_edit, nullptr);
    // The start text is applied when editing begins and not again when it ends; otherwise the
    // typed "er" would be lost.
    EXPECT_STREQ(text, "newer");
    ui_run_deferred_actions();
    EXPECT_EQ(g_commits, 1);  // queued by both clicks and the commit, run once
}

TEST_F(TextEditTest, clicking_another_field_moves_editing_there_without_committing_the_first)
{
    uint8_t first_value = 7;
    text256 first_text = "7", second_text = "";
    uie_text_edit first = make_field(first_text);
    first.byte_target = &first_value;
    uie_text_edit second = make_field(second_text);
    // Moves the field to y 30 .. 50, clear of the first, so the click at y 40 can only hit this
    // one.
    second.y = 30;
    ASSERT_TRUE(click(first, 50, 10));
    type("9");
    ASSERT_TRUE(click(second, 50, 40));
    EXPECT_EQ(g_active_text_edit, &second);
    EXPECT_EQ(first_value, 7);          // not committed
    EXPECT_STREQ(first_text, "79");     // what was typed stays ...
    first.draw();
    EXPECT_STREQ(first_text, "7");      // ... until the idle draw writes the byte back
}

TEST_F(TextEditTest, enter_commits_a_byte_clamped_to_0_255_and_ends_editing)
{
    // 300 is cut to 255 and -5 is raised to 0. 42.9 loses its fraction instead of rounding to 43,
    // and a text without a number reads as 0.
    struct {
        const char* typed;
        uint8_t stored;
    } const rows[] = {{"300", 255}, {"-5", 0}, {"42.9", 42}, {"abc", 0}};
    for (const auto& row : rows) {
        // 9 is none of the expected results, so each row proves that the commit really stored
        // something.
        uint8_t value = 9;
        text256 text = "";
        uie_text_edit field = make_field(text);
        field.byte_target = &value;
        g_active_text_edit = &field;
        type(row.typed);
        text_edit_feed_key(13, false);
        EXPECT_EQ(value, row.stored) << row.typed;
        EXPECT_EQ(g_active_text_edit, nullptr) << row.typed;
    }
}

TEST_F(TextEditTest, an_int_target_takes_the_truncated_value_within_the_int_range_and_nan_reads_0)
{
    // Truncation goes towards zero, so -7.9 gives -7 and not -8. 1e12 lies far outside the int
    // range, and converting such a float directly is undefined in C++, so it has to be clamped
    // first. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    struct {
        const char* typed;
        int32_t stored;
    } const rows[] = {{"-7.9", -7}, {"1e12", 2147483647}, {"-1e12", -2147483647 - 1}, {"nan", 0}};
    for (const auto& row : rows) {
        int32_t value = 5;
        text256 text = "";
        uie_text_edit field = make_field(text);
        field.int_target = &value;
        text_copy(text, row.typed);
        // A direct commit works without the field being active.
        field.commit();
        EXPECT_EQ(value, row.stored) << row.typed;
    }
}

TEST_F(TextEditTest, a_float_target_is_clamped_to_the_field_range_on_commit_and_nan_reads_0)
{
    float value = 1.0f;
    text256 text = "250.5";
    uie_text_edit field = make_field(text);
    field.float_target = &value;
    field.commit();
    EXPECT_EQ(value, 250.5f);  // the full range by default
    // A new range does not touch the stored value; the next commit applies it. The same text
    // "250.5" now gives 100, and "-3" gives 0 below.
    field.minimum = 0.0f;
    field.maximum = 100.0f;
    field.commit();
    EXPECT_EQ(value, 100.0f);
    text_copy(text, "-3");
    field.commit();
    EXPECT_EQ(value, 0.0f);
    // Every ordering comparison with nan is false, so clamping alone cannot be relied on to
    // replace it; it needs a rule of its own. The range is opened to the whole float span first.
    text_copy(text, "nan");
    field.maximum = 3.4028235e38f;
    field.minimum = -3.4028235e38f;
    field.commit();
    EXPECT_EQ(value, 0.0f);
}

TEST_F(TextEditTest, a_commit_does_nothing_while_the_conditions_fail)
{
    uint8_t value = 3, gate = 0;
    text256 text = "200";
    uie_text_edit field = make_field(text, ui_text_filter_none, count_commit);
    field.byte_target = &value;
    // The condition holds while gate equals 1. It keeps the address, so changing gate later takes
    // effect without touching the field.
    field.conditions.require_byte(&gate, 1);
    field.commit();
    EXPECT_EQ(value, 3);
    // The failed condition stops the function as well as the store.
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    EXPECT_FALSE(click(field, 50, 10));  // and takes no clicks
    gate = 1;
    field.commit();
    EXPECT_EQ(value, 200);
    EXPECT_EQ(main_ui.deferred_actions.size(), 1u);
}

TEST_F(TextEditTest, backspace_drops_the_last_character_and_every_key_marks_the_panels_dirty)
{
    cTri_UI_Panel panel("", "", 0, 10, 0, 10);  // registered with the main UI
    text256 text = "abc";
    uie_text_edit field = make_field(text);
    g_active_text_edit = &field;
    // Cleared by hand, so the 1 checked below can only come from the key.
    panel.dirty = 0;
    // 8 is the code of Backspace.
    EXPECT_TRUE(text_edit_feed_key(8, false));
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(panel.dirty, 1);
    text_copy(text, "");
    // The key is still taken when the text is empty; false would pass it on to the hotkeys.
    EXPECT_TRUE(text_edit_feed_key(8, false));  // nothing left to drop
    EXPECT_STREQ(text, "");
}

TEST_F(TextEditTest, tab_esc_and_control_codes_are_not_appended_and_nothing_past_z_either)
{
    text256 text = "name";
    uie_text_edit field = make_field(text);
    g_active_text_edit = &field;
    // 22 arrives with Ctrl up, so it is not a paste here. 123 is the first code after 'z', which
    // is 122, and 200 lies beyond ASCII.
    for (int code : {9, 27, 10, 1, 3, 22, 123, 127, 200}) {
        EXPECT_TRUE(text_edit_feed_key(code, false)) << code;  // the field's key all the same
        EXPECT_STREQ(text, "name") << code;
    }
    // Space and 'z' are both ends of the accepted range, 32 to 122.
    EXPECT_TRUE(text_edit_feed_key(' ', false));
    EXPECT_TRUE(text_edit_feed_key('z', false));
    EXPECT_STREQ(text, "name z");
}

TEST_F(TextEditTest, the_feed_leaves_keys_to_the_hotkeys_without_an_active_field_or_in_the_hotkey_edit_mode)
{
    EXPECT_FALSE(text_edit_feed_key('a', false));
    // An active field without a buffer counts as no field: the key is refused and nothing is
    // written through the null pointer.
    uie_text_edit unbound = make_field(nullptr);
    g_active_text_edit = &unbound;
    EXPECT_FALSE(text_edit_feed_key('a', false));
    text256 text = "";
    uie_text_edit field = make_field(text);
    g_active_text_edit = &field;
    clipboard_host.showing_hotkeys = true;  // showing keys still types
    EXPECT_TRUE(text_edit_feed_key('a', false));
    clipboard_host.editing_hotkeys = true;
    EXPECT_FALSE(text_edit_feed_key('b', false));
    // The refused 'b' left no trace in the text.
    EXPECT_STREQ(text, "a");
}

TEST_F(TextEditTest, typing_stops_at_255_characters)
{
    text256 text = "";
    uie_text_edit field = make_field(text);
    g_active_text_edit = &field;
    // The buffer has 256 bytes and the last one is needed for the terminator, so 45 of the 300
    // keys are dropped.
    for (int i = 0; i < 300; ++i) text_edit_feed_key('x', false);
    EXPECT_EQ(text_length(text), 255);
}

TEST_F(TextEditTest, a_paste_replaces_the_text_cut_to_255_characters_without_its_control_characters)
{
    text256 text = "before";
    uie_text_edit field = make_field(text);
    g_active_text_edit = &field;
    clipboard_host.clipboard = std::string(300, 'p');
    // 22 with Ctrl held is the paste key.
    EXPECT_TRUE(text_edit_feed_key(22, true));
    EXPECT_EQ(std::string(text), std::string(255, 'p'));
    // Tab, carriage return, line feed and the escape byte vanish without a blank in their place,
    // so the words around them join. In the literal, the space after \x1b ends the hex escape; a
    // letter 'e' directly there would be read as another digit.
    clipboard_host.clipboard = "two\tparts\r\nand\x1b end";
    EXPECT_TRUE(text_edit_feed_key(22, true));
    EXPECT_STREQ(text, "twopartsand end");
}

TEST_F(TextEditTest, a_paste_goes_through_the_filter)
{
    text256 text = "";
    uie_text_edit field = make_field(text, ui_text_filter_lower);
    g_active_text_edit = &field;
    clipboard_host.clipboard = "Mixed CASE";
    text_edit_feed_key(22, true);
    EXPECT_STREQ(text, "mixed case");
}

TEST_F(TextEditTest, the_filters_rewrite_the_text_after_each_character)
{
    // A filter works on the whole text after each key, so the result depends on position: in a
    // file name the first letter is raised while the later 'F' and 'X' are lowered. The 29 typed
    // letters stop at 'x', the 24th.
    struct {
        uint8_t filter;
        const char* typed;
        const char* result;
    } const rows[] = {
        {ui_text_filter_none, "My file_name", "My file_name"},
        {ui_text_filter_name, "My file-name x", "My file-name x"},
        // capitalised first letter, later capitals lowered, blanks and underscores to dashes
        {ui_text_filter_file_name, "my File_name X", "My-file-name-x"},
        {ui_text_filter_file_name, "abcdefghijklmnopqrstuvwxyzabc", "Abcdefghijklmnopqrstuvwx"},
        {ui_text_filter_short_name, "short name_with more letters", "short name_with more let"},
        {ui_text_filter_lower, "ABC def XyZ", "abc def xyz"},
    };
    for (const auto& row : rows) {
        text256 text = "";
        uie_text_edit field = make_field(text, row.filter);
        g_active_text_edit = &field;
        type(row.typed);
        EXPECT_STREQ(text, row.result) << int(row.filter);
        // The filters numbered 2 and 3 hold 24 characters, the others up to the 255 of the buffer.
        EXPECT_LE(text_length(text), row.filter == 2 || row.filter == 3 ? 24 : 255);
    }
}

TEST_F(TextEditTest, a_float_field_shows_its_value_raised_to_the_next_hundredth_while_idle)
{
    float value = 0.333f;
    uie_text_edit field(&value, false);
    // This constructor takes no rectangle, so the test sets a size before drawing.
    field.w = 200;
    field.h = 20;
    EXPECT_STREQ(field.bound_text, "0");  // the float form starts from the integer part
    field.draw();
    // 0.333 is 33.3 hundredths, raised to 34.
    EXPECT_STREQ(field.bound_text, "0.34");
    ASSERT_NE(drawn("0.34"), nullptr);
    painter.clear();
    field.draw();  // stays while the value stays
    EXPECT_STREQ(field.bound_text, "0.34");
    ASSERT_NE(drawn("0.34"), nullptr);
    value = -1.5f;
    field.draw();
    EXPECT_STREQ(field.bound_text, "-1.5");
    // A value that is a hundredth up to its float rounding shows as itself
    // and stays so from frame to frame.
    value = 0.3f;
    // 0.3f is stored as about 0.3000000119. Raising its 30.00000119 hundredths without a tolerance
    // would show 0.31.
    field.draw();
    EXPECT_STREQ(field.bound_text, "0.3");
    field.draw();
    EXPECT_STREQ(field.bound_text, "0.3");
}

TEST_F(TextEditTest, the_idle_sync_waits_while_the_field_is_edited_or_a_button_is_held)
{
    float value = 2.0f;
    uie_text_edit field(&value, false);
    field.w = 200;
    field.h = 20;
    // The 7 disagrees with the bound 2.0 on purpose: as long as it stays, draw() has not
    // synchronised the text.
    text_copy(field.bound_text, "7");
    // The press is far from the field; a button held anywhere holds back the sync.
    pointer.press(1000, 1000);
    field.draw();
    EXPECT_STREQ(field.bound_text, "7");
    pointer.release();
    g_active_text_edit = &field;
    field.draw();
    EXPECT_STREQ(field.bound_text, "7");
    g_active_text_edit = nullptr;
    field.draw();
    EXPECT_STREQ(field.bound_text, "2");
}

TEST_F(TextEditTest, a_masked_field_shows_one_star_a_character_and_types_and_commits_the_real_text)
{
    text256 text = "abc";
    uie_text_edit field = make_field(text, ui_text_filter_none, count_commit);
    // The mask affects only what is drawn. Keys and commits keep working on the characters in the
    // buffer.
    field.masked = 1;
    field.draw();
    ASSERT_NE(drawn("***"), nullptr);
    EXPECT_EQ(drawn("abc"), nullptr);
    g_active_text_edit = &field;
    type("d");
    EXPECT_STREQ(text, "abcd");
    painter.clear();
    field.draw();
    ASSERT_NE(drawn("****"), nullptr);
    text_edit_feed_key(13, false);
    EXPECT_STREQ(text, "abcd");
    ui_run_deferred_actions();
    EXPECT_EQ(g_commits, 1);
}

TEST_F(TextEditTest, an_empty_idle_field_shows_three_dots_and_a_cut_text_two)
{
    text256 text = "";
    uie_text_edit field = make_field(text);
    field.w = 48;  // six characters of 8 pixels
    field.draw();
    EXPECT_NE(drawn("..."), nullptr);
    // Ten characters meet room for six. The text is cut to "abcdef" and two of those six give way
    // to dots, so the drawn text still fits.
    text_copy(text, "abcdefghij");
    painter.clear();
    field.draw();
    EXPECT_NE(drawn("abcd.."), nullptr);  // idle: the last two of the cut text
    g_active_text_edit = &field;
    painter.clear();
    field.draw();
    EXPECT_NE(drawn("..cdef"), nullptr);  // active: the first two
}

TEST_F(TextEditTest, show_label_puts_the_name_at_the_left_and_the_value_right_aligned_while_idle)
{
    text256 text = "12";
    uie_text_edit field(10, 0, text, true, 200, 20, true, false, 0, 3, nullptr, false);
    text_copy(field.name_text, "Size");
    field.draw();
    const cRecorded_text* label = drawn("Size:");
    const cRecorded_text* value = drawn("12");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr);
    // The font height is 12 here: the label starts at 10 + 12 = 22 and the value ends at 10 + 200
    // - 12 = 198.
    EXPECT_EQ(label->x, 22);  // x + font height
    EXPECT_EQ(label->alignment, 3);
    EXPECT_EQ(value->x, 198);  // x + w - font height
    EXPECT_EQ(value->alignment, 5);
}

TEST_F(TextEditTest, width_0_takes_the_text_width_and_one_letter)
{
    text256 text = "abcd";
    uie_text_edit field(0, 0, text, false, 0, 20, false, false, 0, 3, nullptr, false);
    EXPECT_EQ(field.auto_width, 1);
    // Four characters of 8 pixels and one more letter: 32 + 8.
    EXPECT_EQ(field.w, 40);
}

TEST_F(TextEditTest, destroying_the_active_field_clears_the_active_field)
{
    // The inner block ends the field's life while it is still the active one.
    text256 text = "";
    {
        uie_text_edit field = make_field(text);
        ASSERT_TRUE(click(field, 50, 10));
        ASSERT_EQ(g_active_text_edit, &field);
    }
    EXPECT_EQ(g_active_text_edit, nullptr);
    // Without the reset, this key would be written through a pointer to a destroyed field.
    EXPECT_FALSE(text_edit_feed_key('a', false));
}

TEST_F(TextEditTest, a_copy_of_a_float_form_field_is_bound_to_its_own_text)
{
    float value = 4.0f;
    // The source is destroyed before the clone is used, so a pointer left into the source would
    // show up here.
    ui_element* copy = nullptr;
    {
        uie_text_edit field(&value, false);
        copy = field.clone();
    }
    auto* edit = static_cast<uie_text_edit*>(copy);
    // Copying the pointer as it stands would leave the clone on the source's own_text; it has to
    // be bound again to its own.
    EXPECT_EQ(edit->bound_text, edit->own_text);
    edit->w = 100;
    edit->draw();  // the source is gone: no access to its text
    EXPECT_STREQ(edit->bound_text, "4");
    delete copy;
}

TEST_F(TextEditTest, only_a_persisting_field_registers_its_text_and_the_float_form_registers_nothing)
{
    float value = 3.0f;
    text256 kept = "abc def", plain = "x";
    uie_text_edit persisting = make_field(kept, ui_text_filter_none, nullptr, true);
    uie_text_edit not_persisting = make_field(plain);
    uie_text_edit float_form(&value, false);
    cValue_registry registry;
    persisting.register_value(registry);
    not_persisting.register_value(registry);
    // The float form adds neither its text nor its bound float, hence the zero float count below.
    float_form.register_value(registry);
    EXPECT_EQ(registry.text_count(), 1);
    EXPECT_EQ(registry.float_count(), 0);
    EXPECT_EQ(registry.byte_count() + registry.int_count(), 0);
}
