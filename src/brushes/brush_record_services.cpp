#include "brushes/brush_record_services.h"

#include <mutex>

#include "foundation/text.h"
#include "foundation/threads.h"

namespace {
cBrush_record_services g_default_services;
cBrush_record_services* g_services = &g_default_services;
cBrush_preview_renderer g_default_renderer;
cBrush_preview_renderer* g_renderer = &g_default_renderer;
}  // namespace

void cBrush_record_services::machine_identifier(char* out)
{
    static text256 identifier;
    static std::once_flag read_once;
    std::call_once(read_once, [] { read_machine_identifier(identifier); });
    text_copy(out, identifier);
}

int32_t cBrush_record_services::edit_stamp() { return static_cast<int32_t>(tick_hash_seed()); }

void cBrush_record_services::apply_shared_params(cBrush&) {}

void install_brush_record_services(cBrush_record_services* services)
{
    g_services = services ? services : &g_default_services;
}

cBrush_record_services& brush_record_services() { return *g_services; }

void cBrush_preview_renderer::release_framebuffer(cFramebuffer_handle& handle) { handle = 0; }

void install_brush_preview_renderer(cBrush_preview_renderer* renderer)
{
    g_renderer = renderer ? renderer : &g_default_renderer;
}

cBrush_preview_renderer& brush_preview_renderer() { return *g_renderer; }
