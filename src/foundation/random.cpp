#include "foundation/random.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>

std::atomic<bool> use_mersenne_twister{false};

struct cRandom_stream_scope::cStream {
    std::mt19937 engine;
    cStream* outer;  // the scope this one nests in, or null
};

namespace {

struct cRandom_engine {
    std::mutex mutex;
    std::mt19937 engine;
    cRandom_engine() : engine(std::random_device{}()) {}
};

// Built on first use, so static initialisers of other files can draw too.
cRandom_engine& engine()
{
    static cRandom_engine e;
    return e;
}

// Upper end of random_unit: the next double after 1.0, so 1.0 can be drawn.
// A constant, so draws made by other files' static initialisers see it too.
constexpr double k_unit_top = 1.0 + 0x1p-52;

// rand() as the formulas of the rand() path expect it: 0..32767. The C
// library's own range may be wider (2^31 - 1 here), which would carry the
// float formulas far outside their range; its RAND_MAX + 1 is a power of two,
// so the low 15 bits are uniform.
int rand_15() { return std::rand() & 0x7FFF; }

// The innermost stream scope open on this thread, or null. Checked before
// the shared engine and its lock, so scoped work never touches either.
thread_local cRandom_stream_scope::cStream* t_stream = nullptr;

// Two 32-bit draws make one double in [0, 1).
double unit_double_from(std::mt19937& engine)
{
    uint64_t d1 = engine();
    uint64_t d2 = engine();
    return (static_cast<double>(d1) + static_cast<double>(d2) * 4294967296.0) / 18446744073709551616.0;
}

// A stream scope always draws with the engine formulas.
bool engine_formulas() { return t_stream != nullptr || use_mersenne_twister.load(std::memory_order_relaxed); }

double draw_unit_double()
{
    if (t_stream) return unit_double_from(t_stream->engine);
    cRandom_engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return unit_double_from(e.engine);
}

} // namespace

cRandom_stream_scope::cRandom_stream_scope(uint32_t seed) : stream_(new cStream{std::mt19937(seed), t_stream})
{
    t_stream = stream_.get();
}

cRandom_stream_scope::~cRandom_stream_scope() { t_stream = stream_->outer; }

uint32_t random_engine_draw()
{
    if (t_stream) return static_cast<uint32_t>(t_stream->engine());
    cRandom_engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return static_cast<uint32_t>(e.engine());
}

void random_seed_for_tests(uint32_t seed)
{
    cRandom_engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.engine.seed(seed);
}

int random_int(int a, int b)
{
    if (!engine_formulas()) {
        // The same 15-bit draw as the float formulas: 0..32767, however wide
        // the C library's rand() is. The span is taken in 64 bits, so the full
        // int range never gives mod 0 (b - a + 1 in 32 bits is 0 there) and
        // a + the draw cannot overflow.
        long long span = static_cast<long long>(b) - a + 1;
        if (span <= 0) return a;
        return static_cast<int>(a + rand_15() % span);
    }
    uint32_t c = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    if (c == 0) return static_cast<int>(static_cast<uint32_t>(a) + random_engine_draw());
    if (a == b) return a;
    uint32_t d;
    do {
        d = random_engine_draw();
    } while (d / c >= 0xFFFFFFFFu / c && 0xFFFFFFFFu % c != c - 1);
    return static_cast<int>(static_cast<uint32_t>(a) + d % c);
}

int random_int_any_order(int a, int b)
{
    if (a == b) return a;
    return a < b ? random_int(a, b) : random_int(b, a);
}

float random_float(float a, float b)
{
    if (!engine_formulas()) {
        if (a == b) return a;
        float r = static_cast<float>(rand_15()) / (32767.0f / (b - a)) + a;
        // The top draw can round one step past b; keep the ends inclusive.
        float lo = a < b ? a : b, hi = a < b ? b : a;
        return r < lo ? lo : (r > hi ? hi : r);
    }
    double u = draw_unit_double();
    double hi = std::nextafter(static_cast<double>(b), HUGE_VAL);
    return static_cast<float>(u * (hi - a) + a);
}

float random_unit()
{
    if (!engine_formulas()) return static_cast<float>(rand_15() / 32767.0);
    return static_cast<float>(draw_unit_double() * k_unit_top);
}
