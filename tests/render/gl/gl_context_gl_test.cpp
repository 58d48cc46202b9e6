// The graphics context against a real GL context: capabilities, the light
// and material presets read back from GL, wrap modes and pixel reads.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "render/gl_context.h"
#include "support/gl_context.h"

namespace {

// The six numbers a light preset leaves in GL, one float per grey colour. read_lights() fills it
// and expect_lights() compares it field by field. Both sides are brace-initialised by position, so
// reordering the fields silently changes what every expected list in the tests means.
struct cLight_readback {
    float light_ambient, light_diffuse, light_specular;
    float material_ambient, material_specular, shininess;
};

cLight_readback read_lights()
{
    GLfloat la[4], ld[4], ls[4], ma[4], ms[4], sh[1];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, la);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, ld);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, ls);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ma);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, ms);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, sh);
    // Every colour is grey with alpha 1.
    for (const GLfloat* c : {la, ld, ls, ma, ms}) {
        EXPECT_FLOAT_EQ(c[0], c[1]);
        EXPECT_FLOAT_EQ(c[0], c[2]);
        EXPECT_FLOAT_EQ(c[3], 1.0f);
    }
    return {la[0], ld[0], ls[0], ma[0], ms[0], sh[0]};
}

void expect_lights(const cLight_readback& r, const cLight_readback& e)
{
    EXPECT_FLOAT_EQ(r.light_ambient, e.light_ambient);
    EXPECT_FLOAT_EQ(r.light_diffuse, e.light_diffuse);
    EXPECT_FLOAT_EQ(r.light_specular, e.light_specular);
    EXPECT_FLOAT_EQ(r.material_ambient, e.material_ambient);
    EXPECT_FLOAT_EQ(r.material_specular, e.material_specular);
    EXPECT_FLOAT_EQ(r.shininess, e.shininess);
}

// With GL_COLOR_MATERIAL tracking GL_DIFFUSE, the material's diffuse comes from the current
// glColor on both faces, which is why the readback carries no such value.
void expect_light_zero_switched_on()
{
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint face = 0, parameter = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(parameter, GL_DIFFUSE);
}

// Saves the globals these tests overwrite and puts them back afterwards, also when an expectation
// fails, so one test's lights or window height do not reach the next.
class gl_context_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_lights_ = g_user_light_values;
        saved_fade_ = g_gl_context.fade_frozen_objects;
        saved_height_ = g_window_height;
        // GL transforms a light position by the modelview matrix current when it is set. With the
        // identity, GL_POSITION reads back exactly the numbers passed in.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        g_user_light_values = saved_lights_;
        g_gl_context.fade_frozen_objects = saved_fade_;
        g_window_height = saved_height_;
        cGl_test::TearDown();
    }

private:
    cLight_values saved_lights_;
    uint8_t saved_fade_ = 1;
    int16_t saved_height_ = 1;
};

} // namespace

TEST_F(gl_context_gl, capabilities_are_read_from_the_context)
{
    const cMesh_draw_settings saved = g_mesh_draw_settings;
    // Cleared first, so the 1 expected below can only come from read_gl_capabilities(). The
    // fixture does not save these settings; the test restores them itself.
    g_mesh_draw_settings.buffer_objects_available = 0;
    read_gl_capabilities();
    EXPECT_GE(g_gl_context.gl_version, 3.0f);
    EXPECT_EQ(g_mesh_draw_settings.buffer_objects_available, 1);
    EXPECT_EQ(g_gl_context.fbo_supported, 1);
    GLint samples = 0, size = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_EQ(g_gl_context.max_samples, samples);
    EXPECT_GE(g_gl_context.max_samples, 4);
    EXPECT_EQ(g_gl_context.max_texture_size, size);
    EXPECT_GE(g_gl_context.max_texture_size, 1024);
    g_mesh_draw_settings = saved;
}

