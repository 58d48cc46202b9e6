// Layout: sections share a panel by their units (or keep their natural size
// in a scrollable panel), headers take one unit, rows share a section, and
// rows place their elements across, down or in square grid cells, each one
// pixel inside its cell.
#include <gtest/gtest.h>

#include <vector>

#include "support/panel_behaviour.h"
#include "ui/panel/panel.h"

namespace {

using panel_layout = cPanel_behaviour_test;

void expect_rect(const ui_element& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

// A row at (0, 0) of the given size with n plain elements.
std::vector<ui_element*> fill_row(cTri_UI_Elm_group& row, int w, int h, int n)
{
    row.x = 0;
    row.y = 0;
    row.w = static_cast<int16_t>(w);
    row.h = static_cast<int16_t>(h);
    std::vector<ui_element*> added;
    for (int i = 0; i < n; ++i) {
        added.push_back(new ui_element());
        row.add_element(added.back());
    }
    return added;
}

TEST_F(panel_layout, sections_share_the_panel_height_by_units)
{
    // 300 pixels high (15 units), two expanded sections of 3 and 1 units.
    cTri_UI_Panel p("", "", 0, 10, 0, 15);
    p.add_section(0, "", 1, nullptr);
    p.add_row(ui_row_across, 3.0f, 1, -1);
    p.add_section(0, "", 1, nullptr);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    p.layout();
    expect_rect(*p.sections[0], 0, 0, 200, 225);
    expect_rect(*p.sections[1], 0, 225, 200, 75);
}

TEST_F(panel_layout, a_header_takes_one_unit_of_the_shares)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 15);
    p.add_section(1, "first", 1, nullptr);
    p.add_row(ui_row_across, 3.0f, 1, -1);
    p.add_section(0, "", 1, nullptr);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    p.layout();
    // T = 1 + 3 + 1: 20-pixel header, 300 x 3 / 5 = 180, 300 x 1 / 5 = 60;
    // the last 40 pixels stay empty.
    expect_rect(p.sections[0]->header_rect(), 0, 0, 200, 20);
    expect_rect(*p.sections[0], 0, 20, 200, 180);
    expect_rect(*p.sections[1], 0, 200, 200, 60);
    EXPECT_EQ(p.sections[1]->y + p.sections[1]->h, 260);
}

TEST_F(panel_layout, scrollable_sections_keep_their_natural_size)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_section(0, "", 1, nullptr);
    p.add_row(ui_row_across, 3.0f, 1, -1);
    p.add_section(1, "closed", 0, nullptr);
    p.add_row(ui_row_across, 4.0f, 1, -1);
    p.add_section(0, "", 1, nullptr);
    p.add_row(ui_row_across, 2.0f, 1, -1);
    p.layout();
    expect_rect(*p.sections[0], 0, 0, 200, 60);
    // The collapsed section takes only its header.
    expect_rect(p.sections[1]->header_rect(), 0, 60, 200, 20);
    expect_rect(*p.sections[2], 0, 80, 200, 40);
    // 3 + 1 + 2 expanded units; 3 + 1 + 4 + 2 with the collapsed one.
    EXPECT_EQ(p.content_units(false), 6);
    EXPECT_EQ(p.content_units(true), 10);
}

TEST_F(panel_layout, content_scale_centres_narrower_sections)
{
    cTri_UI_Panel p("", "", 1, 11, 0, 5);
    p.content_scale = 0.5f;
    p.add_row(ui_row_across, 1.0f, 1, -1);
    p.layout();
    // 200 wide at x 20: sections 100 wide from 20 + 50.
    expect_rect(*p.sections[0], 70, 0, 100, 100);
}

TEST_F(panel_layout, row_across_with_a_stretched_element)
{
    cTri_UI_Elm_group row(ui_row_across, 1.0f);
    row.equal_size = 0;
    row.stretch_index = 1;
    auto e = fill_row(row, 300, 20, 3);
    row.relayout();
    // Cells of 20, 260 and 20 pixels; each element one pixel inside.
    expect_rect(*e[0], 1, 1, 18, 18);
    expect_rect(*e[1], 21, 1, 258, 18);
    expect_rect(*e[2], 281, 1, 18, 18);
    EXPECT_EQ(row.columns, 3);
    EXPECT_EQ(row.lines, 1);
}

TEST_F(panel_layout, row_across_with_equal_cells_leaves_the_remainder_empty)
{
    cTri_UI_Elm_group row(ui_row_across, 1.0f);
    auto e = fill_row(row, 100, 20, 3);
    row.relayout();
    EXPECT_EQ(row.cell_w, 33);
    expect_rect(*e[0], 1, 1, 31, 18);
    expect_rect(*e[1], 34, 1, 31, 18);
    expect_rect(*e[2], 67, 1, 31, 18);
}

