// The Top panel builder and the page builders: what they put on the pages,
// how the columns are set up, that a second build changes nothing, the
// settings of the pages kept across a restart, the upload token kept apart
// from the settings file, and the boolean parameter switches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/panel_set.h"
#include "app/preferences.h"
#include "app/upload_token.h"
#include "foundation/app_state_base.h"
#include "foundation/services.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "render/display_frame.h"
#include "render/view_controller.h"
#include "ui/elements/primitive_elements.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_edit.h"
#include "support/temp_folder.h"
#include "support/ui_recorders.h"

namespace {

// Records the other page builders' calls.
class cRecording_builders : public cPanel_page_builders {
public:
    // The recorder is installed for exactly its own lifetime: the constructor registers it and the
    // destructor puts nullptr back. Each override appends its word and a semicolon to one string,
    // so a single comparison checks both the order and the number of calls.
    cRecording_builders() { install_panel_page_builders(this); }
    ~cRecording_builders() override { install_panel_page_builders(nullptr); }
    void build_workplane_page(cPanel_set&) override { calls += "workplane;"; }
    void build_viewports_section(cPanel_set&) override { calls += "viewports;"; }
    void build_color_picker_section(cPanel_set&) override { calls += "picker;"; }
    void build_pivot_panel(cPanel_set&) override { calls += "pivot;"; }
    void export_scene_for_upload() override { calls += "upload;"; }
    std::string calls;
};

// UI size 0, a 1280 x 720 window, a fresh main UI object (its own settings
// registry) and a program folder of the test's own; g_panel_set and the
// application state's page values are put back afterwards.
class PanelSetBuilders : public ::testing::Test {
protected:
    // The old globals are saved before they are overwritten, the base folder as a copy of its text
    // because the same buffer is refilled below. The recording builders are a member and so are
    // already installed when this runs.
    void SetUp() override
    {
        saved_ui_size_ = g_ui_size;
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        text_copy(saved_base_, app_state_base().base_folder);
        g_ui_size = 0;
        g_window_width = 1280;
        g_window_height = 720;
        folder.make_folder("user");
        text_copy(app_state_base().base_folder, folder.path().c_str());
        main_ui = std::make_unique<cUI_main_base>();
        g_panel_set.reset();
        reset_page_values();
    }
    // The panel set is emptied while the main UI object still exists. Resetting main_ui here also
    // drops the registry with its pointers into start_values before that array is destroyed; as a
    // later member, the array would otherwise go first.
    void TearDown() override
    {
        g_panel_set.reset();
        main_ui.reset();
        reset_page_values();
        text_copy(app_state_base().base_folder, saved_base_);
        g_ui_size = saved_ui_size_;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
    }
    // Runs both before and after a test, so page values neither arrive from an earlier test nor
    // leak into a later one. A zero in the first character is enough to empty a text.
    static void reset_page_values()
    {
        cApp_state& a = g_app_state;
        a.autosave_enabled = 0;
        a.copy_path_on_save = 0;
        a.wintab_enabled = 0;
        a.fix_cursor = 0;
        for (text256& t : a.upload_texts) t[0] = 0;
    }
    // Looks the registry up through main_ui on each call, so it stays right after a test replaces
    // the main UI object. A reference kept across that replacement would dangle.
    cValue_registry& registry() { return main_ui->settings_registry; }

    // The start-up's 18 values, stood in for by bytes of the test's own.
    void register_start_values()
    {
        // Registration order decides the position in the settings file. Calling this before the
        // panel build puts these bytes in entries 1 to 18 and the page switches in 19 to 22.
        for (uint8_t& b : start_values) registry().add_byte(&b);
    }

    cTemp_folder folder;
    cFixed_text_metrics metrics{8, 12};
    cRecording_builders builders;
    std::unique_ptr<cUI_main_base> main_ui;
    std::array<uint8_t, 18> start_values{};

private:
    int32_t saved_ui_size_ = 0;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
    text256 saved_base_ = {};
};

template <typename T>
T* item_as(const uie_scrollable_arr& list, size_t i)
{
    // An index past the end and an item of another type both give nullptr, so one null check in a
    // test covers a missing item and a wrong one.
    return i < list.items.size() ? dynamic_cast<T*>(list.items[i].get()) : nullptr;
}

// Everything a build leaves that a second build could change.
std::string snapshot(cPanel_set& set)
{
    // The text holds names, item counts, positions and open or shown flags. It does not look
    // inside the items, so a second build that only changed a label would not show up here.
    std::string out;
    for (cPanel_page& p : set.pages) {
        out += std::string(p.name) + "|" + std::to_string(p.top_list.items.size()) + "|" +
               std::to_string(p.zones.zones.size()) + "|" + std::to_string(p.top_list.y) + "|" +
               std::to_string(p.zones.y) + "|" + std::to_string(p.zones.h) + "|" + std::to_string(p.shown) + ";";
        for (const uie_scrollable_arr& z : p.zones.zones) out += std::to_string(z.items.size()) + ",";
    }
    for (cPanel_column& c : set.columns)
        out += std::to_string(c.pages.size()) + "/" + std::to_string(c.tabs.size()) + "/" + std::to_string(c.x) +
               "," + std::to_string(c.y) + "," + std::to_string(c.w) + "," + std::to_string(c.h) + "/" +
               std::to_string(c.open) + ";";
    // The view controller's column list lies outside the panel set, so its length is added too. A
    // second build that listed the columns again would change it.
    out += std::to_string(g_view_controller.panel_columns.size());
    return out;
}

}  // namespace

