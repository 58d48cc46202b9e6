#pragma once
// Whether the desktop asks for dark windows: the GTK settings file
// ("gtk-3.0/settings.ini" in $XDG_CONFIG_HOME, else "~/.config"), the
// setting desktops write when the user picks a light or dark style.

// Dark when "gtk-application-prefer-dark-theme" is set (anything but false
// or 0) or "gtk-theme-name" has "dark" in it (case ignored); light when the
// file names either and neither says dark. A file that is missing or names
// neither cannot be read: dark.
bool os_uses_dark_theme();
// The same for the settings file at the path (tests).
bool os_uses_dark_theme_from(const char* settings_ini);
