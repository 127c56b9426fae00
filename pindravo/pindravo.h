// SPDX-License-Identifier: MIT
// pindravo, the overview builder, as a library: its whole run, for main and for tests.
#pragma once

// Runs the overview builder in the working directory and returns its exit code.
int RunPindravo();
