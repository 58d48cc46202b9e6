#pragma once
// The shell's side of the service interfaces the lower layers left with quiet
// defaults: the renderer's frame services (the shell group, over the UI
// toolkit's answers), the toolkit's UI host, the viewport handles' and the
// modifier system's services (over the renderer's and the scene's parts),
// the scene's and the brushes' shell interfaces (over the renderer's part),
// the brush records' author and shared values,
// the theme values and the application state. Each entry answers from the
// application state, the main UI, the input and the platform layer; entries
// whose subsystem comes later keep the quiet default of their base.
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "foundation/services.h"
#include "modifiers/modifier_services.h"
#include "render/frame_services.h"
#include "scene/scene_services.h"
#include "ui/element/ui_host.h"

// Installs every one of them (and the application state, its theme values,
// the pointer tracker as the toolkit's pointer and the handles' GL painter). Start-up calls it on the main thread after
// install_render_services() and install_ui_toolkit(), before the callbacks
// are registered; calling it again installs the same objects.
void install_shell_services();

// The shell's objects, as installed (tests compare the installed services
// against them).
cFrame_services& shell_frame_services();
cUI_host& shell_ui_host();
cGizmo_services& shell_gizmo_services();
cModifier_services& shell_modifier_services();
cScene_shell_services& shell_scene_services();
cBrush_shell_services& shell_brush_services();
cBrush_record_services& shell_brush_record_services();
