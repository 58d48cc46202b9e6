#pragma once
// The main window's hotkeys: the dispatch of a pressed key to the first
// element in the window that carries its code, the hotkey showing mode, the
// default keys the panel builders give, the hotkey-edit mode (its overlay
// over every element that can carry a key, and the assignment of the pressed
// key through the view controller's hotkey table), and the registry keys
// under which the view controller's hotkeys file keeps each element's code.
//
// Codes: 0 none, 1..12 F1..F12, 27 Esc, 'a'..'z' a plain letter, 'A'..'Z'
// Shift with the letter, code + 255 Ctrl with the key (Ctrl+S = 370). The
// keyboard callbacks translate keys into codes (Caps Lock folded, Ctrl
// letters mapped back) and hand them to hotkey_key_pressed /
// hotkey_special_key_pressed. Main thread only.
#include <cstdint>
#include <vector>

class cTri_UI_Panel;
class cView_element;
class ui_element;

// ---- dispatch ----

// The first element carrying the key over the panels in order (the bottom
// of the drawing order first), each searched by find_element_by_hotkey:
// sections, rows, elements with their nested rows, then the drop-downs of
// the row's menus. Hidden panels, collapsed sections, disabled elements and
// closed menus count like the others. Null when none carries it.
ui_element* find_hotkey_element(const std::vector<cTri_UI_Panel*>& panels, int key, bool ctrl);

// A key pressed outside hotkey-edit mode. Refused (false) while the UI is
// off, before the application is ready, during a UI drag or with a modal
// panel open. Caps Lock on posts its warning and the search goes on. The
// first element of the window carrying the code is activated (as a click
// would), or else the element the hotkey table holds for it (the elements
// of lists outside the panels' rows); then the viewport rectangle, the
// queued UI actions and every panel's dirty mark follow. False when nothing
// carries the key.
bool ui_dispatch_hotkey(int key, bool ctrl);

// Marks every panel dirty and posts "Info: Hotkey showing mode [F2]" (info,
// 9 s).
void show_hotkey_mode_notice();
// The action of "Show all shortcuts": toggles the hotkey showing mode, then
// the notice (on both toggles).
void toggle_hotkey_showing();

// ---- the keyboard callbacks' entry ----

// The hotkey-edit mode of the view controller is on.
bool hotkey_edit_mode_on();
// A character key's hotkey code with the Ctrl flag: in hotkey-edit mode it
// is assigned (code + 255 with Ctrl), otherwise dispatched. Backspace, Tab
// and Enter (8, 9, 13) are never hotkeys.
void hotkey_key_pressed(int code, bool ctrl);
// A special key under its windowing-layer code (F1..F12 are 1..12): in
// hotkey-edit mode only F1..F12 are assigned, with their own code;
// otherwise dispatched with the Ctrl flag. 8, 9 and 13 never.
void hotkey_special_key_pressed(int key, bool ctrl);

// ---- hotkey-edit mode ----

// Drawn over an element in hotkey-edit mode. An element without a code
// holder is left alone. Otherwise a bevelled plate (bevel 3) in the colour
// half way between the inverse of the scheme's accent (its second base
// colour) and its face (the first), at alpha 200, or pulsing between 100 and
// 200 while the pointer is over the element: that element becomes the one
// under edit (registered first when it was not), and a held right button
// clears its key and saves the hotkeys file; once the pointer has left it,
// it is no longer under edit. The compact key name is drawn at the
// element's centre.
void draw_hotkey_edit_overlay(ui_element& element);

// ---- registry keys ----

// Longest registry key before the occurrence suffix.
constexpr int k_hotkey_key_length = 200;
// "hotkey_" + the element's name (else its description), blanks and control
// characters as "_", cut to 200 characters; from the second occurrence on
// "_" + n is added ("X", "X" → "hotkey_X", "hotkey_X_2"). The buffer holds
// 256 characters; "" (and the buffer) when the element has neither text.
char* hotkey_registry_key(char* out, cView_element& element, int occurrence);
// Registers the element in the view controller's hotkeys registry under its
// key, the n-th element of one key getting occurrence n; an entry whose
// element was destroyed is taken over (with its code) by the next element
// of that key. Already registered: true. False without a code holder or a
// text.
bool register_hotkey_element(cView_element* element);
// Every element of the panel that can carry a key, in the hotkey search
// order (drop-downs of menus included).
void register_panel_hotkeys(const cTri_UI_Panel& panel);
// Every panel of the main UI's panel list, in order; start-up calls it after
// the panels are built and before the hotkeys file is loaded, and rebuilt
// panels call it again.
void register_all_hotkeys();
// Start-up, once the panels are built: every element registered, then
// "user/helmix_hotkeys.txt" read over the builders' defaults (false, every
// key as built, when the file is missing).
bool load_hotkeys();
// When an entry of the registry lost its element (its panel was rebuilt),
// every element is registered again, so that the rebuilt ones take their
// keys back; nothing otherwise. The keyboard entry runs it before each
// dispatched key (and registers every element before an assignment).
void refresh_hotkey_registrations();

// ---- default hotkeys ----

// The default code the panel builders give the element with this label (its
// name, else its description), 0 for any other element.
int default_hotkey_code(const char* label);
