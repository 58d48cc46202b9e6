// Drawing scene objects against a real GL: a group gives up its modifier
// stack when drawn, an object waiting for its recompute is not drawn, and
// layer previews are rendered into a framebuffer of 16 x (UI unit + 15)
// pixels made once, showing a hidden object too.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "mesh/mesh_gl.h"
#include "modifiers/uv_modifiers.h"
#include "render/camera.h"
#include "render/gl_context.h"
#include "render/object_drawing.h"
#include "support/frame_services_double.h"
#include "support/gl_context.h"
#include "render_gl_fixture.h"
#include "support/test_meshes.h"

namespace {

class ObjectDrawingGlTest : public cRender_gl_test {
protected:
    // A leaf holding a box of 20 units around the origin.
    static void fill_box(cScene_object& object)
    {
        object.base_mesh = closed_box({-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f});
        object.base_mesh.fill_colour(cColor_rgba{255, 255, 255, 255});
    }

    // Pixels of the framebuffer, read back from its colour attachment.
    std::vector<cColor_rgba> read_framebuffer(const cOffscreen_framebuffer& fb) const
    {
        std::vector<cColor_rgba> pixels(static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.framebuffer);
        glReadPixels(0, 0, fb.width, fb.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(fixture_target_));
        return pixels;
    }

    static int pixels_unlike(const std::vector<cColor_rgba>& pixels, const cColor_rgba& background)
    {
        int n = 0;
        for (const cColor_rgba& p : pixels)
            if (std::abs(p.r - background.r) > 4 || std::abs(p.g - background.g) > 4 ||
                std::abs(p.b - background.b) > 4)
                ++n;
        return n;
    }
};

TEST_F(ObjectDrawingGlTest, a_group_with_an_enabled_modifier_loses_its_stack_when_drawn)
{
    cScene_object group;
    fill_box(*group.add_child(nullptr, "a"));
    group.modifiers.add(new cMDF_uv_plane(1.0f, 1.0f), false);
    ASSERT_TRUE(group.modifiers.has_enabled_modifier());
    draw_object(group, true, false, true, true, false);
    EXPECT_EQ(group.modifiers.count(), 0);
    EXPECT_EQ(group.modifiers.selected, 255);
    // A leaf keeps its stack.
    cScene_object leaf;
    fill_box(leaf);
    leaf.modifiers.add(new cMDF_uv_plane(1.0f, 1.0f), false);
    draw_object(leaf, true, false, true, false, true);
    EXPECT_EQ(leaf.modifiers.count(), 1);
}

TEST_F(ObjectDrawingGlTest, the_layer_preview_is_made_once_at_sixteen_times_the_ui_unit_plus_fifteen)
{
    EXPECT_EQ(layer_preview_side(10.0f), 400);
    EXPECT_EQ(layer_preview_side(0.0f), 240);
    cFrame_services_double services;
    services.unit = 10;
    cScene_object object;
    fill_box(object);
    ASSERT_EQ(layer_preview_framebuffer(object), nullptr);
    const cCamera camera;
    render_object_preview(object, camera);
    restore_target();
    cOffscreen_framebuffer* fb = layer_preview_framebuffer(object);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->width, 400);
    EXPECT_EQ(fb->height, 400);
    const uint32_t name = fb->framebuffer;
    render_object_preview(object, camera);
    restore_target();
    EXPECT_EQ(layer_preview_framebuffer(object)->framebuffer, name);
}

TEST_F(ObjectDrawingGlTest, a_hidden_object_still_renders_its_own_preview_and_stays_hidden)
{
    cScene_object object;
    fill_box(object);
    object.visible = 0;
    render_object_preview(object, cCamera{});
    restore_target();
    EXPECT_EQ(object.visible, 0);
    const cOffscreen_framebuffer* fb = layer_preview_framebuffer(object);
    ASSERT_NE(fb, nullptr);
    const std::vector<cColor_rgba> pixels = read_framebuffer(*fb);
    // The box fills the middle of the picture; the corners keep the clear colour.
    EXPECT_GT(pixels_unlike(pixels, cColor_rgba{61, 61, 61, 255}), 400 * 400 / 20);
    const cColor_rgba corner = pixels.front();
    EXPECT_NEAR(corner.r, 61, 2);
    EXPECT_NEAR(corner.g, 61, 2);
    EXPECT_NEAR(corner.b, 61, 2);
}

TEST_F(ObjectDrawingGlTest, an_object_waiting_for_its_recompute_without_an_enabled_modifier_is_not_drawn)
{
    cScene_object object;
    fill_box(object);
    object.recompute_pending = 1;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw_object(object, true, false, false, false, false);
    EXPECT_EQ(pixels_unlike(gl().pixels(), cColor_rgba{0, 0, 0, 255}), 0);
    object.recompute_pending = 0;
    draw_object(object, true, false, false, false, false);
    // The unlit white box covers the middle half of the 64 x 64 target.
    const cColor_rgba centre = gl().pixel(32, 32);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 255);
    EXPECT_EQ(centre.b, 255);
}

}  // namespace
