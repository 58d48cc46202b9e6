/*
 * Keeps the two replaceable service objects that brush records and previews call, and defines
 * their quiet default behaviour. A caller goes through an accessor, which returns the installed
 * object, or the lazily built default when the pointer is null. The install functions store the
 * bare pointer and take no ownership, so the installed object must outlive its use.
 */
#include "brushes/brush_record_services.h"

#include <mutex>

#include "foundation/text.h"
#include "foundation/threads.h"

namespace {
// The installed services; null stands for the default. The defaults are
// built on first use and never destroyed, so records of static storage
// (the library's brushes, g_current_brush) may call them while the
// program's statics are torn down.
cBrush_record_services* g_services = nullptr;
cBrush_preview_renderer* g_renderer = nullptr;

cBrush_record_services& default_services()
{
    static cBrush_record_services* const services = new cBrush_record_services;
    return *services;
}

cBrush_preview_renderer& default_renderer()
{
    static cBrush_preview_renderer* const renderer = new cBrush_preview_renderer;
    return *renderer;
}
}  // namespace

void cBrush_record_services::machine_identifier(char* out)
{
    static text256 identifier;
    static std::once_flag read_once;
    // call_once makes threads that arrive together wait until the first has filled the buffer, so
    // none copies a half-written identifier.
    std::call_once(read_once, [] { read_machine_identifier(identifier); });
    text_copy(out, identifier);
}

int32_t cBrush_record_services::edit_stamp() { return static_cast<int32_t>(tick_hash_seed()); }

void cBrush_record_services::apply_shared_params(cBrush&) {}

void install_brush_record_services(cBrush_record_services* services)
{
    g_services = services;
}

cBrush_record_services& brush_record_services() { return g_services ? *g_services : default_services(); }

// Clearing the number is enough here, since the default render methods create no framebuffer that
// would need freeing.
void cBrush_preview_renderer::release_framebuffer(cFramebuffer_handle& handle) { handle = 0; }

bool cBrush_preview_renderer::render_brush(const cBrush_render_setup&, const cMesh&, const cMesh&,
                                           cFramebuffer_handle&, cFramebuffer_handle&, cFramebuffer_handle&)
{
    // The handles are left as they came, so a handle of 0 stays 0.
    return false;
}

bool cBrush_preview_renderer::render_form(const cForm_render_setup&, const cMesh&, cFramebuffer_handle&)
{
    return false;
}

int cBrush_preview_renderer::window_width() { return 0; }

void cBrush_preview_renderer::draw_tile(cFramebuffer_handle, int, int, int) {}

bool cBrush_preview_renderer::save_tile_tga(int, int, int, const char*) { return false; }

void install_brush_preview_renderer(cBrush_preview_renderer* renderer)
{
    g_renderer = renderer;
}

cBrush_preview_renderer& brush_preview_renderer() { return g_renderer ? *g_renderer : default_renderer(); }
