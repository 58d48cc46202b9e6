// What this machine gives a parallel pass at most, beside which the kernel's
// speed-ups at 8 threads are read: work that only computes (eight
// independent chains of integer arithmetic per thread, no memory traffic)
// and work that only streams memory (a read and a copy of 256 MiB, far past
// the caches), each a fixed amount of work shared out over 1 or 8 threads.
// Where the processors are shared with other work, or the memory bus fills
// up, these fall short of 8 times at 8 threads, and so does every pass whose
// work is like theirs.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <memory>

#include "bench_meshes.h"

namespace {

constexpr long long k_compute_steps = 16 << 20, k_compute_pieces = 256;
constexpr size_t k_stream_words = (size_t{256} << 20) / sizeof(uint64_t);

// Steps of eight independent chains: the processor can run them side by
// side, so one thread keeps its core's arithmetic units busy.
uint64_t compute_chains(long long steps, uint64_t seed)
{
    uint64_t y[8];
    for (int k = 0; k < 8; ++k) y[k] = seed + static_cast<uint64_t>(k);
    for (long long i = 0; i < steps; ++i)
        for (uint64_t& c : y) {
            c = c * 6364136223846793005ull + 1442695040888963407ull;
            c ^= c >> 29;
        }
    uint64_t sum = 0;
    for (const uint64_t c : y) sum += c;
    return sum;
}

void ceiling_compute(benchmark::State& state)
{
    bench_meshes::cThreads threads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // In pieces handed out as threads come free: the time is that of
        // the threads' joint speed, not of the slowest one.
        uint64_t sum = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : sum)
        for (long long piece = 0; piece < k_compute_pieces; ++piece)
            sum += compute_chains(k_compute_steps / k_compute_pieces, static_cast<uint64_t>(piece));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ceiling_compute)->Arg(1)->Arg(8)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

// Two buffers of 256 MiB, first written on every processor.
struct cStream_buffers {
    std::unique_ptr<uint64_t[]> from{new uint64_t[k_stream_words]}, to{new uint64_t[k_stream_words]};
    cStream_buffers()
    {
        const long long words = static_cast<long long>(k_stream_words);
#pragma omp parallel for schedule(static) num_threads(omp_get_num_procs())
        for (long long i = 0; i < words; ++i) from[static_cast<size_t>(i)] = to[static_cast<size_t>(i)] = static_cast<uint64_t>(i);
    }
};

cStream_buffers& stream_buffers()
{
    static cStream_buffers buffers;
    return buffers;
}

void ceiling_read(benchmark::State& state)
{
    bench_meshes::cThreads threads(static_cast<int>(state.range(0)));
    const uint64_t* from = stream_buffers().from.get();
    const long long words = static_cast<long long>(k_stream_words);
    for (auto _ : state) {
        uint64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
        for (long long i = 0; i < words; ++i) sum += from[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(k_stream_words * sizeof(uint64_t)));
}
BENCHMARK(ceiling_read)->Arg(1)->Arg(8)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

void ceiling_copy(benchmark::State& state)
{
    bench_meshes::cThreads threads(static_cast<int>(state.range(0)));
    const uint64_t* from = stream_buffers().from.get();
    uint64_t* to = stream_buffers().to.get();
    const long long words = static_cast<long long>(k_stream_words);
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (long long i = 0; i < words; ++i) to[static_cast<size_t>(i)] = from[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(to);
    }
    // Bytes read and written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * k_stream_words * sizeof(uint64_t)));
}
BENCHMARK(ceiling_copy)->Arg(1)->Arg(8)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
