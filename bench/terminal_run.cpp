// SPDX-License-Identifier: MIT
// A program's run on a real terminal, in a tmux pane.
//
// The pane's shell puts the terminal in raw mode, says it is ready and waits; the runner types
// the keys ahead and lets it go on; the shell notes the time and runs the program. tmux notes
// the time of every change of the pane's title, and the program's title changes to
// "(Inactive ...)" when its work is done and its window waits for a key. The program runs
// through bench_launch, which tells its peak memory.
#include "terminal_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "bench_programs.h"
#include "spawn.h"
#include "support/files.h"
#include "support/tmux.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kDeadline = std::chrono::seconds(120);
const char* const kReady = "[bench ready]";

// A tmux command that must not fail: the runner ends if it does.
std::string tmux(const TmuxServer& server, const std::vector<std::string>& args,
                 bool may_fail = false) {
  TmuxServer::Result result = server.run(args);
  if (result.status != 0 && !may_fail) {
    bench_fail("tmux " + args.front() + " ended with " + std::to_string(result.status) + ": " +
               result.err);
  }
  return result.out;
}

// The time of the first title change whose title holds text, in ns; -1 if none yet.
long long stamp_of(const fs::path& stamps, const std::string& text) {
  std::istringstream lines(read_file(stamps));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(text) != std::string::npos) return std::atoll(line.c_str());
  }
  return -1;
}

}  // namespace

bool terminal_available() {
  return TmuxServer::available();
}

TerminalRun run_on_terminal(const std::string& program, const fs::path& cwd,
                            const std::string& keys, const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  TmuxServer server(scratch / "sock");
  fs::path start = scratch / "start", stamps = scratch / "stamps", rc = scratch / "rc",
           launched = scratch / "launched";
  // The launcher gives the program the pane's terminal as its standard input, and its line of
  // figures goes to a file, with whatever the program writes to standard error.
  std::string shell = "stty raw -echo; printf '%s\\r\\n' " + shell_quoted(kReady) + "; tmux -S " +
                      shell_quoted(server.socket().string()) + " wait-for go; " + "date +%s%N >" +
                      shell_quoted(start.string()) + "; " + shell_quoted(kLaunch) +
                      " --memory /dev/stdin " + shell_quoted(program) + " 2>" +
                      shell_quoted(launched.string()) + "; echo $? >" + shell_quoted(rc.string());
  std::string hook = "run-shell 'echo $(date +%s%N) \"#{pane_title}\" >>" + stamps.string() + "'";
  TmuxServer::Result started =
      server.start(80, 25, cwd, shell, {{"set-hook", "-g", "pane-title-changed", hook}});
  if (started.status != 0) bench_fail("tmux did not start: " + started.err);
  wait_until([&] { return server.capture().find(kReady) != std::string::npos; },
             "the shell to be ready", kPoll, kDeadline);
  if (!keys.empty()) tmux(server, {"send-keys", "-t", "t", keys});
  tmux(server, {"wait-for", "-S", "go"});
  wait_until([&] { return stamp_of(stamps, "(Inactive") >= 0; }, "the inactive mark", kPoll,
             kDeadline);
  long long end = stamp_of(stamps, "(Inactive");
  long long begin = std::atoll(read_file(start).c_str());
  tmux(server, {"send-keys", "-t", "t", "q"});
  wait_until([&] { return !read_file(rc).empty(); }, "the program to end", kPoll, kDeadline);
  tmux(server, {"kill-server"}, true);
  std::string notes = read_file(launched);
  std::size_t line = notes.rfind("bench_launch ");
  double seconds = 0;
  TerminalRun run;
  int exit_code = -1;
  char libraries[4096] = "";
  if (line != std::string::npos) {
    std::sscanf(notes.c_str() + line, "bench_launch %lf %ld %d %ld %4095s", &seconds, &run.peak_kib,
                &exit_code, &run.anon_kib, libraries);
  }
  if (std::atoi(read_file(rc).c_str()) != 0 || exit_code != 0) {
    bench_fail(program + " on the terminal ended with " + std::to_string(exit_code) + ": " + notes);
  }
  run.seconds = static_cast<double>(end - begin) / 1e9;
  run.libraries = libraries;
  return run;
}
