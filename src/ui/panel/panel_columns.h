#pragma once
// What the toolkit does for the main window's panel columns, which the shell
// owns: a column registers its shown byte and its auto-hide byte here as an
// exclusive item, so that opening one drop-down column (a collapsible group
// header calls clear_exclusive_selection first) closes the others; and a
// column's owned element records are destroyed through one helper. Main
// thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class ui_element;

// Registers a column: shown is cleared by clear_exclusive_selection while
// *auto_hide is non-zero. Registering the same shown byte again only updates
// its auto-hide pointer. Both bytes must outlive the registration.
void register_exclusive_item(uint8_t* shown, const uint8_t* auto_hide);
// Removes the column whose shown byte this is (nothing when it is not registered).
void unregister_exclusive_item(const uint8_t* shown);
// Clears the shown byte of every registered column whose auto-hide byte is set.
void clear_exclusive_selection();
// How many columns are registered.
size_t exclusive_item_count();

// Destroys every element record of the list (each through its own
// destructor, null entries skipped) and leaves the list empty with its
// storage freed.
void element_list_free(std::vector<ui_element*>& list);
