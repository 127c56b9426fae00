// SPDX-License-Identifier: MIT
// What a program costs while it waits for the operator on a terminal: its wake-ups and its share
// of a CPU over an idle time, on pindravo's settings screen and at its inactive wait.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The goals: fewer wake-ups a second than this, and less of a CPU than this, in percent.
constexpr double kIdleWakeupsGoal = 25;
constexpr double kIdleCpuGoal = 0.1;

struct IdleCost {
  std::string wait;  // where the program waits
  double seconds = 0;
  double wakeups_per_second = 0;  // the times the kernel put it on a CPU, as schedstat counts
  double cpu_percent = 0;         // its time on a CPU over the idle time
};

// Runs pindravo in cwd in a tmux pane of 80 x 25 and lets it wait, untouched, for seconds on its
// settings screen, then, after Esc, as long at its inactive wait; a key then closes the window.
// scratch holds the server's socket.
std::vector<IdleCost> measure_idle(const std::string& pindravo, const std::filesystem::path& cwd,
                                   const std::filesystem::path& scratch, double seconds);

// The report's section on them, in Markdown; met is false when a row misses a goal.
std::string idle_section(const std::vector<IdleCost>& costs, bool& met);
