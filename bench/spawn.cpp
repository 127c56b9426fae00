// Running one command for the benchmarks.
#include "spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_programs.h"

namespace {

// The command line and the names the child needs, made before the fork, so that the child only
// makes system calls.
struct Prepared {
  std::vector<std::string> words;
  std::vector<char*> argv;
  std::string cwd, input;
};

Prepared prepare(const Command& command) {
  Prepared p;
  p.words = command.argv;
  for (std::string& word : p.words) p.argv.push_back(word.data());
  p.argv.push_back(nullptr);
  p.cwd = command.cwd.string();
  p.input = command.input.empty() ? "/dev/null" : command.input.string();
  return p;
}

// The pipes are made close-on-exec: the program (and a server that tmux leaves behind) holds
// only the copies on its standard descriptors.
[[noreturn]] void child(Prepared& p, int out_fd, int err_fd) {
  int in = open(p.input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
      dup2(err_fd, STDERR_FILENO) < 0 || (!p.cwd.empty() && chdir(p.cwd.c_str()) != 0)) {
    _exit(126);
  }
  execv(p.argv[0], p.argv.data());
  _exit(127);
}

// Reads both pipes to their ends.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  bool open[2] = {true, true};
  while (open[0] || open[1]) {
    pollfd fds[2] = {{open[0] ? out_fd : -1, POLLIN, 0}, {open[1] ? err_fd : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || fds[i].revents == 0) continue;
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        open[i] = false;
      }
    }
  }
}

std::string describe(const Command& command) {
  std::string text;
  for (const std::string& word : command.argv) text += (text.empty() ? "" : " ") + word;
  return text + (command.cwd.empty() ? "" : " (in " + command.cwd.string() + ")");
}

}  // namespace

Outcome run_command(const Command& command) {
  Prepared p = prepare(command);
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    bench_fail("pipe failed");
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) bench_fail("fork failed");
  if (pid == 0) child(p, out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  drain(out_pipe[0], err_pipe[0], outcome.out, outcome.err);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto end = std::chrono::steady_clock::now();
  close(out_pipe[0]);
  close(err_pipe[0]);
  outcome.seconds = std::chrono::duration<double>(end - start).count();
  outcome.peak_kib = usage.ru_maxrss;
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Outcome run_measured(const Command& command) {
  Command launched = command;
  launched.argv = {kLaunch, command.input.empty() ? "/dev/null" : command.input.string()};
  launched.argv.insert(launched.argv.end(), command.argv.begin(), command.argv.end());
  launched.input.clear();
  Outcome outcome = run_command(launched);
  // The launcher's line comes last, after all that the program wrote to standard error.
  std::size_t line = outcome.err.rfind("bench_launch ");
  if (outcome.exit_code != 0 || line == std::string::npos) {
    bench_fail("bench_launch could not run " + describe(command) + ": " + outcome.err);
  }
  double seconds = 0;
  long peak_kib = 0;
  int exit_code = -1;
  std::sscanf(outcome.err.c_str() + line, "bench_launch %lf %ld %d", &seconds, &peak_kib,
              &exit_code);
  outcome.err.resize(line);
  outcome.seconds = seconds;
  outcome.peak_kib = peak_kib;
  outcome.exit_code = exit_code;
  return outcome;
}

std::string command_output(const Command& command, bool may_fail) {
  Outcome outcome = run_command(command);
  if (outcome.exit_code != 0 && !may_fail) {
    bench_fail(describe(command) + " ended with " + std::to_string(outcome.exit_code) + ": " +
               outcome.err);
  }
  return outcome.out;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

void bench_fail(const std::string& message) {
  std::fprintf(stderr, "bench: %s\n", message.c_str());
  std::exit(2);
}
