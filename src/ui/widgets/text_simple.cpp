// ui3_Text_simple: the label refreshes its name from whichever sources are
// set, in a fixed order, so the last present one is what shows.
#include "ui/widgets/text_simple.h"

#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

ui3_Text_simple::ui3_Text_simple(const char* label, const char* text, uint8_t text_alignment,
                                 const char* prefix_text, const char* suffix_text, const cColor_rgba* colour_source)
    : ui_element_with_name_n_description(0, 0, 0, 0, label, text), alignment(text_alignment),
      text_colour(colour_source)
{
    text_copy(prefix, prefix_text ? prefix_text : "");
    text_copy(suffix, suffix_text ? suffix_text : "");
}

ui_element* ui3_Text_simple::clone() const { return new ui3_Text_simple(*this); }

void ui3_Text_simple::refresh_name()
{
    if (text_source) text_copy(name_text, text_source);
    if (int_source) text_from_int(name_text, *int_source);
    if (second_int_source) text_from_int(name_text, *second_int_source);
    if (short_source) text_from_int(name_text, *short_source);
    if (float_source) text_from_float(name_text, *float_source);
}

void ui3_Text_simple::draw()
{
    refresh_name();
    int tx = x + w - 3 * ui_thick_line_width();
    if (alignment == 4) tx = x + w / 2;
    else if (alignment == 3) tx = x + ui_thick_line_width();
    // Prefix, name and suffix joined within the 255 characters.
    text256 shown;
    text_join(shown, prefix, name_text);
    text_add(shown, suffix);
    const cColor_rgba c =
        text_colour ? *text_colour : g_current_color_scheme.opaque_variant(g_current_color_scheme.text);
    ui_painter().text(tx, y + h / 2, shown, alignment, c);
}
