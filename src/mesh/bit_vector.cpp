/*
 * Implements a packed bit mask and the set operations on it. Whole-word operations such as
 * mask_count rely on the unused bits of the last word being zero, so resize and invert_all both
 * end in clear_tail.
 */
#include "mesh/bit_vector.h"

#include <algorithm>
#include <bit>

void cBit_vector::clear_tail()
{
    // For 35 bits, 35 & 31 is 3 and the mask is 7, which keeps bits 32 to 34. A multiple of 32 has
    // no tail, and skipping it also avoids back() on an empty vector.
    if (count_ & 31) words_.back() &= (1u << (count_ & 31)) - 1u;
}

void cBit_vector::resize(size_t n)
{
    words_.resize((n + 31) / 32, 0u);
    count_ = n;
    // Shrinking can leave old bits in the last word, which would reappear as set after a later
    // growth.
    clear_tail();
}

void cBit_vector::clear_all() { std::fill(words_.begin(), words_.end(), 0u); }

void cBit_vector::invert_all()
{
    for (uint32_t& w : words_) w = ~w;
    clear_tail();
}

void cBit_vector::append(const cBit_vector& other)
{
    // Counted before the resize, so appending a vector to itself doubles it.
    const size_t base = count_, n = other.count_;
    resize(base + n);
    for (size_t i = 0; i < n; ++i)
        if (other.get(i)) set(base + i);
}

void mask_or(cBit_vector& a, const cBit_vector& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (b.get(i)) a.set(i);
}

void mask_and_not(cBit_vector& a, const cBit_vector& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (b.get(i)) a.reset(i);
}

size_t mask_count(const cBit_vector& a)
{
    size_t n = 0;
    for (uint32_t w : a.words()) n += static_cast<size_t>(std::popcount(w));
    return n;
}

void mask_invert(cBit_vector& a) { a.invert_all(); }

bool mask_none_set(const cBit_vector& a) { return mask_count(a) == 0; }

bool mask_all_set(const cBit_vector& a) { return mask_count(a) == a.size(); }

bool mask_any_set(const cBit_vector& a) { return mask_count(a) != 0; }

bool u32_list_contains(const std::vector<uint32_t>& list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool i32_list_contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