TEST_F(PanelSetBuilders, the_top_panel_builds_once_and_a_second_call_changes_nothing)
{
    register_start_values();
    g_panel_set.build_top_panel();
    EXPECT_EQ(g_panel_set.built, 1);
    // The viewports section is asked for three times in one build, and the string fixes its place
    // after the workplane, pivot and picker calls.
    EXPECT_EQ(builders.calls, "workplane;pivot;picker;viewports;viewports;viewports;");
    const std::string first = snapshot(g_panel_set);
    const int bytes = registry().byte_count();
    const int texts = registry().text_count();
    g_panel_set.build_top_panel();
    EXPECT_EQ(snapshot(g_panel_set), first);
    EXPECT_EQ(registry().byte_count(), bytes);
    EXPECT_EQ(registry().text_count(), texts);
    // The recorded string is the same as after the first build, so the second call did not reach
    // the page builders at all.
    EXPECT_EQ(builders.calls, "workplane;pivot;picker;viewports;viewports;viewports;");
}

TEST_F(PanelSetBuilders, pages_are_attached_in_tab_order_and_the_columns_listed_in_drawing_order)
{
    g_panel_set.build_top_panel();
    cPanel_set& s = g_panel_set;
    // The outer index is the column and the inner lists give its pages in tab order. Column 1 has
    // none, and pages 18 and 19 appear nowhere, which the null column checks below confirm.
    const std::vector<std::vector<int>> pages = {{0},  {},   {10}, {17, 16}, {11}, {22}, {23, 12, 15, 8, 9},
                                                 {20}, {21}, {5},  {2, 3},   {6},  {1},  {4},
                                                 {7},  {14}, {13}};
    for (int c = 0; c < 17; ++c) {
        // An ASSERT is needed here because the inner loop indexes the column's pages by the
        // expected length, which would read past the end of a shorter list.
        ASSERT_EQ(s.column(c).pages.size(), pages[static_cast<size_t>(c)].size()) << c;
        EXPECT_EQ(s.column(c).tabs.size(), pages[static_cast<size_t>(c)].size()) << c;
        for (size_t i = 0; i < pages[static_cast<size_t>(c)].size(); ++i)
            EXPECT_EQ(s.column(c).pages[i], &s.page(pages[static_cast<size_t>(c)][i])) << c << " " << i;
    }
    EXPECT_EQ(s.page(18).column, nullptr);
    EXPECT_EQ(s.page(19).column, nullptr);
    // The order differs from the column index: column 5 comes last, after 9 to 16, and columns 1
    // and 0 follow 8. Code that walks panel_columns must not take the position for the column
    // number.
    const int order[17] = {2, 3, 4, 6, 7, 8, 1, 0, 9, 10, 11, 12, 13, 14, 15, 16, 5};
    ASSERT_EQ(g_view_controller.panel_columns.size(), 17u);
    for (size_t i = 0; i < 17; ++i) EXPECT_EQ(g_view_controller.panel_columns[i], &s.column(order[i])) << i;
    EXPECT_EQ(g_view_controller.current_brush_page, &s.page(23));
    // Drop-downs start closed, the others open; the library column is closed too.
    for (int c = 0; c < 17; ++c) {
        // Column 5 and columns 9 to 16 are the drop-downs, nine of the seventeen. They are the
        // exclusive ones and start closed, while the other eight start open.
        const bool drop_down = c == 5 || c >= 9;
        EXPECT_EQ(s.column(c).exclusive, drop_down ? 1 : 0) << c;
        EXPECT_EQ(s.column(c).open, drop_down ? 0 : 1) << c;
    }
    // The links between columns 2, 3 and 4 are checked in both directions, since a chain with only
    // one side set would pass half of these lines.
    EXPECT_EQ(s.column(2).below, &s.column(3));
    EXPECT_EQ(s.column(3).above, &s.column(2));
    EXPECT_EQ(s.column(3).below, &s.column(4));
    EXPECT_EQ(s.column(4).above, &s.column(3));
    // The layout ran: the top bar 63 high at y -19, the tool columns 34 wide.
    EXPECT_EQ(s.column(0).y, -19);
    EXPECT_EQ(s.column(0).h, 63);
    EXPECT_EQ(s.column(7).w, 34);
    EXPECT_EQ(s.column(7).x, 255);
    // The positions add up to the window width set in SetUp: 991 + 34 = 1025, and the remaining
    // 255 reach 1280.
    EXPECT_EQ(s.column(8).x, 991);
    // The top bar ends at -19 + 63 = 44, so a drop-down column at 43 overlaps it by one pixel.
    EXPECT_EQ(s.column(9).y, 43);
    EXPECT_EQ(std::string(s.page(0).name), "Top panel");
    EXPECT_EQ(std::string(s.page(23).name), "Brush");
    EXPECT_EQ(std::string(s.page(22).name), "Library");
    EXPECT_EQ(std::string(s.page(6).name), "Record");
    // Pages 15 and 16 are attached to their columns but start hidden, so being in a column does
    // not mean that a page is shown.
    EXPECT_EQ(s.page(15).shown, 0);
    EXPECT_EQ(s.page(16).shown, 0);
    EXPECT_EQ(s.page(12).shown, 1);
}

