#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/services.h"
#include "render/screenshots.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// Window pixels made up from their position: byte k of the pixel at column
// cx and GL row gy is (cx * 7 + gy * 13 + k) & 255, so every pixel tells
// where it came from. The rectangles asked for are recorded.
class cPattern_reader : public cWindow_pixel_reader {
public:
    cPattern_reader() { install_window_pixel_reader(this); }
    ~cPattern_reader() override { install_window_pixel_reader(nullptr); }
    void read(int x, int gl_row, int w, int h, bool bgr, uint8_t* out) override
    {
        reads.push_back({x, gl_row, w, h, bgr ? 1 : 0});
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                for (int k = 0; k < 3; ++k) *out++ = byte(x + c, gl_row + r, k);
    }
    static uint8_t byte(int column, int gl_row, int k) { return static_cast<uint8_t>((column * 7 + gl_row * 13 + k) & 255); }
    struct cRead {
        int x, gl_row, w, h, bgr;
    };
    std::vector<cRead> reads;
};

// g_window_height for one test.
class cWindow_height {
public:
    explicit cWindow_height(int16_t h) : saved_(g_window_height) { g_window_height = h; }
    ~cWindow_height() { g_window_height = saved_; }

private:
    int16_t saved_;
};

int files_in(const std::string& folder)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

} // namespace

// ---- the recording TGA ------------------------------------------------------------

TEST(screenshots, tga_of_640_by_480_has_its_header_and_size)
{
    cTemp_folder folder;
    cWindow_height window(480);
    cPattern_reader reader;
    const std::string path = folder.file("00001.tga");
    ASSERT_TRUE(save_window_tga(path.c_str(), 0, 0, 640, 480));
    const std::string bytes = cTemp_folder::read(path);
    ASSERT_EQ(bytes.size(), 18u + 921600u);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 2, 224, 1, 24, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), header[i]) << "byte " << i;
    // The pixels as read: blue-green-red, bottom row first.
    ASSERT_EQ(reader.reads.size(), 1u);
    EXPECT_EQ(reader.reads[0].bgr, 1);
    EXPECT_EQ(reader.reads[0].gl_row, 0);
    // Pixel (column 1, GL row 2) is at 18 + (2 * 640 + 1) * 3: bytes 33, 34, 35.
    const size_t at = 18 + (2 * 640 + 1) * 3;
    EXPECT_EQ(static_cast<uint8_t>(bytes[at]), 33);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 1]), 34);
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 2]), 35);
    EXPECT_EQ(files_in(folder.path()), 1);
}

TEST(screenshots, tga_rectangle_sizes_and_rows)
{
    cTemp_folder folder;
    cWindow_height window(100);
    cPattern_reader reader;
    // 300 x 1: width bytes 44, 1.
    ASSERT_TRUE(save_window_tga(folder.file("a.tga").c_str(), 5, 10, 300, 1));
    const std::string a = cTemp_folder::read(folder.file("a.tga"));
    ASSERT_EQ(a.size(), 18u + 900u);
    EXPECT_EQ(static_cast<uint8_t>(a[12]), 44);
    EXPECT_EQ(static_cast<uint8_t>(a[13]), 1);
    EXPECT_EQ(static_cast<uint8_t>(a[14]), 1);
    EXPECT_EQ(static_cast<uint8_t>(a[15]), 0);
    // y from the top: a rectangle at y 10 of height 1 in a window of 100
    // rows has its bottom edge on GL row 89; y 0 with the full height on row 0.
    ASSERT_TRUE(save_window_tga(folder.file("b.tga").c_str(), 0, 0, 4, 100));
    ASSERT_EQ(reader.reads.size(), 2u);
    EXPECT_EQ(reader.reads[0].x, 5);
    EXPECT_EQ(reader.reads[0].gl_row, 89);
    EXPECT_EQ(reader.reads[1].gl_row, 0);
}

TEST(screenshots, tga_failures_write_nothing)
{
    cTemp_folder folder;
    folder.write("plain_file", "x");
    cWindow_height window(64);
    cPattern_reader reader;
    // A folder that cannot be written into, and one that does not exist.
    EXPECT_FALSE(save_window_tga(folder.file("plain_file/f.tga").c_str(), 0, 0, 8, 8));
    EXPECT_FALSE(save_window_tga(folder.file("missing/f.tga").c_str(), 0, 0, 8, 8));
    // No pixels, or more than the header's 16 bits can say.
    EXPECT_FALSE(save_window_tga(folder.file("zero.tga").c_str(), 0, 0, 0, 8));
    EXPECT_FALSE(save_window_tga(folder.file("negative.tga").c_str(), 0, 0, 8, -2));
    EXPECT_FALSE(save_window_tga(folder.file("wide.tga").c_str(), 0, 0, 65536, 1));
    EXPECT_EQ(files_in(folder.path()), 1);
}

// ---- the typed writer --------------------------------------------------------------

