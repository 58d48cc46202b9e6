// Fuzz target: the values (settings) file reader, cValue_registry::load_from.
// The input is the file. After a read every text is still terminated within
// its 256 bytes, and what was read survives a save and a second read: the
// bytes, ints, texts and named values come back equal (floats pass through
// "%g" text and may lose digits, so they are left out of the comparison).
#include <cstdint>
#include <cstring>

#include "foundation/value_registry.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/values_file_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cFuzz_input_file input;
    input.put(data, size);

    cValues_file_fields read;
    cValue_registry first;
    read.register_in(first, 0);
    if (!first.load_from(input.path())) fuzz_fail("the in-memory values file did not open");
    for (const text256& t : read.texts)
        if (!std::memchr(t, 0, sizeof(text256))) fuzz_fail("a text lost its terminator");

    const std::string saved = fuzz_scratch_folder() + "values.txt";
    if (!first.save_to(saved.c_str())) fuzz_fail("saving the values read failed");
    cValues_file_fields again;
    cValue_registry second;
    again.register_in(second, 0);
    if (!second.load_from(saved.c_str())) fuzz_fail("the saved values file did not open");

    if (std::memcmp(read.bytes, again.bytes, sizeof read.bytes) != 0) fuzz_fail("bytes changed in a round trip");
    if (read.colour.r != again.colour.r || read.colour.g != again.colour.g || read.colour.b != again.colour.b ||
        read.colour.a != again.colour.a)
        fuzz_fail("the colour changed in a round trip");
    if (std::memcmp(read.ints, again.ints, sizeof read.ints) != 0) fuzz_fail("ints changed in a round trip");
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(read.texts[i], again.texts[i]) != 0) fuzz_fail("a text changed in a round trip");
    if (first.named_values != second.named_values) fuzz_fail("named values changed in a round trip");
    return 0;
}
