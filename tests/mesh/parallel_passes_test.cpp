// The parallel building blocks whose results must not depend on the thread
// count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mesh/parallel_passes.h"
#include "support/thread_count_guard.h"

namespace {

// Two vectors that already hold a few elements grow by 2.8 and 3.2 MB while
// jobs of 1000 elements write the new ones: every new element is its job's
// value, the old ones stay, and a vector that is asked to shrink is cut
// first.
TEST(parallel_passes, fill_new_elements_writes_every_new_element_once_on_1_2_and_all_threads)
{
    cThread_count_guard guard;
    for (int threads : {1, 2, std::max(4, guard.saved)}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        std::vector<uint32_t> a = {7, 8, 9};
        std::vector<uint64_t> b(5, 42);
        const size_t na = 3 + 700000, nb = 5 + 400000;
        const long long a_jobs = 700, b_jobs = 400;
        std::vector<uint8_t> ran(static_cast<size_t>(a_jobs + b_jobs), 0);
        fill_new_elements(a, na, b, nb, a_jobs + b_jobs, true, [&](long long j, uint32_t* ad, uint64_t* bd) {
            ++ran[static_cast<size_t>(j)];
            if (j < a_jobs) {
                for (size_t i = 0; i < 1000; ++i) ad[3 + 1000 * static_cast<size_t>(j) + i] = 1000000u + static_cast<uint32_t>(j);
            } else {
                for (size_t i = 0; i < 1000; ++i) bd[5 + 1000 * static_cast<size_t>(j - a_jobs) + i] = 5000000u + static_cast<uint64_t>(j);
            }
        });
        ASSERT_EQ(a.size(), na);
        ASSERT_EQ(b.size(), nb);
        EXPECT_EQ(std::count(ran.begin(), ran.end(), uint8_t{1}), a_jobs + b_jobs);
        EXPECT_EQ(a[0], 7u);
        EXPECT_EQ(a[2], 9u);
        EXPECT_EQ(a[3], 1000000u);
        EXPECT_EQ(a[1002], 1000000u);
        EXPECT_EQ(a[1003], 1000001u);
        EXPECT_EQ(a[na - 1], 1000699u);
        EXPECT_EQ(b[4], 42u);
        EXPECT_EQ(b[5], 5000700u);
        EXPECT_EQ(b[nb - 1], 5001099u);
        size_t wrong = 0;
        for (size_t i = 3; i < na; ++i) wrong += a[i] != 1000000u + (i - 3) / 1000;
        for (size_t i = 5; i < nb; ++i) wrong += b[i] != 5000700u + (i - 5) / 1000;
        EXPECT_EQ(wrong, 0u);

        // A vector longer than asked is cut, the jobs write only the other.
        std::vector<uint32_t> c(10, 1);
        std::vector<uint32_t> d;
        fill_new_elements(c, 4, d, 3000, 3, true, [&](long long j, uint32_t*, uint32_t* dd) {
            for (size_t i = 0; i < 1000; ++i) dd[1000 * static_cast<size_t>(j) + i] = static_cast<uint32_t>(j + 1);
        });
        EXPECT_EQ(c, std::vector<uint32_t>(4, 1));
        ASSERT_EQ(d.size(), 3000u);
        EXPECT_EQ(d[0], 1u);
        EXPECT_EQ(d[1999], 2u);
        EXPECT_EQ(d[2999], 3u);
    }
}

// The written room past a vector's end becomes its elements as written,
// after elements it held already, and its storage stays where it was; asking
// for fewer elements cuts it, and asking past the reserved room is refused.
TEST(parallel_passes, take_reserved_keeps_the_written_room_as_written)
{
    std::vector<uint32_t> v = {1, 2};
    v.reserve(50000);
    uint32_t* const storage = v.data();
    for (size_t i = 2; i < 50000; ++i) storage[i] = static_cast<uint32_t>(3 * i);
    take_reserved(v, 50000);
    ASSERT_EQ(v.size(), 50000u);
    EXPECT_EQ(v.data(), storage);
    EXPECT_EQ(v[0], 1u);
    EXPECT_EQ(v[1], 2u);
    EXPECT_EQ(v[2], 6u);
    EXPECT_EQ(v[49999], 149997u);
    size_t wrong = 0;
    for (size_t i = 2; i < 50000; ++i) wrong += v[i] != 3 * i;
    EXPECT_EQ(wrong, 0u);
    take_reserved(v, 3);
    EXPECT_EQ(v, (std::vector<uint32_t>{1, 2, 6}));
    EXPECT_THROW(take_reserved(v, v.capacity() + 1), std::logic_error);
    EXPECT_EQ(v.size(), 3u);
}

} // namespace

TEST(parallel_passes, owned_blocks_hand_out_a_threads_own_share_first_then_the_others_in_turn)
{
    // Ten blocks in three contiguous shares, [0, 3), [3, 6) and [6, 10):
    // thread 1 alone takes its own, then thread 2's, then thread 0's.
    cOwned_blocks contiguous(10, 3);
    std::vector<size_t> got;
    for (size_t b; (b = contiguous.next(1)) < contiguous.blocks();) got.push_back(b);
    EXPECT_EQ(got, (std::vector<size_t>{3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
    EXPECT_EQ(contiguous.next(0), 10u);
    // Shares given as lists: thread 1's is empty, so it starts on thread 2's.
    const std::vector<uint32_t> order = {5, 2, 7, 0, 1, 3, 4, 6};
    const std::vector<size_t> from = {0, 3, 3, 8};
    cOwned_blocks listed(order, from);
    got.clear();
    got.push_back(listed.next(0));
    for (size_t b; (b = listed.next(1)) < listed.blocks();) got.push_back(b);
    EXPECT_EQ(got, (std::vector<size_t>{5, 0, 1, 3, 4, 6, 2, 7}));
    // A thread number past the shares takes that of its remainder.
    cOwned_blocks wrapped(4, 2);
    EXPECT_EQ(wrapped.next(3), 2u);
    // No blocks: nothing to hand out.
    cOwned_blocks none(0, 4);
    EXPECT_EQ(none.next(2), 0u);
}

TEST(parallel_passes, owned_blocks_give_every_block_exactly_once_on_1_2_and_all_threads)
{
    cThread_count_guard guard;
    for (int threads : {1, 2, std::max(4, guard.saved)}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        const size_t blocks = 100000;
        // Shares for a team of three, whatever the team that takes them.
        cOwned_blocks owned(blocks, 3);
        std::vector<uint8_t> taken(blocks, 0);
#pragma omp parallel
        {
            const size_t me = static_cast<size_t>(omp_get_thread_num());
            for (size_t b; (b = owned.next(me)) < blocks;) ++taken[b];
        }
        EXPECT_EQ(static_cast<size_t>(std::count(taken.begin(), taken.end(), uint8_t{1})), blocks);
    }
}
