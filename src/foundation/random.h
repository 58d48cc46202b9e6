#pragma once
// The process-wide random numbers: one 32-bit Mersenne Twister seeded at
// static initialisation from the operating system, each draw under the
// engine's own lock (any thread, parallel loops included). Until start-up
// sets use_mersenne_twister, draws come from rand() with the formulas of its
// 0..32767 range; objects built during static initialisation draw that way.
// All ranges include both ends.
#include <atomic>
#include <cstdint>
#include <memory>

extern std::atomic<bool> use_mersenne_twister;

int random_int(int a, int b);              // a <= b
int random_int_any_order(int a, int b);
float random_float(float a, float b);
float random_unit();                       // [0, 1], 1.0 included
// One raw 32-bit engine draw.
uint32_t random_engine_draw();
// Test hook: reseeds the engine.
void random_seed_for_tests(uint32_t seed);

// A random stream of the calling thread's own, for work whose result must not
// depend on which thread runs it or on what runs beside it (the help frames,
// built one catalogue entry per worker). While a scope is alive, the draws
// above made on the thread that opened it (random_int, random_float,
// random_unit, random_engine_draw) come from a Mersenne Twister of its own,
// seeded with `seed`, with the engine formulas whatever
// use_mersenne_twister says, and without a lock; every other thread keeps
// drawing from the process-wide engine. Scopes nest (the innermost one
// draws) and must end on the thread that opened them, in reverse order.
// Draws made by worker threads that the scoped work starts do not see it.
class cRandom_stream_scope {
public:
    explicit cRandom_stream_scope(uint32_t seed);
    ~cRandom_stream_scope();
    cRandom_stream_scope(const cRandom_stream_scope&) = delete;
    cRandom_stream_scope& operator=(const cRandom_stream_scope&) = delete;

    struct cStream;

private:
    std::unique_ptr<cStream> stream_;
};