TEST_F(gl_context_gl, light_presets_set_light_zero_and_the_material)
{
    apply_light_values(0.1f, 0.2f, 0.7f, 0.3f, 12.0f);
    expect_light_zero_switched_on();
    // The arguments are not in readback order: 0.1 is the light's ambient, 0.2 the material's
    // ambient, 0.7 the diffuse, and 0.3 serves as specular for both light and material.
    expect_lights(read_lights(), {0.1f, 0.7f, 0.3f, 0.2f, 0.3f, 12.0f});

    g_user_light_values = {0.15f, 0.9f, 0.45f, 20.0f};
    apply_user_lights();
    // The user's first value, 0.15, goes to the material's ambient, while the light's own ambient
    // is 0.
    expect_lights(read_lights(), {0.0f, 0.9f, 0.45f, 0.15f, 0.45f, 20.0f});

    // With fading on, a fixed preset applies: none of the expected numbers come from the user
    // values set above.
    g_gl_context.fade_frozen_objects = 1;
    apply_frozen_object_lights();
    expect_lights(read_lights(), {0.65f, 0.4f, 0.2f, 0.25f, 0.2f, 9.0f});
    // Without fading, frozen objects get exactly the user's lights.
    g_gl_context.fade_frozen_objects = 0;
    apply_frozen_object_lights();
    expect_lights(read_lights(), {0.0f, 0.9f, 0.45f, 0.15f, 0.45f, 20.0f});
}

TEST_F(gl_context_gl, placed_lights_take_the_position_and_their_preset)
{
    g_user_light_values = {0.15f, 0.9f, 0.45f, 20.0f};
    set_light_at_with_user_values({4.0f, 5.0f, 6.0f});
    GLfloat p[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    EXPECT_FLOAT_EQ(p[0], 4.0f);
    EXPECT_FLOAT_EQ(p[1], 5.0f);
    EXPECT_FLOAT_EQ(p[2], 6.0f);
    // A fourth component of 1 makes this a positional light; 0 would make it directional.
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    expect_lights(read_lights(), {0.0f, 0.9f, 0.45f, 0.15f, 0.45f, 20.0f});

    // Switched off beforehand so the later check shows that set_default_light_at() enables it.
    glDisable(GL_NORMALIZE);
    set_default_light_at({1.0f, 2.0f, 3.0f});
    expect_light_zero_switched_on();
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 2.0f);
    EXPECT_FLOAT_EQ(p[2], 3.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    expect_lights(read_lights(), {0.0f, 1.0f, 0.4f, 0.0f, 0.4f, 35.0f});
}

TEST_F(gl_context_gl, wrap_modes_set_both_directions_of_the_bound_texture)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    struct {
        int mode;
        GLint wrap;
    } cases[] = {{0, GL_CLAMP_TO_BORDER}, {1, GL_CLAMP_TO_EDGE}, {3, GL_MIRRORED_REPEAT}, {5, GL_REPEAT}};
    // A new texture starts with GL_REPEAT, and each case expects a different mode from the one
    // before, so a call that changed nothing would fail.
    for (auto& c : cases) {
        set_texture_wrap(c.mode);
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, c.wrap) << c.mode;
        EXPECT_EQ(t, c.wrap) << c.mode;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

TEST_F(gl_context_gl, pixel_reads_count_rows_from_the_top_of_the_window)
{
    g_window_height = 64;
    // The whole target is cleared before the scissor test goes on, because glClear then touches
    // only the scissored row.
    gl().clear(0, 0, 0, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 63, 64, 1);  // the top row
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, 64, 1);   // the bottom row
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // GL counts rows from the bottom, so with a height of 64 window row 0 is GL row 63 (red), row
    // 63 is GL row 0 (green), and row 30 is GL row 33, still black.
    cColor_rgba top = read_pixel_rgba(10, 0);
    cColor_rgba bottom = read_pixel_rgba(10, 63);
    cColor_rgba middle = read_pixel_rgba(10, 30);
    EXPECT_EQ(top.to_word(), (cColor_rgba{255, 0, 0, 255}.to_word()));
    EXPECT_EQ(bottom.to_word(), (cColor_rgba{0, 255, 0, 255}.to_word()));
    EXPECT_EQ(middle.to_word(), (cColor_rgba{0, 0, 0, 255}.to_word()));
}
