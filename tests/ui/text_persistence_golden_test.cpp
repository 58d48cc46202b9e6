// The settings file of a persisting panel holding every kind of persisting
// widget: one line a value, grouped by kind (bytes, floats, ints, texts) in
// the order the widgets were added; the float-form and plain text edits add
// nothing. Loading restores the values, and rebuilding the panel three
// times writes the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "support/panel_behaviour.h"
#include "support/temp_folder.h"
#include "ui/panel/panel.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_edit.h"

namespace {

using text_persistence_golden = cPanel_behaviour_test;

// Saves and loads a panel whose widgets are bound to the members of one settings object. build()
// empties the panel and adds one widget for each member; main().settings_registry then reaches the
// members through those widgets, so build() has to run before a save or a load. The order of the
// add_element() calls fixes both the line order within each kind in k_golden and the element index
// used in the last test.
struct cSettings {
    uint8_t on = 1;
    float fraction = 0.5f;
    int32_t count = -3;
    uint8_t steps = 7;
    float balance = -0.25f;
    float size = 12.0f;
    text256 title = "abc def";
    float loose = 4.0f;      // the float-form edit's
    text256 scratch = "x";   // the plain edit's
};

// The builder, as it runs on every rebuild.
void build(cTri_UI_Panel& p, cSettings& v)
{
    // Without this, each rebuild would add a second set of widgets for the same values.
    p.clear();
    p.add_element(new ui3_Switch(&v.on, 1, ui_switch_toggle, "on", nullptr, "", 0));
    p.add_element(new ui3_Spinner<float>(&v.fraction, 0.0f, 1.0f, "fraction", "", 0, 1));
    p.add_element(new ui3_Spinner<int32_t>(&v.count, -10, 10, "count", "", 0, 1));
    p.add_element(new ui3_Spinner<uint8_t>(&v.steps, 0, 16, "steps", "", 0, 1));
    p.add_element(new ui3_spinner_of_balance(&v.balance, -1.0f, 1.0f));
    p.add_element(new ui3_Number_field<float>(&v.size, 0.0f, 100.0f, "size", make_function_action(nullptr), ""));
    p.add_element(new uie_text_edit(0, 0, v.title, true, 100, 20, false, false, 0, 3, nullptr, true));
    p.add_element(new uie_text_edit(&v.loose, false));
    // The same form as the title's edit; the last argument is what keeps this text out of the
    // file.
    p.add_element(new uie_text_edit(0, 0, v.scratch, true, 100, 20, false, false, 0, 3, nullptr, false));
    p.layout();
}

// The U lines are on and steps, the F lines fraction, balance and size. count was added third but
// comes after the floats, because the lines are grouped by kind first.
const char* const k_golden = "U 1\nU 7\nF 0.5\nF -0.25\nF 12\nI -3\nT abc def\n";

} // namespace

TEST_F(text_persistence_golden, every_persisting_widget_writes_one_line_and_three_rebuilds_write_the_same_bytes)
{
    cSettings v;
    cTri_UI_Panel p("", "", 0, 10, 0, 20, panel_grow_none, panel_vertical, 1);
    cTemp_folder folder;
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        SCOPED_TRACE(rebuild);
        build(p, v);
        // A file for each pass, so that a comparison never reads what an earlier pass wrote.
        const std::string name = folder.file("settings_" + std::to_string(rebuild) + ".txt");
        ASSERT_TRUE(main().settings_registry.save_to(name.c_str()));
        EXPECT_EQ(cTemp_folder::read(name), k_golden);
    }
}

TEST_F(text_persistence_golden, loading_restores_the_changed_values)
{
    cSettings v;
    cTri_UI_Panel p("", "", 0, 10, 0, 20, panel_grow_none, panel_vertical, 1);
    cTemp_folder folder;
    build(p, v);
    const std::string name = folder.file("settings.txt");
    ASSERT_TRUE(main().settings_registry.save_to(name.c_str()));
    // Every member moves away from its saved value, so a match after loading cannot be a leftover.
    v.on = 0;
    v.fraction = 0.9f;
    v.count = 5;
    v.steps = 2;
    v.balance = 0.75f;
    v.size = 40.0f;
    text_copy(v.title, "zzz");
    v.loose = 9.0f;
    // The widgets are rebuilt over the changed values, and the load has to write through this new
    // registration.
    build(p, v);
    ASSERT_TRUE(main().settings_registry.load_from(name.c_str()));
    EXPECT_EQ(v.on, 1);
    EXPECT_EQ(v.fraction, 0.5f);
    EXPECT_EQ(v.count, -3);
    EXPECT_EQ(v.steps, 7);
    EXPECT_EQ(v.balance, -0.25f);
    EXPECT_EQ(v.size, 12.0f);
    EXPECT_STREQ(v.title, "abc def");
    EXPECT_EQ(v.loose, 9.0f);  // never saved
}

TEST_F(text_persistence_golden, a_line_feed_typed_or_pasted_into_a_persisting_field_never_reaches_the_file)
{
    // Created after the fixture's host, so this one answers the paste.
    class cClipboard : public cFake_ui_host {
    public:
        void read_clipboard_text(char* out) override { text_copy(out, "abc\ndef"); }
    } host;
    cSettings v;
    text_copy(v.title, "");
    cTri_UI_Panel p("", "", 0, 10, 0, 20, panel_grow_none, panel_vertical, 1);
    build(p, v);
    // Index 6 is the seventh add_element() call in build(), the title's edit. The assertion below
    // stops the test if that order changes.
    auto* title = static_cast<uie_text_edit*>(p.sections[0]->rows[0]->elements[6]);
    ASSERT_EQ(title->bound_text, v.title);
    g_active_text_edit = title;
    // The file holds one value a line, so a line feed kept in the text would split the title's
    // line in two.
    text_edit_feed_key(22, true);  // "abc" line feed "def" on the clipboard
    EXPECT_STREQ(v.title, "abcdef");
    text_copy(v.title, "abc");
    text_edit_feed_key(10, true);  // Ctrl+J
    EXPECT_STREQ(v.title, "abc");
    // Completes the text to "abc def", so that the saved file can be compared with the same golden
    // text.
    text_edit_feed_key(' ', false);
    for (char c : {'d', 'e', 'f'}) text_edit_feed_key(c, false);
    // No commit is needed before saving: the keys have already changed v.title itself.
    g_active_text_edit = nullptr;
    cTemp_folder folder;
    const std::string name = folder.file("settings.txt");
    ASSERT_TRUE(main().settings_registry.save_to(name.c_str()));
    EXPECT_EQ(cTemp_folder::read(name), k_golden);
}
