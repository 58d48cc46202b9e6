# The ThreadSanitizer run, sourced by ./test: builds the test programs once
# more with clang and -fsanitize=thread in build-tsan/ and runs every test
# that starts a thread: the suites whose names begin with "Threads_" and the
# cases listed below (the reaper and background threads, the log, the random
# engine, the progress gate and screen, the GL-thread check, the app mutex
# and scene guard, the recompute thread, the stroke builder, the sculpt pass,
# the preview thread, the render worker, the message queue), and the cases
# that run an OpenMP team: the progress gate and screen in a parallel region,
# the help previews built in parallel, and for each family of parallel
# kernels a case that compares the result on one thread and on many.
#
# The tree is built with clang so that OpenMP is LLVM's libomp, and every
# program runs with the archer tool (OMP_TOOL_LIBRARIES), which tells
# ThreadSanitizer about the runtime's barriers, locks and task ends; without
# it the uninstrumented runtime's synchronisation would be invisible and its
# teams would show as races. What the runtime does inside itself is left out
# by the library's name in tools/tsan-suppressions.txt (archer's advice to
# ignore every uninstrumented library, printed at start, is not followed: it
# would hide reports from the other system libraries too). OpenMP runs teams
# of four threads (OVRA_TSAN_THREADS), enough to interleave and light on a
# shared machine. Every pattern of the list must match a case, so that a
# renamed test cannot drop out of the run unnoticed.
ovra_tsan_tests=(
    "foundation_tests background_threads.*:log_file.lines_from_many_threads_stay_whole:random_engine_path.concurrent_draws_neither_lose_nor_repeat_engine_values:progress_gate_test.worker_threads_never_draw_and_only_the_latest_state_is_kept"
    "mesh_tests Mesh_gl_thread.*"
    "modifiers_tests store_handle_value.waits_for_g_app_mutex:help_previews.a_random_stream_scope_draws_its_own_sequence_on_its_thread_only"
    "scene_tests recompute_thread.*:scene_guard.*:undo_history.undo_and_redo_run_clean_beside_a_copier_holding_the_app_mutex"
    "brushes_tests Threads_*:Library_test.writers_take_the_app_mutex_then_the_stroke_lock"
    "render_tests Threads_*:progress_screen.a_plain_thread_never_draws_and_leaves_the_counters_unchanged:RenderServicesLayersTest.the_brushes_read_the_render_mode_and_the_workplane_from_any_thread"
    "ui_tests ui_messages.eight_threads_post_a_thousand_each_while_the_main_thread_draws"
)

# OpenMP teams: the progress gate and screen inside a parallel region, the
# help previews built in parallel, and one case for each parallel kernel that
# runs it on one thread and on several (mesh edits and transforms, normals,
# welding and relaxing, vertex links and tags, face groups and selections,
# subdivision, cutting, Boolean combine, voxel and cell grids, boxes on
# quads, vectors grown while filled, radial copies, the modifier pipeline and the modifiers with loops of
# their own, sculpting and placement, the render worker's depth mask, the
# hint panel's sample meshes).
ovra_tsan_tests+=(
    "foundation_tests progress_gate_test.a_parallel_region_divides_the_total_by_its_thread_count:radial_copies.the_parallel_run_matches_one_thread"
    "render_tests progress_screen.thread_zero_of_a_parallel_region_reports_its_share:RenderWorker.depth_mask_bytes_do_not_depend_on_the_thread_count"
    "mesh_tests mesh_edits.every_edit_gives_the_same_vertices_on_one_thread_and_on_four:mesh_transforms.every_transform_gives_the_same_vertices_on_one_thread_and_on_four:mesh_transforms.masked_centre_averages_masked_vertices_below_the_vertex_count:compute_normals.large_meshes_give_the_face_by_face_sums_bit_for_bit_at_any_thread_count:compute_normals.each_vertex_is_scaled_once_whichever_thread_finishes_it:compute_normals.a_grid_with_faces_out_of_row_order_gives_the_face_by_face_sums_bit_for_bit:compute_normals.a_grid_in_row_order_gives_the_face_by_face_sums_bit_for_bit_at_any_thread_count:compute_normals.four_and_eight_float_lanes_give_the_same_bytes_at_any_thread_count:compute_normals.leaves_the_colour_beside_each_normal_as_it_was:smooth_normals.results_do_not_depend_on_the_thread_count:weld_coincident.large_meshes_equal_the_pairwise_form_at_any_thread_count:weld_coincident.a_large_grid_with_repeats_between_its_faces_at_any_thread_count:relax_vertices.same_result_at_any_thread_count_and_nothing_moves_once_cancelled:vertex_links.order_is_the_serial_first_seen_order_at_any_thread_count:VertexTags.same_tags_on_one_thread_and_on_all:face_groups.adjacency_equals_the_pairwise_comparison:face_selection.masks_from_weights_on_many_vertices_matches_every_weight:face_selection.select_connected_faces_on_a_large_grid_reaches_every_face:mesh_geometry_hash.has_one_value_at_any_thread_count:mesh_has_quad.searches_large_meshes_in_parallel:triangulate_non_planar.splits_the_bent_quads_of_the_chosen_faces:Subdivide.welded_lookups_match_the_linear_search_reference_on_random_meshes:Subdivide.welded_fan_around_one_vertex_gives_the_same_indices_on_1_2_and_all_threads:Subdivide.welded_grid_of_ten_thousand_faces_gives_the_same_bytes_on_1_2_and_all_threads:Subdivide.welded_grid_in_shuffled_order_gives_each_half_step_point_once_on_1_2_and_all_threads:CutByMesh.same_result_on_one_thread_and_on_all:BooleanCombine.results_do_not_depend_on_the_thread_count:voxel_grid.add_mesh_is_identical_at_one_thread_and_all:voxel_mesh.the_result_is_the_same_on_1_2_and_all_threads:voxel_mesh.solid_runs_a_hole_and_a_voxel_on_the_last_layer_give_every_face_on_1_2_and_all_threads:cell_grid.parallel_fills_are_identical_on_1_2_and_all_threads:cell_grid.fill_lists_keep_the_first_quad_to_list_a_reference_across_runs_and_earlier_lists:BoxesOnQuads.same_result_on_one_and_many_threads:parallel_passes.fill_new_elements_writes_every_new_element_once_on_1_2_and_all_threads:weld_coincident.copies_of_a_grid_far_apart_in_the_face_list_merge_with_the_first_at_any_thread_count:parallel_passes.owned_blocks_give_every_block_exactly_once_on_1_2_and_all_threads"
    "modifiers_tests remesh.gives_the_same_bytes_on_1_2_and_all_threads:help_previews.frames_built_in_parallel_equal_a_one_thread_build:pipeline.per_vertex_pass_is_serial_below_512_and_parallel_from_512_with_the_same_result:pipeline.connected_pass_reads_neighbours_from_before_each_repetition_on_any_thread_count:colour_modifiers.the_pass_is_parallel_from_512_vertices_and_gives_the_same_bytes_on_any_thread_count:uv_modifiers.the_pass_is_parallel_from_512_vertices_and_gives_the_same_bytes_on_any_thread_count:deformers.results_are_the_same_on_one_thread_and_on_all:smoothing_modifiers.topology_relax_gives_the_same_result_on_one_and_all_threads:symmetry_modifier.the_result_is_the_same_on_one_thread_and_on_all:clone_modifiers.array_is_the_kernel_moves_and_turns_copy_by_copy_on_1_2_and_all_threads:plane_cuts_elongate.stretch_gives_the_same_bytes_on_one_and_all_threads:subdivide_modifiers.mask_large_faces_in_parallel_equals_the_direct_rule:tubes_along_paths.match_single_tubes_in_path_order_and_any_thread_count:remesh.a_closed_box_gives_a_closed_surface_within_two_cells_of_it"
    "brushes_tests Sculpt_weights.weights_and_presets_give_the_same_bytes_at_any_thread_count:Sculpt_face_sizes.mean_of_the_squared_diagonals_at_any_thread_count:Placement.the_stroke_mesh_is_the_same_at_one_and_at_four_threads"
    "ui_tests hint_panel.sample_meshes_run_from_strength_zero_to_fourteen_fifteenths_at_any_thread_count"
)

