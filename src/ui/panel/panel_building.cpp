// Building panels: sections, rows and elements appended in reading order,
// the defaults applied when a builder skips a level, the last added element
// cursor, the registration of bound values of persisting panels, clearing,
// and the section and row records with their ownership (clones share their
// children and never delete them).
#include <algorithm>

#include "foundation/value_registry.h"
#include "ui/elements/primitive_elements.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/button.h"

// ---- section ----

int cTri_UI_Few_Elm_groups::type_id() const { return ui_type_element_section; }

void cTri_UI_Few_Elm_groups::add_row(uint8_t row_mode, float row_height)
{
    rows.push_back(new cTri_UI_Elm_group(row_mode, row_height));
}

void cTri_UI_Few_Elm_groups::add_element(ui_element* element)
{
    // A section without rows gets a default one first, so rows.back() below is valid.
    if (rows.empty()) add_row(ui_row_down, 1.0f);
    rows.back()->add_element(element);
}

void cTri_UI_Few_Elm_groups::clear()
{
    // Rows are deleted only while this section owns them; a section sharing another's rows just
    // drops its pointers.
    if (owns_rows)
        for (cTri_UI_Elm_group* r : rows) delete r;
    rows.clear();
    // The list is empty now, so rows added from here on belong to this section even if it shared
    // its rows before.
    owns_rows = 1;
}

cTri_UI_Elm_group* cTri_UI_Few_Elm_groups::last_row() const { return rows.empty() ? nullptr : rows.back(); }

// ---- row ----

cTri_UI_Elm_group::cTri_UI_Elm_group(uint8_t row_mode, float row_height) : height(row_height), mode(row_mode) {}

cTri_UI_Elm_group::~cTri_UI_Elm_group()
{
    if (owns_elements) clear();
}

// The copy gets its own layout values and names, but its element list holds the same pointers as
// the source. The source must therefore outlive the use of the clone's elements.
ui_element* cTri_UI_Elm_group::clone() const
{
    auto* c = new cTri_UI_Elm_group(mode, height);
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    c->colour = colour;
    text_copy(c->name_text, name_text);
    text_copy(c->description_text, description_text);
    c->cell_w = cell_w;
    c->cell_h = cell_h;
    c->columns = columns;
    c->lines = lines;
    c->background_style = background_style;
    c->elements = elements;
    c->equal_size = equal_size;
    c->stretch_index = stretch_index;
    c->framed = framed;
    c->group_switches = group_switches;
    // Cleared after construction so that destroying the clone leaves the shared elements to their
    // owner.
    c->owns_elements = 0;
    return c;
}

int cTri_UI_Elm_group::type_id() const { return ui_type_element_row; }

void cTri_UI_Elm_group::add_element(ui_element* element)
{
    elements.push_back(element);
    // The cursor moves for each element that reaches a row, whichever builder put it there,
    // including the text line below.
    ui_main().last_added_element = element;
}

void cTri_UI_Elm_group::clear()
{
    if (owns_elements)
        for (ui_element* e : elements) delete e;
    elements.clear();
    owns_elements = 1;
}

// ---- panel building ----

void cTri_UI_Panel::add_section(uint8_t with_header, const char* title, uint8_t expanded, cSprite_cell* header_icon)
{
    sections.push_back(new cTri_UI_Few_Elm_groups(0, 0, 0, 0, with_header, title, expanded, header_icon));
}

void cTri_UI_Panel::add_row(uint8_t row_mode, float row_height, uint8_t row_equal_size, int32_t row_stretch_index)
{
    if (sections.empty()) add_section(0, "", 1, nullptr);
    cTri_UI_Few_Elm_groups* s = sections.back();
    s->add_row(row_mode, row_height);
    s->rows.back()->equal_size = row_equal_size;
    s->rows.back()->stretch_index = row_stretch_index;
}

// A null element is ignored. A missing section or row is created on the way, so this can be the
// first call on an empty panel.
void cTri_UI_Panel::add_element(ui_element* element, int hotkey)
{
    if (!element) return;
    // A hotkey of 0 leaves the element's own value as it is, and an element whose hotkey() returns
    // null takes none.
    if (hotkey != 0)
        if (int* field = element->hotkey()) *field = hotkey;
    if (sections.empty()) add_section(0, "", 1, nullptr);
    cTri_UI_Few_Elm_groups* s = sections.back();
    if (s->rows.empty()) s->add_row(ui_row_down, 1.0f);
    s->rows.back()->add_element(element);
    if (persist_values) element->register_value(ui_main().settings_registry);
}

// Opens a new section for each line, so elements added afterwards land in the caption's row unless
// a row or section is added first.
void cTri_UI_Panel::add_text_line(const char* text)
{
    add_section(0, "", 1, nullptr);
    add_row(ui_row_down, 1.0f, 1, -1);
    auto* caption = new uie_line_hor_txt(text);
    // Goes straight to the row, so the caption is not registered as a bound value even in a
    // persisting panel.
    sections.back()->rows.back()->add_element(caption);
}

// Returns the first match in section, row and element order, or null. With only_if_shown it tests
// the panel's enabled flag alone; the conditions of sections are not consulted, so a button in a
// collapsed section is still found.
ui3_Button* cTri_UI_Panel::find_button(ui_action_function function, bool only_if_shown) const
{
    if (only_if_shown && conditions.enabled == 0) return nullptr;
    for (const cTri_UI_Few_Elm_groups* s : sections) {
        if (!s) continue;
        for (const cTri_UI_Elm_group* r : s->rows) {
            if (!r) continue;
            for (ui_element* e : r->elements) {
                // The type test must come before the cast, since rows mix element kinds.
                if (!e || e->type_id() != ui_type_button) continue;
                auto* b = static_cast<ui3_Button*>(e);
                if (b->action.kind == ui_action_call_function && b->action.function == function) return b;
            }
        }
    }
    return nullptr;
}
