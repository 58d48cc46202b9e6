#pragma once
// The variables the values-file target registers, shared with its seed
// writer so the seeds line up with what the reader expects: bytes, a
// colour, floats, ints, texts and named entries, in one fixed order.
#include <cstdint>
#include <cstring>

#include "foundation/colour.h"
#include "foundation/text.h"
#include "foundation/value_registry.h"

struct cValues_file_fields {
    uint8_t bytes[5] = {0, 1, 7, 128, 255};
    cColor_rgba colour{10, 20, 30, 255};
    float floats[4] = {0.0f, 1.5f, -2.25f, 1e-07f};
    int32_t ints[4] = {0, -1, 42, 2147483647};
    text256 texts[3] = {"", "a name", "folder/with blanks/file.obj"};

    // Registers every variable, then four named entries (names over five
    // characters, as the reader keys them) with the given value.
    void register_in(cValue_registry& r, int32_t named_value)
    {
        for (uint8_t& b : bytes) r.add_byte(&b);
        r.add_color(&colour);
        for (float& f : floats) r.add_float(&f);
        for (int32_t& i : ints) r.add_int(&i);
        for (text256& t : texts) r.add_text(t);
        r.add_named("key_select_all", named_value, nullptr);
        r.add_named("key_undo_step", named_value, nullptr);
        r.add_named("key_redo_step", named_value, nullptr);
        r.add_named("key_frame_view", named_value, nullptr);
    }
};