TEST_F(PanelSetBuilders, settings_page_holds_the_program_switches)
{
    g_panel_set.build_top_panel();
    const cPanel_page& p = g_panel_set.page(5);
    EXPECT_EQ(std::string(p.name), "Settings");
    ASSERT_EQ(p.zones.zones.size(), 1u);
    EXPECT_EQ(std::string(p.zones.tabs[0].name_text), "Helmix settings");
    EXPECT_EQ(std::string(p.zones.tabs[0].description_text), "Program settings.");
    const uie_scrollable_arr& z = p.zones.zones[0];
    ASSERT_EQ(z.items.size(), 6u);
    const uie_switch* hotkeys = item_as<uie_switch>(z, 0);
    ASSERT_NE(hotkeys, nullptr);
    EXPECT_EQ(std::string(hotkeys->name_text), "Edit hotkeys mode");
    EXPECT_EQ(std::string(hotkeys->description_text), "Edit hotkeys mode");
    EXPECT_EQ(hotkeys->target, &g_view_controller.hotkey_edit_mode);
    EXPECT_EQ(hotkeys->mode, ui_switch_toggle);
    // 7.5u x u less the list margins: 225 - 4, 30 - 4.
    EXPECT_EQ(hotkeys->w, 221);
    // With UI size 0 the unit u is 30 pixels. An item loses 2 pixels on every side to the list
    // margin, which gives 7.5 * 30 - 4 = 221 and 30 - 4 = 26.
    EXPECT_EQ(hotkeys->h, 26);
    const uie_switch* fix = item_as<uie_switch>(z, 2);
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->target, &g_app_state.fix_cursor);
    // 4.5u from the zone's left, 10u down, plus the margin.
    EXPECT_EQ(fix->x - z.x, 137);
    // The margin moves an item as well as shrinking it: 10 * 30 + 2 = 302 down, and 4.5 * 30 + 2 =
    // 137 across.
    EXPECT_EQ(fix->y - z.y, 302);
    const uie_line_hor_txt* caption = item_as<uie_line_hor_txt>(z, 3);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(caption->text), "... Multithread detach ...");
    const uie_switch* off = item_as<uie_switch>(z, 4);
    const uie_switch* on = item_as<uie_switch>(z, 5);
    ASSERT_TRUE(off && on);
    // Both switches work on the same byte and differ in on_value, 0 for off and 1 for on, so the
    // pair is a choice between two values and not two separate settings.
    EXPECT_EQ(off->target, &g_app_state.multithreaded_drawing);
    EXPECT_EQ(off->mode, ui_switch_select);
    EXPECT_EQ(off->on_value, 0);
    EXPECT_EQ(on->on_value, 1);
    EXPECT_EQ(std::string(on->description_text), "Enable brush drawing multithreading (recommended)");
}

