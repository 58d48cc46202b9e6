#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "foundation/random.h"

namespace {

// Chooses the draw path for one test and restores the process flag after it.
// Engine tests seed the engine; rand() tests seed rand(), so every run draws
// the same numbers and the statistical checks cannot flake.
class random_path : public ::testing::Test {
protected:
    void SetUp() override { saved_ = use_mersenne_twister.load(); }
    void TearDown() override { use_mersenne_twister.store(saved_); }

    void use_engine(uint32_t seed)
    {
        use_mersenne_twister.store(true);
        random_seed_for_tests(seed);
    }
    void use_rand(unsigned seed)
    {
        use_mersenne_twister.store(false);
        std::srand(seed);
    }

private:
    bool saved_ = false;
};

using random_engine_path = random_path;
using random_rand_path = random_path;

// Chi-square statistic of counts against a uniform expectation.
double chi_square(const std::vector<int>& counts, int draws)
{
    double expected = static_cast<double>(draws) / counts.size();
    double chi = 0.0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

} // namespace

// ---- The engine --------------------------------------------------------------

TEST_F(random_engine_path, draws_come_from_a_seeded_mt19937)
{
    use_engine(1234u);
    std::mt19937 reference(1234u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random_engine_draw(), reference());
}

TEST_F(random_engine_path, random_int_of_one_value_returns_it_without_a_draw)
{
    use_engine(7u);
    std::mt19937 reference(7u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random_int(3, 3), 3);
    EXPECT_EQ(random_int(INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(random_engine_draw(), reference());  // the stream has not moved
}

TEST_F(random_engine_path, random_int_maps_draws_to_a_plus_d_mod_count)
{
    // A power-of-two count never rejects: each result is a + d mod c.
    use_engine(99u);
    std::mt19937 reference(99u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(random_int(-8, 7), -8 + static_cast<int>(reference() % 16u));

    // The full int range is a plus one raw draw.
    use_engine(5u);
    reference.seed(5u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(random_int(INT_MIN, INT_MAX), static_cast<int>(static_cast<uint32_t>(INT_MIN) + reference()));
}

TEST_F(random_engine_path, random_int_rejects_draws_of_the_last_incomplete_block)
{
    // c = 3 x 2^30: only 0xFFFFFFFF / c = 1 full block fits, so draws of c
    // and above are thrown away and the next draw is taken.
    const uint32_t c = 3u << 30;
    const int a = INT_MIN;
    const int b = static_cast<int>(static_cast<uint32_t>(a) + c - 1u);
    use_engine(2024u);
    std::mt19937 reference(2024u);
    int rejected = 0;
    for (int i = 0; i < 400; ++i) {
        uint32_t d = reference();
        while (d >= c) {
            ++rejected;
            d = reference();
        }
        int result = random_int(a, b);
        ASSERT_EQ(result, static_cast<int>(static_cast<uint32_t>(a) + d)) << i;
        ASSERT_LE(result, b);
    }
    EXPECT_GT(rejected, 50);  // about a quarter of all draws
}

TEST_F(random_engine_path, random_int_is_uniform_and_reaches_both_ends)
{
    use_engine(42u);
    const int draws = 100000;
    std::vector<int> counts(10, 0);
    for (int i = 0; i < draws; ++i) {
        int v = random_int(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        ++counts[v];
    }
    // 9 degrees of freedom: 27.9 is the 99.9% point.
    EXPECT_LT(chi_square(counts, draws), 27.9);

    int seen[2] = {0, 0};
    for (int i = 0; i < 200; ++i) ++seen[random_int(0, 1)];
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(random_engine_path, random_int_any_order_accepts_reversed_ends)
{
    use_engine(3u);
    EXPECT_EQ(random_int_any_order(4, 4), 4);
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        int v = random_int_any_order(5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen[v - 2] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(random_engine_path, random_float_uses_two_draws_and_stays_in_range)
{
    use_engine(11u);
    std::mt19937 reference(11u);
    uint64_t d1 = reference(), d2 = reference();
    double u = (static_cast<double>(d1) + static_cast<double>(d2) * 4294967296.0) / 18446744073709551616.0;
    EXPECT_FLOAT_EQ(random_float(-3.0f, 5.0f), static_cast<float>(u * 8.0 - 3.0));
    EXPECT_EQ(random_engine_draw(), reference());  // exactly two draws were taken

    EXPECT_EQ(random_float(2.0f, 2.0f), 2.0f);
    double sum = 0.0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        float v = random_float(-1.0f, 3.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 3.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / draws, 1.0, 0.02);  // standard error 0.0037
}

TEST_F(random_engine_path, random_unit_stays_in_the_unit_range)
{
    use_engine(17u);
    double sum = 0.0;
    float lo = 1.0f, hi = 0.0f;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        float v = random_unit();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST_F(random_engine_path, concurrent_draws_neither_lose_nor_repeat_engine_values)
{
    // Every draw is made under the engine's lock, so the values drawn by all
    // threads together are exactly the engine's first outputs.
    use_engine(77u);
    const int threads = 8, per_thread = 5000;
    std::vector<std::vector<uint32_t>> drawn(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&drawn, t] {
            drawn[t].reserve(per_thread);
            for (int i = 0; i < per_thread; ++i) drawn[t].push_back(random_engine_draw());
        });
    for (std::thread& w : workers) w.join();

    std::vector<uint32_t> all;
    for (const auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
    std::mt19937 reference(77u);
    std::vector<uint32_t> expected(threads * per_thread);
    for (uint32_t& e : expected) e = reference();
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

// ---- The rand() path used before start-up -------------------------------------

TEST_F(random_rand_path, random_int_covers_the_range_and_survives_the_full_int_range)
{
    use_rand(1u);
    EXPECT_EQ(random_int(5, 5), 5);
    int seen[2] = {0, 0};
    for (int i = 0; i < 200; ++i) ++seen[random_int(0, 1)];
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    for (int i = 0; i < 1000; ++i) {
        int v = random_int(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
    // b - a + 1 is 0 in 32 bits here; the draw must not divide by it.
    for (int i = 0; i < 100; ++i) {
        int v = random_int(INT_MIN, INT_MAX);
        ASSERT_GE(static_cast<long long>(v) - INT_MIN, 0);
        ASSERT_LE(static_cast<long long>(v) - INT_MIN, RAND_MAX);
    }
    // Near the top of the int range a + draw cannot overflow.
    for (int i = 0; i < 100; ++i) ASSERT_GE(random_int(INT_MAX - 2, INT_MAX), INT_MAX - 2);
}

TEST_F(random_rand_path, random_float_stays_within_its_ends)
{
    // rand() here reaches 2^31 - 1, the formula expects 0..32767. With
    // 0..0.45 the top draw also rounds one step past the end.
    use_rand(2u);
    EXPECT_EQ(random_float(2.0f, 2.0f), 2.0f);
    float hi = 0.0f;
    double sum = 0.0;
    const int draws = 400000;
    for (int i = 0; i < draws; ++i) {
        float v = random_float(0.0f, 0.45f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 0.45f);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_EQ(hi, 0.45f);  // the top draw was made and reaches the end exactly
    EXPECT_NEAR(sum / draws, 0.225, 0.002);  // uniform over the range
    for (int i = 0; i < 10000; ++i) {
        float v = random_float(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(random_rand_path, random_unit_reaches_one_and_no_further)
{
    use_rand(3u);
    float lo = 1.0f, hi = 0.0f;
    double sum = 0.0;
    const int draws = 400000;
    for (int i = 0; i < draws; ++i) {
        float v = random_unit();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_NEAR(sum / draws, 0.5, 0.005);
}

TEST_F(random_path, the_flag_switches_between_the_two_paths)
{
    // With the flag set, rand() is not consulted: its stream stays where it was.
    std::srand(9u);
    int first = std::rand();
    std::srand(9u);
    use_mersenne_twister.store(true);
    random_seed_for_tests(9u);
    for (int i = 0; i < 10; ++i) random_int(0, 1000);
    EXPECT_EQ(std::rand(), first);

    // Without it, the engine is not consulted.
    random_seed_for_tests(9u);
    std::mt19937 reference(9u);
    use_mersenne_twister.store(false);
    for (int i = 0; i < 10; ++i) random_float(0.0f, 1.0f);
    use_mersenne_twister.store(true);
    EXPECT_EQ(random_engine_draw(), reference());
}
