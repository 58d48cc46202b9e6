// Building panels: the default section and row, captions opening new
// blocks, the last added element, hotkeys written into the element,
// registration of bound values on persisting panels only, and clearing.
#include <gtest/gtest.h>

#include "foundation/value_registry.h"
#include "support/panel_behaviour.h"
#include "ui/panel/panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/switch.h"

namespace {

using panel_building = cPanel_behaviour_test;

// An element bound to a byte, with a hotkey field.
class cBound_element : public ui_element {
public:
    explicit cBound_element(uint8_t* v) : value(v) {}
    void register_value(cValue_registry& registry) override { registry.add_byte(value); }
    int* hotkey() override { return &key; }
    uint8_t* value;
    int key = 0;
};

TEST_F(panel_building, add_element_on_an_empty_panel_makes_the_default_levels)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* e = new ui_element();
    p.add_element(e);
    ASSERT_EQ(p.sections.size(), 1u);
    const cTri_UI_Few_Elm_groups& s = *p.sections[0];
    EXPECT_EQ(s.has_header, 0);
    EXPECT_STREQ(s.name_text, "");
    EXPECT_EQ(s.conditions.enabled, 1);
    ASSERT_EQ(s.rows.size(), 1u);
    const cTri_UI_Elm_group& r = *s.rows[0];
    EXPECT_EQ(r.mode, ui_row_down);
    EXPECT_EQ(r.height, 1.0f);
    EXPECT_EQ(r.equal_size, 1);
    EXPECT_EQ(r.stretch_index, -1);
    ASSERT_EQ(r.elements.size(), 1u);
    EXPECT_EQ(r.elements[0], e);
    EXPECT_EQ(main().last_added_element, e);
    EXPECT_EQ(p.last_section(), p.sections[0]);
    EXPECT_EQ(s.last_row(), s.rows[0]);
}

TEST_F(panel_building, add_row_sets_its_options_in_the_last_section)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.add_section(1, "Tools", 0, nullptr);
    p.add_row(ui_row_across, 1.5f, 0, 2);
    const cTri_UI_Elm_group& r = *p.sections[0]->rows[0];
    EXPECT_EQ(r.mode, ui_row_across);
    EXPECT_EQ(r.height, 1.5f);
    EXPECT_EQ(r.equal_size, 0);
    EXPECT_EQ(r.stretch_index, 2);
    EXPECT_EQ(r.framed, 0);
    EXPECT_EQ(r.group_switches, 1);
    EXPECT_EQ(r.cell_w, 1);
    EXPECT_EQ(r.columns, 1);
    EXPECT_STREQ(p.sections[0]->name_text, "Tools");
    EXPECT_EQ(p.sections[0]->conditions.enabled, 0);
    EXPECT_EQ(p.sections[0]->type_id(), 20);
    EXPECT_EQ(r.type_id(), 19);
}

TEST_F(panel_building, every_text_line_opens_a_new_block)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.add_text_line("first");
    p.add_text_line("second");
    auto* e = new ui_element();
    p.add_element(e);
    ASSERT_EQ(p.sections.size(), 2u);
    for (const cTri_UI_Few_Elm_groups* s : p.sections) {
        EXPECT_EQ(s->has_header, 0);
        ASSERT_EQ(s->rows.size(), 1u);
        EXPECT_EQ(s->rows[0]->mode, ui_row_down);
    }
    // The caption is first in its row; later elements go below it.
    ASSERT_EQ(p.sections[1]->rows[0]->elements.size(), 2u);
    EXPECT_EQ(p.sections[1]->rows[0]->elements[1], e);
    const ui_element* caption = p.sections[0]->rows[0]->elements[0];
    EXPECT_EQ(caption->w, 128);
    EXPECT_EQ(caption->h, 32);
}

TEST_F(panel_building, hotkeys_are_written_into_the_element)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    uint8_t v = 0;
    auto* e = new cBound_element(&v);
    p.add_element(e, 255 + 's');
    EXPECT_EQ(e->key, 255 + 's');
    auto* quiet = new cBound_element(&v);
    quiet->key = 5;
    p.add_element(quiet, 0);
    EXPECT_EQ(quiet->key, 5);
}

