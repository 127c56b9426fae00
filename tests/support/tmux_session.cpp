// SPDX-License-Identifier: MIT
// A program run on a real terminal for the tests, in a tmux pane on a server of the test's own.
#include "support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(20);
const char* const kTypeAheadChannel = "type-ahead";
const char* const kTypeAheadReady = "[type-ahead ready]";
const char* const kContinueChannel = "continue";

// The bytes as a printf format that writes them as they are.
std::string printf_format(const std::string& bytes) {
  std::string format;
  for (char c : bytes) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
    format += octal;
  }
  return format;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool TmuxSession::available() {
  return TmuxServer::available();
}

TmuxSession::TmuxSession(int columns, int rows)
    : columns_(columns), rows_(rows), server_(files_ / "sock") {}

TmuxSession::~TmuxSession() {
  if (!started_) return;
  server_.kill();
  // A program that outlives its pane (one stuck at its exit, say in a sanitizer's leak check
  // while the pane was torn down) must not go on running after the test. Only a process of
  // another session is ended, so a reused process id never reaches the test run itself.
  pid_t pid = static_cast<pid_t>(std::atol(read_file(files_ / "pid").c_str()));
  if (pid > 0 && getsid(pid) > 0 && getsid(pid) != getsid(0)) {
    pid_t group = getpgid(pid);
    kill(group > 0 ? -group : pid, SIGKILL);
  }
}

TmuxServer::Result TmuxSession::tmux(const std::vector<std::string>& args) {
  return server_.run(args);
}

void TmuxSession::start(const std::string& program, const Start& options) {
  std::string file = files_.path().string() + "/";
  std::string command;
  if (!options.type_ahead.empty()) {
    command += "stty raw -echo; printf '%s\\r\\n' " + shell_quoted(kTypeAheadReady) + "; tmux -S " +
               shell_quoted(server_.socket().string()) + " wait-for " + kTypeAheadChannel +
               "; printf '\\033[H\\033[2J'; ";
  }
  std::string run = options.address_space_kib > 0
                        ? "ulimit -v " + std::to_string(options.address_space_kib) + "; exec"
                        : "exec";
  std::vector<std::string> env = options.env;
  if (options.exit_checks) {
    const char* preload = std::getenv("LD_PRELOAD");
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> checks =
        exit_checks_settings(preload ? preload : "", asan ? asan : "");
    env.insert(env.end(), checks.begin(), checks.end());
  }
  if (!env.empty()) {
    run += " env";
    for (const std::string& setting : env) run += " " + shell_quoted(setting);
  }
  run += " " + shell_quoted(program);
  if (options.stderr_to_file) run += " 2>" + shell_quoted(file + "stderr");
  // The inner shell notes its process id and becomes the program.
  std::string job = "sh -c " + shell_quoted("echo $$ >" + shell_quoted(file + "pid") + "; " + run);
  if (options.job_control) {
    // A job stopped by SIGTSTP ends its wait with 128 + 20; it goes on when the test says so.
    // (No loop: bash breaks out of a loop whose job stops. fg's standard error stays the
    // terminal, or bash gives the job no terminal.)
    job = "bash -c " +
          shell_quoted("set -m; " + job + "; rc=$?; resume() { tmux -S " +
                       shell_quoted(server_.socket().string()) + " wait-for " + kContinueChannel +
                       "; fg >/dev/null; rc=$?; if [ $rc -eq 148 ]; then resume; fi; }; "
                       "if [ $rc -eq 148 ]; then resume; fi; exit $rc");
  }
  if (options.hangup_ignored) command = "trap '' HUP; " + command;
  if (!options.terminal_setup.empty()) {
    command += "printf '" + printf_format(options.terminal_setup) + "'; ";
  }
  command += "stty -g >" + shell_quoted(file + "before") + "; " + job + "; rc=$?; stty -g >" +
             shell_quoted(file + "after") + "; echo $rc >" + shell_quoted(file + "rc") +
             "; exit $rc";

  std::vector<std::vector<std::string>> then;
  if (options.log_output) {
    then.push_back({"pipe-pane", "-o", "-t", "t", "cat >>" + shell_quoted(file + "output")});
  }
  TmuxServer::Result started = server_.start(columns_, rows_, options.cwd, command, then);
  started_ = true;
  if (started.status != 0) throw std::runtime_error("tmux did not start: " + started.err);
  if (!options.type_ahead.empty()) {
    // Keys sent before the shell has put the terminal in raw mode would be taken as signals.
    EXPECT_TRUE(wait_for_text(kTypeAheadReady));
    send_keys(options.type_ahead);
    tmux({"wait-for", "-S", kTypeAheadChannel});
  }
}

std::string TmuxSession::screen() {
  return trimmed(server_.capture());
}

