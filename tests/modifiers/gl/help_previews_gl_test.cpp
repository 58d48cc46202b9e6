// The effect preview drawn into a real GL context and read back.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <vector>

#include "foundation/gl_draw.h"
#include "mesh/mesh.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_gl.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "support/gl_context.h"

namespace {

// x, y in -1..1 seen from +z, no depth test, a blue-grey background.
class cEffect_preview_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        g_mesh_draw_settings = cMesh_draw_settings{};
        g_mesh_draw_settings.buffer_objects_available = glGenBuffers != nullptr;
        g_gl_bind_cache.reset();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        g_mesh_draw_settings = cMesh_draw_settings{};
        g_gl_bind_cache.reset();
        cGl_test::TearDown();
    }

    // The image of one effect preview on the background.
    std::vector<cColor_rgba> draw(cModificator& m)
    {
        gl().clear(0.2f, 0.4f, 0.6f, 1.0f);
        m.draw_effect_preview();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl().pixels();
    }
    int covered(const std::vector<cColor_rgba>& image)
    {
        const cColor_rgba background = image.front();  // a corner stays clear in every case here
        int n = 0;
        for (const cColor_rgba& p : image) n += !(p.r == background.r && p.g == background.g && p.b == background.b);
        return n;
    }

    static std::unique_ptr<cModificator> entry(int32_t id)
    {
        return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
    }
};

} // namespace

TEST_F(cEffect_preview_gl, bend_draws_its_subdivided_box_bent_and_stays_unchanged)
{
    std::unique_ptr<cModificator> bend = entry(2007);
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(bend->size_param(), nullptr);
    bend->size_param()[0] = 1.0f;  // the box spans -0.5..0.5, a quarter of the view
    const std::vector<cColor_rgba> straight = draw(*bend);
    const int straight_pixels = covered(straight);
    EXPECT_GT(straight_pixels, 64 * 64 / 8);
    EXPECT_LT(straight_pixels, 64 * 64 / 2);

    bend->float_params[1].set(90.0f);  // "Bend angle"
    const uint32_t hash = bend->change_hash();
    const std::vector<cColor_rgba> bent = draw(*bend);
    EXPECT_GT(covered(bent), 0);
    EXPECT_NE(bent, straight);
    // Drawn through a clone: the stored modifier's state, target, failed
    // flag and output are as they were.
    EXPECT_EQ(bend->change_hash(), hash);
    EXPECT_EQ(bend->target, nullptr);
    EXPECT_EQ(bend->failed, 0);
    EXPECT_TRUE(bend->output.vertices.empty());
}

TEST_F(cEffect_preview_gl, kinds_without_a_size_parameter_draw_nothing)
{
    for (int32_t id : {5001, 5006, 9301}) {
        std::unique_ptr<cModificator> m = entry(id);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->size_param(), nullptr) << id;
        const uint32_t hash = m->change_hash();
        EXPECT_EQ(covered(draw(*m)), 0) << id;
        EXPECT_EQ(m->change_hash(), hash) << id;
    }
}
