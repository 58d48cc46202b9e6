// Window screenshots: the recording TGA writer, the typed image writer and
// the queue of capture requests the display frame serves before its swap.
//
// Both writers go through a temporary file renamed into place
// (cAtomic_file), so a failed open, write or close is reported as a failure
// and leaves no half-written file; the typed writer encodes through the
// program's one image writer (save_pixels_image).
#include "render/screenshots.h"

#include <GL/glew.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/atomic_file.h"
#include "foundation/log.h"
#include "foundation/services.h"

namespace {

cWindow_pixel_reader g_default_reader;
cWindow_pixel_reader* g_reader = &g_default_reader;

const char* g_last_result = "";

std::mutex g_capture_mutex;
std::vector<cCapture_request> g_captures;  // guarded by g_capture_mutex

// The pixel bytes of a w x h rectangle at 3 bytes each; empty when the
// memory cannot be had.
bool reserve_pixels(std::vector<uint8_t>& pixels, int w, int h)
{
    try {
        pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

int gl_row_of(int y, int h) { return g_window_height - y - h; }

int refuse(const char* reason)
{
    g_last_result = reason;
    log_error("screenshot", reason);
    return 0;
}

} // namespace

void cWindow_pixel_reader::read(int x, int gl_row, int w, int h, bool bgr, uint8_t* out)
{
    // The window framebuffer, whatever framebuffer object is bound now.
    GLint read_framebuffer = 0;
    GLint draw_framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_framebuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint read_buffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    GLboolean double_buffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    glReadBuffer(double_buffered ? GL_BACK : GL_FRONT);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, gl_row, w, h, bgr ? GL_BGR : GL_RGB, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(static_cast<GLenum>(read_buffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_framebuffer));
}

void install_window_pixel_reader(cWindow_pixel_reader* reader) { g_reader = reader ? reader : &g_default_reader; }
cWindow_pixel_reader& window_pixel_reader() { return *g_reader; }

// ---- writers ------------------------------------------------------------------------

bool write_tga_file(const char* path, int w, int h, const uint8_t* bgr_rows_bottom_first)
{
    if (!path || !path[0] || !bgr_rows_bottom_first || w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(w & 255), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h & 255), static_cast<uint8_t>(h >> 8),
                                24, 0};
    cAtomic_file file(path);
    if (!file.ok() || !file.write(header, sizeof header) ||
        !file.write(bgr_rows_bottom_first, static_cast<size_t>(w) * static_cast<size_t>(h) * 3) || !file.commit()) {
        log_error("screenshot", path);
        return false;
    }
    return true;
}

bool save_window_tga(const char* path, int x, int y, int w, int h)
{
    // The header holds 16-bit sizes; a larger side would write a file that
    // claims another shape.
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
    std::vector<uint8_t> pixels;
    if (!reserve_pixels(pixels, w, h)) return false;
    window_pixel_reader().read(x, gl_row_of(y, h), w, h, true, pixels.data());
    return write_tga_file(path, w, h, pixels.data());
}

int save_window_image(const char* path, int x, int y, int w, int h, int type)
{
    if (w <= 0 || h <= 0) return refuse("Invalid screenshot dimensions");
    const int gl_row = gl_row_of(y, h);
    if (x < 0 || gl_row < 0) return refuse("Invalid screenshot location");
    if (!path || !path[0]) return refuse("Invalid screenshot filename");

    std::vector<uint8_t> gl_rows;
    std::vector<uint8_t> image;
    if (!reserve_pixels(gl_rows, w, h) || !reserve_pixels(image, w, h)) return refuse("Out of memory");
    window_pixel_reader().read(x, gl_row, w, h, false, gl_rows.data());
    // GL rows run from the bottom; image files start with the top row.
    const size_t row_bytes = static_cast<size_t>(w) * 3;
    for (int r = 0; r < h; ++r) {
        const uint8_t* from = gl_rows.data() + row_bytes * static_cast<size_t>(h - 1 - r);
        std::copy(from, from + row_bytes, image.data() + row_bytes * static_cast<size_t>(r));
    }
    if (!save_pixels_image(image.data(), w, h, 3, path, type)) {
        g_last_result = "Failed to save the screenshot";
        return 0;
    }
    g_last_result = "Image saved";
    return 1;
}

const char* screenshot_last_result() { return g_last_result; }

// ---- capture requests -------------------------------------------------------------------

void request_window_capture(cCapture_request request)
{
    std::lock_guard<std::mutex> lock(g_capture_mutex);
    g_captures.push_back(std::move(request));
}

bool window_captures_pending()
{
    std::lock_guard<std::mutex> lock(g_capture_mutex);
    return !g_captures.empty();
}

int serve_pending_captures()
{
    // Requests posted while these are served (by their callbacks) wait for
    // the next frame, whose back buffer holds the image they expect.
    std::vector<cCapture_request> due;
    {
        std::lock_guard<std::mutex> lock(g_capture_mutex);
        due.swap(g_captures);
    }
    for (cCapture_request& r : due) {
        const char* path = r.path.c_str();
        const bool written = r.kind == eCapture_kind::recording_frame
                                 ? save_window_tga(path, r.x, r.y, r.w, r.h)
                                 : save_window_image(path, r.x, r.y, r.w, r.h, r.type) != 0;
        if (r.done) r.done(written);
    }
    return static_cast<int>(due.size());
}

void clear_pending_captures()
{
    std::lock_guard<std::mutex> lock(g_capture_mutex);
    g_captures.clear();
}
