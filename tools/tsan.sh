# The ThreadSanitizer run, sourced by ./test: builds the test programs once
# more with -fsanitize=thread in build-tsan/ and runs every test that starts a
# thread: the suites whose names begin with "Threads_" and the cases listed
# below (the reaper and background threads, the log, the random engine, the
# progress gate and screen, the GL-thread check, the app mutex and scene
# guard, the recompute thread, the stroke builder, the sculpt pass, the
# preview thread, the render worker, the message queue).
#
# OpenMP runs on one thread: libgomp is not instrumented, so its own
# synchronisation would be reported. The cases that ask OpenMP for a team of
# their own (num_threads) are left out for that reason; every OpenMP loop
# also has a plain test in the normal run.
ovra_tsan_tests=(
    "foundation_tests background_threads.*:log_file.lines_from_many_threads_stay_whole:random_engine_path.concurrent_draws_neither_lose_nor_repeat_engine_values:progress_gate_test.worker_threads_never_draw_and_only_the_latest_state_is_kept"
    "mesh_tests Mesh_gl_thread.*"
    "modifiers_tests store_handle_value.waits_for_g_app_mutex:help_previews.a_random_stream_scope_draws_its_own_sequence_on_its_thread_only"
    "scene_tests recompute_thread.*:scene_guard.*:undo_history.undo_and_redo_run_clean_beside_a_copier_holding_the_app_mutex"
    "brushes_tests Threads_*:Library_test.writers_take_the_app_mutex_then_the_stroke_lock"
    "render_tests Threads_*:progress_screen.a_plain_thread_never_draws_and_leaves_the_counters_unchanged:RenderServicesLayersTest.the_brushes_read_the_render_mode_and_the_workplane_from_any_thread"
    "ui_tests ui_messages.eight_threads_post_a_thousand_each_while_the_main_thread_draws"
)

ovra_tsan_run() {
    local entry program filter status=0
    local programs=()
    for entry in "${ovra_tsan_tests[@]}"; do programs+=("${entry%% *}"); done
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_TSAN=ON -DOVRA_TESTS=ON
    cmake --build build-tsan -j "$(ovra_jobs)" --target "${programs[@]}"
    for entry in "${ovra_tsan_tests[@]}"; do
        program="${entry%% *}"
        filter="${entry#* }"
        OMP_NUM_THREADS=1 TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt" \
            "build-tsan/$program" --gtest_filter="$filter" || status=1
    done
    return $status
}

# ---- platform: the deferred task list posted to from many threads ----
ovra_tsan_tests+=("app_tests Threads_deferred_tasks.*")

# ---- startup: shutdown joins every background thread, woken from its pause ----
ovra_tsan_tests+=("app_tests shutdown.*")

# ---- state: the program-wide mutex with its recorded holder ----
ovra_tsan_tests+=("foundation_tests app_mutex.*")
