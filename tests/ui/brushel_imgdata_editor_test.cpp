// The image-data editor: the size text and the preview mesh built from the
// image at the element's size and the form's resolution, the corner buttons'
// layout and edits, and what is drawn for visible and transparent images.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/image_rgba.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "brushes/brush_library.h"
#include "ui/elements/imgdata_editor.h"
#include "support/ui_widget_fixture.h"

namespace {

cImage_rgba opaque_image(int32_t side)
{
    cImage_rgba image(side);
    image.fill(0xFF808080u);
    return image;
}

}  // namespace

TEST(ImageSizeLabel, shows_the_width_then_width_and_height_at_the_resolution)
{
    text256 out = {};
    EXPECT_STREQ(image_size_label(out, cImage_rgba(256), 0.5f), "256(128x128)");
    cImage_rgba wide;
    wide.set_size(64, 30);  // 64 columns of 30 pixels
    EXPECT_STREQ(image_size_label(out, wide, 0.25f), "64(16x7)");
    EXPECT_STREQ(image_size_label(out, cImage_rgba(), 1.0f), "0(0x0)");
}

TEST(ImagePreviewMesh, spans_the_smaller_side_less_two_at_the_sampled_resolution)
{
    cMesh mesh;
    // 4 x 4 at factor 0.5: resolution int(4 x 0.5) / 4 = 0.5, a 2 x 2 grid
    // of 9 shared corners spanning 60 - 2 = 58.
    build_image_preview_mesh(opaque_image(4), mesh, 100, 60, 0.5f);
    EXPECT_EQ(mesh.face_count(), 4u);
    ASSERT_EQ(mesh.vertex_count(), 9u);
    float lo = 1e9f, hi = -1e9f;
    for (const cMesh_vertex& v : mesh.vertices) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    EXPECT_FLOAT_EQ(lo, -29.0f);
    EXPECT_FLOAT_EQ(hi, 29.0f);

    // A transparent image keeps no sample; an empty one leaves the mesh empty.
    build_image_preview_mesh(cImage_rgba(4), mesh, 100, 60, 0.5f);
    EXPECT_EQ(mesh.face_count(), 0u);
    build_image_preview_mesh(opaque_image(4), mesh, 100, 60, 0.5f);
    build_image_preview_mesh(cImage_rgba(), mesh, 100, 60, 0.5f);
    EXPECT_EQ(mesh.vertex_count(), 0u);
    EXPECT_EQ(mesh.face_count(), 0u);
}

namespace {

// An editor of 200 x 120 at (10, 20) over the current brush's first form.
class ImgdataEditorTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        saved_form_index_ = g_brush_library.selected_form;
        g_brush_library.selected_form = 0;
        form_ = g_brush_library.current_form();
        ASSERT_NE(form_, nullptr);
        saved_image_ = form_->image;
        saved_res_ = form_->value(k_form_res);
    }
    void TearDown() override
    {
        form_->image = saved_image_;
        form_->float_params[k_form_res].set(saved_res_);
        g_brush_library.selected_form = saved_form_index_;
        cWidget_test::TearDown();
    }
    void click(int px, int py)
    {
        pointer.press(px, py);
        editor.handle_mouse();
        pointer.release();
    }

    uie_imgdata_editor editor{10, 20, 200, 120};
    cBrush_form* form_ = nullptr;

private:
    uint8_t saved_form_index_ = 0;
    cImage_rgba saved_image_;
    float saved_res_ = 1.0f;
};

}  // namespace

TEST_F(ImgdataEditorTest, the_buttons_sit_in_the_top_right_corner_one_unit_wide_and_follow_moves)
{
    ASSERT_EQ(ui_unit(), 20);
    EXPECT_EQ(editor.clear_button.x, 188);  // 10 + 200 - 20 - 2
    EXPECT_EQ(editor.clear_button.y, 22);
    EXPECT_EQ(editor.clear_button.w, 20);
    EXPECT_EQ(editor.clear_button.h, 20);
    EXPECT_EQ(editor.transpose_button.x, 167);  // 10 + 200 - 40 - 3
    EXPECT_EQ(editor.transpose_button.w, 20);

    editor.move_by(5, -4);
    EXPECT_EQ(editor.x, 15);
    EXPECT_EQ(editor.clear_button.x, 193);
    EXPECT_EQ(editor.clear_button.y, 18);
    EXPECT_EQ(editor.transpose_button.x, 172);

    uie_imgdata_editor narrow(0, 0, 30, 30);  // b = min(20, 15)
    EXPECT_EQ(narrow.clear_button.w, 15);
    EXPECT_EQ(narrow.clear_button.x, 13);
    EXPECT_EQ(narrow.transpose_button.x, -3);

    ui_element* copy = editor.clone();
    auto* twin = dynamic_cast<uie_imgdata_editor*>(copy);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->clear_button.x, 193);
    EXPECT_EQ(twin->transpose_button.icon, editor.transpose_button.icon);
    delete copy;
}

TEST_F(ImgdataEditorTest, shows_the_size_text_and_the_buttons_only_for_a_visible_image)
{
    form_->image = opaque_image(256);
    form_->float_params[k_form_res].set(0.5f);
    editor.draw();
    const cRecorded_text* label = text("256(128x128)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 110);
    EXPECT_EQ(label->y, 130);  // y + h - 10
    EXPECT_EQ(painter.sprites.size(), 2u);

    painter.clear();
    form_->image = cImage_rgba(256);  // transparent
    editor.draw();
    EXPECT_NE(text("256(128x128)"), nullptr);
    EXPECT_TRUE(painter.sprites.empty());

    painter.clear();
    form_->image = cImage_rgba();
    editor.draw();
    EXPECT_TRUE(painter.texts.empty());
}

TEST_F(ImgdataEditorTest, the_preview_mesh_is_drawn_as_quads_about_the_centre)
{
    form_->image = opaque_image(4);
    form_->float_params[k_form_res].set(1.0f);
    editor.draw();
    // 4 x 4 quads of 118 / 4 pixels, centred on (110, 80).
    int quads = 0;
    float lo = 1e9f, hi = -1e9f;
    for (const cPrimitive_run& run : painter.gl.runs) {
        if (run.mode != k_ui_quads || run.vertices.size() != 64) continue;
        ++quads;
        for (const cPrimitive_vertex& v : run.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
    }
    EXPECT_EQ(quads, 1);
    EXPECT_FLOAT_EQ(lo, 51.0f);   // 110 - 59
    EXPECT_FLOAT_EQ(hi, 169.0f);  // 110 + 59
}

TEST_F(ImgdataEditorTest, the_corner_buttons_clear_and_transpose_the_form_image)
{
    cImage_rgba image;
    image.set_size(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) image.rows[i][j] = 0xFF000000u | static_cast<uint32_t>(10 * i + j);
    form_->image = image;

    click(177, 32);  // the transpose button
    ASSERT_EQ(form_->image.row_count, 3);
    ASSERT_EQ(form_->image.row_length, 2);
    EXPECT_EQ(form_->image.rows[2][1], 0xFF000000u | 12u);
    EXPECT_EQ(form_->image.rows[0][1], 0xFF000000u | 10u);

    click(198, 32);  // the clear button
    EXPECT_TRUE(form_->image.is_fully_transparent());
    EXPECT_EQ(form_->image.rows[2][1], 0u);

    pointer.press(100, 100);  // the plate itself
    EXPECT_FALSE(editor.handle_mouse());
}
