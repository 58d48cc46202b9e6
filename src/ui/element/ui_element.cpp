// The element base: constructors, the base behaviour of the virtual
// operations, placement, and the named variant's texts.
#include "ui/element/ui_element.h"

ui_element::ui_element(int px, int py, int pw, int ph)
    : x(static_cast<int16_t>(px)), y(static_cast<int16_t>(py)), w(static_cast<int16_t>(pw)),
      h(static_cast<int16_t>(ph))
{
}

ui_element::ui_element(const ui_element& other)
    : cView_element(), x(other.x), y(other.y), w(other.w), h(other.h), colour(other.colour)
{
}

// Assignment leaves the cView_element part of the target as it was, and it runs no relayout, so
// children or sub-rectangles keep their old places until the caller asks for one.
ui_element& ui_element::operator=(const ui_element& other)
{
    x = other.x;
    y = other.y;
    w = other.w;
    h = other.h;
    colour = other.colour;
    return *this;
}

// The size is measured from a's corner, not from the smaller one, so a has to be the upper-left
// element: a.x = 10 with b.x = 50 and b.w = 30 gives w = 70.
ui_element::ui_element(const ui_element& a, const ui_element& b)
    : x(a.x < b.x ? a.x : b.x), y(a.y < b.y ? a.y : b.y), w(static_cast<int16_t>(b.x + b.w - a.x)),
      h(static_cast<int16_t>(b.y + b.h - a.y))
{
}

ui_element* ui_element::clone() const { return new ui_element(*this); }

void ui_element::move_by(int dx, int dy)
{
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    // Virtual, so a derived element that overrides relayout carries its children along with every
    // move.
    relayout();
}

ui_element ui_element::rect_at_offset(int dx, int dy) const
{
    // The copy's fields are set directly instead of through move_by, so this element stays put and
    // no relayout runs.
    ui_element r(*this);
    r.x = static_cast<int16_t>(x + dx);
    r.y = static_cast<int16_t>(y + dy);
    return r;
}

void ui_element::activate() {}
bool ui_element::handle_mouse() { return false; }
void ui_element::draw() {}
uint16_t* ui_element::key_code() { return nullptr; }
const char* ui_element::name() { return nullptr; }
const char* ui_element::description() { return nullptr; }
// Goes through the virtual draw, so overriding draw alone also changes what render shows.
void ui_element::render() { draw(); }
int ui_element::type_id() const { return ui_type_plain; }
void ui_element::register_value(cValue_registry&) {}
void ui_element::relayout() {}
int* ui_element::hotkey() { return nullptr; }
bool ui_element::is_draggable() const { return false; }

char* ui_element::drop_text(char* buffer, const ui_element*)
{
    buffer[0] = 0;
    return buffer;
}

void ui_element::tick(int) {}

// ---- placement ------------------------------------------------------------------------

void ui_element::place_over(const ui_element& other, int margin)
{
    // margin / 2 truncates towards zero: margin 3 moves by -1, grows by 3.
    move_by(other.x - x - margin / 2, other.y - y - margin / 2);
    // The relayout inside move_by still saw the old size, hence the second one below. Margin -2
    // moves by +1 and shrinks by 2, leaving one pixel free on each side.
    w = static_cast<int16_t>(other.w + margin);
    h = static_cast<int16_t>(other.h + margin);
    relayout();
}

void ui_element::draw_at(int px, int py)
{
    // The offsets are taken before the move, because x and y change with it and the way back needs
    // the same amounts.
    const int dx = px - x, dy = py - y;
    move_by(dx, dy);
    draw();
    move_by(-dx, -dy);
}

void ui_element::draw_if_visible(const ui_element* clip)
{
    if (clip && !intersects(*clip)) return;
    draw();
}

bool ui_element::shows_drag_ghost() const
{
    // The type comes from the virtual call, so a derived class that does not override type_id
    // counts as plain and shows no ghost.
    const int t = type_id();
    return t != ui_type_plain && t != ui_type_drag_value_button && t != ui_type_spinner && t != ui_type_number_field;
}

ui_element_with_name_n_description::ui_element_with_name_n_description(int px, int py, int pw, int ph)
    : ui_element(px, py, pw, ph)
{
}

ui_element_with_name_n_description::ui_element_with_name_n_description(int px, int py, int pw, int ph,
                                                                       const char* label, const char* text)
    : ui_element(px, py, pw, ph)
{
    text_copy(name_text, label ? label : "");
    text_copy(description_text, text ? text : "");
}

// The pointer leads into the element itself: it dies with the element, and later changes to the
// text show through it.
const char* ui_element_with_name_n_description::name() { return name_text; }
const char* ui_element_with_name_n_description::description() { return description_text; }

void ui_element_with_name_n_description::set_description(const char* text)
{
    text_copy(description_text, text ? text : "");
}
