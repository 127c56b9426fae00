// SPDX-License-Identifier: MIT
// vostrelk, the disc-info builder, as a library: its whole run, for main and for tests.
#pragma once

// Runs the disc-info builder in the working directory and returns its exit code.
int RunVostrelk();
