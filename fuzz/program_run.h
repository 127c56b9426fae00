// SPDX-License-Identifier: MIT
// Running a program's steps in-process for a fuzz target, and the invariants of how a run ended.
#pragma once

#include <string>
#include <vector>

#include "support/in_process.h"

// Runs entry in the working directory dir with keys as standard input (run_in_process). With
// FUZZ_SHOW set in the environment it says on standard error how the run ended.
InProcessRun fuzz_run(int (*entry)(), const std::string& dir, const std::string& keys);

// Holds the invariants of how a run ended: exit code 0 with nothing on the error output, 255 with
// nothing or (when given) the one line that says the input ended, or one of the documented error
// numbers with the error stop's two lines.
void check_ending(const InProcessRun& run, const std::vector<int>& documented,
                  const std::string& input_ended = "");

// The rows a text written at column 1 fills on the 80-column screen, ended by a line end.
std::vector<std::string> wrapped_rows(const std::string& text);
