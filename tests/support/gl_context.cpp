/*
 * Builds an offscreen GL context in stages and reads back what was drawn into it. The constructor
 * goes from X display to pbuffer, context, GLEW and framebuffer object, and each failing stage
 * stores a message in error_ and returns with ok_ still false. The drawing and reading methods act
 * on whichever context and framebuffer are current, so they need a successful construction first.
 * GL counts rows from the bottom while callers count from the top, so both read methods flip y.
 */
#include "support/gl_context.h"

#include <cstdlib>
#include <unistd.h>

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

// The null and zero defaults mark what was never created, which lets the destructor clean up after
// a constructor that stopped at an early stage.
struct cTest_gl_context::cImpl {
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
};

cTest_gl_context::cTest_gl_context(int width, int height) : impl_(new cImpl), width_(width), height_(height)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0]) {
        error_ = "DISPLAY is not set (the gl tests run under ./test, which starts Xvfb)";
        return;
    }
    // A server that is still starting, or busy with many test processes,
    // can refuse a connection for a moment: try for up to two seconds.
    for (int attempt = 0; attempt < 40 && !impl_->display; ++attempt) {
        impl_->display = XOpenDisplay(name);
        if (!impl_->display) usleep(50000);
    }
    if (!impl_->display) {
        error_ = std::string("cannot open X display ") + name;
        return;
    }
    // The sizes are minimums, so a configuration with deeper channels can match too; None ends the
    // list.
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                              GLX_DEPTH_SIZE, 24, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(impl_->display, DefaultScreen(impl_->display), attributes, &count);
    if (!configs || count == 0) {
        error_ = "no GLX framebuffer configuration with a pbuffer";
        if (configs) XFree(configs);
        return;
    }
    // The handle is copied out first because XFree releases only the array; the configuration
    // itself stays valid for the calls below.
    GLXFBConfig config = configs[0];
    XFree(configs);
    const int pbuffer_attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    impl_->pbuffer = glXCreatePbuffer(impl_->display, config, pbuffer_attributes);
    // A legacy context is a compatibility-profile context.
    impl_->context = glXCreateNewContext(impl_->display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!impl_->pbuffer || !impl_->context) {
        error_ = "cannot create a GLX pbuffer or context";
        return;
    }
    if (!glXMakeContextCurrent(impl_->display, impl_->pbuffer, impl_->pbuffer, impl_->context)) {
        error_ = "cannot make the GL context current";
        return;
    }
    pin_loaded_libraries();
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // GLEW reports "no GLX display" on some builds although GL calls work; only a
    // missing framebuffer-object entry point stops the tests.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        error_ = std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return;
    }
    // With GLEW the entry point is a function pointer, null when the driver does not provide it,
    // so it is tested before the first call through it.
    if (!glGenFramebuffers) {
        error_ = "the GL context has no framebuffer objects";
        return;
    }
    glGenFramebuffers(1, &impl_->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
    glGenRenderbuffers(1, &impl_->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl_->colour);
    glGenRenderbuffers(1, &impl_->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, impl_->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "the test framebuffer is incomplete";
        return;
    }
    // With both matrices at identity, vertices are given directly in clip space: x and y from -1
    // to 1 cover the whole target.
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ok_ = true;
}

cTest_gl_context::~cTest_gl_context()
{
    if (impl_->display) {
        if (impl_->context) {
            if (ok_) {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &impl_->framebuffer);
                glDeleteRenderbuffers(1, &impl_->colour);
                glDeleteRenderbuffers(1, &impl_->depth);
            }
            // A context that is still current is only marked for destruction, so it is released
            // first. Destroying it also frees GL objects left by a construction that failed after
            // creating them.
            glXMakeContextCurrent(impl_->display, None, None, nullptr);
            glXDestroyContext(impl_->display, impl_->context);
        }
        // Checked apart from the context, since the pbuffer may exist when context creation
        // failed.
        if (impl_->pbuffer) glXDestroyPbuffer(impl_->display, impl_->pbuffer);
        XCloseDisplay(impl_->display);
    }
    delete impl_;
}

void cTest_gl_context::clear(float r, float g, float b, float a) const
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<cColor_rgba> cTest_gl_context::pixels() const
{
    glFinish();
    std::vector<cColor_rgba> bottom_up(static_cast<size_t>(width_) * height_);
    // Rows must be packed without gaps to fit the vector: an alignment of 8 with an odd width
    // would add four bytes to each row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<cColor_rgba> top_down(bottom_up.size());
    // For a 64 x 64 target, x = 5, y = 0 takes element 63 * 64 + 5 = 4037 of the bottom-up copy.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            top_down[static_cast<size_t>(y) * width_ + x] = bottom_up[static_cast<size_t>(height_ - 1 - y) * width_ + x];
    return top_down;
}

cColor_rgba cTest_gl_context::pixel(int x, int y) const
{
    glFinish();
    cColor_rgba p{0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // At height 64, y = 0 reads GL row 63 and y = 63 reads row 0.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}
