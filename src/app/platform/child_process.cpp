#include "app/platform/child_process.h"

#include "foundation/child_process.h"

namespace {
constexpr size_t k_output_cap = 64 * 1024;
}

int run_and_read_output(const std::vector<std::string>& args, std::string* output)
{
    cChild_run run = run_child_process(args, false, k_output_cap);
    *output = std::move(run.output);
    if (!run.started || !run.error.empty()) return k_program_not_started;
    return run.exit_code < 0 ? k_program_not_started : run.exit_code;
}
