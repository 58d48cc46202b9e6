#pragma once
// The viewport info overlay's record g_info_overlay: its display flags and
// the frame-rate samples the 200 ms timer records. Drawing the overlay (the
// statistics block, the centred notes, the caption line) comes with the
// overlay's own panels; the samples are kept from the start.
#include <cstdint>
#include <vector>

class cInfo_overlay {
public:
    uint8_t show_info = 0;        // "Show statistics and info"
    uint8_t show_quads = 0;
    uint8_t show_tris = 0;
    uint8_t show_verts = 0;
    uint8_t caption_name = 0;
    uint8_t caption_tagline = 0;
    uint8_t caption_hashtag = 0;
    uint8_t caption_site = 0;
    uint8_t caption_logo = 0;
    int32_t logo_size = 0;
    uint8_t logo_alpha = 0;
    std::vector<int32_t> fps_samples;  // the recent frame rates, at most 65
    int32_t fps = 0;                   // the last sample recorded, the rate shown
};
extern cInfo_overlay g_info_overlay;

// The 200 ms timer's frame rate: limited to the application state's cap
// while the cap is on; the oldest sample goes when 65 are held; the rate is
// appended and becomes `fps`. Main thread.
void record_fps_sample(int fps);
