// SPDX-License-Identifier: MIT
// Running one command for the benchmarks.
#include "spawn.h"

#include <cstdio>
#include <cstdlib>

#include "bench_programs.h"
#include "support/process.h"

namespace {

// Only for messages: the words are joined with single spaces and no quoting, so an argument that
// holds a space reads as two.
std::string describe(const Command& command) {
  std::string text;
  for (const std::string& word : command.argv) text += (text.empty() ? "" : " ") + word;
  return text + (command.cwd.empty() ? "" : " (in " + command.cwd.string() + ")");
}

}  // namespace

Outcome run_command(const Command& command) {
  RunOptions options;
  // argv must hold at least the program's path: begin() + 1 is undefined on an empty vector.
  options.arguments.assign(command.argv.begin() + 1, command.argv.end());
  options.input_file = command.input.empty() ? "/dev/null" : command.input;
  options.unset.clear();           // the programs run with the environment of the runner
  options.timeout_seconds = 3600;  // the runner's own deadlines are shorter
  RunResult run = run_program_in(command.argv[0], command.cwd, options);
  Outcome outcome;
  outcome.seconds = run.seconds;
  outcome.peak_kib = run.peak_kib;
  outcome.exit_code = run.exit_code;
  outcome.signal = run.signal;
  outcome.out = std::move(run.out);
  outcome.err = std::move(run.err);
  return outcome;
}

namespace {

// Puts the launcher in front of the command and reads its figures back from the last line of
// standard error. With memory set and no input, {"prog", "x"} becomes {kLaunch, "--memory",
// "/dev/null", "prog", "x"}.
Outcome run_launched(const Command& command, bool memory) {
  Command launched = command;
  launched.argv = {kLaunch};
  if (memory) launched.argv.push_back("--memory");
  launched.argv.push_back(command.input.empty() ? "/dev/null" : command.input.string());
  launched.argv.insert(launched.argv.end(), command.argv.begin(), command.argv.end());
  // The input file is now an argument of the launcher, whose own standard input becomes /dev/null.
  launched.input.clear();
  Outcome outcome = run_command(launched);
  // The launcher's line comes last, after all that the program wrote to standard error.
  std::size_t line = outcome.err.rfind("bench_launch ");
  // This exit code is the launcher's own; the program's is a field of the line, parsed below.
  if (outcome.exit_code != 0 || line == std::string::npos) {
    bench_fail("bench_launch could not run " + describe(command) + " (it ended with " +
               (outcome.signal ? "signal " + std::to_string(outcome.signal)
                               : std::to_string(outcome.exit_code)) +
               "): " + outcome.err);
  }
  // A field that sscanf does not reach keeps its value from here, so a cut line gives exit code
  // -1, not a success.
  double seconds = 0;
  long peak_kib = 0, anon_kib = 0;
  int exit_code = -1;
  char libraries[4096] = "";
  std::sscanf(outcome.err.c_str() + line, "bench_launch %lf %ld %d %ld %4095s", &seconds, &peak_kib,
              &exit_code, &anon_kib, libraries);
  // Leaves only what the program itself wrote, which run_checked quotes when the run fails.
  outcome.err.resize(line);
  outcome.seconds = seconds;
  outcome.peak_kib = peak_kib;
  outcome.exit_code = exit_code;
  outcome.anon_kib = anon_kib;
  outcome.libraries = libraries;
  if (memory && (peak_kib <= 0 || anon_kib <= 0)) {
    bench_fail("bench_launch could not read the memory of " + describe(command));
  }
  return outcome;
}

}  // namespace

Outcome run_measured(const Command& command) {
  return run_launched(command, false);
}

Outcome run_memory(const Command& command) {
  return run_launched(command, true);
}

// With may_fail, the exit code and standard error are dropped, so the caller cannot tell a failure
// from a short output.
std::string command_output(const Command& command, bool may_fail) {
  Outcome outcome = run_command(command);
  if (outcome.exit_code != 0 && !may_fail) {
    bench_fail(describe(command) + " ended with " + std::to_string(outcome.exit_code) + ": " +
               outcome.err);
  }
  return outcome.out;
}

// Since std::exit does not return to main, the working directory stays in place even without
// --keep.
void bench_fail(const std::string& message) {
  std::fprintf(stderr, "bench: %s\n", message.c_str());
  std::exit(2);
}
