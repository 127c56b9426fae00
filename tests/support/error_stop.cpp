// SPDX-License-Identifier: MIT
// The run-time error stop as a test sees it in a whole run's result.
#include "support/error_stop.h"

#include "support/error_line.h"
#include "support/files.h"

::testing::AssertionResult ends_in_error_stop(const RunResult& run, int number) {
  std::vector<std::string> lines = split_lines(run.err);
  if (run.exit_code != number || lines.size() != 2 || !is_error_line(lines[0], number)) {
    return ::testing::AssertionFailure() << "expected the error stop " << number << ", got exit "
                                         << run.exit_code << " with standard error:\n"
                                         << run.err;
  }
  return ::testing::AssertionSuccess();
}
