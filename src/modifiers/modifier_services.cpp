/*
 * Keeps one process-wide pointer to the services in use, which starts at a built-in default
 * object, so modifier_services() has an object to return before any install.
 */
#include "modifiers/modifier_services.h"

#include <atomic>

namespace {
cModifier_services g_default;
// Holds no ownership: replacing the pointer deletes nothing, so an installed object must outlive
// its use.
std::atomic<cModifier_services*> g_services{&g_default};
} // namespace

cMesh* cModifier_services::selected_object_mesh() { return nullptr; }
void cModifier_services::finish_selected_object_mesh(bool) {}
void cModifier_services::push_selected_object_undo() {}
// 0 equals neither selection mode, so a per-vertex pass ignores the vertex mask.
uint8_t cModifier_services::tool_mode() { return 0; }
bool cModifier_services::limit_modifiers() { return false; }
bool cModifier_services::short_brush_list() { return false; }
cColor_hsv cModifier_services::drawing_colour() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
cColor_hsv cModifier_services::second_colour() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
cTexture* cModifier_services::help_texture() { return nullptr; }

void install_modifier_services(cModifier_services* services) { g_services.store(services ? services : &g_default); }
cModifier_services& modifier_services() { return *g_services.load(); }
