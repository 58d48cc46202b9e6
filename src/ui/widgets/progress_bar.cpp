// ui3_Progressbar_with_value: a track in the theme's group colour and, over
// it, a bar in the text colour as long as the fraction says.
#include "ui/widgets/progress_bar.h"

#include <algorithm>

#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

ui3_Progressbar_with_value::ui3_Progressbar_with_value(ui_progress_function function)
    : value_function(function)
{
}

ui_element* ui3_Progressbar_with_value::clone() const { return new ui3_Progressbar_with_value(*this); }

int ui3_Progressbar_with_value::type_id() const { return ui_type_progress_bar; }

void ui3_Progressbar_with_value::draw()
{
    if (!value_function) return;
    const float f = value_function(*this);
    const int e = ui_unit() / 4;
    ui_element track(x + e, y + (h - e) / 2, w - 2 * e, e);
    g_ui_theme.draw_styled_rect(track, g_ui_theme.group_color(g_ui_theme.base.a), 0, false);
    ui_element bar = track;
    bar.w = static_cast<int16_t>(std::max(0.0f, static_cast<float>(track.w) * f));
    g_ui_theme.draw_styled_rect(bar, g_current_color_scheme.text, 0, false);
}
