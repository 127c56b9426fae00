// SPDX-License-Identifier: MIT
// discset run in-process for a fuzz target, and the invariants of what it wrote.
#pragma once

#include <string>
#include <vector>

struct DiscsetRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs discset with args in the working directory dir (set for the run and set back after it),
// its output and its messages on memory files.
DiscsetRun discset_in(const std::string& dir, const std::vector<std::string>& args);

// Holds a text output to what reaches a terminal safely: no control byte but the line feed, no
// byte from 127 to 159.
void check_text_output(const std::string& text, const std::string& what);