TEST_F(PanelSetBuilders, images_page_has_seven_reference_rows_and_fifteen_texture_slots)
{
    g_panel_set.build_top_panel();
    const cPanel_page& p = g_panel_set.page(7);
    EXPECT_EQ(std::string(p.name), "Images");
    ASSERT_EQ(p.top_list.items.size(), 1u);
    ASSERT_EQ(p.zones.zones.size(), 2u);
    const uie_scrollable_arr& refs = p.zones.zones[0];
    // Seven plates and tiles and, in the first row, two buttons.
    ASSERT_EQ(refs.items.size(), 16u);
    // Item numbers follow the order of building. The first row takes four items because of its two
    // buttons and the later rows take two each, so the plate of row 6 is item 4 + 5 * 2 = 14.
    const uie_rect_solid_rounded* plate = item_as<uie_rect_solid_rounded>(refs, 0);
    ASSERT_NE(plate, nullptr);
    // int(15S - 4) = 221 and t = int(5S - 2) = 73, less the margins.
    EXPECT_EQ(plate->w, 217);
    EXPECT_EQ(plate->h, 69);
    const uie_button* resize = item_as<uie_button>(refs, 1);
    const uie_button* drop = item_as<uie_button>(refs, 2);
    ASSERT_TRUE(resize && drop);
    EXPECT_EQ(std::string(resize->name_text), "Preview Resize");
    EXPECT_EQ(resize->x - plate->x, 73);
    EXPECT_EQ(std::string(drop->name_text), "Drop to scene");
    // The second button stands one unit to the right of the first: 73 + 30 = 103.
    EXPECT_EQ(drop->x - plate->x, 103);
    const uie_rect_solid_rounded* last_plate = item_as<uie_rect_solid_rounded>(refs, 14);
    ASSERT_NE(last_plate, nullptr);
    // Rows are 73 apart while a plate is 69 high, so the margins leave 4 pixels between two
    // plates. The last plate lies 438 below the first.
    EXPECT_EQ(last_plate->y - plate->y, 6 * 73);
    const uie_scrollable_arr& slots = p.zones.zones[1];
    // Sixteen items are one button and fifteen tiles. The button comes first, so slot n is item n
    // + 1.
    ASSERT_EQ(slots.items.size(), 16u);
    EXPECT_EQ(std::string(item_as<uie_button>(slots, 0)->name_text), "Assign to selected object");
    // Slot 14: column 2, row 4, below the button row.
    const ui_element& tile0 = *slots.items[1];
    const ui_element& tile14 = *slots.items[15];
    // Three tiles stand in a row, so slot 14 = 4 * 3 + 2 lies two tiles across and four down: 2 *
    // 73 = 146 and 4 * 73 = 292.
    EXPECT_EQ(tile14.x - tile0.x, 146);
    EXPECT_EQ(tile14.y - tile0.y, 292);
    EXPECT_EQ(std::string(p.zones.tabs[1].name_text), "Texture slots");
    // Compares only the first 28 characters, which is the first sentence, so the rest of the
    // description can change without breaking the test.
    EXPECT_EQ(std::strncmp(p.zones.tabs[1].description_text, "All images loaded to Helmix.", 28), 0);
}

TEST_F(PanelSetBuilders, drawing_page_switches_to_bone_mode)
{
    g_panel_set.build_top_panel();
    const cPanel_page& p = g_panel_set.page(17);
    EXPECT_EQ(std::string(p.name), "Drawing");
    ASSERT_EQ(p.top_list.items.size(), 1u);
    const uie_switch* bones = item_as<uie_switch>(p.top_list, 0);
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(std::string(bones->name_text), "Switch to bone mode");
    EXPECT_EQ(bones->target, &g_app_state.tool_mode);
    EXPECT_EQ(bones->mode, ui_switch_select);
    // The switch stores 35 in tool_mode when it is chosen. Code that reads the tool mode has to
    // agree with this number.
    EXPECT_EQ(bones->on_value, 35);
    // Only the presence of the callback is checked. It is not run here.
    EXPECT_NE(bones->function, nullptr);
}

TEST_F(PanelSetBuilders, file_pages_hold_the_scene_options_and_the_upload_form)
{
    g_panel_set.build_top_panel();
    const cPanel_page& file = g_panel_set.page(2);
    EXPECT_EQ(std::string(file.name), "File");
    ASSERT_EQ(file.zones.zones.size(), 1u);
    EXPECT_EQ(std::string(file.zones.tabs[0].name_text), "*.obj settings");
    const uie_scrollable_arr& options = file.zones.zones[0];
    ASSERT_EQ(options.items.size(), 3u);
    const uie_rect_with_label* frame = item_as<uie_rect_with_label>(options, 0);
    ASSERT_NE(frame, nullptr);
    // Built at (2, 195), 210 x 30: the frame at (0, 194), 214 x 45, less the margins.
    EXPECT_EQ(frame->x - options.x, 2);
    EXPECT_EQ(frame->w, 210);
    // The built height of 45 loses 2 pixels of margin at the top and bottom, which leaves 41; the
    // width goes from 214 to 210 in the same way.
    EXPECT_EQ(frame->h, 41);
    EXPECT_EQ(item_as<uie_switch>(options, 1)->target, &g_app_state.autosave_enabled);
    EXPECT_EQ(item_as<uie_switch>(options, 2)->target, &g_app_state.copy_path_on_save);

    const cPanel_page& upload = g_panel_set.page(3);
    EXPECT_EQ(std::string(upload.name), "Sketchfab");
    ASSERT_EQ(upload.zones.zones.size(), 1u);
    const uie_scrollable_arr& form = upload.zones.zones[0];
    ASSERT_EQ(form.items.size(), 11u);
    const uie_text_edit* token = item_as<uie_text_edit>(form, 0);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(std::string(token->name_text), "Gtoljgezu zcyvw");
    EXPECT_EQ(token->masked, 1);
    // With persist at 0 the field does not enter its text in the settings registry, and masked is
    // set for this field alone among those checked. The seven fields below have the two flags the
    // other way round.
    EXPECT_EQ(token->persist, 0);
    EXPECT_EQ(token->bound_text, g_app_state.upload_texts[0]);
    const char* names[7] = {"Model name", "Description", "Tag 1", "Tag 2", "Tag 3", "Tag 4", "Tag 5"};
    for (size_t i = 0; i < 7; ++i) {
        // Field i is item 4 + i and text 1 + i, because the token takes text 0 and other items
        // come first in the form. Tag 5, with i = 6, is therefore item 10 and upload_texts[7].
        const uie_text_edit* field = item_as<uie_text_edit>(form, 4 + i);
        ASSERT_NE(field, nullptr) << i;
        EXPECT_EQ(std::string(field->name_text), names[i]);
        EXPECT_EQ(field->persist, 1);
        EXPECT_EQ(field->masked, 0);
        EXPECT_EQ(field->bound_text, g_app_state.upload_texts[1 + i]);
        // 1.5u, 2u ... 4.5u down.
        EXPECT_EQ(field->y - form.y, 47 + 15 * static_cast<int>(i)) << i;
    }
    const uie_button* send = item_as<uie_button>(form, 3);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(std::string(send->name_text), "Upload!");
    // Calls the button's callback directly, without a mouse click. The installed recorder answers,
    // so no scene is exported and only the word is noted.
    send->function();
    // Searches the string instead of comparing it whole, because the panel build has already
    // recorded its own calls there.
    EXPECT_NE(builders.calls.find("upload;"), std::string::npos);
}

