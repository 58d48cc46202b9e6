#pragma once
// cUI_action: what a button, switch, spinner, text edit, section or panel
// does when it fires: store a byte into a program variable, or call a
// function. Actions run at once, are deferred to the main UI's action queue
// (unique per function, run after the input that caused them), or are kept
// in g_release_actions until the left button is released. Main thread only.
#include <cstdint>
#include <vector>

enum eUI_action_kind : uint8_t {
    ui_action_store_byte = 0,     // write value into target
    ui_action_call_function = 4,  // call function
};

using ui_action_function = void (*)();

struct cUI_action {
    uint8_t kind = ui_action_store_byte;
    uint8_t* target = nullptr;
    uint8_t value = 1;
    ui_action_function function = nullptr;

    // store_byte with a target writes the value; call_function with a
    // function calls it; anything else does nothing.
    void run() const;
    // A call_function action queues its function on the main UI's action
    // queue (nothing when null or already queued); others run at once.
    void run_deferred() const;
};

using cUI_action_list = std::vector<cUI_action>;

cUI_action make_store_byte_action(uint8_t* target, uint8_t value);
cUI_action make_function_action(ui_action_function function);

// run_deferred on every action, in list order.
void ui_actions_run_deferred(const cUI_action_list& actions);
// run on every action in order; then, with empty_afterwards, the list empties.
void ui_actions_run_all(cUI_action_list& actions, bool empty_afterwards);
// With unique and a call_function action: an entry calling the same function
// is returned and nothing is added. Otherwise the action is appended. The
// reference holds until the list next changes.
cUI_action& ui_actions_add(cUI_action_list& actions, const cUI_action& action, bool unique);
bool ui_actions_find_function(const cUI_action_list& actions, ui_action_function function);
// The main UI's action queue for a bare function.
void ui_queue_function(ui_action_function function);
