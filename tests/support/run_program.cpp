/*
 * Hands the arguments to run_child_process and repacks the result as a cProgram_run, moving the
 * strings out of the local child.
 */
#include "support/run_program.h"

#include <cstddef>
#include <limits>

#include "foundation/child_process.h"

cProgram_run run_program(const std::vector<std::string>& args)
{
    cChild_run child = run_child_process(args, true, std::numeric_limits<size_t>::max());
    cProgram_run run;
    run.started = child.started;
    run.exit_code = child.exit_code;
    run.output = std::move(child.output);
    run.error = std::move(child.error);
    return run;
}
