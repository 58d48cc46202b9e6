#pragma once
// Timing helpers of the side-by-side comparisons: the median of several
// runs of one piece of work, in milliseconds, and the thread count of ours.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace compare {

// Runs work() `runs` times (prepare() before each, untimed) and returns the
// median time of work in milliseconds.
template <typename Prepare, typename Work>
double median_ms(int runs, Prepare&& prepare, Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void print_row(const char* what, int threads, double ours, const char* reference_name, double reference)
{
    std::printf("%-34s threads %2d  ours %9.2f ms  %s %9.2f ms  ours/reference %.2f\n", what, threads, ours,
                reference_name, reference, ours / reference);
}

inline void print_header(const char* what)
{
    std::printf("== %s (processors: %d)\n", what, omp_get_num_procs());
}

} // namespace compare
