#pragma once
// Timing helpers of the side-by-side comparisons: the medians of several
// pieces of work timed in turn, in milliseconds, and the rows they print.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace compare {

// One timed piece of work with its untimed preparation.
struct cJob {
    std::function<void()> prepare;
    std::function<void()> work;
};

// Runs the jobs in turn, `rounds` times over (each job once a round), and
// returns the median time of each in milliseconds. On a shared machine the
// speed drifts from second to second: taken in turn, every job meets the
// same drift, so the ratios of their medians stay steady where jobs timed
// one after the other would each meet a different part of it.
inline std::vector<double> interleaved_medians_ms(int rounds, const std::vector<cJob>& jobs)
{
    std::vector<std::vector<double>> times(jobs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t j = 0; j < jobs.size(); ++j) {
            jobs[j].prepare();
            const auto start = std::chrono::steady_clock::now();
            jobs[j].work();
            const auto stop = std::chrono::steady_clock::now();
            times[j].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
    std::vector<double> medians;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

inline void print_speed_up(const char* what, int threads, double one, double many)
{
    std::printf("%-34s speed-up 1 -> %d threads %.2f\n", what, threads, one / many);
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