TEST_F(PanelSetBuilders, modify_page_is_refilled_with_the_name_field_and_the_stack_zone)
{
    g_panel_set.build_top_panel();
    cPanel_page& p = g_panel_set.page(9);
    EXPECT_EQ(std::string(p.name), "Modify");
    ASSERT_EQ(p.top_list.items.size(), 1u);
    EXPECT_EQ(std::string(item_as<uie_text_edit>(p.top_list, 0)->name_text), "Name");
    ASSERT_EQ(p.zones.zones.size(), 1u);
    EXPECT_EQ(std::string(p.zones.tabs[0].name_text), "Modifs");
    // object_stack_list is a plain pointer to an element of the page's zone list. It has to be set
    // again whenever the zones are rebuilt, which the last check of this test repeats after the
    // refill.
    EXPECT_EQ(g_panel_set.object_stack_list, &p.zones.zones[0]);
    EXPECT_NE(p.on_open, nullptr);
    // Opening and refreshing the page share one callback.
    EXPECT_EQ(p.on_open, p.on_refresh);
    const int zones_y = p.zones.y;
    const int zones_h = p.zones.h;
    // Builds the page a second time while it is full. The counts must stay at one and the zone
    // rectangle must not move, so the builder has to clear the old content and not add to it.
    g_panel_set.build_modify_panel();
    ASSERT_EQ(p.top_list.items.size(), 1u);
    ASSERT_EQ(p.zones.zones.size(), 1u);
    EXPECT_EQ(p.zones.y, zones_y);
    EXPECT_EQ(p.zones.h, zones_h);
    EXPECT_EQ(g_panel_set.object_stack_list, &p.zones.zones[0]);
}

TEST_F(PanelSetBuilders, the_upload_token_is_kept_apart_readable_by_the_user_alone)
{
    text_copy(g_app_state.upload_texts[0], "secret-token-123");
    ASSERT_TRUE(save_upload_token());
    text256 path;
    upload_token_path(path);
    EXPECT_EQ(std::string(path), folder.file("user/upload_token.txt"));
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    // st_mode also carries the file type, so the mask 0777 keeps just the permission bits. 0600
    // means that the owner can read and write and nobody else has access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(cTemp_folder::read(path), "secret-token-123");
    // Only the token file is left in the folder: no temporary beside it.
    EXPECT_EQ(cTemp_folder::files_in(folder.file("user")), 1);
    // The text is emptied first, so the next check can only pass if the load really brought the
    // token back from the file.
    g_app_state.upload_texts[0][0] = 0;
    ASSERT_TRUE(load_upload_token());
    EXPECT_STREQ(g_app_state.upload_texts[0], "secret-token-123");
    // A missing file leaves the token as it is.
    std::remove(path);
    // A failed load returns false and must not clear the text, or a token typed in by the user
    // would be lost when no file exists yet.
    EXPECT_FALSE(load_upload_token());
    EXPECT_STREQ(g_app_state.upload_texts[0], "secret-token-123");
    // The build reads it into the field's text.
    folder.write("user/upload_token.txt", "abc\nrest");
    g_panel_set.build_top_panel();
    // Only the first line of the file counts: "abc\nrest" gives "abc". It also replaces the longer
    // token from before completely.
    EXPECT_STREQ(g_app_state.upload_texts[0], "abc");
}