TEST(screenshots, image_refusals_name_their_reason_and_write_nothing)
{
    cTemp_folder folder;
    cWindow_height window(50);
    cPattern_reader reader;
    const std::string path = folder.file("shot.png");
    const struct {
        int x, y, w, h;
        const char* path;
        const char* reason;
    } cases[] = {
        {0, 0, 0, 10, path.c_str(), "Invalid screenshot dimensions"},
        {0, 0, 10, -1, path.c_str(), "Invalid screenshot dimensions"},
        {-1, 0, 10, 10, path.c_str(), "Invalid screenshot location"},
        {0, 45, 10, 10, path.c_str(), "Invalid screenshot location"},  // GL row 50 - 45 - 10 = -5
        {0, 0, 10, 10, nullptr, "Invalid screenshot filename"},
        {0, 0, 10, 10, "", "Invalid screenshot filename"},
    };
    for (const auto& c : cases) {
        cLog_capture log;
        EXPECT_EQ(save_window_image(c.path, c.x, c.y, c.w, c.h, k_image_format_png), 0) << c.reason;
        EXPECT_STREQ(screenshot_last_result(), c.reason);
        EXPECT_NE(log.content().find(c.reason), std::string::npos) << c.reason;
    }
    EXPECT_TRUE(reader.reads.empty());
    EXPECT_EQ(files_in(folder.path()), 0);
}

TEST(screenshots, image_is_written_top_row_first_in_its_type)
{
    cTemp_folder folder;
    cWindow_height window(20);
    cPattern_reader reader;
    // 3 x 2 at column 2, y 4: GL rows 14 (bottom) and 15 (top).
    const std::string path = folder.file("shot.png");
    ASSERT_EQ(save_window_image(path.c_str(), 2, 4, 3, 2, k_image_format_png), 1);
    ASSERT_EQ(reader.reads.size(), 1u);
    EXPECT_EQ(reader.reads[0].gl_row, 14);
    EXPECT_EQ(reader.reads[0].bgr, 0);
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 3);
    // Top-left pixel = column 2, GL row 15: 2 * 7 + 15 * 13 = 209.
    EXPECT_EQ(data[0], 209);
    EXPECT_EQ(data[1], 210);
    EXPECT_EQ(data[2], 211);
    // Bottom-right pixel = column 4, GL row 14: 28 + 182 = 210.
    EXPECT_EQ(data[15], 210);
    EXPECT_EQ(data[16], 211);
    EXPECT_EQ(data[17], 212);
    stbi_image_free(data);

    // The type picks the encoder; an unknown type writes a TGA.
    ASSERT_EQ(save_window_image(folder.file("shot.jpg").c_str(), 0, 0, 8, 8, k_image_format_jpg), 1);
    EXPECT_EQ(cTemp_folder::read(folder.file("shot.jpg")).substr(0, 3), "\xFF\xD8\xFF");
    ASSERT_EQ(save_window_image(folder.file("shot.tga").c_str(), 0, 0, 8, 8, 7), 1);
    EXPECT_EQ(cTemp_folder::read(folder.file("shot.tga"))[16], 24);  // 24 bits per pixel
    EXPECT_STREQ(screenshot_last_result(), "Image saved");
}

TEST(screenshots, image_into_an_unwritable_folder_fails_without_a_file)
{
    cTemp_folder folder;
    folder.write("plain_file", "x");
    cWindow_height window(20);
    cPattern_reader reader;
    EXPECT_EQ(save_window_image(folder.file("plain_file/shot.png").c_str(), 0, 0, 4, 4, k_image_format_png), 0);
    EXPECT_EQ(files_in(folder.path()), 1);
}

// ---- capture requests --------------------------------------------------------------

TEST(screenshots, captures_wait_for_the_next_frame_and_report_their_result)
{
    cTemp_folder folder;
    folder.write("plain_file", "x");
    cWindow_height window(32);
    cPattern_reader reader;
    clear_pending_captures();
    EXPECT_FALSE(window_captures_pending());

    std::vector<std::string> outcome;
    cCapture_request frame;
    frame.kind = eCapture_kind::recording_frame;
    frame.path = folder.file("00000.tga");
    frame.w = 16;
    frame.h = 8;
    frame.done = [&](bool written) {
        outcome.push_back(written ? "frame written" : "frame failed");
        // Posted while served: belongs to the next frame.
        cCapture_request again;
        again.path = folder.file("again.png");
        again.type = k_image_format_png;
        again.w = again.h = 4;
        again.done = [&](bool ok) { outcome.push_back(ok ? "again written" : "again failed"); };
        request_window_capture(again);
    };
    request_window_capture(frame);
    cCapture_request atlas;
    atlas.kind = eCapture_kind::layer_atlas;
    atlas.path = folder.file("plain_file/atlas.png");
    atlas.type = k_image_format_png;
    atlas.w = atlas.h = 4;
    atlas.done = [&](bool ok) { outcome.push_back(ok ? "atlas written" : "atlas failed"); };
    request_window_capture(atlas);
    EXPECT_TRUE(window_captures_pending());
    EXPECT_TRUE(reader.reads.empty());  // nothing is read outside a frame

    EXPECT_EQ(serve_pending_captures(), 2);
    EXPECT_EQ(outcome, (std::vector<std::string>{"frame written", "atlas failed"}));
    EXPECT_EQ(cTemp_folder::read(folder.file("00000.tga")).size(), 18u + 16u * 8u * 3u);
    EXPECT_TRUE(window_captures_pending());

    EXPECT_EQ(serve_pending_captures(), 1);
    EXPECT_EQ(outcome.back(), "again written");
    EXPECT_FALSE(window_captures_pending());
    EXPECT_EQ(serve_pending_captures(), 0);
}
