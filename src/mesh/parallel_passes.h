#pragma once
// Building blocks of the kernel's parallel passes that must give the same
// bytes at any thread count:
//  - atomic_min_u32: a lock-free minimum, for "first occurrence" searches
//    whose answer does not depend on which thread arrives first.
//  - cFirst_code_table: the first (smallest) code of every key, filled by
//    many threads at once without locks.
//  - touch_pages, resize_touched: large arrays whose page faults are
//    shared out over the threads.
//  - wait_until: a thread's wait for another's progress.
//  - cOwned_blocks: the blocks of a pass, each thread taking its own share
//    first and then helping the others.
//  - prefetch_line, prefetch_line_for_write: requests for a cache line that
//    the compiler keeps.
//  - take_reserved: a vector's written reserved room taken into its size
//    without the zero fill of resize.
//  - fill_new_elements: two vectors grown by parallel jobs that write every
//    new element straight into the reserved room.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <omp.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "mesh/mesh_memory.h"

constexpr size_t k_scan_block = 1024;

inline size_t scan_block_count(size_t items) { return (items + k_scan_block - 1) / k_scan_block; }

// The blocks of a pass in one share per thread, handed out one at a time: a
// thread takes the blocks of its own share in order, then the blocks left in
// the others' shares. When each thread's share is the blocks it ran in an
// earlier pass over the same data, their lines are still in its caches (a
// pass handing out blocks strictly in turn scatters them over the cores),
// while a thread slowed or woken late is helped by the others. The shares
// are contiguous (thread t's from blocks * t / threads), for passes over the
// same data in the same proportions, or lists of blocks by thread.
class cOwned_blocks {
public:
    // Throws std::bad_alloc.
    cOwned_blocks(size_t blocks, size_t threads) : blocks_(blocks), threads_(std::max<size_t>(1, threads))
    {
        shares_.reset(new cShare[threads_]);
        for (size_t t = 0; t < threads_; ++t) {
            shares_[t].next.store(blocks * t / threads_, std::memory_order_relaxed);
            shares_[t].end = blocks * (t + 1) / threads_;
        }
    }
    // Thread t's share: order[share_from[t]] .. order[share_from[t + 1] - 1]
    // (share_from starting at 0 and ending at order.size(), every block in
    // order once). Throws std::bad_alloc.
    cOwned_blocks(const std::vector<uint32_t>& order, const std::vector<size_t>& share_from)
        : blocks_(order.size()), threads_(share_from.size() > 1 ? share_from.size() - 1 : 1), order_(order.data())
    {
        shares_.reset(new cShare[threads_]);
        for (size_t t = 0; t < threads_; ++t) {
            shares_[t].next.store(share_from.size() > 1 ? share_from[t] : 0, std::memory_order_relaxed);
            shares_[t].end = share_from.size() > 1 ? share_from[t + 1] : blocks_;
        }
    }
    // The next block for `thread`, or blocks() once every block has been
    // handed out. Safe against concurrent calls.
    size_t next(size_t thread)
    {
        for (size_t k = 0; k < threads_; ++k) {
            cShare& share = shares_[(thread + k) % threads_];
            if (share.next.load(std::memory_order_relaxed) >= share.end) continue;
            const size_t i = share.next.fetch_add(1, std::memory_order_relaxed);
            if (i < share.end) return order_ ? order_[i] : i;
        }
        return blocks_;
    }
    size_t blocks() const { return blocks_; }

private:
    struct alignas(64) cShare {
        std::atomic<size_t> next{0};
        size_t end = 0;
    };
    size_t blocks_, threads_;
    const uint32_t* order_ = nullptr;
    std::unique_ptr<cShare[]> shares_;
};

