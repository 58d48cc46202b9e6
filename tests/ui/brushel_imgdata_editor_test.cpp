// The image-data editor's helpers: the size text and the preview mesh built
// from the image at the element's size and the form's resolution.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/image_rgba.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "ui/elements/imgdata_editor.h"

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
