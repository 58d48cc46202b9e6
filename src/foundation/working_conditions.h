#pragma once
// cSmthing_with_working_conditions: the record that decides whether a panel,
// section, row, widget or parameter is shown and active. It holds when its
// predicate (if any) returns true, its enabled byte is exactly 1 and every
// byte and int condition holds. Parameter records end with one, and their
// widgets take a copy, so parameters appear and disappear with the values
// they depend on. Main thread only (evaluated while the UI is drawn).
#include <cstdint>
#include <vector>

struct cSmthing_with_working_conditions;

enum eUI_condition_op : uint8_t {
    ui_condition_equal = 0,              // target == low
    ui_condition_not_equal = 1,          // target != low
    ui_condition_non_zero = 2,           // target != 0
    ui_condition_between_exclusive = 3,  // low < target < high
    ui_condition_between_inclusive = 4,  // low <= target <= high
    ui_condition_group_true = 5,         // the nested record holds
    ui_condition_group_false = 6,        // the nested record does not hold
    ui_condition_callback = 7,           // the function returns true
};

using ui_condition_function = bool (*)();

struct cUI_byte_condition {
    uint8_t* target = nullptr;
    uint8_t low = 0;
    uint8_t high = 0;
    ui_condition_function function = nullptr;
    uint8_t op = ui_condition_equal;
    // Another record this one refers to (not owned; copied as a pointer).
    cSmthing_with_working_conditions* nested = nullptr;

    bool holds() const;  // unsigned comparisons

    // Writes into the target a value that makes the condition hold: equal
    // and non_zero write low, not_equal 1 when low is 0 else 0, the two
    // between ops (low + high) / 2. Other ops and a null target write nothing.
    void make_true() const;
};

struct cUI_int_condition {
    int32_t* target = nullptr;
    int32_t low = 0;
    int32_t high = 0;
    ui_condition_function function = nullptr;
    uint8_t op = ui_condition_equal;
    cSmthing_with_working_conditions* nested = nullptr;

    bool holds() const;  // signed comparisons
};

struct cSmthing_with_working_conditions {
    uint8_t enabled = 1;
    std::vector<cUI_byte_condition> byte_conditions;
    std::vector<cUI_int_condition> int_conditions;
    ui_condition_function predicate = nullptr;

    bool check() const;
    // Back to enabled, with no conditions and no predicate.
    void reset();
    // Holds while the target byte equals the value.
    void require_byte(uint8_t* target, uint8_t value);
    void add_condition(const cUI_byte_condition& condition);
};

cUI_byte_condition make_byte_condition(uint8_t* target, uint8_t low, uint8_t op, uint8_t high);
