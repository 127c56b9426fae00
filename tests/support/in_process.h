// SPDX-License-Identifier: MIT
// A program's whole run in the process that tests it (a steps test, a fuzz target): in its
// working directory, its stream console on memory files, and nothing of it left behind.
#pragma once

#include <signal.h>

#include <exception>
#include <filesystem>
#include <new>
#include <string>

struct InProcessRun {
  int exit_code = -1;
  std::string out;  // what the stream console showed
  std::string err;  // the error stop's lines
};

// The working directory set for one run and set back after it, so that the testing process's
// own files (a fuzzer's corpus and crash reports) stay where it was started.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& path);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// The testing process's own handling of signals, failed allocations and terminate, kept apart
// from a run's: a run installs its handlers for the signals from outside and for running out of
// memory, and a timer of the testing process (a fuzzer's SIGALRM) must neither end a run nor
// find the run's handler after it.
class HandlersApart {
 public:
  HandlersApart();
  ~HandlersApart();
  HandlersApart(const HandlersApart&) = delete;
  HandlersApart& operator=(const HandlersApart&) = delete;

 private:
  struct sigaction saved_[NSIG];
  std::new_handler new_handler_;
  std::terminate_handler terminate_;
};

// Runs entry (a program's Run<Name>) in the working directory dir with keys as its standard
// input, its handlers kept apart (HandlersApart). Every file the run left open is closed after it
// (an error stop leaves them open, as the process would end there).
InProcessRun run_in_process(int (*entry)(), const std::filesystem::path& dir,
                            const std::string& keys);
