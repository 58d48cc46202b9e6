/*
 * Three overloads adjust a read value to suit the record's type, then store it through set; only
 * NaN skips the store.
 */
#include "modifiers/params.h"

#include <cmath>

bool clamp_to_range(cParam_bool& p, int read)
{
    const uint8_t v = read != 0 ? 1 : 0;
    p.set(v);
    return v != read;
}

bool clamp_to_range(cParam_int& p, long long read)
{
    long long v = read;
    if (v < p.min) v = p.min;
    if (v > p.max) v = p.max;
    // Clamping while still long long keeps this cast lossless; narrowed first, 4294967297 would
    // become 1.
    p.set(static_cast<int32_t>(v));
    return v != read;
}

bool clamp_to_range(cParam_float& p, float read)
{
    if (std::isnan(read)) return true;  // the current value stays
    float v = read;
    if (std::isinf(v)) v = v > 0 ? p.max : p.min;
    p.set(v);
    return v != read;
}
