#pragma once
// ui3_Progressbar_with_value: a thin bar filled by the fraction a function
// returns for it, over a track in the theme's group colour. Main thread only.
#include "ui/element/ui_element.h"

class ui3_Progressbar_with_value;
// The fraction 0..1 to show for the element.
using ui_progress_function = float (*)(ui3_Progressbar_with_value& element);

class ui3_Progressbar_with_value : public ui_element_with_name_n_description {
public:
    ui_progress_function value_function = nullptr;  // null draws nothing

    explicit ui3_Progressbar_with_value(ui_progress_function function);

    ~ui3_Progressbar_with_value() override = default;
    ui_element* clone() const override;
    // Track (x + e, y + (h - e) / 2, w - 2e, e), e = UI unit / 4, then the
    // bar over (w - 2e) x fraction of it, never negative.
    void draw() override;
    int type_id() const override;
};
