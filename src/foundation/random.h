#pragma once
// The process-wide random numbers: one 32-bit Mersenne Twister seeded at
// static initialisation from the operating system, each draw under the
// engine's own lock (any thread, parallel loops included). Until start-up
// sets use_mersenne_twister, draws come from rand() with the formulas of its
// 0..32767 range; objects built during static initialisation draw that way.
// All ranges include both ends.
#include <atomic>
#include <cstdint>

extern std::atomic<bool> use_mersenne_twister;

int random_int(int a, int b);              // a <= b
int random_int_any_order(int a, int b);
float random_float(float a, float b);
float random_unit();                       // [0, 1], 1.0 included
// One raw 32-bit engine draw.
uint32_t random_engine_draw();
// Test hook: reseeds the engine.
void random_seed_for_tests(uint32_t seed);
