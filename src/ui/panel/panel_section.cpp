// The section record: its construction with the collapsing header, its
// destruction (own rows and elements), its clone that shares the rows, and
// the header's rectangle as the layout and scrolling move it.
#include "ui/panel/panel.h"
#include "ui/widgets/switch.h"

namespace {

const char* or_empty(const char* t) { return t ? t : ""; }

}  // namespace

cTri_UI_Few_Elm_groups::cTri_UI_Few_Elm_groups(int16_t px, int16_t py, int16_t pw, int16_t ph,
                                               uint8_t with_header, const char* title, uint8_t expanded,
                                               cSprite_cell* header_icon)
    : ui_element_with_name_n_description(px, py, pw, ph, or_empty(title), ""),
      has_header(with_header),
      on_use(make_function_action(nullptr)),
      on_hold(make_function_action(nullptr))
{
    conditions.enabled = expanded;
    header = new ui3_Switch(&conditions.enabled, 1, ui_switch_toggle, or_empty(title), nullptr, "", ui_switch_header);
    header->right_icon = header_icon;
    relayout();
}

cTri_UI_Few_Elm_groups::~cTri_UI_Few_Elm_groups()
{
    if (owns_rows) clear();
    delete header;
}

ui_element* cTri_UI_Few_Elm_groups::clone() const
{
    auto* c = new cTri_UI_Few_Elm_groups(x, y, w, h, has_header, name_text, conditions.enabled, nullptr);
    c->colour = colour;
    text_copy(c->description_text, description_text);
    c->background_style = background_style;
    c->conditions = conditions;
    c->rows = rows;
    c->owns_rows = 0;
    c->on_use = on_use;
    c->on_hold = on_hold;
    // The copy of the header stays bound to this section's expanded byte.
    delete c->header;
    c->header = new ui3_Switch(*header);
    return c;
}

void cTri_UI_Few_Elm_groups::place_header(int px, int py, int pw, int ph) { header->place(px, py, pw, ph, 0); }

void cTri_UI_Few_Elm_groups::move_header(int dx, int dy) { header->move_by(dx, dy); }

ui_element cTri_UI_Few_Elm_groups::header_rect() const { return ui_element(header->x, header->y, header->w, header->h); }
