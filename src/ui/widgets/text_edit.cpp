// uie_text_edit: clicks start and end editing, the keyboard feed edits the
// bound text at its end, commits parse it into the bound number. The field
// keeps every text within 255 characters and only ever takes printable
// characters, so a persisted text can never split its settings line.
#include "ui/widgets/text_edit.h"

#include <cmath>

#include "foundation/number_format.h"
#include "foundation/value_registry.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"

// Clicks, keys and drawing meet at one shared pointer, which names the field that receives the
// keyboard. A click on a field sets it and a second click commits and clears it; in between, the
// key feed edits the bound text in place and Enter commits and clears it too. Committing carries
// the text into the bound number, and drawing carries the number back into the text, but not while
// the field is active, so half-typed input survives the frames. Fields compare bound texts to
// decide whether they look active, so two fields over one text light up together though one of
// them holds the pointer.
uie_text_edit* g_active_text_edit = nullptr;

namespace {

constexpr char k_first_typed = 32;   // blank
constexpr char k_last_typed = 122;   // 'z'
constexpr int k_key_backspace = 8;
constexpr int k_key_enter = 13;
constexpr int k_key_paste = 22;      // Ctrl+V

// Truncated toward zero within the int range; NaN gives 0.
int32_t truncated_int(float v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // As a float this limit rounds to 2147483648, so everything that passes on is at most
    // 2147483520 and fits the cast.
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(v);
}


} // namespace

uie_text_edit::uie_text_edit(int px, int py, char* text, bool is_framed, int pw, int ph, bool label_shown,
                             bool wrapped, uint8_t input_filter, uint8_t text_alignment,
                             ui_action_function commit_function, bool persisting)
    : ui_element_with_name_n_description(px, py, pw, ph),
      persist(persisting ? 1 : 0),
      wrap(wrapped ? 1 : 0),
      bound_text(text),
      framed(is_framed ? 1 : 0),
      show_label(label_shown ? 1 : 0),
      filter(input_filter),
      alignment(text_alignment)
{
    if (commit_function) actions.push_back(make_function_action(commit_function));
    // With width 0 the width is measured once, here, from the text at construction; a null text
    // measures as empty and leaves the width of one "A".
    if (pw == 0) {
        auto_width = 1;
        w = static_cast<int16_t>(ui_text_metrics().text_width(text ? text : "") + ui_text_metrics().text_width("A"));
    }
}

uie_text_edit::uie_text_edit(float* target, bool width_from_text)
    : float_target(target), auto_width(width_from_text ? 1 : 0), bound_text(own_text), alignment(3)
{
    // The starting text drops the fraction, so 2.75 begins as 2 until the first idle draw compares
    // it with the target.
    text_set_int(own_text, target ? truncated_int(*target) : 0);
}

uie_text_edit::uie_text_edit(const uie_text_edit& other) : ui_element_with_name_n_description(other)
{
    *this = other;
}

// Copies every setting but leaves g_active_text_edit alone, so copying the active field does not
// move the keyboard to the copy. The copy constructor relies on this too, which keeps the rule for
// own_text in one place.
uie_text_edit& uie_text_edit::operator=(const uie_text_edit& other)
{
    if (this == &other) return *this;
    ui_element_with_name_n_description::operator=(other);
    conditions = other.conditions;
    text_copy(own_text, other.own_text);
    persist = other.persist;
    actions = other.actions;
    float_target = other.float_target;
    byte_target = other.byte_target;
    int_target = other.int_target;
    auto_width = other.auto_width;
    wrap = other.wrap;
    // A field bound to its own text stays bound to its own, never to the
    // source's, which may be destroyed first.
    bound_text = other.bound_text == other.own_text ? own_text : other.bound_text;
    framed = other.framed;
    show_label = other.show_label;
    filter = other.filter;
    alignment = other.alignment;
    text_copy(start_text, other.start_text);
    masked = other.masked;
    minimum = other.minimum;
    maximum = other.maximum;
    return *this;
}

uie_text_edit::~uie_text_edit()
{
    // Without this the next key would be fed through a dangling pointer.
    if (g_active_text_edit == this) g_active_text_edit = nullptr;
}

ui_element* uie_text_edit::clone() const { return new uie_text_edit(*this); }

bool uie_text_edit::is_active() const
{
    // The null check on bound_text keeps two fields without a text from counting as the same
    // field.
    return g_active_text_edit && bound_text && g_active_text_edit->bound_text == bound_text;
}

void uie_text_edit::register_value(cValue_registry& registry)
{
    // The registry is given the text buffer itself, so what it registers is the text being edited,
    // not the number beside it.
    if (persist && bound_text) registry.add_text(bound_text);
}

