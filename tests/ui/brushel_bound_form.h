#pragma once
// The current brush's first form, selected for a test and put back after it
// with its placement byte: the section editors bound to the current form
// read and change both.
#include <cstdint>

#include "brushes/brush_form.h"
#include "brushes/brush_library.h"

class cBound_current_form {
public:
    cBound_current_form() : saved_form_(g_brush_library.selected_form)
    {
        g_brush_library.selected_form = 0;
        form = g_brush_library.current_form();
        if (form) saved_as_ = form->byte(k_form_as);
    }
    ~cBound_current_form()
    {
        if (form) form->byte_params[k_form_as].set(saved_as_);
        g_brush_library.selected_form = saved_form_;
    }
    cBound_current_form(const cBound_current_form&) = delete;
    cBound_current_form& operator=(const cBound_current_form&) = delete;

    cBrush_form* form = nullptr;  // null when the library has no current form

private:
    decltype(g_brush_library.selected_form) saved_form_;
    uint8_t saved_as_ = 0;
};
