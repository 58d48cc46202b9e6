#pragma once
// 32-bit FNV-1a, the hash of texts, floats and time seeds. Other code derives
// file-name numbers and change detection from it, so the constants matter.
#include <cstddef>
#include <cstdint>

constexpr uint32_t k_fnv_offset_basis = 2166136261u; // 0x811c9dc5
constexpr uint32_t k_fnv_prime = 16777619u;          // 0x01000193

inline uint32_t fnv1a(const void* data, size_t n, uint32_t h = k_fnv_offset_basis)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= k_fnv_prime;
    }
    return h;
}

// FNV-1a over the four bytes of w, lowest first, continued from h: the
// hash of a 32-bit word whatever the byte order of the machine.
inline uint32_t fnv1a_word(uint32_t w, uint32_t h = k_fnv_offset_basis)
{
    for (int k = 0; k < 4; ++k) {
        h ^= (w >> (8 * k)) & 0xFFu;
        h *= k_fnv_prime;
    }
    return h;
}

// The 64-bit finaliser of the hash tables (keys of vertex indices and cells):
// every input bit reaches every output bit.
inline uint64_t mix64(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}
