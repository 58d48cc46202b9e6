# The fuzz tree, sourced by ./test and tools/fuzz: builds the libFuzzer
# targets of fuzz/ with clang in build-fuzz/ and runs them from their corpora
# (build-fuzz/fuzz/corpus/<name>/, grown by every run, plus the seeds the
# build writes). Inputs that crash land in build-fuzz/fuzz/crashes/<name>/;
# move each into tests/fuzz/regressions/<name>/ once its fault is mended.

ovra_fuzz_build() {
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_FUZZ=ON -DOVRA_TESTS=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build build-fuzz -j "${OVRA_JOBS:-$(ovra_jobs)}" --target "${1:-ovra_fuzzers}"
}

# The names of the fuzz targets built so far.
ovra_fuzz_targets() {
    local f
    for f in build-fuzz/fuzz/fuzz_*; do
        [ -x "$f" ] && basename "$f" | sed 's/^fuzz_//'
    done
}

# ovra_fuzz_one NAME SECONDS [WORKERS]: runs one target for SECONDS with
# WORKERS independent processes (default 1) sharing the corpus, 1 s and
# 2 GB an input. Logs: build-fuzz/fuzz/logs/NAME/; the total of executions
# run is printed. Fails on a crash, leak, sanitizer report, timeout or
# memory limit (the input is kept in build-fuzz/fuzz/crashes/NAME/).
ovra_fuzz_one() {
    local name="$1" seconds="$2" workers="${3:-1}"
    local dir="$PWD/build-fuzz/fuzz"
    local logs="$dir/logs/$name"
    mkdir -p "$dir/corpus/$name" "$dir/crashes/$name" "$logs"
    rm -f "$logs"/*.log
    local args=("$dir/corpus/$name" "$dir/seeds/$name"
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=1 -close_fd_mask=1
        -artifact_prefix="$dir/crashes/$name/" -print_final_stats=1)
    [ -f "$dir/dict/$name.dict" ] && args+=(-dict="$dir/dict/$name.dict")
    local status=0
    local -x ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
    local -x UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # One thread for the parallel loops: the machine is shared, and the
    # fuzzer counts a worker as one process.
    local -x OMP_NUM_THREADS=1
    if [ "$workers" -gt 1 ]; then
        # Each job writes fuzz-<job>.log into the current folder.
        (cd "$logs" && "$dir/fuzz_$name" "${args[@]}" -jobs="$workers" -workers="$workers" \
            >"$logs/main.log" 2>&1) || status=$?
    else
        "$dir/fuzz_$name" "${args[@]}" >"$logs/fuzz-0.log" 2>&1 || status=$?
    fi
    local execs=0 log n
    for log in "$logs"/fuzz-*.log; do
        [ -f "$log" ] || continue
        n="$(grep -oE 'number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -n1)"
        [ -n "$n" ] || n="$(grep -oE '^#[0-9]+' "$log" | tail -n1 | tr -d '#')"
        execs=$((execs + ${n:-0}))
        if grep -qE 'Test unit written|^==[0-9]+==ERROR|^SUMMARY: ' "$log"; then status=1; fi
    done
    if [ $status -ne 0 ]; then
        echo "fuzz_$name FAILED after $execs executions (logs: $logs/, inputs: $dir/crashes/$name/):"
        grep -hE 'ERROR|SUMMARY|fuzz check failed|runtime error|Test unit written' "$logs"/*.log | head -n 20
        return 1
    fi
    echo "fuzz_$name: $execs executions in $seconds s ($workers process(es)), no crash"
}

# The short bounded runs of ./test: every target for OVRA_FUZZ_SECONDS (20) each.
ovra_fuzz_run() {
    ovra_fuzz_build ovra_fuzzers
    local name status=0
    for name in $(ovra_fuzz_targets); do
        ovra_fuzz_one "$name" "${OVRA_FUZZ_SECONDS:-20}" 1 || status=1
    done
    return $status
}