TEST_F(panel_building, persisting_panels_register_what_they_add_themselves)
{
    uint8_t a = 1, b = 2, c = 3;
    cTri_UI_Panel keeps("", "", 0, 10, 0, 10, panel_grow_none, panel_vertical, 1);
    keeps.add_element(new cBound_element(&a));
    keeps.add_element(new cBound_element(&b));
    // Through the row: no registration.
    keeps.sections[0]->rows[0]->add_element(new cBound_element(&c));
    keeps.add_text_line("caption");
    EXPECT_EQ(main().settings_registry.byte_count(), 2);

    cTri_UI_Panel forgets("", "", 0, 10, 0, 10);
    forgets.add_element(new cBound_element(&c));
    EXPECT_EQ(main().settings_registry.byte_count(), 2);
}

TEST_F(panel_building, clearing_and_building_again_gives_the_same_content)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto build = [&p] {
        p.add_section(1, "A", 1, nullptr);
        p.add_row(ui_row_across, 1.0f, 1, -1);
        p.add_element(new ui_element());
        p.add_element(new ui_element());
        p.add_text_line("t");
        p.layout();
    };
    build();
    const ui_element first = *p.sections[0]->rows[0]->elements[1];
    p.dirty = 0;
    p.clear();
    EXPECT_EQ(p.dirty, 1);
    EXPECT_TRUE(p.sections.empty());
    build();
    ASSERT_EQ(p.sections.size(), 2u);
    ASSERT_EQ(p.sections[0]->rows[0]->elements.size(), 2u);
    const ui_element& again = *p.sections[0]->rows[0]->elements[1];
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_EQ(again.w, first.w);
    EXPECT_EQ(again.h, first.h);
}

TEST_F(panel_building, clones_share_their_children_and_forget_them)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.add_section(1, "A", 1, nullptr);
    p.add_element(new ui_element());
    cTri_UI_Few_Elm_groups& s = *p.sections[0];
    {
        ui_element* c = s.clone();
        auto* sc = static_cast<cTri_UI_Few_Elm_groups*>(c);
        EXPECT_EQ(sc->rows, s.rows);
        EXPECT_STREQ(sc->name_text, "A");
        ui_element* rc = s.rows[0]->clone();
        EXPECT_EQ(static_cast<cTri_UI_Elm_group*>(rc)->elements, s.rows[0]->elements);
        delete rc;
        delete c;
    }
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0]->elements.size(), 1u);
}

void save_file() {}
void open_file() {}

TEST_F(panel_building, find_button_returns_the_first_button_calling_the_function)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    uint8_t flag = 0;
    p.add_element(new ui3_Switch(&flag, 1, ui_switch_toggle, "switch", nullptr, "", 0));
    p.add_section(1, "second", 0, nullptr);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    auto* stored = new ui3_Button(make_store_byte_action(&flag, 1), "store", nullptr, "", 0);
    auto* first = new ui3_Button(save_file, "save", nullptr, "", 0);
    auto* second = new ui3_Button(save_file, "save again", nullptr, "", 0);
    p.add_element(stored);
    p.add_element(first);
    p.add_element(second);
    EXPECT_EQ(p.find_button(save_file, false), first);
    EXPECT_EQ(p.find_button(open_file, false), nullptr);
    // The collapsed section is searched too; a hidden panel only when asked.
    p.conditions.enabled = 0;
    EXPECT_EQ(p.find_button(save_file, false), first);
    EXPECT_EQ(p.find_button(save_file, true), nullptr);
}

TEST_F(panel_building, a_section_header_toggles_its_expanded_byte)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.add_section(1, "Options", 1, nullptr);
    cTri_UI_Few_Elm_groups& s = *p.sections[0];
    ASSERT_NE(s.header, nullptr);
    EXPECT_STREQ(s.header->name_text, "Options");
    EXPECT_EQ(s.header->style, ui_switch_header);
    EXPECT_TRUE(s.header->is_on());
    s.header->activate();
    EXPECT_EQ(s.conditions.enabled, 0);
    EXPECT_FALSE(s.header->is_on());
    // A clone's header stays bound to the original's byte.
    ui_element* c = s.clone();
    static_cast<cTri_UI_Few_Elm_groups*>(c)->header->activate();
    EXPECT_EQ(s.conditions.enabled, 1);
    delete c;
}

}  // namespace
