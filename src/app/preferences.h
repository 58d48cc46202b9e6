#pragma once
// Program-wide preference bytes that live outside any record.
#include <cstdint>

// "save preferences at exit": save_settings_on_close writes the main
// settings file at exit only while it is set (1 at start); reset_settings
// clears it, so that a reset is not undone by the save at exit.
extern uint8_t g_save_preferences_at_exit;

// "full window on start": start-up shows the main window maximised while it
// is set (1 at start); read by start-up only, so a change applies at the
// next start.
extern uint8_t g_full_window_on_start;
