/*
 * Each double installs itself as the current service when constructed and puts nullptr back when
 * destroyed, so code under test reaches it just while the object lives. The earlier service is not
 * restored, so two doubles of one kind must not overlap.
 */
#pragma once
// Test doubles of the brush records' services: a fixed machine identifier
// and edit stamp, and a renderer that records released framebuffers.
#include <cstdint>
#include <vector>

#include "brushes/brush_record_services.h"
#include "foundation/text.h"

class cFixed_brush_record_services : public cBrush_record_services {
public:
    cFixed_brush_record_services() { install_brush_record_services(this); }
    ~cFixed_brush_record_services() override { install_brush_record_services(nullptr); }
    void machine_identifier(char* out) override { text_copy(out, "0123456789AB"); }
    int32_t edit_stamp() override { return stamp; }
    void apply_shared_params(cBrush&) override { ++shared_calls; }
    int32_t stamp = 12345;
    int shared_calls = 0;
};

class cRecording_preview_renderer : public cBrush_preview_renderer {
public:
    cRecording_preview_renderer() { install_brush_preview_renderer(this); }
    ~cRecording_preview_renderer() override { install_brush_preview_renderer(nullptr); }
    void release_framebuffer(cFramebuffer_handle& handle) override
    {
        // A zero handle means nothing to release and is not recorded. Since the handle is zeroed
        // afterwards, releasing the same variable twice records it once.
        if (handle != 0) released.push_back(handle);
        handle = 0;
    }
    std::vector<cFramebuffer_handle> released;
};
