// Action records: running them at once, in lists, and keeping lists free
// of repeated function calls.
#include "ui/element/ui_action.h"

#include <cstddef>

#include "ui/panel/ui_main_base.h"

cUI_action make_store_byte_action(uint8_t* target, uint8_t value)
{
    // The kind decides which fields run() reads. Here function stays null and is ignored.
    cUI_action a;
    a.kind = ui_action_store_byte;
    a.target = target;
    a.value = value;
    return a;
}

cUI_action make_function_action(ui_action_function function)
{
    cUI_action a;
    a.kind = ui_action_call_function;
    a.function = function;
    return a;
}

void cUI_action::run() const
{
    if (kind == ui_action_store_byte) {
        if (target) *target = value;
    } else if (kind == ui_action_call_function) {
        if (function) function();
    }
}

void cUI_action::run_deferred() const
{
    if (kind == ui_action_call_function) {
        ui_queue_function(function);
        return;
    }
    // Byte stores are never queued; they take effect before this returns.
    run();
}

void ui_actions_run_deferred(const cUI_action_list& actions)
{
    // In a mixed list the stores land during this loop while calls only enter the queue, so a call
    // listed before a store still runs after it.
    for (const cUI_action& a : actions) a.run_deferred();
}

void ui_actions_run_all(cUI_action_list& actions, bool empty_afterwards)
{
    // By index: an action may append to the list it is run from.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // A copy, because an append inside run() may reallocate the vector and leave a reference
        // dangling. The size is read again on each pass, so appended actions run in this same
        // loop.
        const cUI_action a = actions[i];
        a.run();
    }
    if (empty_afterwards) actions.clear();
}

cUI_action& ui_actions_add(cUI_action_list& actions, const cUI_action& action, bool unique)
{
    // Stores are never merged: two stores to one target both stay, and the later one wins.
    if (unique && action.kind == ui_action_call_function) {
        for (cUI_action& a : actions)
            if (a.kind == ui_action_call_function && a.function == action.function) return a;
    }
    actions.push_back(action);
    return actions.back();
}

bool ui_actions_find_function(const cUI_action_list& actions, ui_action_function function)
{
    // The kind is tested too, since a store action carries a null function and would otherwise
    // match a search for null.
    for (const cUI_action& a : actions)
        if (a.kind == ui_action_call_function && a.function == function) return true;
    return false;
}

void ui_queue_function(ui_action_function function) { ui_main().queue_action(function); }
