#include "app/platform/desktop_theme.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

bool os_uses_dark_theme_from(const char* settings_ini)
{
    std::ifstream in(settings_ini);
    if (!in) return true;
    std::string line, section, prefer_dark, theme_name;
    bool has_prefer = false, has_theme = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            section = lower(line);
            continue;
        }
        if (section != "[settings]") continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = lower(trimmed(line.substr(eq + 1)));
        if (key == "gtk-application-prefer-dark-theme") has_prefer = true, prefer_dark = value;
        if (key == "gtk-theme-name") has_theme = true, theme_name = value;
    }
    if (!has_prefer && !has_theme) return true;
    const bool prefers_dark = has_prefer && !(prefer_dark == "false" || prefer_dark == "0");
    return prefers_dark || theme_name.find("dark") != std::string::npos;
}

bool os_uses_dark_theme()
{
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        folder = std::string(home) + "/.config";
    } else {
        return true;
    }
    return os_uses_dark_theme_from((folder + "/gtk-3.0/settings.ini").c_str());
}
