#pragma once
// The windowless GL fixture for render code that binds framebuffer 0 when it
// is done: the default framebuffer of the fixture is its small pbuffer, so
// its own target is bound again after each test. The graphics context's
// capabilities are read and the bind cache starts empty.
#include <GL/glew.h>

#include "mesh/mesh_gl.h"
#include "render/gl_context.h"
#include "support/gl_context.h"

class cRender_gl_test : public cGl_test {
protected:
    void restore_target() const { glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fixture_target_)); }

    void SetUp() override
    {
        cGl_test::SetUp();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fixture_target_);
        read_gl_capabilities();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
    }
    void TearDown() override
    {
        restore_target();
        g_gl_bind_cache.reset();
        cGl_test::TearDown();
    }

    GLint fixture_target_ = 0;  // the fixture's own framebuffer
};
