#pragma once
// The stroke lock: guards what the stroke builder thread copies (the current
// brush, the library's shared stroke values, the first stroke path) and the
// hand-over of the mesh it built. The stroke state owns it; until that
// record exists the lock lives here, behind this accessor, so the library's
// writers and the stroke state share one mutex.
//
// Lock order: g_app_mutex first, then the stroke lock; code holding the
// stroke lock never takes g_app_mutex.
#include <mutex>

#include "scene/scene_guard.h"

std::mutex& stroke_lock();

// Held by every writer of g_current_brush, the tool brushes and the
// library's shared stroke values: g_app_mutex (through the nesting scene
// guard), then the stroke lock, released in reverse order.
class cBrush_write_guard {
public:
    cBrush_write_guard() : stroke_(stroke_lock()) {}
    cBrush_write_guard(const cBrush_write_guard&) = delete;
    cBrush_write_guard& operator=(const cBrush_write_guard&) = delete;

private:
    cScene_guard scene_;  // constructed first, destroyed last
    std::lock_guard<std::mutex> stroke_;
};
