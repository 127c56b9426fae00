// Running a program's steps in-process for a fuzz target: its working directory, its console on
// memory files, and what it left behind.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int exit_code = -1;
  std::string out;  // what the stream console showed
  std::string err;  // the error stop's lines
};

// Runs entry in the working directory dir with keys as standard input, then closes every file
// the run left open (an error stop leaves them open, as the process would end there). With
// FUZZ_SHOW set in the environment it says on standard error how the run ended.
ProgramRun run_in_process(int (*entry)(), const std::string& dir, const std::string& keys);

// Holds the invariants of how a run ended: exit code 0 or 255 with nothing on the error output,
// or one of the documented error numbers with the error stop's two lines.
void check_ending(const ProgramRun& run, const std::vector<int>& documented);

// The rows a text written at column 1 fills on the 80-column screen, ended by a line end.
std::vector<std::string> wrapped_rows(const std::string& text);

// The text's lines at '\n'.
std::vector<std::string> output_lines(const std::string& text);
