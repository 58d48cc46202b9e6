#pragma once
// cThread_count_guard: the OpenMP thread count the scope found (`saved`) is
// restored when the scope ends, so a test that runs a pass at 1, 2 and all
// threads leaves the next test the count it had. Given a count, the guard
// sets it for the scope.
#include <omp.h>

struct cThread_count_guard {
    cThread_count_guard() = default;
    explicit cThread_count_guard(int threads) { omp_set_num_threads(threads); }
    ~cThread_count_guard() { omp_set_num_threads(saved); }
    cThread_count_guard(const cThread_count_guard&) = delete;
    cThread_count_guard& operator=(const cThread_count_guard&) = delete;
    const int saved = omp_get_max_threads();
};
