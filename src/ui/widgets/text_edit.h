#pragma once
// uie_text_edit: the one-line (optionally wrapping) text field. It edits a
// 256-character text of the program and, optionally, a float, byte or int
// bound beside it: a click makes it the active field (g_active_text_edit),
// the keyboard feed appends to, cuts and commits the bound text, and a
// commit parses the text into the bound number and runs the field's
// actions. There is no caret movement and no selection: the caret is always
// at the end. While idle, the field's draw writes a bound number back into
// its text. Main thread only.
#include <cstdint>

#include "foundation/scalar.h"
#include "foundation/working_conditions.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

// The input filter of a text field, applied after every typed character and paste.
enum eUI_text_filter : uint8_t {
    ui_text_filter_none = 0,
    ui_text_filter_name = 1,        // letters, underscores, dashes and spaces kept
    ui_text_filter_file_name = 2,   // capitalised, spaces and underscores become dashes, 24 characters
    ui_text_filter_short_name = 3,  // as 1, cut to 24 characters
    ui_text_filter_lower = 4,       // A..Z become lower case
};

// The characters the filters that cut keep.
constexpr int k_text_filter_max_length = 24;

class uie_text_edit : public ui_element_with_name_n_description {
public:
    cSmthing_with_working_conditions conditions;  // clicks and the active look only while it holds
    text256 own_text = {};        // the bound text of the float form
    uint8_t persist = 0;          // register_value registers the bound text
    cUI_action_list actions;      // run deferred after a click and after a commit
    float* float_target = nullptr;
    uint8_t* byte_target = nullptr;
    int32_t* int_target = nullptr;
    uint8_t auto_width = 0;       // built with width 0: the text's width plus one "A"
    uint8_t wrap = 0;             // the text drawn word-wrapped
    char* bound_text = nullptr;   // a text256 being edited; null disables editing
    uint8_t framed = 0;           // a background well
    uint8_t show_label = 0;       // idle: "name:" at the left, the value right-aligned
    uint8_t filter = ui_text_filter_none;  // an eUI_text_filter
    uint8_t alignment = 3;        // 3 left, 4 centre, 5 right
    text256 start_text = {};      // when not empty it replaces the bound text as editing starts
    uint8_t masked = 0;           // shown as one '*' a character; typing and commits unchanged
    // The float target's range, applied after every commit (the number
    // field sets it); the full float range otherwise.
    float minimum = -k_largest_float;
    float maximum = k_largest_float;

    // A field over the text; width 0 takes the text's width (auto width).
    // The function, when given, becomes the one call-function action.
    uie_text_edit(int px, int py, char* text, bool is_framed, int pw, int ph, bool label_shown, bool wrapped,
                  uint8_t input_filter, uint8_t text_alignment, ui_action_function commit_function,
                  bool persisting);
    // The float form: bound to its own text, which starts as the float
    // truncated to an integer; left-aligned, no actions. It registers
    // nothing: the element that owns it registers the float.
    uie_text_edit(float* target, bool width_from_text);
    // A copy whose bound text was the source's own text is bound to its own.
    uie_text_edit(const uie_text_edit& other);
    uie_text_edit& operator=(const uie_text_edit& other);

    // Stops being the active field when it is.
    ~uie_text_edit() override;
    ui_element* clone() const override;
    // A click starts editing (start text copied in) or, on the active field,
    // commits and ends it; the actions run deferred either way.
    bool handle_mouse() override;
    void draw() override;
    // The bound text, when persist is set and there is one.
    void register_value(cValue_registry& registry) override;

    // With the conditions holding and a bound text: the bound number from
    // the text (a byte clamped to 0..255, an int to the int range, NaN read
    // as 0, a float clamped to minimum..maximum), then the actions deferred.
    void commit();
    // Rewrites the bound text by the filter.
    void apply_filter();
    // This field's bound text is the active field's (two fields over one
    // text are active together).
    bool is_active() const;

private:
    // While idle with no button held: the text from the bound number.
    void sync_from_target();
    // The text drawn: masked, "..." for an empty idle field, cut to the width.
    void shown_text(char* out, bool active) const;
    void draw_background(bool active, bool hovered);
    void draw_caret(const char* shown);
};

// The text field that receives the keyboard, or null.
extern uie_text_edit* g_active_text_edit;

// The keyboard feed of the active field, called by the keyboard callback
// before the hotkeys. False (the key is not the field's) without an active
// field with a bound text, or in the hotkey edit mode. Otherwise:
// Ctrl+V (22 with Ctrl) replaces the text with the clipboard's printable
// characters (at most 255), Backspace (8) drops the last character, Enter
// (13) commits and ends editing, 32..122 is appended (up to 255 characters);
// other codes (Tab, Esc, control codes, above 'z') are dropped. The filter
// runs after a paste or append; every key marks all panels dirty. True.
bool text_edit_feed_key(int code, bool ctrl_held);
