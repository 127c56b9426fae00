// SPDX-License-Identifier: MIT
// The runner's report: the machine, the command, and the tables of medians and ratios.
#pragma once

#include <string>
#include <vector>

#include "idle.h"
#include "measured.h"

struct ReportInput {
  std::vector<Pair> pairs;
  Contender terminal;            // pindravo's 5000 images on a terminal
  Contender terminal_stream;     // the same run in stream mode, right after each terminal run
  Contender terminal_floor;      // the terminal library alone on the terminal, after those
  const Pair* stream = nullptr;  // the pair of that run in stream mode
  std::vector<IdleCost> idle;    // pindravo waiting for the operator
  bool calls_counted = false;    // strace was there
  int reps = 0;
  int terminal_reps = 0;
  double run_seconds = 0;
};

struct Report {
  std::string text;  // Markdown
  bool all_met = true;
};

Report make_report(const ReportInput& input);