// Asks for the cache line holding `p` ahead of a read. The compiler may take
// a function whose only effect is __builtin_prefetch for one without
// effect and drop the calls to it (the table prefetches of the weld's passes
// were lost so); a volatile asm is always kept.
inline void prefetch_line(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// Asks for the cache line holding `p` ahead of a write (a compare-and-swap):
// the line comes owned, so the write does not wait a second time for the
// other cores to give it up. An x86-64 processor without the instruction
// runs it as a no-op.
inline void prefetch_line_for_write(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

// Lowers `slot` to `value` when value is smaller; safe against other threads
// doing the same on the same slot.
inline void atomic_min_u32(uint32_t& slot, uint32_t value)
{
    std::atomic_ref<uint32_t> a(slot);
    uint32_t current = a.load(std::memory_order_relaxed);
    while (value < current && !a.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

// The smallest code of every key, filled by many threads at once. A code
// names an item whose key Keys::key(code) gives; Keys::slot(key, mask) spreads
// the keys. A slot holds a code of its key, claimed from empty by
// compare-and-swap and then lowered as smaller codes of that key arrive. A
// slot only ever goes from empty to filled, so a key never lands in two
// slots, and once every code is in, each slot holds its key's smallest code
// whatever the order of arrival. Open addressing with linear probing, sized
// once for at most `keys` keys (4 bytes a slot, at least two slots a key).
template <typename Keys>
class cFirst_code_table {
public:
    static constexpr uint32_t k_empty = 0xFFFFFFFFu;

    // Throws std::bad_alloc past the mesh memory budget.
    cFirst_code_table(size_t keys, Keys key_of) : keys_(key_of)
    {
        size_t capacity = 16;
        while (capacity < 2 * keys) capacity <<= 1;
        check_mesh_allocation(capacity * sizeof(uint32_t));
        // Left unset by the allocation and emptied by all threads, so that
        // the pages of a large table are not first touched by one thread.
        slots_.reset(new uint32_t[capacity]);
        mask_ = capacity - 1;
        const long long total = static_cast<long long>(capacity);
#pragma omp parallel for schedule(static) if (capacity > k_parallel_table_slots)
        for (long long i = 0; i < total; ++i) slots_[static_cast<size_t>(i)] = k_empty;
    }
    // Records a code; returns the slot of its key, which code_at reads once
    // every insert is done (a key never moves). Safe against concurrent
    // inserts, not against a concurrent find.
    size_t insert(uint32_t code)
    {
        const auto key = keys_.key(code);
        for (size_t at = keys_.slot(key, mask_);; at = (at + 1) & mask_) {
            std::atomic_ref<uint32_t> slot(slots_[at]);
            uint32_t held = slot.load(std::memory_order_relaxed);
            if (held == k_empty && slot.compare_exchange_strong(held, code, std::memory_order_relaxed)) return at;
            // held is the slot's code (the winner's, when the exchange failed).
            if (keys_.key(held) == key) {
                atomic_min_u32(slots_[at], code);
                return at;
            }
        }
    }
    // The smallest code of the key in a slot insert returned: no hashing and
    // no key comparison.
    uint32_t code_at(size_t slot) const { return slots_[slot]; }
    // Hints that a code will soon be inserted: a pass over many codes asks a
    // few steps ahead, so that the table's cache misses overlap instead of
    // following one another.
    void prefetch(uint32_t code) const { prefetch_line(&slots_[keys_.slot(keys_.key(code), mask_)]); }
    // The smallest code recorded for the key, or k_empty.
    template <typename Key>
    uint32_t find(const Key& key) const
    {
        for (size_t at = keys_.slot(key, mask_);; at = (at + 1) & mask_) {
            const uint32_t held = slots_[at];
            if (held == k_empty || keys_.key(held) == key) return held;
        }
    }
    // The smallest code of the key of a recorded code.
    uint32_t first_of(uint32_t code) const { return find(keys_.key(code)); }

private:
    Keys keys_;
    static constexpr size_t k_parallel_table_slots = size_t{1} << 16;
    std::unique_ptr<uint32_t[]> slots_;
    size_t mask_ = 0;
};

// A piece of storage for touch_pages.
struct cTouch_span {
    void* first;
    size_t bytes;
};

// Touches every page of large fresh allocations from all threads (one byte
// a page, in one parallel loop over all the spans when they hold 256 KiB or
// more), so that their page faults are spread over the threads and each
// thread faults pages of its own, instead of one thread taking them all or
// many threads the same ones through the scattered writes of a later pass.
// The touched bytes are set to 0.
inline void touch_pages(std::initializer_list<cTouch_span> spans, bool parallel)
{
    constexpr size_t k_page = 4096;
    size_t total = 0;
    for (const cTouch_span& s : spans) total += (s.bytes + k_page - 1) / k_page;
    if (!parallel || total < 64) return;
    const long long pages = static_cast<long long>(total);
#pragma omp parallel for schedule(dynamic, 64)
    for (long long pp = 0; pp < pages; ++pp) {
        size_t p = static_cast<size_t>(pp);
        for (const cTouch_span& s : spans) {
            const size_t count = (s.bytes + k_page - 1) / k_page;
            if (p < count) {
                static_cast<unsigned char*>(s.first)[p * k_page] = 0;
                break;
            }
            p -= count;
        }
    }
}

// Grows v to n elements, the new ones zero. A fresh large allocation has no
// pages yet, and the zeroing of resize runs on one thread, which would then
// take every page fault of the new storage by itself. With `parallel` set
// the storage is reserved first and the new part touched by all threads
// (touch_pages), so that only the zeroing is left to one thread. The
// elements are trivially copyable, so writing reserved bytes before the
// resize is sound.
template <typename T>
void resize_touched(std::vector<T>& v, size_t n, bool parallel)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (parallel) {
        v.reserve(n);
        const size_t old = std::min(v.size(), n);
        touch_pages({{v.data() + old, (n - old) * sizeof(T)}}, true);
    }
    v.resize(n);
}

// Spins until ready() holds, hinting the processor at each turn and giving
// the core away every 64 turns, so that a wait on a crowded machine does not
// hold up the thread it waits for.
template <typename Ready>
void wait_until(const Ready& ready)
{
    for (unsigned spins = 1; !ready(); ++spins) {
        if (spins % 64 == 0)
            std::this_thread::yield();
        else {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
}

// Makes the first n elements of v's storage (n at most its capacity) its
// elements, keeping the bytes already written in the room past its end.
// resize would first zero the new elements, on one thread: for an output
// array that parallel passes then write in full, that is a second pass over
// its memory and, at many threads, the slowest part of the work. Here the
// room is taken in by inserting that same room, which copies it onto
// itself: glibc's memmove returns at once for equal ends, and any other
// copy would leave the bytes as they are. The elements are trivially
// copyable, so the bytes written past the end are their values.
template <typename T>
void take_reserved(std::vector<T>& v, size_t n)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (n <= v.size()) {
        v.resize(n);
        return;
    }
    if (n > v.capacity()) throw std::logic_error("take_reserved past the reserved room");
    T* const first = v.data() + v.size();
    T* const last = v.data() + n;
    v.insert(v.end(), first, last);
}

// Grows a to na and b to nb elements (a vector longer than asked is cut
// first) while jobs 0 .. jobs - 1 write the new elements, in parallel when
// `parallel` is set (shared out as threads come free), in order otherwise.
// job(j, a_data, b_data) gets the start of each vector's storage and must
// write every new element it owns; together the jobs must write every new
// element, since nothing zeroes them. The storage is reserved first, so it
// never moves while jobs write it, and a fresh allocation's page faults
// fall to the threads that write each page. Throws std::bad_alloc when the
// storage cannot be had, before any job ran; a job must not throw.
template <typename A, typename B, typename Job>
void fill_new_elements(std::vector<A>& a, size_t na, std::vector<B>& b, size_t nb, long long jobs, bool parallel,
                       Job&& job)
{
    static_assert(std::is_trivially_copyable_v<A> && std::is_trivially_copyable_v<B>);
    if (na < a.size()) a.resize(na);
    if (nb < b.size()) b.resize(nb);
    a.reserve(na);
    b.reserve(nb);
    A* const a_data = a.data();
    B* const b_data = b.data();
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (long long j = 0; j < jobs; ++j) job(j, a_data, b_data);
    take_reserved(a, na);
    take_reserved(b, nb);
}