# The archer library that belongs to the OpenMP runtime the tree links:
# beside libomp, else beside clang's own files.
ovra_tsan_archer() {
    local omp dir candidate
    omp="$(sed -n 's/^OpenMP_omp_LIBRARY:[A-Z]*=//p' build-tsan/CMakeCache.txt 2>/dev/null)"
    for dir in "${omp:+$(dirname "$(readlink -f "$omp")")}" \
        "$(clang -print-resource-dir 2>/dev/null)/../.."; do
        candidate="$dir/libarcher.so"
        if [ -n "$dir" ] && [ -f "$candidate" ]; then
            readlink -f "$candidate"
            return 0
        fi
    done
    return 1
}

ovra_tsan_run() {
    local entry program filter archer status=0
    local programs=()
    for entry in "${ovra_tsan_tests[@]}"; do programs+=("${entry%% *}"); done
    mapfile -t programs < <(printf '%s\n' "${programs[@]}" | sort -u)
    # A tree configured with another compiler (g++ and libgomp) is built anew.
    if [ -f build-tsan/CMakeCache.txt ] &&
        ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-tsan/CMakeCache.txt; then
        rm -rf build-tsan
    fi
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVRA_TSAN=ON -DOVRA_TESTS=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" || return 1
    if ! archer="$(ovra_tsan_archer)"; then
        echo "ThreadSanitizer run: the OpenMP tool libarcher.so was not found beside libomp" \
            "(package libomp-dev); without it every OpenMP team would be reported as a race" >&2
        return 1
    fi
    cmake --build build-tsan -j "${OVRA_JOBS:-$(ovra_jobs)}" --target "${programs[@]}" || return 1
    local libraries
    for program in "${programs[@]}"; do
        libraries="$(ldd "build-tsan/$program")"
        if [[ "$libraries" != *libomp.so* || "$libraries" == *libgomp* ]]; then
            echo "ThreadSanitizer run: build-tsan/$program does not run on LLVM's libomp" >&2
            return 1
        fi
    done
    local -x OMP_NUM_THREADS="${OVRA_TSAN_THREADS:-4}" OMP_TOOL_LIBRARIES="$archer"
    local -x TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt"
    for entry in "${ovra_tsan_tests[@]}"; do
        program="${entry%% *}"
        filter="${entry#* }"
        # A case renamed or removed would leave its pattern matching nothing.
        local pattern patterns listed
        IFS=: read -ra patterns <<<"$filter"
        for pattern in "${patterns[@]}"; do
            listed="$("build-tsan/$program" --gtest_list_tests --gtest_filter="$pattern")"
            if [[ "$listed" != *$'\n  '* ]]; then
                echo "ThreadSanitizer run: no case of $program matches $pattern" >&2
                status=1
            fi
        done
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
