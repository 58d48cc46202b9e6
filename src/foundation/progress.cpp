#include "foundation/progress.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <omp.h>

#include "foundation/text.h"

namespace {

struct cGate_state {
    std::mutex mutex;
    cProgress_state latest{};
    cProgress_gate::draw_callback draw;
    cProgress_gate::clock_ms clock;
    std::thread::id main_thread;
    double last_draw = -1e300;
    float counter = 0.0f;
};

cGate_state& gate_state()
{
    static cGate_state s;
    return s;
}

double now_ms(const cGate_state& s)
{
    if (s.clock) return s.clock();
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(t).count();
}

constexpr double k_min_draw_interval_ms = 33.333;

std::atomic<bool> g_escape_down{false};
std::atomic<bool> g_escape_pressed{false};

} // namespace

cProgress_gate& progress_gate()
{
    static cProgress_gate gate;
    return gate;
}

void cProgress_gate::set_draw_callback(draw_callback draw)
{
    cGate_state& s = gate_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.draw = std::move(draw);
}

void cProgress_gate::set_main_thread(std::thread::id id)
{
    cGate_state& s = gate_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.main_thread = id;
}

void cProgress_gate::set_clock(clock_ms clock)
{
    cGate_state& s = gate_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = std::move(clock);
}

void cProgress_gate::reset()
{
    cGate_state& s = gate_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.latest = cProgress_state{};
    s.draw = nullptr;
    s.clock = nullptr;
    s.main_thread = std::thread::id();
    s.last_draw = -1e300;
    s.counter = 0.0f;
}

cProgress_state cProgress_gate::latest() const
{
    cGate_state& s = gate_state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.latest;
}

void cProgress_gate::offer(const cProgress_state& state)
{
    cGate_state& s = gate_state();
    draw_callback draw;
    cProgress_state to_draw;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.latest = state;
        if (state.counting) s.latest.fraction = s.counter;
        if (std::this_thread::get_id() != s.main_thread || !s.draw) return;
        double t = now_ms(s);
        if (t - s.last_draw < k_min_draw_interval_ms) return;
        s.last_draw = t;
        if (state.counting) s.counter += 1.0f;
        draw = s.draw;
        to_draw = s.latest;
    }
    // Drawn without the gate's lock, so a worker reporting meanwhile never waits on GL.
    draw(to_draw);
}

void cProgress_gate::report(const char* text, double total, double done, int style, int step, int step_count)
{
    cProgress_state state{};
    text_copy(state.text, text ? text : "");
    // Inside a parallel region each of its n threads does about 1 / n of the
    // work, and the one that reports counts only its own share.
    const int threads = omp_get_num_threads();
    if (threads > 1) total /= threads;
    // A total of 0 has nothing left to do: any work done is a full bar (and
    // the step split does not apply), none is an empty one.
    double f = total != 0.0 ? done / total : (done > 0.0 ? 1.0 : 0.0);
    if (!(f >= 0.0)) f = 0.0;
    if (f > 1.0) f = 1.0;
    if (step_count > 1 && total != 0.0) f = (static_cast<double>(step) - 1.0) / step_count + f / step_count;
    if (!(f >= 0.0)) f = 0.0;
    if (f > 1.0) f = 1.0;
    state.fraction = static_cast<float>(f);
    state.style = style;
    state.counting = false;
    offer(state);
}

void cProgress_gate::report_count(const char* text, int style)
{
    cProgress_state state{};
    text_copy(state.text, text ? text : "");
    state.style = style;
    state.counting = true;
    offer(state);
}

void report_progress(const char* text, double total, double done, int style, int step, int step_count)
{
    progress_gate().report(text, total, done, style, step, step_count);
}

void report_progress_count(const char* text, int style) { progress_gate().report_count(text, style); }

void note_escape_key(bool down)
{
    g_escape_down.store(down);
    if (down) g_escape_pressed.store(true);
}

bool escape_key_down()
{
    bool pressed = g_escape_pressed.exchange(false);
    return pressed || g_escape_down.load();
}
