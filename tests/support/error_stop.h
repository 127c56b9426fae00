// SPDX-License-Identifier: MIT
// The run-time error stop as a test sees it in a whole run's result.
#pragma once

#include <gtest/gtest.h>

#include "support/process.h"

// Exit code number, and on standard error exactly the stop's two lines, the first
// "Runtime error NNN at XXXX:YYYY." for that number.
::testing::AssertionResult ends_in_error_stop(const RunResult& run, int number);
