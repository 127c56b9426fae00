// SPDX-License-Identifier: MIT
// Running a program's steps in-process for a fuzz target.
#include "program_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "support/error_line.h"

InProcessRun fuzz_run(int (*entry)(), const std::string& dir, const std::string& keys) {
  InProcessRun run = run_in_process(entry, dir, keys);
  // FUZZ_SHOW=1 tells how each run ended, to see what a corpus reaches.
  static const bool show = std::getenv("FUZZ_SHOW") != nullptr;
  // Only the first line of the error output is printed. With no line end in it, find gives npos
  // and substr keeps the whole text.
  if (show) {
    std::fprintf(stderr, "exit %d: %s\n", run.exit_code,
                 shown(run.err.substr(0, run.err.find('\n'))).c_str());
  }
  return run;
}

void check_ending(const InProcessRun& run, const std::vector<int>& documented,
                  const std::string& input_ended) {
  std::string code = "exit code " + std::to_string(run.exit_code);
  // 0 and 255 are settled here and return, so callers need not list them in documented.
  if (run.exit_code == 0 || run.exit_code == 255) {
    // The message is accepted only with 255 and only as the entire error output. After exit code 0
    // any error output fails.
    bool said = run.exit_code == 255 && !input_ended.empty() && run.err == input_ended;
    FUZZ_CHECK(run.err.empty() || said, code + " with error output \"" + shown(run.err) + "\"");
    return;
  }
  FUZZ_CHECK(std::find(documented.begin(), documented.end(), run.exit_code) != documented.end(),
             code + " is no documented error number");
  std::vector<std::string> lines = split_lines(run.err);
  // The first line must carry the same number as the exit code.
  FUZZ_CHECK(lines.size() == 2 && is_error_line(lines[0], run.exit_code) && !lines[1].empty(),
             code + " with error output \"" + shown(run.err) + "\"");
}

std::vector<std::string> wrapped_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += 80) rows.push_back(text.substr(at, 80));
  // 160 characters give two full rows and an empty one, 81 give rows of 80 and 1, and an empty
  // text gives one empty row.
  if (text.size() % 80 == 0) rows.push_back("");  // the line end after a full row
  return rows;
}
