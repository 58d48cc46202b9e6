#pragma once
// A GL context for the "gl" tests: a compatibility-profile GLX context on the
// X server named by DISPLAY (the test script starts Xvfb with Mesa's software
// renderer), GLEW initialised, and a 64 x 64 RGBA framebuffer object bound
// with a depth buffer, ready to draw into and read back.
// A missing context is a failure, never a skip: use cGl_test below.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/colour.h"

class cTest_gl_context {
public:
    explicit cTest_gl_context(int width = 64, int height = 64);
    ~cTest_gl_context();
    cTest_gl_context(const cTest_gl_context&) = delete;
    cTest_gl_context& operator=(const cTest_gl_context&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Clears colour and depth to the colour given.
    void clear(float r, float g, float b, float a) const;
    // The pixel at window position (x, y), y counted from the top.
    cColor_rgba pixel(int x, int y) const;
    // All pixels, rows from the top.
    std::vector<cColor_rgba> pixels() const;

private:
    struct cImpl;
    cImpl* impl_ = nullptr;
    bool ok_ = false;
    std::string error_;
    int width_;
    int height_;
};

class cGl_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = std::make_unique<cTest_gl_context>();
        ASSERT_TRUE(context_->ok()) << "no GL context: " << context_->error();
    }
    void TearDown() override { context_.reset(); }
    cTest_gl_context& gl() { return *context_; }

private:
    std::unique_ptr<cTest_gl_context> context_;
};

// pin_loaded_libraries (foundation/loaded_libraries.h): every test GL
// context calls it once the driver is loaded.
#include "foundation/loaded_libraries.h"
