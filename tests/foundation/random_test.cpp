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

// The engine's first outputs after seeding with 5489 (the Mersenne
// Twister's default seed), which the tests below map by hand:
//   3499211612, 581869302, 3890346734, 3586334585, 545404204, 4161255391,
//   3922919429, 949333985, 2715962298, 1323567403, 418932835, 2350294565.
constexpr uint32_t k_default_seed = 5489u;

TEST_F(random_engine_path, draws_come_from_a_seeded_mt19937)
{
    use_engine(k_default_seed);
    const uint32_t first[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u, 4161255391u};
    for (const uint32_t d : first) EXPECT_EQ(random_engine_draw(), d);
    // The 10,000th output from this seed is 4123659995.
    for (int i = 7; i < 10000; ++i) random_engine_draw();
    EXPECT_EQ(random_engine_draw(), 4123659995u);
}

TEST_F(random_engine_path, random_int_of_one_value_returns_it_without_a_draw)
{
    use_engine(k_default_seed);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random_int(3, 3), 3);
    EXPECT_EQ(random_int(INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(random_engine_draw(), 3499211612u);  // the stream has not moved
}

TEST_F(random_engine_path, random_int_maps_draws_to_a_plus_d_mod_count)
{
    // A power-of-two count never rejects: -8 + the draws' last hex digit.
    use_engine(k_default_seed);
    for (const int want : {4, -2, 6, 1, 4, 7, -3, -7}) EXPECT_EQ(random_int(-8, 7), want);

    // Ten values: the draws' last decimal digit (none of these draws lies in
    // the incomplete block 4294967290 and above).
    use_engine(k_default_seed);
    for (const int want : {2, 2, 4, 5, 4, 1, 9, 5}) EXPECT_EQ(random_int(0, 9), want);

    // The full int range is a plus one raw draw: d - 2^31.
    use_engine(k_default_seed);
    for (const int want : {1351727964, -1565614346, 1742863086, 1438850937})
        EXPECT_EQ(random_int(INT_MIN, INT_MAX), want);
}

TEST_F(random_engine_path, random_int_rejects_draws_of_the_last_incomplete_block)
{
    // c = 3 x 2^30: only 0xFFFFFFFF / c = 1 full block fits, so draws of c
    // (3221225472) and above are thrown away and the next draw is taken.
    // Of the first eleven draws 1, 3, 4, 6 and 7 are thrown away; the others
    // give INT_MIN + d.
    const uint32_t c = 3u << 30;
    const int a = INT_MIN;
    const int b = static_cast<int>(static_cast<uint32_t>(a) + c - 1u);
    use_engine(k_default_seed);
    for (const int want : {-1565614346, -1602079444, -1198149663, 568478650, -823916245, -1728550813})
        EXPECT_EQ(random_int(a, b), want);
    EXPECT_EQ(random_engine_draw(), 2350294565u);  // the twelfth draw: eleven were taken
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
    // u = (3499211612 + 581869302 x 2^32) / 2^64 = 0.13547700...; -3 + 8 u
    // = -1.91618397, the float -1.91618395.
    use_engine(k_default_seed);
    EXPECT_EQ(random_float(-3.0f, 5.0f), -1.91618395f);
    EXPECT_EQ(random_engine_draw(), 3890346734u);  // exactly two draws were taken
    use_engine(k_default_seed);
    EXPECT_EQ(random_unit(), 0.135477006f);  // the same u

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
        ASSERT_LE(static_cast<long long>(v) - INT_MIN, 32767);
    }
    // Near the top of the int range a + draw cannot overflow.
    for (int i = 0; i < 100; ++i) ASSERT_GE(random_int(INT_MAX - 2, INT_MAX), INT_MAX - 2);
}

TEST_F(random_rand_path, random_int_draws_0_to_32767_like_the_float_formulas)
{
    // rand() here reaches 2^31 - 1; this path draws 0..32767, so a range
    // wider than that gives a + 0..32767.
    use_rand(4u);
    int hi = 0;
    for (int i = 0; i < 400000; ++i) {
        const int v = random_int(0, 99999);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(hi, 32767);
    for (int i = 0; i < 1000; ++i) {
        const int v = random_int(-100000, 100000);
        ASSERT_GE(v, -100000);
        ASSERT_LE(v, -100000 + 32767);
    }

    // The integer and the unit draw read the same 15 bits: r and r / 32767.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        use_rand(seed);
        const int r = random_int(0, 99999);
        use_rand(seed);
        EXPECT_EQ(random_unit(), static_cast<float>(r / 32767.0)) << seed;
    }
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
    random_seed_for_tests(k_default_seed);
    use_mersenne_twister.store(false);
    for (int i = 0; i < 10; ++i) random_float(0.0f, 1.0f);
    for (int i = 0; i < 10; ++i) random_int(0, 1000);
    use_mersenne_twister.store(true);
    EXPECT_EQ(random_engine_draw(), 3499211612u);
}