TEST_F(PanelSetBuilders, the_pages_register_their_settings_after_the_start_values_and_not_the_token)
{
    register_start_values();
    g_panel_set.build_top_panel();
    // 18 start values and 4 page switches make 22 bytes. Of the eight upload texts seven are
    // registered, because the token at index 0 is left out.
    ASSERT_EQ(registry().byte_count(), 22);
    ASSERT_EQ(registry().text_count(), 7);
    cApp_state& a = g_app_state;
    // The values change after the build has registered them and still reach the file, because the
    // registry holds pointers and reads the current values when it saves.
    a.autosave_enabled = 1;
    a.copy_path_on_save = 0;
    a.wintab_enabled = 1;
    a.fix_cursor = 1;
    text_copy(a.upload_texts[0], "never-in-settings");
    text_copy(a.upload_texts[1], "castle");
    text_copy(a.upload_texts[7], "tag five");
    const std::string file = folder.file("user/settings_test.txt");
    ASSERT_TRUE(registry().save_to(file.c_str()));
    std::string expected;
    for (int i = 0; i < 18; ++i) expected += "U 0\n";
    // The page switches follow the start values in the order autosave, copy path, wintab and fix
    // cursor. Changing that order would make existing settings files load into the wrong switches.
    expected += "U 1\nU 0\nU 1\nU 1\n";
    // The texts come after all the bytes. An empty text still writes its line, a T and a space, so
    // that the lines after it keep their positions.
    expected += "T castle\nT \nT \nT \nT \nT \nT tag five\n";
    const std::string written = cTemp_folder::read(file);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find("never-in-settings"), std::string::npos);
}

TEST_F(PanelSetBuilders, saving_at_exit_switched_off_writes_nothing)
{
    // This test works on the global main UI object and not on the fixture's own. TearDown does not
    // restore that one, so its folder and file name are saved here and put back at the end.
    cValue_registry& r = g_main_ui.settings_registry;
    const char* saved_folder = r.folder;
    text256 saved_name;
    text_copy(saved_name, r.file_name);
    // The registry keeps the pointer for the program's life: a static byte.
    static uint8_t value = 7;
    r.add_byte(&value);
    // With no folder set, the file name is used as the whole path. This lets the test point the
    // registry into its own temporary folder.
    r.folder = nullptr;
    const std::string file = folder.file("user/settings_exit.txt");
    text_copy(r.file_name, file.c_str());

    // (Its start value 1; other tests may have run a settings reset before.)
    g_save_preferences_at_exit = 0;
    save_settings_on_close();
    EXPECT_EQ(cTemp_folder::files_in(folder.file("user")), 0);
    // Switched on the file is written.
    g_save_preferences_at_exit = 1;
    save_settings_on_close();
    EXPECT_FALSE(cTemp_folder::read(file).empty());
    // A settings reset deletes the file and switches the save at exit off.
    reset_settings(false);
    EXPECT_EQ(g_save_preferences_at_exit, 0);
    save_settings_on_close();
    // After the reset, another close must not bring the deleted file back with the old values, so
    // the folder has to stay empty.
    EXPECT_EQ(cTemp_folder::files_in(folder.file("user")), 0);

    // The flag is global and the reset has just cleared it. Left at 0 it would stop saving in the
    // tests that follow.
    g_save_preferences_at_exit = 1;
    r.folder = saved_folder;
    text_copy(r.file_name, saved_name);
}

TEST_F(PanelSetBuilders, applying_the_colour_scheme_closes_the_library_and_takes_the_chosen_scheme)
{
    const cColor_scheme saved = g_current_color_scheme;
    const uint8_t saved_index = g_app_state.ui_theme_old;
    const uint8_t saved_applied = g_app_state.theme_values.last_applied_scheme;
    // The library column is opened by hand first, since it would otherwise be closed already and
    // the check below would prove nothing.
    g_panel_set.column(5).open = 1;
    g_app_state.ui_theme_old = 3;
    apply_current_color_scheme();
    EXPECT_EQ(g_panel_set.column(5).open, 0);
    EXPECT_STREQ(g_current_color_scheme.name, g_color_schemes[3].name);
    EXPECT_TRUE(g_current_color_scheme.face == g_color_schemes[3].face);
    EXPECT_EQ(g_app_state.theme_values.last_applied_scheme, 3);
    // An index past the list keeps the current scheme.
    g_current_color_scheme.face = {1, 2, 3, 4};
    g_app_state.ui_theme_old = 26;
    apply_current_color_scheme();
    // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
    // into several macro arguments.
    EXPECT_TRUE((g_current_color_scheme.face == cColor_rgba{1, 2, 3, 4}));
    EXPECT_EQ(g_app_state.theme_values.last_applied_scheme, 3);
    g_current_color_scheme = saved;
    g_app_state.ui_theme_old = saved_index;
    g_app_state.theme_values.last_applied_scheme = saved_applied;
}

