#pragma once
// uie_br_full_preview: the wide tile of the brush panels that shows the
// current brush's two preview pictures (the sample stroke and the forms
// overview), notes about the brush (shared by another author, a very heavy
// form) and, on a click, opens or closes the brush's 3D preview.
//
// The brush list may be changed by other threads, so the draw holds
// g_app_mutex through a guard from start to end. Nothing it calls posts
// deferred tasks, selects a brush, starts a thread, reports progress or
// draws gizmos: code holding g_app_mutex never enters the critical section,
// and the mutex must not be locked twice. Main thread only.
#include "ui/element/ui_element.h"

class cBrush;

class uie_br_full_preview : public ui_element_with_name_n_description {
public:
    // The brush shown by the last draw (refreshed on every draw; not owned).
    cBrush* brush = nullptr;

    uie_br_full_preview(int px, int py, int pw, int ph, const char* label, const char* text);

    // A click toggles the application state's brush_preview_open; opening it
    // with reset_view_on_brush_preview on queues reset_current_camera. True
    // for every click taken.
    bool handle_mouse() override;
    void draw() override;
};

// The brush the preview shows: the library entry at the current index, or
// the default brush when the index is outside the list. The caller holds
// g_app_mutex.
cBrush& full_preview_brush();