void uie_text_edit::commit()
{
    // When the conditions fail, neither the targets nor the actions are touched, although the
    // typed text stays in the buffer.
    if (!conditions.check() || !bound_text) return;
    float v = text_to_float(bound_text);
    if (std::isnan(v)) v = 0.0f;
    // The maximum is tested first, so it wins if the limits are crossed. With a range of 0 to 10,
    // 12 gives 10, -3 gives 0 and 4.5 stays.
    if (float_target) *float_target = v >= maximum ? maximum : (v > minimum ? v : minimum);
    // The limits are applied before the cast, so 300 becomes 255 instead of wrapping to 44; 200.9
    // loses its fraction and becomes 200.
    if (byte_target) *byte_target = static_cast<uint8_t>(v >= 255.0f ? 255 : (v > 0.0f ? static_cast<int>(v) : 0));
    if (int_target) *int_target = truncated_int(v);
    ui_actions_run_deferred(actions);
}

void uie_text_edit::apply_filter()
{
    if (!bound_text) return;
    // The normalizer writes into a separate buffer and the result is copied back, so it does not
    // overwrite characters it has yet to read.
    text256 out;
    switch (filter) {
    case ui_text_filter_name:
        text_normalize_name(bound_text, out, true, true, true, true, false);
        text_copy(bound_text, out);
        break;
    case ui_text_filter_file_name:
        text_normalize_name(bound_text, out, true, false, true, false, true);
        text_copy(bound_text, out);
        text_truncate(bound_text, k_text_filter_max_length);
        break;
    case ui_text_filter_short_name:
        text_normalize_name(bound_text, out, true, true, true, true, false);
        text_copy(bound_text, out);
        text_truncate(bound_text, k_text_filter_max_length);
        break;
    case ui_text_filter_lower:
        for (char* c = bound_text; *c; ++c)
            if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
        break;
    default: break;
    }
}

bool uie_text_edit::handle_mouse()
{
    // The conditions come first, so a field that is switched off does not take the click.
    if (!conditions.check() || !take_click()) return false;
    // This compares the field itself, not its text: a click on a second field over the same text
    // moves the keyboard there instead of committing.
    if (g_active_text_edit == this) {
        commit();
        g_active_text_edit = nullptr;
    } else {
        g_active_text_edit = this;
        // The start text overwrites the buffer at once, so the former text is lost even if nothing
        // is typed.
        if (start_text[0] && bound_text) text_copy(bound_text, start_text);
    }
    ui_actions_run_deferred(actions);
    return true;
}

// ---- drawing -------------------------------------------------------------------

void uie_text_edit::sync_from_target()
{
    // A held button also stops the write-back, so the text does not change under a press. One
    // target is followed, in the order float, byte, int.
    if (!bound_text || ui_pointer().any_button_held() || is_active()) return;
    if (float_target) {
        // Both sides pass through the same rounding, so the text is rewritten only when they
        // differ at that precision and not on every frame.
        const float shown = round_up_to_hundredth(*float_target);
        if (shown != round_up_to_hundredth(text_to_float(bound_text))) text_set_float(bound_text, shown);
    } else if (byte_target) {
        // The text is compared as a truncated number, so "12.7" over a byte of 12 is left as
        // typed.
        if (truncated_int(text_to_float(bound_text)) != *byte_target) text_set_int(bound_text, *byte_target);
    } else if (int_target) {
        if (truncated_int(text_to_float(bound_text)) != *int_target) text_set_int(bound_text, *int_target);
    }
}

void uie_text_edit::shown_text(char* out, bool active) const
{
    // Masking and cutting work on this copy; the bound text keeps its real characters.
    text256 whole = {};
    if (bound_text) text_copy(whole, bound_text);
    if (masked)
        for (char* c = whole; *c; ++c) *c = '*';
    // This follows the masking, so the placeholder shows as dots and not as stars.
    if (!whole[0] && !active) text_copy(whole, "...");
    const bool cut = fit_label(out, whole, w);
    const int n = text_length(out);
    if (!auto_width && cut && n > 2) {
        char* dots = active ? out : out + n - 2;
        dots[0] = dots[1] = '.';
    }
    // Right-aligned auto-width text loses characters from the front until it fits, which keeps its
    // end, where typing happens, in view. The count and the empty check bound the loop even when
    // the width is 0.
    if (auto_width && alignment == 5)
        for (int i = 0; i < 256 && out[0] && ui_text_metrics().text_width(out) >= w; ++i) text_drop_first(out);
}