TEST_F(PanelSetBuilders, the_brush_page_is_named_registered_and_attached_to_the_right_column)
{
    cPanel_column& right = g_panel_set.column(6);
    // The column gets its rectangle by hand because registering the page does not run the layout
    // of the whole panel. The tab position below is derived from it: 1025 + 1 = 1026.
    right.set_rect(1025, 0, 255, 120);
    g_panel_set.register_brush_page();
    EXPECT_STREQ(g_panel_set.page(23).name, "Brush");
    EXPECT_EQ(g_view_controller.current_brush_page, &g_panel_set.page(23));
    ASSERT_EQ(right.pages.size(), 1u);
    EXPECT_EQ(right.pages[0], &g_panel_set.page(23));
    ASSERT_EQ(right.tabs.size(), 1u);
    EXPECT_EQ(right.tabs[0].x, 1026);
    // Both brush columns are to be drawn again.
    g_panel_set.column(6).cache_valid = 1;
    g_panel_set.column(16).cache_valid = 1;
    g_app_state.redraw_requested = 0;
    g_panel_set.refresh_brush_panels();
    EXPECT_EQ(g_panel_set.column(6).cache_valid, 0);
    EXPECT_EQ(g_panel_set.column(16).cache_valid, 0);
    EXPECT_EQ(g_app_state.redraw_requested.load(), 1);
    g_app_state.redraw_requested = 0;
}

namespace {

// A stack of one modifier whose parameters the test chooses.
cModificator* modifier_with(int bools, int floats)
{
    // Which kind of modifier is made does not matter, so the first one in the catalogue will do.
    // Its parameter lists are replaced by empty ones below, and only the requested parameters
    // remain.
    cModificator* m = create_modifier(modifier_kinds().front().id);
    m->bool_params = cParam_bool_list{};
    m->float_params = cParam_float_list{};
    m->int_params = cParam_int_list{};
    const char* names[5] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    // The names array has five entries, so bools must not exceed 5. The float parameters share one
    // name and have no such limit.
    for (int i = 0; i < bools; ++i) m->bool_params.add_bool_param(static_cast<uint32_t>(i), names[i], 0, 0, 1);
    for (int i = 0; i < floats; ++i) m->float_params.add_float_param(static_cast<uint32_t>(i), "f", 1, 0, 2);
    return m;
}

}  // namespace

TEST_F(PanelSetBuilders, four_boolean_parameters_give_a_row_of_three_switches_and_a_row_of_one)
{
    Modificator_List_with_links stack;
    stack.add(modifier_with(4, 0), false);
    uie_scrollable_arr list(0, 0, 251, 0);
    add_bool_param_switches(0, stack, list, 10, 100);
    ASSERT_EQ(list.items.size(), 4u);
    // Three switches go in a row, 60 apart, and rows are 30 apart. From the origin (10, 100) with
    // a margin of 2 the first is at (12, 102). The fourth, index 3, starts the second row at (12,
    // 132).
    const int expected[4][2] = {{12, 102}, {72, 102}, {132, 102}, {12, 132}};
    for (size_t i = 0; i < 4; ++i) {
        const uie_switch* s = item_as<uie_switch>(list, i);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->x, expected[i][0]) << i;
        EXPECT_EQ(s->y, expected[i][1]) << i;
        EXPECT_EQ(s->w, 56);
        EXPECT_EQ(s->h, 26);
        EXPECT_EQ(s->mode, ui_switch_toggle);
        EXPECT_EQ(s->on_value, 1);
        // The switch points at the parameter's own storage and not at a copy, so the modifier's
        // lists must outlive the switches or these pointers dangle.
        EXPECT_EQ(s->target, stack[0]->bool_params[static_cast<uint32_t>(i)].value_ptr);
    }
    EXPECT_STREQ(item_as<uie_switch>(list, 3)->name_text, "delta");
    // Switching one toggles the parameter itself.
    item_as<uie_switch>(list, 1)->activate();
    EXPECT_EQ(stack[0]->bool_params[1].get(), 1);
}

