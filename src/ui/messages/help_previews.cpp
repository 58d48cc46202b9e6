// The modifier help previews of the hint panel: the sample meshes of the
// whole catalogue, computed in parallel from the seeded help frames, then
// rendered one after the other on the main thread into small framebuffers
// that keep only their colour texture.
#include "ui/messages/hint_panel.h"

#include <GL/glew.h>

#include <algorithm>

#include "foundation/log.h"
#include "mesh/mesh_draw.h"
#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "render/object_drawing.h"
#include "ui/element/ui_host.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"

namespace {

// The category whose previews also show the face outlines.
constexpr int32_t k_mesh_category_id = 2;
constexpr float k_preview_field_of_view = 30.0f;
const cVec3 k_preview_eye{2.5f, 2.5f, 2.5f};
const cVec3 k_preview_target{0.0f, 0.0f, 0.0f};

// Keeps what the renders change: the enables, the line and depth state,
// the viewport, both matrices and the framebuffer binding.
class cPreview_gl_state {
public:
    cPreview_gl_state()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT |
                     GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~cPreview_gl_state()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
    }
    cPreview_gl_state(const cPreview_gl_state&) = delete;
    cPreview_gl_state& operator=(const cPreview_gl_state&) = delete;

private:
    GLint framebuffer_ = 0;
};

// One frame: the mesh over the preview clear colour, seen from (2.5, 2.5,
// 2.5), with its selection marks; afterwards only the colour image stays.
// False when the framebuffer could not be created (it is left empty).
bool render_help_frame(cOffscreen_framebuffer& frame, cMesh& mesh, bool wire, const cColor_rgba& clear)
{
    frame.create(k_help_preview_size, k_help_preview_size);
    const bool valid = frame.complete && frame.width == k_help_preview_size;
    frame.bind_look_at(clear, k_preview_field_of_view, k_preview_eye, k_preview_target);
    if (valid) {
        cMesh_draw_options options;
        options.faces = 1;
        options.wire = wire ? 1 : 0;
        options.lighting = 1;
        options.wire_colour = nullptr;  // the theme's wire colour
        options.face_colour = nullptr;  // the vertex colours
        options.masked_only = 0;
        options.shade_mode = k_shade_smooth;
        mesh.draw(options);
        draw_object_selection(mesh);
    }
    frame.unbind();
    frame.release_depth_buffer();
    return valid;
}

} // namespace

cHint_panel g_hint_panel;

void cHint_panel::compute_help_meshes(Modificator_List& catalogue)
{
    log_message("#Modificator help - meshes calculation: begin");
    const int n = catalogue.count();
    const size_t first = help_meshes.size();
    help_meshes.resize(first + static_cast<size_t>(n));
    if (n > 0) {
        // Each index is written by exactly one worker; every frame draws from
        // its modifier's own random stream, so the result is the same at any
        // thread count.
#pragma omp parallel for schedule(static)
        for (int i = 0; i < n; ++i) {
            cModificator* m = catalogue[i];
            const uint32_t seed = help_frame_seed(*m);
            cHelp_mesh_list meshes(k_help_frame_count);
            for (int c = 0; c < k_help_frame_count; ++c) {
                m->make_help_frame(meshes[static_cast<size_t>(c)], help_frame_strength(c), seed);
                help_progress.store(static_cast<float>(i) / static_cast<float>(n) + help_frame_strength(c) / 100.0f,
                                    std::memory_order_relaxed);
            }
            help_meshes[first + static_cast<size_t>(i)] = std::move(meshes);
        }
    }
    help_meshes_ready = 1;
    log_message("#Modificator help - meshes calculation: end");
}

void cHint_panel::render_help_previews(const Modificator_List& catalogue)
{
    if (help_meshes_ready != 1 || !help_previews.empty() || help_meshes.empty()) return;
    log_message("#Modificator help - meshes rendering: begin");
    const cColor_rgba clear = g_current_color_scheme.preview_clear;
    {
        cPreview_gl_state kept;
        glEnable(GL_LINE_SMOOTH);
        glLineWidth(2.0f);
        glEnable(GL_DEPTH_TEST);
        const size_t n = std::min(help_meshes.size(), static_cast<size_t>(catalogue.count()));
        help_previews.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const cModificator& m = *catalogue[static_cast<int>(i)];
            cHelp_frame_list frames;
            cHelp_mesh_list& meshes = help_meshes[i];
            if (!m.skips_help_blend() && meshes.size() >= static_cast<size_t>(k_help_frame_count)) {
                frames.resize(k_help_frame_count);
                for (size_t c = 0; c < frames.size(); ++c) {
                    if (!render_help_frame(frames[c], meshes[c], m.parent_id == k_mesh_category_id, clear))
                        help_render_failed = 1;
                }
            }
            help_previews.push_back(std::move(frames));
        }
        glLineWidth(1.0f);
        glDisable(GL_LINE_SMOOTH);
    }
    // The meshes were drawn, so they hold GL buffers: freed here, with the
    // context current.
    help_meshes.clear();
    help_meshes.shrink_to_fit();
    if (help_render_failed) {
        log_message("#Modificator help - meshes rendering: end with ERRORS");
        ui_host().rebuild_quick_actions_panel();
    } else {
        log_message("#Modificator help - meshes rendering: end");
    }
    ui_main().mark_all_dirty(false);
}

void cHint_panel::release_help_previews()
{
    for (cHelp_frame_list& frames : help_previews)
        for (cOffscreen_framebuffer& frame : frames) frame.release();
    help_previews.clear();
}

void build_mdf_help_meshes()
{
    g_hint_panel.compute_help_meshes(g_modifier_catalogue());
    render_mdf_help_previews();
}

void render_mdf_help_previews() { g_hint_panel.render_help_previews(g_modifier_catalogue()); }
