// Shader loading and the full-screen toggle.
//
// The toggle stays on one window and one GL context: full screen is the
// window manager's full-screen state of the same window, and leaving it
// restores the window's remembered size. Nothing is lost on the way, so
// nothing is re-created: no callbacks registered again, no textures, font or
// text program reloaded, no framebuffer released, and the bind cache stays
// valid. The reshape handler gets the new size and the text atlas is
// rebuilt for it.
#include "render/shaders.h"
#include "render/text_font.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render/frame_services.h"
#include "render/gl_context.h"

namespace {

constexpr size_t k_read_chunk = 512;
// The buffer doubles while it is at most this large, so a file is cut at 16 MiB.
constexpr size_t k_last_growth_size = 10485760;

// The file's bytes plus a terminating zero; false when it cannot be opened
// (errno says why).
bool read_shader_source(const char* path, std::vector<char>& source)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    source.assign(k_read_chunk, '\0');
    size_t used = 0;
    for (;;) {
        if (used + k_read_chunk > source.size()) {
            if (source.size() > k_last_growth_size) break;
            source.resize(source.size() * 2);
        }
        size_t n = std::fread(source.data() + used, 1, k_read_chunk, f);
        used += n;
        if (n < k_read_chunk) break;
    }
    std::fclose(f);
    source.resize(used + 1);
    source[used] = '\0';
    source.shrink_to_fit();
    return true;
}

} // namespace

uint32_t load_shader(const char* path, uint32_t type)
{
    std::vector<char> source;
    if (!read_shader_source(path, source)) {
        const int error = errno;
        std::fprintf(stderr, "Error opening %s: ", path);
        std::fprintf(stderr, "%s\n", std::strerror(error));
        return 0;
    }
    GLuint shader = glCreateShader(type);
    const GLchar* text = source.data();
    glShaderSource(shader, 1, &text, nullptr);
    std::vector<char>().swap(source);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    std::fprintf(stderr, "%s:", path);
    print_shader_log(shader);
    glDeleteShader(shader);
    return 0;
}

void print_shader_log(uint32_t object)
{
    const bool shader = glIsShader(object) == GL_TRUE;
    if (!shader && glIsProgram(object) != GL_TRUE) {
        std::fprintf(stderr, "printlog: Not a shader or a program\n");
        return;
    }
    GLint length = 0;
    if (shader)
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) {
        if (shader)
            glGetShaderInfoLog(object, length, nullptr, log.data());
        else
            glGetProgramInfoLog(object, length, nullptr, log.data());
    }
    std::fprintf(stderr, "%s", log.data());
}

void cGl_context::toggle_fullscreen()
{
    if (!glutGet(GLUT_INIT_STATE) || glutGetWindow() == 0) return;
    int width = 0;
    int height = 0;
    if (!game_mode) {
        windowed_width = glutGet(GLUT_WINDOW_WIDTH);
        windowed_height = glutGet(GLUT_WINDOW_HEIGHT);
        glutFullScreen();
        game_mode = 1;
        width = glutGet(GLUT_SCREEN_WIDTH);
        height = glutGet(GLUT_SCREEN_HEIGHT);
    } else {
        glutLeaveFullScreen();
        glutReshapeWindow(windowed_width, windowed_height);
        game_mode = 0;
        width = windowed_width;
        height = windowed_height;
    }
    frame_services().reshape(width, height);
    // Nothing was lost, but the glyphs are drawn again for the new size.
    g_ui_font.atlas_dirty = 1;
}
