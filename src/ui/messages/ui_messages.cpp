// The on-screen message list and the toolkit's answers to the lower layers'
// UI services.
//
// Posts arrive from worker threads, some of them inside the program-wide
// critical section, so the list's own lock comes after that section in the
// lock order and must never be held while anything that might enter it
// runs. Every operation therefore asks the rest of the program (frame
// services, pointer, metrics, painter, link opener, host) with the lock
// released: questions before taking it, drawing on a copy of the entries,
// the clicked link and the sculpt-options placement after giving it back.
#include "ui/messages/ui_messages.h"

#include "foundation/files.h"
#include "foundation/services.h"
#include "scene/scene_file_format.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

cUI_message_list g_ui_messages;

namespace {

// Blocking work or a progress screen is under way: a message posted now must
// not age by the time that work took. Any thread.
bool blocking_work_under_way()
{
    return g_file_busy.load() != 0 || !frame_services().workers_may_run();
}

bool same_rect(const cUI_rect& a, const cUI_rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The entry's colour before the link hover: the type colour (grey without
// coloured messages), 70 % of the way towards the viewport background, opaque.
cColor_rgba message_colour(int type, const cColor_rgba& background)
{
    cColor_rgba c{128, 128, 128, 255};
    if (ui_metrics().colored_messages) {
        if (type == ui_message_error) c = {255, 0, 0, 255};
        if (type == ui_message_success) c = {0, 255, 0, 255};
        if (type == ui_message_warning) c = {255, 255, 0, 255};
    }
    c.lerp(c, background, 0.7f);
    c.a = 255;
    return c;
}

// ceil(text width / width), at least 1: the lines the entry's rectangle is
// sized for.
int message_line_count(int width, const char* text)
{
    int n = 1;
    if (width > 0) {
        int tw = ui_text_metrics().text_width(text);
        n = (tw + width - 1) / width;
    }
    return n < 1 ? 1 : n;
}

} // namespace

void cUI_message_list::add(const char* text, int type, float seconds, const char* link)
{
    cUI_message m;
    text_copy(m.text, text ? text : "");
    text_copy(m.link, link ? link : "");
    m.type = type;
    m.duration = seconds;
    bool blocking = blocking_work_under_way();

    std::lock_guard<std::mutex> lock(mutex_);
    if (blocking) hold_ = 1;
    for (int i = 0; i < count_; ++i)
        if (text_equal(entries_[i].text, m.text)) entries_[i].duration = 0.0f;
    if (count_ >= k_ui_message_limit) {
        for (int i = 1; i < count_; ++i) entries_[i - 1] = entries_[i];
        --count_;
    }
    entries_[count_++] = m;
}

bool cUI_message_list::remove(const char* text)
{
    text256 t;
    text_copy(t, text ? text : "");
    bool found = false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < count_; ++i) {
        if (!text_equal(entries_[i].text, t)) continue;
        entries_[i].duration = 0.0f;
        found = true;
    }
    return found;
}

void cUI_message_list::update(float elapsed_ms)
{
    float ms = elapsed_ms;
    cUI_rect area;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A long blocking operation does not age the messages at once.
        if (hold_ || ms > 1000.0f) {
            hold_ = 0;
            ms = 0.0f;
        }
        area = area_;
    }
    cFrame_services& fs = frame_services();
    if (!fs.show_statistics() || fs.running_seconds() < 1.0f) return;
    // A message under the pointer stays, so it can be read and clicked.
    if (ui_element(area.x, area.y, area.w, area.h).mouse_over()) return;

    std::lock_guard<std::mutex> lock(mutex_);
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        cUI_message& m = entries_[i];
        if (m.duration != k_message_forever) m.age += ms / 1000.0f;
        if (m.age > m.duration) continue;
        if (kept != i) entries_[kept] = m;
        ++kept;
    }
    count_ = kept;
}

void cUI_message_list::draw()
{
    cFrame_services& fs = frame_services();
    const int W = fs.inner_viewport_width();
    const int X = fs.inner_viewport_left();
    const int fh = ui_text_metrics().font_size();
    const int window_h = g_window_height;

    cUI_message shown[k_ui_message_limit];
    int count = 0;
    cUI_rect previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        count = count_;
        for (int i = 0; i < count; ++i) shown[i] = entries_[i];
        previous = area_;
    }

    int o = 0;
    const char* clicked = nullptr;
    if (fs.show_statistics() && W >= 4 * fh) {
        const float lw = ui_line_width();
        const int p = static_cast<int>(4.0f * lw);
        const int q = static_cast<int>(3.0f * lw);
        const int s = static_cast<int>(lw);
        const cColor_rgba background = g_current_color_scheme.background_color();
        const cColor_rgba text_colour = g_current_color_scheme.text;
        for (int i = 0; i < count; ++i) {
            cUI_message& m = shown[i];
            if (m.duration == 0.0f) continue;
            const bool has_link = m.link[0] != 0;
            text256 line;
            if (has_link) text_join(line, m.text, " [click to open]");
            else text_copy(line, m.text);
            const int n = message_line_count(W - 2 * p, line);
            const int h = fh * n + 2 * q;
            ui_element r(X, window_h - h - q - o, W, h);
            cColor_rgba c = message_colour(m.type, background);
            if (has_link) {
                if (r.mouse_over()) c.a = 178;
                if (r.take_click()) clicked = m.link;
            }
            cColor_rgba top = c;
            top.a = static_cast<uint8_t>(static_cast<float>(c.a) * 0.85f);
            r.fill_gradient_v(top, c);
            ui_painter().text_wrapped(X + p, r.y + fh / 2 + q, W - 2 * p, line, 0, text_colour);
            o += h + s;
        }
    }

    cUI_rect area;
    area.x = static_cast<int16_t>(X);
    area.y = static_cast<int16_t>(window_h - o);
    area.w = static_cast<int16_t>(W);
    area.h = static_cast<int16_t>(o);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        area_ = area;
    }
    // The lock is free again: the link opener and the panel placement may
    // post messages of their own.
    if (clicked) shell_open(clicked);
    if (!same_rect(area, previous)) ui_host().place_sculpt_options();
}

bool cUI_message_list::needs_redraw() const
{
    if (ui_host().newer_version_found()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < count_; ++i)
        if (entries_[i].age >= entries_[i].duration - 1.5f) return true;
    return false;
}

std::vector<cUI_message> cUI_message_list::entries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<cUI_message>(entries_, entries_ + count_);
}

cUI_rect cUI_message_list::area() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return area_;
}

bool cUI_message_list::holding() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return hold_ != 0;
}

void cUI_message_list::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    count_ = 0;
    hold_ = 0;
    area_ = cUI_rect{};
}

// ---- the toolkit's UI services ----------------------------------------------------

namespace {

class cToolkit_ui_services : public cUI_services {
public:
    void post_message(const char* text, int type, float seconds, const char* link) override
    {
        g_ui_messages.add(text, type, seconds, link);
    }
    bool light_theme() override { return ui_is_light(); }
    cColor_rgba box_outline_colour() override { return ui_box_outline_colour(); }
    cColor_rgba guide_colour() override { return ui_guide_colour(); }
    cColor_rgba path_colour() override { return ui_path_colour(); }
    cColor_rgba wire_colour(bool selected) override { return cColor_scheme::wire_color(selected); }
};

cToolkit_ui_services g_toolkit_ui_services;

} // namespace

void install_ui_services() { install_ui_services(&g_toolkit_ui_services); }
