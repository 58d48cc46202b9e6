#pragma once
// The input layout of the modifier-parameter target, shared with its seed
// writer:
//   byte 0          bits 0-1: modifiers - 1 (1..4); bit 2: a stack with links
//   per modifier    a kind byte k: k < 0xF0 picks row k of the kind table
//                   (modulo its size); otherwise a raw 4-byte little-endian
//                   kind id follows (unknown and negative ids included)
//   1 byte          link count n (modulo 8), then n triples of bytes:
//                   modifier index (signed), parameter index, channel
//   the rest        the parameter byte stream
#include <cstddef>
#include <cstdint>
#include <vector>

struct cModifier_params_input {
    int modifier_count = 0;
    bool linked = false;
    std::vector<int32_t> ids;
    struct cLink {
        int modifier;
        int param;
        uint8_t channel;
    };
    std::vector<cLink> links;
    std::vector<uint8_t> stream;
};

constexpr uint8_t k_raw_kind_id = 0xF0;

// Splits the input; false when the bytes run out before the stream.
bool decode_modifier_params_input(const uint8_t* data, size_t size, const std::vector<int32_t>& kind_ids,
                                  cModifier_params_input& out);
