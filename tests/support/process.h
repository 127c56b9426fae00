// SPDX-License-Identifier: MIT
// The one way the tests, the fuzz targets' helpers and the benchmarks start a program: argv,
// working directory, environment, standard input, limits; its outputs read as they come.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct RunOptions {
  std::vector<std::string> arguments = {};    // after the program's name
  std::string input = {};                     // standard input: a pipe that ends after it
  std::filesystem::path input_file = {};      // or standard input from this file
  bool nonblocking_input = false;             // the program's end of the input pipe non-blocking
  std::vector<std::string> env = {};          // NAME=value set for the program
  std::vector<std::string> unset = {"TERM"};  // names taken out of its environment
  long file_size_limit = -1;                  // RLIMIT_FSIZE in bytes, -1 for none
  long descriptor_limit = -1;                 // RLIMIT_NOFILE, -1 for none
  long address_space_limit = -1;              // RLIMIT_AS in bytes, -1 for none
  double timeout_seconds = 60;                // killed this long after finish() began: exit -1
  std::vector<int> closed = {};     // of standard input, output and error: closed in the program
  int output_pipe_size = 0;         // the standard output pipe's size in bytes, 0: the host's
  bool nonblocking_output = false;  // the program's end of the output pipe non-blocking
  int user = -1;  // the user id to run as, with group and no other groups (exit 125 if refused)
  int group = -1;
  // The exit checks loaded into the program (tests/support/exit_checks.c, after any LD_PRELOAD of
  // env or of the test's own environment): an end that leaves a directory or a file open that it
  // should have closed, or a signal's disposition or the signal mask other than it found them,
  // ends with 124 instead and says why on standard error.
  bool exit_checks = false;
};

struct RunResult {
  int exit_code = -1;  // the exit status, or -1 when killed by a signal or the timeout
  int signal = 0;      // the signal that ended the program, 0 when it exited
  std::string out;     // standard output
  std::string err;     // standard error
  double seconds = 0;  // from before the start to after the end
  long peak_kib = 0;   // the peak resident memory, as the host counts it for a child
};

// A program running on pipes, in its own working directory. It gets nothing but its standard
// descriptors (and no core file): every other descriptor is closed in it. The destructor kills a
// program that has not been finished.
class Process {
 public:
  // program is a path, or a name looked up in PATH.
  Process(const std::string& program, const std::filesystem::path& cwd,
          const RunOptions& options = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // Writes keys to its standard input, which stays open (unless input was given in options).
  void type(const std::string& keys);
  void signal(int signo);
  // Reads its outputs (and writes options.input) until it ends or the timeout, and waits for it.
  // end_input: the input ends once options.input is written; else it stays open until the
  // program has ended (one that a signal is to end must not see its input end first).
  RunResult finish(bool end_input = true);

 private:
  RunOptions options_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::size_t written_ = 0;
  double started_ = 0;
};

// Runs a program to its end in a working directory.
RunResult run_program_in(const std::string& program, const std::filesystem::path& cwd,
                         const RunOptions& options = {});

// The settings that load the exit checks (RunOptions::exit_checks) into a program started
// otherwise, e.g. in a tmux pane: LD_PRELOAD after preload and ASAN_OPTIONS after asan_options
// (the settings the program would have without them), the sanitizer's run time told that it
// need not come first.
std::vector<std::string> exit_checks_settings(const std::string& preload,
                                              const std::string& asan_options);

// Whether this is the coverage build (its tests are instrumented as the programs are). There a
// run under a file-size or address-space limit writes its counts apart, where they are dropped,
// and what the coverage's run time writes on standard error is left out of RunResult::err.
bool coverage_build();

// The path of a program found in PATH, empty when there is none.
std::string find_program(const std::string& name);

// A user without the superuser's rights for a program to run as: this process's own when it is
// not the superuser, else nobody's (65534) when this process can become it; false when it can
// not, with why.
struct Unprivileged {
  int user = -1;
  int group = -1;
};
bool unprivileged_user(Unprivileged& who, std::string& why);

// Runs the sample generator: make_sample DIR --packs N --mode MODE; its exit status.
int make_sample_in(const std::string& make_sample, const std::filesystem::path& dir, unsigned packs,
                   const std::string& mode);