TEST_F(PanelSetBuilders, a_modifier_without_parameters_shows_only_no_parameters)
{
    Modificator_List_with_links stack;
    stack.add(modifier_with(0, 0), false);
    // Index 1 has floats but no booleans. It separates a modifier with no parameters at all, which
    // gets the text, from one that merely has nothing to switch.
    stack.add(modifier_with(0, 2), false);
    uie_scrollable_arr list(0, 0, 251, 0);
    add_bool_param_switches(0, stack, list, 10, 100);
    ASSERT_EQ(list.items.size(), 1u);
    const uie_text* none = item_as<uie_text>(list, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->text, "No parameters");
    // int(10 + 13.6) = 23, plus the margin.
    EXPECT_EQ(none->x, 25);
    EXPECT_EQ(none->alignment, 3);
    // Floats but no booleans: nothing; an index outside the stack: nothing.
    add_bool_param_switches(1, stack, list, 10, 100);
    // The stack holds two modifiers, so 2 is the first index past the end and -1 lies before the
    // start. Both must leave the list as it is.
    add_bool_param_switches(2, stack, list, 10, 100);
    add_bool_param_switches(-1, stack, list, 10, 100);
    EXPECT_EQ(list.items.size(), 1u);
    stack.selected = 0;
    add_selected_bool_param_switches(stack, list, 0, 0);
    // The selected modifier is index 0, the one without parameters, so the wrapper adds a second
    // text to the one already in the list.
    EXPECT_EQ(list.items.size(), 2u);
}

TEST_F(PanelSetBuilders, the_pages_settings_after_the_start_values_are_restored_on_the_second_read)
{
    const std::string file = folder.file("user/settings_restart.txt");
    // First run: the start values, the pages, values changed, the file written.
    register_start_values();
    text_copy(registry().file_name, file.c_str());
    g_panel_set.build_top_panel();
    cApp_state& a = g_app_state;
    // The last start value is used as a marker, since it is the entry directly before the first
    // page switch. An offset wrong by one in the second read would show here.
    start_values[17] = 5;
    a.autosave_enabled = 1;
    a.copy_path_on_save = 1;
    a.wintab_enabled = 0;
    a.fix_cursor = 1;
    text_copy(a.upload_texts[0], "token-not-in-settings");
    text_copy(a.upload_texts[1], "castle");
    text_copy(a.upload_texts[2], "a keep");
    text_copy(a.upload_texts[7], "tag five");
    ASSERT_TRUE(registry().save());

    // Second run: everything back to its start value, the file read at
    // start-up while only the start values are registered.
    g_panel_set.reset();
    reset_page_values();
    start_values.fill(0);
    // The live main UI objects nest: the old one goes before the new one comes.
    main_ui.reset();
    // Without the reset above, this assignment would construct the new object before the old one
    // is destroyed.
    main_ui = std::make_unique<cUI_main_base>();
    register_start_values();
    text_copy(registry().file_name, file.c_str());
    ASSERT_TRUE(registry().load());
    EXPECT_EQ(start_values[17], 5);
    // The file already holds 1 for this switch, but the first read knows only 18 entries and
    // cannot place the rest. The page values stay at zero until the pages register them.
    EXPECT_EQ(a.autosave_enabled, 0);
    EXPECT_STREQ(a.upload_texts[1], "");
    // The Top panel's build reads the file again for its own entries.
    g_panel_set.build_top_panel();
    EXPECT_EQ(a.autosave_enabled, 1);
    EXPECT_EQ(a.copy_path_on_save, 1);
    EXPECT_EQ(a.wintab_enabled, 0);
    EXPECT_EQ(a.fix_cursor, 1);
    EXPECT_STREQ(a.upload_texts[1], "castle");
    EXPECT_STREQ(a.upload_texts[2], "a keep");
    EXPECT_STREQ(a.upload_texts[3], "");
    EXPECT_STREQ(a.upload_texts[7], "tag five");
    // The token never went through the settings file, and the start values
    // were not read twice.
    EXPECT_STREQ(a.upload_texts[0], "");
    // The file still holds 5 for this entry. If the build read the start values again, the 9 set
    // here would fall back to 5, and with it a change the user made since start-up.
    start_values[17] = 9;
    g_panel_set.build_top_panel();
    EXPECT_EQ(start_values[17], 9);
}

TEST_F(PanelSetBuilders, a_switch_value_out_of_range_in_the_file_is_clamped_on_the_second_read)
{
    const std::string file = folder.file("user/settings_damaged.txt");
    std::string content;
    for (int i = 0; i < 18; ++i) content += "U 0\n";
    // The four numbers belong to the page switches: 7 and 200 are brought down to 1, while 0 and 1
    // pass unchanged. Only one of the seven texts is given, so the file also ends early.
    content += "U 7\nU 0\nU 200\nU 1\nT castle\n";
    folder.write("user/settings_damaged.txt", content);
    register_start_values();
    text_copy(registry().file_name, file.c_str());
    // The test never calls load() itself, so the values checked below can only come from the read
    // that the build does.
    g_panel_set.build_top_panel();
    EXPECT_EQ(g_app_state.autosave_enabled, 1);
    EXPECT_EQ(g_app_state.copy_path_on_save, 0);
    EXPECT_EQ(g_app_state.wintab_enabled, 1);
    EXPECT_EQ(g_app_state.fix_cursor, 1);
    EXPECT_STREQ(g_app_state.upload_texts[1], "castle");
    // A text with no line in the file keeps its current value, which is empty here after the
    // fixture's reset.
    EXPECT_STREQ(g_app_state.upload_texts[2], "");
}