void uie_text_edit::draw_background(bool active, bool hovered)
{
    const cColor_scheme& s = g_current_color_scheme;
    if (!ui_is_new_style()) {
        if (framed) {
            cColor_rgba c = s.face_light;
            if (hovered) s.face_light.lerp(c, s.text, 0.4f);
            draw_bevel_outline(c, 3);
        }
        if (active) fill_bevel_framed(s.accent, s.face_dark, 3, 1);
        return;
    }
    if (framed && (active || hovered))
        g_ui_theme.draw_hover(*this, false);
    else if (framed)
        g_ui_theme.draw_styled_rect(*this, g_ui_theme.raised_color(), 0, false);
    else if (active)
        g_ui_theme.draw_hover(*this, false);
}

void uie_text_edit::draw_caret(const char* shown)
{
    const int f = ui_font_height();
    const int font_pixels = ui_text_metrics().font_size();
    const int tw = ui_text_metrics().text_width(shown);
    int cx = x, cy = y + h / 2 - f / 2;
    if (wrap) {
        cx = x + w - f;
        cy = y + f * ui_text_metrics().wrapped_line_count(w - 2 * f, shown);
    } else if (alignment == 3) {
        cx = x + f + tw;
    } else if (alignment == 4) {
        // Centred text ends half its width right of the middle: with w 100, text 40 and font size
        // 16 the caret stands at x + 50 + 20 + 4.
        cx = x + tw / 2 + w / 2 + font_pixels / 4;
    } else if (alignment == 5) {
        cx = x + w - font_pixels;
    }
    // 1600 degrees a second is about 4.4 pulses a second; the last factors turn degrees into
    // radians for the sine.
    const double angle = 1600.0 * ui_host().timer_seconds() * 3.14159265358979 / 180.0;
    cColor_rgba c = g_current_color_scheme.text;
    c.a = static_cast<uint8_t>(static_cast<int>(128.0 + 128.0 * std::sin(angle)));
    ui_painter().fill_rect(cx, cy, 2, static_cast<int>(f * 0.9f), c);
}

void uie_text_edit::draw()
{
    const bool hovered = conditions.check() && mouse_over();
    // The text is synchronised before it is measured and drawn, so a changed number shows in the
    // same frame.
    sync_from_target();
    const bool active = is_active();
    draw_background(active, hovered);
    text256 shown;
    shown_text(shown, active);
    const int f = ui_font_height();
    const cColor_rgba& c = g_current_color_scheme.text;
    cUI_painter& p = ui_painter();
    if (wrap)
        p.text_wrapped(x + f, y + f / 2, w - 2 * f, shown, 3, c);
    else if (show_label && !active)
        p.text(x + w - f, y + h / 2, shown, 5, c);
    else if (alignment == 3)
        p.text(x + f, y + h / 2, shown, 3, c);
    else if (alignment == 5)
        p.text(x + w, y + h / 2, shown, 5, c);
    else
        p.text(x + w / 2, y + h / 2, shown, 4, c);
    if (active) draw_caret(shown);
    if (!wrap && show_label && !active) {
        text256 label;
        p.text(x + f, y + h / 2, text_join(label, name_text, ":"), 3, c);
    }
}

// ---- keyboard ------------------------------------------------------------------

bool text_edit_feed_key(int code, bool ctrl_held)
{
    uie_text_edit* e = g_active_text_edit;
    // Returning false leaves the key to the hotkeys; once past this line every key is consumed,
    // even one that changes nothing.
    if (!e || !e->bound_text || ui_host().hotkey_edit_mode()) return false;
    char* t = e->bound_text;
    if (code == k_key_paste && ctrl_held) {
        text256 clip = {};
        ui_host().read_clipboard_text(clip);
        // Forces an end within the buffer, so the loop below stops after 255 characters at most
        // and the bound text cannot overflow.
        clip[k_text256_max] = 0;
        // Control characters (tabs, line ends) never enter a one-line field.
        int n = 0;
        // The cast keeps bytes above 127, which would be negative where char is signed. An empty
        // clipboard leaves an empty text.
        for (const char* c = clip; *c; ++c)
            if (static_cast<unsigned char>(*c) >= 32 && *c != 127) t[n++] = *c;
        t[n] = 0;
        e->apply_filter();
    } else if (code == k_key_backspace) {
        text_drop_last(t);
    } else if (code == k_key_enter) {
        e->commit();
        // Editing ends even when the conditions made the commit do nothing.
        g_active_text_edit = nullptr;
    } else if (code >= k_first_typed && code <= k_last_typed) {
        // At 255 characters the key is swallowed without change, which leaves room for the
        // terminator.
        if (text_length(t) < k_text256_max) {
            text_add_char(t, static_cast<char>(code));
            e->apply_filter();
        }
    }
    ui_main().mark_all_dirty();
    return true;
}