std::string TmuxSession::scrollback() {
  return trimmed(server_.capture(true));
}

std::string TmuxSession::row(int y) {
  std::vector<std::string> rows = split_lines(screen());
  return y >= 0 && y < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(y)] : "";
}

std::string TmuxSession::display(const std::string& format) {
  std::string out = tmux({"display-message", "-p", "-t", "t", format}).out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string TmuxSession::title() {
  return display("#{pane_title}");
}

std::string TmuxSession::tty() {
  return display("#{pane_tty}");
}

std::pair<int, int> TmuxSession::cursor() {
  std::string at = display("#{cursor_x},#{cursor_y}");
  std::size_t comma = at.find(',');
  if (comma == std::string::npos) return {-1, -1};
  return {std::atoi(at.substr(0, comma).c_str()), std::atoi(at.substr(comma + 1).c_str())};
}

std::string TmuxSession::screen_with_attributes() {
  return trimmed(tmux({"capture-pane", "-p", "-e", "-t", "t"}).out);
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  server_.send_keys(keys);
}

void TmuxSession::paste(const std::string& text) {
  tmux({"set-buffer", "-b", "test", "--", text});
  tmux({"paste-buffer", "-p", "-b", "test", "-t", "t"});
}

void TmuxSession::type(const std::string& text) {
  tmux({"send-keys", "-t", "t", "-l", text});
}

void TmuxSession::send_bytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "t", "-H"};
  for (char c : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args.push_back(hex);
  }
  tmux(args);
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::continue_job() {
  tmux({"wait-for", "-S", kContinueChannel});
}

void TmuxSession::close_terminal() {
  const std::string device = tty();
  server_.kill();
  closed_ = true;
  // The command returns before the server has let go of the terminal: it is gone once its
  // device can no longer be opened.
  EXPECT_TRUE(wait_until(
      [&] {
        int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        return fd < 0;
      },
      "the terminal " + device + " to go"));
}

std::string TmuxSession::output_log() const {
  return read_file(files_ / "output");
}

pid_t TmuxSession::program_pid() {
  std::string text;
  EXPECT_TRUE(wait_until(
      [&] {
        text = read_file(files_ / "pid");
        return !text.empty() && text.back() == '\n';
      },
      "the program to start"));
  return static_cast<pid_t>(std::atol(text.c_str()));
}

void TmuxSession::signal_program(int signo) {
  pid_t pid = program_pid();
  if (pid > 0) kill(pid, signo);
}

::testing::AssertionResult TmuxSession::failure(const std::string& what, double seconds) {
  return ::testing::AssertionFailure()
         << "waited " << seconds << " s for " << what << "\npane dead, status, signal: "
         << display("#{pane_dead} #{pane_dead_status} #{pane_dead_signal}")
         << "\ntitle: " << title() << "\ncursor: " << cursor().first << "," << cursor().second
         << "\nscreen:\n"
         << screen() << "\n-- end of screen";
}

::testing::AssertionResult TmuxSession::wait_until(const std::function<bool()>& done,
                                                   const std::string& what, double seconds) {
  auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (true) {
    if (done()) return ::testing::AssertionSuccess();
    if (Clock::now() > deadline) return failure(what, seconds);
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxSession::wait_for_text(const std::string& text, double seconds) {
  return wait_until([&] { return screen().find(text) != std::string::npos; },
                    "the text \"" + text + "\"", seconds);
}

::testing::AssertionResult TmuxSession::wait_for_title(const std::string& text, double seconds) {
  return wait_until([&] { return title().find(text) != std::string::npos; },
                    "a title with \"" + text + "\"", seconds);
}

::testing::AssertionResult TmuxSession::wait_for_exit(int& code, double seconds) {
  // The pane is dead once tmux has read all the program wrote; the exit code comes from the
  // shell's own note, since tmux 3.3 now and then misses the end of a pane's process and never
  // learns its status.
  std::string status;
  ::testing::AssertionResult ended = wait_until(
      [&] {
        if (closed_) {
          status = read_file(files_ / "rc");
          return !status.empty() && status.back() == '\n';
        }
        std::string dead = display("#{pane_dead}:#{pane_dead_status}");
        if (dead.rfind("1:", 0) != 0) return false;
        status = read_file(files_ / "rc");
        if (!status.empty() && status.back() == '\n') return true;
        status = dead.substr(2);
        return !status.empty();
      },
      "the program to end", seconds);
  if (ended) code = std::atoi(status.c_str());
  return ended;
}

std::string TmuxSession::stty_before() const {
  return read_file(files_ / "before");
}
std::string TmuxSession::stty_after() const {
  return read_file(files_ / "after");
}
std::string TmuxSession::stderr_text() const {
  return read_file(files_ / "stderr");
}
