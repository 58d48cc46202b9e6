// The benchmarks' main: the process asks for large pages and keeps freed
// memory as the program does at start-up, so that repeated runs of an
// operation reuse their pages as they do in the program.
#include <benchmark/benchmark.h>

#include "foundation/process_memory.h"

int main(int argc, char** argv)
{
    set_up_process_memory(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
