// The registry keys of the hotkeys file and the registration of the main
// window's elements in the view controller's hotkeys registry.
//
// The file keeps one line per element: its key, a blank and its code; a
// reader takes the first word, skips words of 5 characters or fewer and
// gives each line to the first entry of that key. So a key never holds a
// blank, always has the "hotkey_" prefix (which keeps "X" longer than 5
// characters), and the second element of one name gets "_2", the third
// "_3", in registration order. Registration walks the panels in the order
// of the hotkey search, so the same build gives the same keys.
#include <cstring>

#include "app/hotkeys.h"
#include "foundation/text.h"
#include "render/view_controller.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

constexpr const char* k_key_prefix = "hotkey_";
// Enough for every element of a window; the walk stops there in any case.
constexpr int k_max_occurrence = 100000;

bool has_code_holder(cView_element& e) { return e.key_code() || e.hotkey(); }

bool is_registered(const cView_element* e)
{
    for (const void* owner : g_view_controller.hotkeys_registry.named_owners)
        if (owner == e) return true;
    return false;
}

void register_row(const cTri_UI_Elm_group& row);

void register_element(ui_element* e)
{
    if (!e) return;
    if (e->type_id() == ui_type_element_row) register_row(*static_cast<const cTri_UI_Elm_group*>(e));
    register_hotkey_element(e);
}

void register_row(const cTri_UI_Elm_group& row)
{
    for (ui_element* e : row.elements) register_element(e);
}

} // namespace

char* hotkey_registry_key(char* out, cView_element& element, int occurrence)
{
    out[0] = 0;
    const char* text = element.name();
    if (!text || !text[0]) text = element.description();
    if (!text || !text[0]) return out;
    int n = 0;
    for (const char* p = k_key_prefix; *p && n < k_hotkey_key_length; ++p) out[n++] = *p;
    for (const char* p = text; *p && n < k_hotkey_key_length; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A blank would end the file's first word; a control character
        // (a line end above all) would break the line.
        out[n++] = c <= ' ' ? '_' : static_cast<char>(c);
    }
    out[n] = 0;
    if (occurrence >= 2) {
        text_add_char(out, '_');
        text_add_int(out, occurrence);
    }
    return out;
}

bool register_hotkey_element(cView_element* element)
{
    if (!element || !has_code_holder(*element)) return false;
    if (is_registered(element)) return true;
    text256 key;
    if (!hotkey_registry_key(key, *element, 1)[0]) return false;
    // The first key of this name that is free, or whose element is gone.
    for (int n = 1; n <= k_max_occurrence; ++n) {
        hotkey_registry_key(key, *element, n);
        const int entry = g_view_controller.hotkey_entry(key);
        if (entry >= 0 && g_view_controller.hotkeys_registry.named_owners[static_cast<size_t>(entry)]) continue;
        return g_view_controller.hotkey_register(element, key);
    }
    return false;
}

void register_panel_hotkeys(const cTri_UI_Panel& panel)
{
    for (const cTri_UI_Few_Elm_groups* s : panel.sections) {
        if (!s) continue;
        for (const cTri_UI_Elm_group* r : s->rows) {
            if (!r) continue;
            register_row(*r);
            for (ui_element* e : r->elements) {
                if (!e || e->type_id() != ui_type_menu) continue;
                register_panel_hotkeys(static_cast<const ui3_Menu*>(e)->dropdown);
            }
        }
    }
}

void register_all_hotkeys()
{
    for (const cTri_UI_Panel* p : ui_main().panel_list)
        if (p) register_panel_hotkeys(*p);
}

bool load_hotkeys()
{
    register_all_hotkeys();
    return g_view_controller.hotkeys_load();
}

void refresh_hotkey_registrations()
{
    for (const void* owner : g_view_controller.hotkeys_registry.named_owners) {
        if (owner) continue;
        register_all_hotkeys();
        return;
    }
}
