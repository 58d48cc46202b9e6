# The ThreadSanitizer run, sourced by ./test: builds the brushes and render
# tests once more with -fsanitize=thread in build-tsan/ and runs the suites
# that start threads (their names begin with "Threads_"). OpenMP runs on one thread:
# libgomp is not instrumented, so its own synchronisation would be reported.
ovra_tsan_run() {
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_TSAN=ON -DOVRA_TESTS=ON
    cmake --build build-tsan -j "$(ovra_jobs)" --target brushes_tests render_tests
    OMP_NUM_THREADS=1 TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        build-tsan/brushes_tests --gtest_filter='Threads_*'
    OMP_NUM_THREADS=1 TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
        build-tsan/render_tests --gtest_filter='Threads_*'
}
