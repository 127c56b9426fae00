// The runner's report: the machine, the command, and the tables of medians and ratios.
#pragma once

#include <string>
#include <vector>

#include "idle.h"
#include "measured.h"

struct ReportInput {
  std::vector<Pair> pairs;
  std::vector<double> terminal_seconds;  // pindravo's 5000 images on a terminal
  const Pair* stream = nullptr;          // the same run in stream mode
  std::vector<IdleCost> idle;            // pindravo waiting for the operator
  bool calls_counted = false;            // strace was there
  int reps = 0;
  int terminal_reps = 0;
  double run_seconds = 0;
};

struct Report {
  std::string text;  // Markdown
  bool all_met = true;
};

Report make_report(const ReportInput& input);
