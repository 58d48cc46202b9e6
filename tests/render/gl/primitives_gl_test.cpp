// The axis tripod drawn for real: the foundation's arrows reach GL directly,
// the joining loop through the GL table, recorded on its way.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "render/primitives.h"
#include "support/gl_context.h"
#include "support/primitive_recorder.h"

namespace {

class primitives_gl : public cGl_test {};

bool reddish(const cColor_rgba& p) { return p.r > 100 && p.g < 60 && p.b < 60; }

} // namespace

TEST_F(primitives_gl, tripod_draws_arrows_along_the_axes_and_a_loop_between_them)
{
    gl().clear(0, 0, 0, 1);
    const cColor_rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    cCoord_frame frame;  // X along world -X: the red arrow points left
    cPrimitive_recorder recorder(true);
    draw_axis_tripod(frame, 0.8f, red, green, blue);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_EQ(recorder.runs.size(), 1u);
    const auto& loop = recorder.runs[0].vertices;
    EXPECT_EQ(recorder.runs[0].mode, static_cast<uint32_t>(GL_LINE_LOOP));
    ASSERT_EQ(loop.size(), 6u);
    // At 0.3 of the length: x, x + y (red), y, y + z (green), z, z + x (blue).
    const float l = 0.24f;
    const cVec3 expected[6] = {{-l, 0, 0}, {-l, l, 0}, {0, l, 0}, {0, l, l}, {0, 0, l}, {-l, 0, l}};
    const cColor_rgba colours[6] = {red, red, green, green, blue, blue};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(loop[i].position.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(loop[i].position.y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(loop[i].position.z, expected[i].z, 1e-5f) << i;
        EXPECT_EQ(loop[i].colour, colours[i]) << i;
    }

    // The red arrow runs from the centre to the left (world -x); nothing
    // red lies right of the centre.
    int left = 0, right = 0;
    for (int y = 0; y < gl().height(); ++y)
        for (int x = 0; x < gl().width(); ++x)
            if (reddish(gl().pixel(x, y))) ++(x < gl().width() / 2 ? left : right);
    EXPECT_GT(left, 10);
    EXPECT_EQ(right, 0);
}
