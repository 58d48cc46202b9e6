#pragma once
// Screenshots: rectangles of the window written to image files, and the
// capture requests the display frame serves.
//
// Rectangles are in window pixels with y from the top, like the pointer;
// the GL row of a rectangle's bottom edge is g_window_height - y - h.
// The pixels are those of the window's back buffer (the image being drawn;
// a single-buffered surface has only its front), so a capture must run
// after the frame drew the wanted image and before the swap: callers
// outside the frame post a request, which the next frame serves.
// Main thread only, except request_window_capture and
// window_captures_pending (any thread).
//
// The image type codes, image_type_extension and soil_save_type live with
// the image writer (mesh/mesh_utilities.h), where the scene layer reaches
// them too.
#include <cstdint>
#include <functional>
#include <string>

#include "mesh/mesh_utilities.h"

// ---- writers ------------------------------------------------------------------

// An uncompressed 24-bit TGA of the rectangle (no encoding: one read-back
// and one file per call, for screen recording). False, and no new file,
// for a size <= 0 or above the format's 65535, when memory for the pixels
// cannot be had, or on any open, write or close failure.
bool save_window_tga(const char* path, int x, int y, int w, int h);

// The rectangle as an RGB image of the type (0 TGA, 1 JPG at the render
// worker's quality, 2 PNG, other codes TGA), top row first. Non-zero on
// success. Refused with 0, nothing read or written, and the reason in the
// log and in screenshot_last_result(): a size <= 0 ("Invalid screenshot
// dimensions"), a negative column or GL row ("Invalid screenshot
// location"), no file name ("Invalid screenshot filename"). 0 too when the
// file could not be written.
int save_window_image(const char* path, int x, int y, int w, int h, int type);

// The outcome of the last save_window_image: "Image saved" or the refusal
// or failure text.
const char* screenshot_last_result();

// The TGA file itself: header for w x h at 24 bits, then the pixel bytes
// as given (blue, green, red per pixel, rows from the bottom). Same
// failures as save_window_tga.
bool write_tga_file(const char* path, int w, int h, const uint8_t* bgr_rows_bottom_first);

// ---- where the pixels come from ---------------------------------------------------

// The source of window pixels: the default reads the window framebuffer's
// back buffer (its front when single-buffered) with GL and puts the read
// framebuffer and read buffer back; tests install a version that makes up
// pixels and records the rectangles asked for. nullptr restores the default.
class cWindow_pixel_reader {
public:
    virtual ~cWindow_pixel_reader() = default;
    // w x h pixels of 3 bytes (blue-green-red when bgr, else red-green-blue)
    // from column x and GL row gl_row upwards, rows bottom first, no padding.
    virtual void read(int x, int gl_row, int w, int h, bool bgr, uint8_t* out);
};
void install_window_pixel_reader(cWindow_pixel_reader* reader);
cWindow_pixel_reader& window_pixel_reader();

// ---- capture requests ---------------------------------------------------------------

enum class eCapture_kind : uint8_t {
    recording_frame = 0,  // save_window_tga (type ignored)
    render_image = 1,     // save_window_image with the type
    layer_atlas = 2,      // save_window_image with the type
};

struct cCapture_request {
    eCapture_kind kind = eCapture_kind::render_image;
    std::string path;
    int x = 0, y = 0, w = 0, h = 0;  // window rectangle, y from the top
    int type = k_image_format_tga;
    // Called on the main thread once the file was written (true) or not;
    // may be empty. A request posted from here is served by the next frame.
    std::function<void(bool written)> done;
};

// Queues a capture. Any thread. Until served, window_captures_pending is
// true: the shell's redraw tick takes it as a reason to draw a frame.
void request_window_capture(cCapture_request request);
bool window_captures_pending();
// The display frame calls this once per frame after everything is drawn
// and before the swap: every request queued so far is written, in order,
// from the back buffer. Returns how many were served.
int serve_pending_captures();
// Drops queued requests without writing them (shutdown, tests).
void clear_pending_captures();
