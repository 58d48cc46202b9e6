/*
 * Evaluates conditions on live values and fills the lists that hold them. A record's check() stops
 * at the first failing part, and a condition can lead into the check() of another record through
 * its nested pointer. Targets are read through raw pointers on every evaluation, so they must
 * outlive the conditions. Nested records must not form a loop, or the recursion would not end.
 */
#include "foundation/working_conditions.h"

namespace {

// One condition of either width: a nested group, a comparison, or a callback.
template <typename T, typename Condition>
bool condition_holds(const Condition& c)
{
    // A nested record takes precedence: target and function are then ignored, and any op but the
    // two group ops gives false.
    if (c.nested) {
        if (c.op == ui_condition_group_true) return c.nested->check();
        if (c.op == ui_condition_group_false) return !c.nested->check();
        return false;
    }
    // With a null target even not_equal falls through to false.
    if (c.target && c.op <= ui_condition_between_inclusive) {
        const T v = *c.target;
        switch (c.op) {
        case ui_condition_equal: return v == c.low;
        case ui_condition_not_equal: return v != c.low;
        case ui_condition_non_zero: return v != 0;
        case ui_condition_between_exclusive: return c.low < v && v < c.high;
        default: return c.low <= v && v <= c.high;
        }
    }
    if (c.op == ui_condition_callback && c.function) return c.function();
    return false;
}

} // namespace

bool cUI_byte_condition::holds() const { return condition_holds<uint8_t>(*this); }

void cUI_byte_condition::make_true() const
{
    if (!target) return;
    switch (op) {
    case ui_condition_equal:
    case ui_condition_non_zero: *target = low; break;
    case ui_condition_not_equal: *target = low == 0 ? 1 : 0; break;
    case ui_condition_between_exclusive:
    // The sum is an int, so it does not wrap at 255: 200 and 250 give 450 / 2 = 225.
    case ui_condition_between_inclusive: *target = static_cast<uint8_t>((low + high) / 2); break;
    default: break;
    }
}

bool cUI_int_condition::holds() const { return condition_holds<int32_t>(*this); }

bool cSmthing_with_working_conditions::check() const
{
    // The predicate runs first, even when the record is disabled.
    if (predicate && !predicate()) return false;
    if (enabled != 1) return false;
    for (const cUI_byte_condition& c : byte_conditions)
        if (!c.holds()) return false;
    for (const cUI_int_condition& c : int_conditions)
        if (!c.holds()) return false;
    return true;
}

void cSmthing_with_working_conditions::reset()
{
    enabled = 1;
    byte_conditions.clear();
    int_conditions.clear();
    predicate = nullptr;
}

void cSmthing_with_working_conditions::require_byte(uint8_t* target, uint8_t value)
{
    cUI_byte_condition c;
    c.target = target;
    c.low = value;
    // The equal op never reads high.
    c.high = 1;
    c.op = ui_condition_equal;
    byte_conditions.push_back(c);
}

void cSmthing_with_working_conditions::add_condition(const cUI_byte_condition& condition)
{
    byte_conditions.push_back(condition);
}

cUI_byte_condition make_byte_condition(uint8_t* target, uint8_t low, uint8_t op, uint8_t high)
{
    cUI_byte_condition c;
    c.target = target;
    c.low = low;
    c.op = op;
    c.high = high;
    return c;
}
