// install_shell_services: the shell's objects become the lower layers'
// services. One object per interface, built on first use and kept for the
// life of the process (lower layers may call them until exit).
#include "app/shell_services_impl.h"

#include "app/app_state.h"
#include "app/input/pointer_tracker.h"
#include "modifiers/gizmos.h"
#include "ui/theme/ui_theme.h"
#include "ui/element/ui_painter.h"

cFrame_services& shell_frame_services()
{
    static cShell_frame_services services;
    return services;
}
cUI_host& shell_ui_host()
{
    static cShell_ui_host host;
    return host;
}
cGizmo_services& shell_gizmo_services()
{
    static cShell_gizmo_services services;
    return services;
}
cModifier_services& shell_modifier_services()
{
    static cShell_modifier_services services;
    return services;
}
cScene_shell_services& shell_scene_services()
{
    static cShell_scene_services services;
    return services;
}
cBrush_shell_services& shell_brush_services()
{
    static cShell_brush_services services;
    return services;
}

cBrush_record_services& shell_brush_record_services()
{
    static cShell_brush_record_services services;
    return services;
}

void install_shell_services()
{
    install_app_state(&g_app_state);
    install_theme_colour_values(&g_app_state.theme_values);
    install_pointer_tracker(&g_pointer_tracker);
    install_frame_services(&shell_frame_services());
    install_ui_host(&shell_ui_host());
    install_gizmo_services(&shell_gizmo_services());
    install_gizmo_painter(&gl_gizmo_painter());
    // The panels, widgets and hints draw through the UI painter: the quiet
    // default draws nothing.
    install_ui_painter(&gl_ui_painter());
    install_modifier_services(&shell_modifier_services());
    install_scene_shell_services(&shell_scene_services());
    install_brush_shell_services(&shell_brush_services());
    install_brush_record_services(&shell_brush_record_services());
}
