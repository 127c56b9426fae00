// SPDX-License-Identifier: MIT
// Running one command for the benchmarks: its wall time, its peak resident memory and its exit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct Command {
  std::vector<std::string> argv;                     // argv[0] is the program's path
  std::filesystem::path cwd;                         // the working directory
  std::filesystem::path input;                       // standard input; /dev/null when empty
  std::vector<std::filesystem::path> remove_before;  // files removed before each of its runs
};

struct Outcome {
  double seconds = 0;  // from before the fork to after the wait
  long peak_kib = 0;   // the child's peak resident memory
  long anon_kib = 0;   // the anonymous memory it held at its exit (run_memory)
  std::string libraries;  // the shared objects it had mapped (run_memory)
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // the signal that ended it, 0 when it exited
  std::string out;     // its standard output, a pipe that the runner reads as it comes
  std::string err;     // its standard error, likewise
};

// Runs the command and waits for its end, through the one process spawner of the test support
// library.
Outcome run_command(const Command& command);

// Runs the command through bench_launch, which times it: seconds, peak_kib (the host's count of
// the peak, in coarse steps) and exit_code are the launcher's figures.
Outcome run_measured(const Command& command);

// Runs the command through bench_launch --memory, which reads its memory at its exit: peak_kib
// is the exact peak (VmHWM), anon_kib and libraries are filled, seconds is not a time to use.
Outcome run_memory(const Command& command);

// Runs the command and gives its standard output; an exit code other than 0 ends the runner
// with a message, unless may_fail.
std::string command_output(const Command& command, bool may_fail = false);

// Ends the runner with a message (exit code 2: the benchmark could not be run).
[[noreturn]] void bench_fail(const std::string& message);
