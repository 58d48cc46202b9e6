/*
 * Walks one cursor over the raw bytes, checking what is left before each read; ids and links are
 * appended, so out must arrive empty, and a false return can leave it partly filled.
 */
#include "fuzz/modifier_params_input.h"

bool decode_modifier_params_input(const uint8_t* data, size_t size, const std::vector<int32_t>& kind_ids,
                                  cModifier_params_input& out)
{
    size_t at = 0;
    if (size < 1 || kind_ids.empty()) return false;
    // A first byte of 6 gives three modifiers and a linked stack.
    out.modifier_count = (data[0] & 3) + 1;
    out.linked = (data[0] & 4) != 0;
    at = 1;
    for (int i = 0; i < out.modifier_count; ++i) {
        if (at >= size) return false;
        const uint8_t k = data[at++];
        if (k < k_raw_kind_id) {
            out.ids.push_back(kind_ids[k % kind_ids.size()]);
            continue;
        }
        // The cursor never passes size, so this subtraction cannot wrap.
        if (size - at < 4) return false;
        const uint32_t raw = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
                             uint32_t{data[at + 3]} << 24;
        out.ids.push_back(static_cast<int32_t>(raw));
        at += 4;
    }
    if (at >= size) return false;
    const int n = data[at++] % 8;
    for (int i = 0; i < n; ++i) {
        if (size - at < 3) return false;
        // A first byte of 0xFF becomes modifier index -1.
        out.links.push_back({static_cast<int8_t>(data[at]), data[at + 1], data[at + 2]});
        at += 3;
    }
    // An input ending right after its links still decodes, with an empty stream.
    out.stream.assign(data + at, data + size);
    return true;
}
