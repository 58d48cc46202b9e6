#pragma once
// cHint_panel (g_hint_panel): what the pointer has been reported over while
// the elements drew, and the modifier help previews.
//
// Hover tracking: elements, groups and tabs report themselves from their
// draw while the pointer is over them. A report keeps the UI redrawing for
// a short fade; the hold time says how long the pointer has stayed on the
// same thing with no mouse button held. The references are only compared,
// never followed, so an element may be destroyed while it is still
// referenced here; nothing sets them back to null.
//
// Help previews: once, at start-up, every catalogue modifier gets 15 sample
// meshes (computed in parallel, each from its own random stream, so no
// frame depends on the thread that built it), which are then rendered on
// the main thread into 256 x 256 framebuffers that the modifier buttons
// play as a looping animation. The modifiers without a preview get an
// empty list, so every list stays at its modifier's catalogue index.
//
// Everything but the mesh computation runs on the main thread, unlocked.
#include <atomic>
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "render/offscreen_framebuffer.h"

class Modificator_List;
class ui_element_with_name_n_description;
class uie_tab;

// The rendered frames of one modifier: 15, or none.
using cHelp_frame_list = std::vector<cOffscreen_framebuffer>;
// The sample meshes of one modifier between their computation and rendering.
using cHelp_mesh_list = std::vector<cMesh>;

// The side of a help preview frame in pixels.
constexpr int32_t k_help_preview_size = 256;

// What the pointer was last reported over: tab, group, element.
struct cHover_identity {
    const uie_tab* tab = nullptr;
    const ui_element_with_name_n_description* group = nullptr;
    const ui_element_with_name_n_description* element = nullptr;
    // Set only at start, where the identity must match no triple at all
    // (not even three nulls), so the first tick restarts the hold time.
    bool unset = false;

    bool operator==(const cHover_identity& o) const
    {
        return unset == o.unset && tab == o.tab && group == o.group && element == o.element;
    }
};

class cHint_panel {
public:
    cHint_panel() = default;
    // The frame lists hold GL names: release_help_previews frees them while
    // the context is current; the destructor frees only the memory (at exit
    // the context may be gone).
    cHint_panel(const cHint_panel&) = delete;
    cHint_panel& operator=(const cHint_panel&) = delete;

    // ---- fields, in this order ---------------------------------------------------
    std::vector<cHelp_frame_list> help_previews;  // one per catalogue modifier, catalogue order
    std::vector<cHelp_mesh_list> help_meshes;     // one per catalogue modifier, until rendered
    uint8_t help_meshes_ready = 0;
    uint8_t help_render_failed = 0;
    float fade = 0.0f;                            // seconds of redrawing left after a report
    std::atomic<float> help_progress{0.0f};       // written by every worker, relaxed
    const uie_tab* hovered_tab = nullptr;
    const ui_element_with_name_n_description* hovered_group = nullptr;
    const ui_element_with_name_n_description* hovered_element = nullptr;
    cHover_identity hover_identity{nullptr, nullptr, nullptr, true};
    float hold_time = 0.0f;                       // seconds on the same triple, no button held

    // ---- hover reports (from an element's draw while the pointer is over it) ----
    // A non-null element becomes the hovered one and the fade restarts at
    // 0.1 s; null changes nothing.
    void hover_element(const ui_element_with_name_n_description* element);
    // The same for the hovered group (scroll groups, described plates).
    void hover_group(const ui_element_with_name_n_description* group);
    // A non-null tab becomes the hovered tab; the fade is left alone.
    void hover_tab(const uie_tab* tab);

    // ---- timing ------------------------------------------------------------------
    // Every 20 ms with the seconds since the previous run: the fade counts
    // down to 0; a changed triple or a held left, middle or right button
    // restarts the hold time, otherwise it grows by the elapsed time (an
    // eighth of it while the pointer's button-5 byte is set).
    void tick(float elapsed);

    // ---- help previews -------------------------------------------------------------
    // The sample meshes of every modifier of the catalogue: 15 each, mesh c
    // the help frame at strength c / 15 on the modifier's own random
    // stream, one contiguous range of modifiers per worker (static
    // schedule). The catalogue is only read. Ends with help_meshes_ready 1
    // (also for an empty catalogue).
    void compute_help_meshes(Modificator_List& catalogue);
    // Renders the sample meshes into help_previews (15 framebuffers of
    // 256 x 256 per modifier, an empty list for those that skip the help
    // blend) and frees the meshes; a framebuffer that could not be created
    // marks the run failed and stays in its list. Each frame's depth buffer
    // is released once it is drawn. Nothing unless the meshes are ready,
    // there are some and nothing has been rendered yet, so a second call
    // changes nothing. Main thread, GL context current.
    void render_help_previews(const Modificator_List& catalogue);
    // Frees every frame's GL objects and empties help_previews. Main thread,
    // GL context current.
    void release_help_previews();
};

extern cHint_panel g_hint_panel;

// Start-up: the sample meshes of g_modifier_catalogue() into g_hint_panel,
// then render_mdf_help_previews. Main thread, GL context current.
void build_mdf_help_meshes();
// g_hint_panel's render_help_previews for g_modifier_catalogue().
void render_mdf_help_previews();

// The status line of the element under the pointer: "[" + key label + "] "
// + description, or the description alone without a key label (cut to 255
// characters). Nothing for an empty description or one equal to the key
// label, so the line keeps what it showed.
void set_status_with_key(const char* key_label, const char* description);
