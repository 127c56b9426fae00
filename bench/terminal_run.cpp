// A program's run on a real terminal, in a tmux pane.
//
// The pane's shell puts the terminal in raw mode, says it is ready and waits; the runner types
// the keys ahead and lets it go on; the shell notes the time and runs the program. tmux notes
// the time of every change of the pane's title, and the program's title changes to
// "(Inactive ...)" when its work is done and its window waits for a key.
#include "terminal_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "spawn.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kDeadline = std::chrono::seconds(120);
const char* const kReady = "[bench ready]";

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text as one word of the shell.
std::string quoted(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string tmux_path() {
  return find_program("tmux");
}

std::string tmux(const fs::path& socket, std::vector<std::string> args, bool may_fail = false) {
  std::vector<std::string> argv = {tmux_path(), "-S", socket.string(), "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return command_output({argv, {}, {}}, may_fail);
}

// Waits until ready() holds; the runner fails after the deadline.
template <typename Ready>
void wait_until(Ready ready, const std::string& what) {
  auto deadline = Clock::now() + kDeadline;
  while (!ready()) {
    if (Clock::now() > deadline) bench_fail("waited too long on the terminal for " + what);
    std::this_thread::sleep_for(kPoll);
  }
}

// The time of the first title change whose title holds text, in ns; -1 if none yet.
long long stamp_of(const fs::path& stamps, const std::string& text) {
  std::istringstream lines(read_text(stamps));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(text) != std::string::npos) return std::atoll(line.c_str());
  }
  return -1;
}

}  // namespace

bool terminal_available() {
  return !tmux_path().empty();
}

double time_on_terminal(const std::string& program, const fs::path& cwd, const std::string& keys,
                        const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path socket = scratch / "sock", start = scratch / "start", stamps = scratch / "stamps",
           rc = scratch / "rc";
  std::string shell = "stty raw -echo; printf '%s\\r\\n' " + quoted(kReady) + "; " +
                      quoted(tmux_path()) + " -S " + quoted(socket.string()) +
                      " wait-for go; date +%s%N >" + quoted(start.string()) + "; " +
                      quoted(program) + "; echo $? >" + quoted(rc.string());
  std::string hook = "run-shell 'echo $(date +%s%N) \"#{pane_title}\" >>" + stamps.string() + "'";
  tmux(socket, {"start-server",
                ";",
                "set",
                "-g",
                "status",
                "off",
                ";",
                "set",
                "-g",
                "remain-on-exit",
                "on",
                ";",
                "set",
                "-g",
                "default-shell",
                "/bin/sh",
                ";",
                "new-session",
                "-d",
                "-s",
                "t",
                "-x",
                "80",
                "-y",
                "25",
                "-c",
                cwd.string(),
                shell,
                ";",
                "set-hook",
                "-g",
                "pane-title-changed",
                hook});
  wait_until(
      [&] {
        return tmux(socket, {"capture-pane", "-p", "-t", "t"}).find(kReady) != std::string::npos;
      },
      "the shell to be ready");
  tmux(socket, {"send-keys", "-t", "t", keys});
  tmux(socket, {"wait-for", "-S", "go"});
  wait_until([&] { return stamp_of(stamps, "(Inactive") >= 0; }, "the inactive mark");
  long long end = stamp_of(stamps, "(Inactive");
  long long begin = std::atoll(read_text(start).c_str());
  tmux(socket, {"send-keys", "-t", "t", "q"});
  wait_until([&] { return !read_text(rc).empty(); }, "the program to end");
  tmux(socket, {"kill-server"}, true);
  if (std::atoi(read_text(rc).c_str()) != 0) {
    bench_fail(program + " on the terminal ended with " + read_text(rc));
  }
  return static_cast<double>(end - begin) / 1e9;
}
