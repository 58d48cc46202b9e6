#pragma once
// Colour helpers the toolkit's drawing shares.
#include <cstdint>

#include "foundation/colour.h"

// The colour with its alpha replaced.
inline cColor_rgba with_alpha(cColor_rgba c, uint8_t alpha)
{
    c.a = alpha;
    return c;
}
