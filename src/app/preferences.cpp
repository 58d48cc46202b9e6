// The program-wide preference bytes.
#include "app/preferences.h"

uint8_t g_save_preferences_at_exit = 1;
uint8_t g_full_window_on_start = 1;
