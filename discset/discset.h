// SPDX-License-Identifier: MIT
// discset, which checks a working directory of the three programs and shows what they wrote,
// as a library: its whole run, for main and for tests.
#pragma once

// Runs discset with its command-line arguments and returns its exit code: 0 when check found no
// error or show showed every file, 1 when check found one or a file could not be shown, 2 for a
// usage error, 3 when discset itself could not finish.
int RunDiscset(int argc, char** argv);

// The same run with its output and its messages on the descriptors given, in the process as it
// is (for a fuzz target): the standard descriptors are not looked at.
int RunDiscsetOn(int argc, char** argv, int out_fd, int err_fd);
