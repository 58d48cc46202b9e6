#pragma once
// cBit_vector: the mask type of meshes (vertex and face selections, scratch
// selections of algorithms): 32-bit words, bit i in word i / 32 at position
// i mod 32, plus the bit count. Bits beyond the count are kept clear.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class cBit_vector {
public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // New bits are clear. Throws std::bad_alloc / std::length_error like a vector.
    void resize(size_t n);
    void reserve(size_t n) { words_.reserve((n + 31) / 32); }
    void shrink_to_fit() { words_.shrink_to_fit(); }
    bool get(size_t i) const { return (words_[i >> 5] >> (i & 31)) & 1u; }
    void set(size_t i) { words_[i >> 5] |= 1u << (i & 31); }
    void reset(size_t i) { words_[i >> 5] &= ~(1u << (i & 31)); }
    void assign(size_t i, bool on) { on ? set(i) : reset(i); }
    // Sets a bit from a parallel loop whose iterations share words.
    void set_atomic(size_t i)
    {
        std::atomic_ref<uint32_t> word(words_[i >> 5]);
        word.fetch_or(1u << (i & 31), std::memory_order_relaxed);
    }
    void clear_all();
    void invert_all();
    // Appends the bits of another vector after this one's.
    void append(const cBit_vector& other);
    const std::vector<uint32_t>& words() const { return words_; }

private:
    void clear_tail();
    std::vector<uint32_t> words_;
    size_t count_ = 0;
};

// Sets in a every bit set in b, below the smaller of the two counts.
void mask_or(cBit_vector& a, const cBit_vector& b);
// Clears in a every bit set in b (bits below a's count; b at least as long).
void mask_and_not(cBit_vector& a, const cBit_vector& b);
size_t mask_count(const cBit_vector& a);
void mask_invert(cBit_vector& a);
bool mask_none_set(const cBit_vector& a);  // true for an empty mask
bool mask_all_set(const cBit_vector& a);   // true for an empty mask
bool mask_any_set(const cBit_vector& a);   // false for an empty mask

bool u32_list_contains(const std::vector<uint32_t>& list, uint32_t value);
bool i32_list_contains(const std::vector<int32_t>& list, int32_t value);