TEST_F(panel_layout, row_across_null_entries_keep_their_cell)
{
    cTri_UI_Elm_group row(ui_row_across, 1.0f);
    auto e = fill_row(row, 90, 20, 1);
    row.elements.insert(row.elements.begin(), nullptr);
    row.elements.push_back(nullptr);
    row.relayout();
    expect_rect(*e[0], 31, 1, 28, 18);
}

TEST_F(panel_layout, row_down_with_equal_cells)
{
    cTri_UI_Elm_group row(ui_row_down, 1.0f);
    auto e = fill_row(row, 50, 40, 2);
    row.relayout();
    EXPECT_EQ(row.cell_h, 20);
    EXPECT_EQ(row.lines, 2);
    expect_rect(*e[0], 1, 1, 48, 18);
    expect_rect(*e[1], 1, 21, 48, 18);
}

TEST_F(panel_layout, grid_row_fills_lines_of_square_cells)
{
    cTri_UI_Elm_group row(ui_row_grid, 2.0f);
    auto e = fill_row(row, 130, 120, 7);
    row.relayout();
    EXPECT_EQ(row.cell_w, 40);
    EXPECT_EQ(row.columns, 3);
    EXPECT_EQ(row.lines, 3);
    expect_rect(*e[0], 1, 1, 38, 38);
    expect_rect(*e[2], 81, 1, 38, 38);
    expect_rect(*e[3], 1, 41, 38, 38);
    expect_rect(*e[6], 1, 81, 38, 38);
    // Three lines of two units each.
    EXPECT_EQ(row.height_units(), 6);
}

TEST_F(panel_layout, grid_row_narrower_than_a_cell_starts_on_the_second_line)
{
    cTri_UI_Elm_group row(ui_row_grid, 2.0f);
    auto e = fill_row(row, 30, 80, 1);
    row.relayout();
    EXPECT_EQ(row.lines, 2);
    EXPECT_EQ(row.columns, 1);
    expect_rect(*e[0], 1, 41, 38, 38);
}

TEST_F(panel_layout, horizontal_scrollable_panel_gives_two_units_per_column)
{
    cTri_UI_Panel p("", "", 0, 40, 0, 2, panel_grow_none, panel_horizontal, 0, 1);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    for (int i = 0; i < 3; ++i) p.add_element(new ui_element());
    p.layout();
    EXPECT_EQ(p.sections[0]->column_count(), 3);
    expect_rect(*p.sections[0], 0, 0, 120, 40);
}

TEST_F(panel_layout, sections_split_their_height_among_rows)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 5);
    p.add_row(ui_row_across, 2.0f, 1, -1);
    p.add_row(ui_row_down, 1.0f, 1, -1);
    auto* a = new ui_element();
    auto* b = new ui_element();
    p.add_element(a);
    p.add_element(b);
    p.layout();
    const cTri_UI_Few_Elm_groups& s = *p.sections[0];
    ASSERT_EQ(s.rows.size(), 2u);
    // 2 + 2 units share 100 pixels: 50 each; the down row holds a and b.
    expect_rect(*s.rows[0], 0, 0, 200, 50);
    expect_rect(*s.rows[1], 0, 50, 200, 50);
    expect_rect(*a, 1, 51, 198, 23);
    expect_rect(*b, 1, 76, 198, 23);
}

TEST_F(panel_layout, content_height_is_at_least_the_panel_height)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_row(ui_row_across, 3.0f, 1, -1);
    p.layout();
    EXPECT_EQ(p.content_height(), 300);
    p.add_section(1, "more", 1, nullptr);
    p.add_row(ui_row_across, 20.0f, 1, -1);
    p.layout();
    // 60 + a 20-pixel header + 400.
    EXPECT_EQ(p.content_height(), 480);
}

TEST_F(panel_layout, scroll_offsets_are_clamped_to_the_content)
{
    // 300 pixels high, 500 of content.
    cTri_UI_Panel p("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_row(ui_row_across, 25.0f, 1, -1);
    p.layout();
    ASSERT_EQ(p.content_height(), 500);
    p.dirty = 0;
    p.scroll_by(0, 50, true);
    EXPECT_EQ(p.scroll_y, 0);
    EXPECT_EQ(p.dirty, 0);
    p.scroll_by(0, -400, true);
    EXPECT_EQ(p.scroll_y, -200);
    EXPECT_EQ(p.sections[0]->y, -200);
    EXPECT_EQ(p.dirty, 1);
    // A relayout keeps the offset and the content where it was scrolled.
    p.layout();
    EXPECT_EQ(p.scroll_y, -200);
    EXPECT_EQ(p.sections[0]->y, -200);
    // Shrinking the content clamps the offset.
    p.sections[0]->rows[0]->height = 20.0f;
    p.layout();
    EXPECT_EQ(p.scroll_y, -100);
    EXPECT_EQ(p.sections[0]->y, -100);
}

}  // namespace
