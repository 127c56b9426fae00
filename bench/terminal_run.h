// SPDX-License-Identifier: MIT
// A program's run on a real terminal: a tmux pane of 80 x 25 on a tmux server of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "spawn.h"  // bench_fail

struct TerminalRun {
  double seconds = 0;     // from the start of the program to the inactive mark of its window
  long peak_kib = 0;      // the program's exact peak resident memory over the whole run (VmHWM)
  long anon_kib = 0;      // the anonymous memory it held at its exit
  std::string libraries;  // the shared objects it had mapped
};

// Runs the program in the pane through bench_launch --memory (which stops it only at its start
// and at its exit, outside the time taken): keys are typed ahead before it starts (tmux
// key names, e.g. "Enter"); once the inactive mark shows (its work done), a key closes the
// window. scratch holds the server's socket and notes.
TerminalRun run_on_terminal(const std::string& program, const std::filesystem::path& cwd,
                            const std::string& keys, const std::filesystem::path& scratch);

// Whether tmux can be run here.
bool terminal_available();

// Waits until ready() holds, looking every poll; the runner fails with what it waited for once
// the deadline has passed.
template <typename Ready>
void wait_until(Ready ready, const std::string& what, std::chrono::milliseconds poll,
                std::chrono::seconds deadline) {
  auto until = std::chrono::steady_clock::now() + deadline;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) {
      bench_fail("waited too long on the terminal for " + what);
    }
    std::this_thread::sleep_for(poll);
  }
}
