/*
 * Hands callers one function-local mutex, built on the first call.
 */
#include "brushes/stroke_lock.h"

std::mutex& stroke_lock()
{
    static std::mutex lock;
    return lock;
}
