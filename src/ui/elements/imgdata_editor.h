#pragma once
// uie_imgdata_editor: the image of the current brush form (its alpha map)
// shown as the flat relief mesh the placement builds from it, with its size,
// and two corner buttons that clear or transpose it; and the helpers shared
// with the viewport's image overlay. Main thread only.
#include <cstdint>

#include "mesh/mesh.h"
#include "ui/element/ui_element.h"
#include "ui/widgets/element_buttons.h"

class cBrush_form;
class cImage_rgba;

class uie_imgdata_editor : public ui_element {
public:
    uie_button clear_button;      // fills the image with transparent black
    uie_button transpose_button;  // swaps the image's rows and columns

    // The buttons get their icons and the corner layout.
    uie_imgdata_editor(int px, int py, int pw, int ph);

    // The rectangle and both buttons.
    ui_element* clone() const override;
    // Moves itself and relays out, which carries both buttons along.
    void move_by(int dx, int dy) override;
    // b = min(unit, w / 2): the clear button b x b at (x + w - b - 2, y + 2),
    // the transpose button at (x + w - 2b - 3, y + 2).
    void relayout() override;
    // A click on the clear button, else on the transpose button, edits the
    // current form's image; false otherwise.
    bool handle_mouse() override;
    // The framed plate; with an image, its relief mesh at the element's centre,
    // the size text on a shaded strip, and the buttons unless the image is
    // fully transparent.
    void draw() override;

private:
    cMesh preview_mesh_;  // rebuilt on every draw
};

// The current brush form's image edits of the two buttons (nothing without a
// current form); each holds the brush write guard and touches the brush.
void clear_current_form_image();
void transpose_current_form_image();

// Empties the mesh and rebuilds it from the image (cMesh::build_from_image,
// the pixel alpha, transparent samples dropped) at size min(width, height) - 2
// and sample resolution int(min(image w, image h) x factor) / image w, the
// image's width being its row count. An empty image leaves the mesh empty.
void build_image_preview_mesh(const cImage_rgba& image, cMesh& mesh, int width, int height, float factor);

// "W(W'xH')": the image's width, then its width and height times the factor
// as integers, into the 256-character buffer; returns it.
char* image_size_label(char* out, const cImage_rgba& image, float factor);
