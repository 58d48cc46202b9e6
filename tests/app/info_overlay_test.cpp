// The info overlay's frame-rate samples, as the 200 ms timer records them.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/info_overlay.h"

namespace {

class fps_samples : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_info_overlay.fps_samples.clear();
        g_app_state.overlay_cap_on = 0;
        g_app_state.overlay_cap = 500;
    }
    // Sets the same fixed values again instead of restoring earlier ones; the overlay's fps keeps
    // the last recorded number.
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(fps_samples, keep_the_newest_65_in_order)
{
    // 70 samples are five more than the 65 kept, so the front has to be dropped five times.
    for (int fps = 1; fps <= 70; ++fps) record_fps_sample(fps);
    ASSERT_EQ(g_info_overlay.fps_samples.size(), 65u);
    // 1..5 went, oldest first.
    EXPECT_EQ(g_info_overlay.fps_samples.front(), 6);
    EXPECT_EQ(g_info_overlay.fps_samples.back(), 70);
    EXPECT_EQ(g_info_overlay.fps, 70);
}

TEST_F(fps_samples, the_cap_limits_a_sample_only_while_it_is_on)
{
    // The cap is already below 144 but still switched off, so the first sample passes unchanged.
    g_app_state.overlay_cap = 60;
    record_fps_sample(144);
    EXPECT_EQ(g_info_overlay.fps, 144);
    g_app_state.overlay_cap_on = 1;
    // With the cap on, 144 is stored as 60, while 30 is under it and stays 30.
    record_fps_sample(144);
    record_fps_sample(30);
    ASSERT_EQ(g_info_overlay.fps_samples.size(), 3u);
    EXPECT_EQ(g_info_overlay.fps_samples[1], 60);
    EXPECT_EQ(g_info_overlay.fps_samples[2], 30);
    EXPECT_EQ(g_info_overlay.fps, 30);
}
