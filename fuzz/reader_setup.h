#pragma once
// What the scene and brush-library fuzz entries set once before the first
// input: one OpenMP thread (the mesh kernels' parallel loops would otherwise
// start a team per core and spin it between inputs; one thread also keeps a
// run repeatable), and a mesh memory budget far below the fuzzer's memory
// limit, so the readers' out-of-memory paths are reached.
#include <omp.h>

#include <cstddef>

#include "mesh/mesh_memory.h"

constexpr size_t k_fuzz_array_budget = size_t{128} << 20;

inline void set_up_reader_fuzzing()
{
    omp_set_num_threads(1);
    set_mesh_memory_budget(k_fuzz_array_budget);
}
