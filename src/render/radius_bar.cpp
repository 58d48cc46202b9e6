// The brush-radius bar: its layout from the drag state, the hit test of its
// channel buttons and its drawing through the frame services' fills and the
// UI font.
//
// The button sizes are this program's choice: every button is as wide as the
// widest channel name plus two UI units and two units high, the buttons a
// fifth of a unit apart in one row centred under the anchor, two units below
// the bar (the value label sits between). Equal widths keep the row steady while the channel changes.
#include "render/radius_bar.h"

#include <algorithm>
#include <cmath>

#include "foundation/name_list.h"
#include "render/text_font.h"

namespace {

constexpr uint8_t k_hovered_alpha = 80;

int16_t clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

cUI_rect rect(int x, int y, int w, int h) { return {clamp16(x), clamp16(y), clamp16(w), clamp16(h)}; }

bool buttons_shown(const cRadius_bar_state& s) { return s.has_dependency_channel && s.space_held; }

// The button row under the bar: n equal buttons, centred on the anchor.
int button_row(const cRadius_bar_state& s, int unit, const cName_list& names, cUI_rect* out)
{
    int widest = 0;
    for (int i = 0; i < names.count(); ++i) widest = std::max(widest, static_cast<int>(font_text_width(names[i])));
    const int w = widest + 2 * unit;
    const int h = 2 * unit;
    const int gap = unit / 5;
    const int n = std::min(names.count(), k_path_channel_count);
    const int row = n * w + (n - 1) * gap;
    const int left = s.anchor_x - row / 2;
    const int top = s.anchor_y + 3 * unit;
    for (int i = 0; i < n; ++i) out[i] = rect(left + i * (w + gap), top, w, h);
    return n;
}

bool inside(const cUI_rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

void add_label(cRadius_bar_layout& layout, const char* text, int x, int y)
{
    cRadius_bar_label& l = layout.labels[layout.label_count++];
    text_copy(l.text, text);
    l.x = clamp16(x);
    l.y = clamp16(y);
}

} // namespace

cRadius_bar_layout radius_bar_layout(const cRadius_bar_state& s, const cColor_rgba& accent, int unit)
{
    cRadius_bar_layout layout;
    const float range = s.maximum - s.minimum;
    layout.fraction = range > 0.0f ? std::clamp((s.radius - s.minimum) / range, 0.0f, 1.0f) : 0.0f;
    const int max = static_cast<int>(s.maximum > 0.0f ? s.maximum : 0.0f);
    layout.bar = rect(s.anchor_x - max, s.anchor_y - unit, 2 * max, 2 * unit);
    layout.inner = layout.bar;
    layout.inner.w = clamp16(static_cast<int>(static_cast<float>(layout.bar.w) * layout.fraction));
    float alpha = static_cast<float>(accent.a) * (1.0f - 0.2f * layout.fraction);
    if (s.space_held) alpha *= 0.25f;
    layout.inner_colour = accent;
    layout.inner_colour.a = static_cast<uint8_t>(std::lround(alpha));

    add_label(layout, "Radius", s.anchor_x, s.anchor_y - 2 * unit);
    text256 value;
    text_from_float(value, s.radius);
    add_label(layout, value, s.anchor_x, s.anchor_y + 2 * unit);
    if (!s.has_dependency_channel) return layout;
    cName_list names;
    path_channel_names(names);
    text256 dependency;
    text_copy(dependency, "dependency: ");
    if (s.channel >= 0 && s.channel < names.count()) text_add(dependency, names[s.channel]);
    add_label(layout, dependency, s.anchor_x, s.anchor_y - 4 * unit);
    if (s.space_held)
        layout.button_count = button_row(s, unit, names, layout.buttons);
    else
        add_label(layout, "hold [Space] for more options", s.anchor_x, s.anchor_y + 4 * unit);
    return layout;
}

int radius_bar_channel_at(const cRadius_bar_state& s, int unit, int x, int y)
{
    if (!buttons_shown(s)) return -1;
    cName_list names;
    path_channel_names(names);
    cUI_rect buttons[k_path_channel_count];
    const int n = button_row(s, unit, names, buttons);
    for (int i = 0; i < n; ++i)
        if (inside(buttons[i], x, y)) return i;
    return -1;
}

bool radius_bar_click(int x, int y)
{
    cFrame_services& fs = frame_services();
    if (!fs.radius_drag_active() || !fs.can_draw_now()) return false;
    const int channel = radius_bar_channel_at(fs.radius_bar_state(), fs.ui_unit(), x, y);
    if (channel < 0) return false;
    fs.set_dependency_channel(channel);
    return true;
}

void draw_radius_bar()
{
    cFrame_services& fs = frame_services();
    if (!fs.radius_drag_active() || !fs.can_draw_now()) return;
    const cRadius_bar_state s = fs.radius_bar_state();
    const int unit = fs.ui_unit();
    const cRadius_bar_layout layout = radius_bar_layout(s, fs.accent_colour(), unit);
    fs.fill(layout.bar, fs.theme_base_colour(), 0);
    if (layout.inner.w > 0) fs.fill(layout.inner, layout.inner_colour, 0);
    const cColor_rgba text = fs.text_colour();
    if (layout.button_count > 0) {
        cName_list names;
        path_channel_names(names);
        const int hovered = radius_bar_channel_at(s, unit, s.pointer_x, s.pointer_y);
        for (int i = 0; i < layout.button_count; ++i) {
            const cUI_rect& r = layout.buttons[i];
            cColor_rgba colour = i == s.channel ? fs.accent_colour() : fs.theme_base_colour();
            if (i == hovered && i != s.channel) colour.a = k_hovered_alpha;
            fs.fill(r, colour, 0);
            draw_text_coloured(static_cast<int16_t>(r.x + r.w / 2), static_cast<uint16_t>(r.y + r.h / 2), names[i], 4,
                               text);
        }
    }
    for (int i = 0; i < layout.label_count; ++i) {
        const cRadius_bar_label& l = layout.labels[i];
        draw_text_coloured(l.x, static_cast<uint16_t>(l.y), l.text, 4, text);
    }
}
