// SPDX-License-Identifier: MIT
// The one way the tests, the fuzz targets' helpers and the benchmarks start a program.
#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "support/files.h"

// The testing process's own environment, from which prepare builds the program's; POSIX leaves its
// declaration to the program that uses it.
extern char** environ;

// Linked only into the coverage build (its counters' merge), whose tests are instrumented as the
// programs are.
extern "C" void __gcov_merge_add(long long* counters, unsigned count) __attribute__((weak));

namespace {

// The programs keep a signal ignored that was ignored when they started, and their children
// inherit what the test process has: a test runner started in the background (which ignores
// SIGINT and SIGQUIT) or under nohup (SIGHUP) would change what the signal tests see. So every
// process that starts programs puts them back to their default actions before it starts any.
const bool signals_at_default = [] {
  for (int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(signo, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);  // a program that ends before it has read its input
  return true;
}();

// The steady clock does not jump when the system time is set, so deadlines and durations hold;
// only differences between two values mean anything.
double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The -1 marks the descriptor as closed for the loops that test it, and makes a second call
// harmless.
void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Takes plain names as well as NAME=value entries, comparing up to and including the equals sign:
// "TERM" matches "TERM=xterm" but not "TERMINFO=/x".
bool named_in(const char* setting, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string entry = name.substr(0, name.find('='));
    if (std::string_view(setting).substr(0, entry.size() + 1) == entry + "=") return true;
  }
  return false;
}

// What the child needs, made before the fork, so that the child only makes system calls.
struct Prepared {
  std::string path;
  std::vector<std::string> words;
  std::vector<std::string> settings;
  // argv and envp point into the strings of words and settings, so those must neither change nor
  // go away while the pointers are in use.
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// What the program gets for NAME: its setting in settings (NAME=value each), else the test's own;
// empty when neither has one.
std::string setting_of(const std::vector<std::string>& settings, const std::string& name) {
  for (const std::string& setting : settings) {
    if (setting.rfind(name + "=", 0) == 0) return setting.substr(name.size() + 1);
  }
  const char* own = std::getenv(name.c_str());
  return own ? own : "";
}

// In the coverage build, where the counts of a run under a file-size or address-space limit go:
// they cannot be written whole there, and a count file cut short would spoil the counts of every
// later run. They are dropped; the same paths are run without a limit too. (A run short of
// descriptors writes the counts it finds a descriptor for, and leaves the others as they were.)
std::string dropped_counts() {
  static const TempDir dir;
  return dir.path().string();
}

// The environment settings of options, with those of the exit checks when they are asked for.
std::vector<std::string> settings_of(const RunOptions& options) {
  std::vector<std::string> given = options.env;
  if (coverage_build() && (options.file_size_limit >= 0 || options.address_space_limit >= 0)) {
    given.push_back("GCOV_PREFIX=" + dropped_counts());
  }
  if (!options.exit_checks) return given;
  std::vector<std::string> checks = exit_checks_settings(setting_of(options.env, "LD_PRELOAD"),
                                                         setting_of(options.env, "ASAN_OPTIONS"));
  std::vector<std::string> env;
  for (const std::string& setting : given) {
    if (!named_in(setting.c_str(), checks)) env.push_back(setting);
  }
  env.insert(env.end(), checks.begin(), checks.end());
  return env;
}

Prepared prepare(const std::string& program, const RunOptions& options) {
  const std::vector<std::string> env = settings_of(options);
  Prepared p;
  p.path = program.find('/') == std::string::npos ? find_program(program) : program;
  p.words.push_back(program);
  p.words.insert(p.words.end(), options.arguments.begin(), options.arguments.end());
  for (char** setting = environ; *setting != nullptr; ++setting) {
    if (!named_in(*setting, options.unset) && !named_in(*setting, env)) {
      p.settings.emplace_back(*setting);
    }
  }
  p.settings.insert(p.settings.end(), env.begin(), env.end());
  for (std::string& word : p.words) p.argv.push_back(word.data());
  p.argv.push_back(nullptr);
  for (std::string& setting : p.settings) p.envp.push_back(setting.data());
  p.envp.push_back(nullptr);
  return p;
}

// The program's standard error without the lines of the coverage build's run time, which says
// there for each file of counts that it could not write at the end of a run short of descriptors,
// memory or file size: they are not the program's.
std::string without_coverage_lines(const std::string& err) {
  if (!coverage_build()) return err;
  std::string kept;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    end = end == std::string::npos ? err.size() : end + 1;
    std::string_view line(err.data() + start, end - start);
    if (!line.starts_with("profiling:") && !line.starts_with("libgcov profiling error:")) {
      kept += line;
    }
    start = end;
  }
  return kept;
}

// Sets the soft and the hard limit alike, so that an unprivileged program cannot raise it again.
void limit(int resource, long value) {
  if (value < 0) return;
  rlimit to{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &to);
}

[[noreturn]] void child(const Prepared& p, const std::filesystem::path& cwd,
                        const RunOptions& options, int in_fd, int out_fd, int err_fd) {
  if (!options.input_file.empty()) in_fd = open(options.input_file.c_str(), O_RDONLY);
  if (in_fd < 0 || dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
      dup2(err_fd, STDERR_FILENO) < 0) {
    _exit(126);
  }
  close_range(3, ~0U, 0);
  for (int fd : options.closed) close(fd);
  // The user first, so that the working directory is entered with that user's rights.
  if (options.group >= 0 && (setgroups(0, nullptr) != 0 || setgid(options.group) != 0)) _exit(125);
  if (options.user >= 0 && setuid(options.user) != 0) _exit(125);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  limit(RLIMIT_CORE, 0);  // a program ended by SIGQUIT or SIGXCPU would leave one
  limit(RLIMIT_FSIZE, options.file_size_limit);
  limit(RLIMIT_AS, options.address_space_limit);
  limit(RLIMIT_NOFILE, options.descriptor_limit);
  signal(SIGPIPE, SIG_DFL);
  execve(p.path.c_str(), p.argv.data(), p.envp.data());
  _exit(127);
}

}  // namespace

// Prepares the program's words and environment, makes the pipes, forks, and keeps the testing
// process's ends. Nothing is read or written here, so a program with much output waits on a full
// pipe until finish is called.
Process::Process(const std::string& program, const std::filesystem::path& cwd,
                 const RunOptions& options)
    : options_(options) {
  Prepared p = prepare(program, options);
  // With an input file no input pipe is made and in_ stays -1, which makes type do nothing.
  int in[2] = {-1, -1}, out[2], err[2];
  if ((options.input_file.empty() && pipe2(in, O_CLOEXEC) != 0) || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (options.nonblocking_input) set_nonblocking(in[0]);
  if (options.output_pipe_size > 0) fcntl(out[1], F_SETPIPE_SZ, options.output_pipe_size);
  if (options.nonblocking_output) set_nonblocking(out[1]);
  started_ = now_seconds();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) child(p, cwd, options, in[0], out[1], err[1]);
  // A failure leaves -1, and finish then looks for the end at short intervals instead of polling.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  // The program must hold the only copies of its ends: an open write end here would keep its
  // outputs from ever reaching their end, and an open read end would hide that it has closed its
  // input.
  for (int fd : {in[0], out[1], err[1]}) {
    if (fd >= 0) close(fd);
  }
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  // Non-blocking ends keep one full or empty pipe from holding up the others, which could leave
  // both processes waiting for each other.
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0) set_nonblocking(fd);
  }
}

Process::~Process() {
  if (pid_ > 0) {
    // The wait after the kill removes the ended child from the process table.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int* fd : {&in_, &out_, &err_, &pidfd_}) close_fd(*fd);
}

// Goes on after partial writes, and waits up to a second at a time for room in a full pipe. It
// does not read the outputs meanwhile.
void Process::type(const std::string& keys) {
  std::size_t done = 0;
  while (in_ >= 0 && done < keys.size()) {
    ssize_t put = write(in_, keys.data() + done, keys.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd room{in_, POLLOUT, 0};
      poll(&room, 1, 1000);
    } else {
      break;  // the program has closed its input
    }
  }
}

// After finish pid_ is -1, and kill with -1 would reach every process it may signal, hence the
// test.
void Process::signal(int signo) {
  if (pid_ > 0) kill(pid_, signo);
}

RunResult Process::finish(bool end_input) {
  RunResult result;
  double deadline = now_seconds() + options_.timeout_seconds;
  auto wait_ms = [&] { return std::max(0, static_cast<int>((deadline - now_seconds()) * 1000)); };
  bool killed = false;
  if (end_input && options_.input.size() == written_) close_fd(in_);
  while (out_ >= 0 || err_ >= 0) {
    if (wait_ms() == 0) {
      kill(pid_, SIGKILL);
      killed = true;
      break;
    }
    bool writing = in_ >= 0 && written_ < options_.input.size();
    pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {writing ? in_ : -1, POLLOUT, 0}};
    if (poll(fds, 3, wait_ms()) <= 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? out_ : err_;
      if (fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        close_fd(fd);
      }
    }
    if (writing && fds[2].revents != 0) {
      ssize_t put = write(in_, options_.input.data() + written_, options_.input.size() - written_);
      if (put > 0) written_ += static_cast<std::size_t>(put);
      if ((put < 0 && errno != EAGAIN && errno != EINTR) ||
          (end_input && written_ == options_.input.size())) {
        close_fd(in_);
      }
    }
  }
  // With standard output and error both closed the loop above ends at once; the deadline holds
  // for the wait too.
  auto exited = [&] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
  };
  while (!killed && !exited()) {
    if (wait_ms() == 0) {
      kill(pid_, SIGKILL);
      break;
    }
    pollfd ended{pidfd_, POLLIN, 0};
    if (pidfd_ < 0 || poll(&ended, 1, wait_ms()) < 0) usleep(2000);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.seconds = now_seconds() - started_;
  pid_ = -1;
  for (int* fd : {&in_, &out_, &err_, &pidfd_}) close_fd(*fd);
  result.peak_kib = usage.ru_maxrss;
  result.err = without_coverage_lines(result.err);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

RunResult run_program_in(const std::string& program, const std::filesystem::path& cwd,
                         const RunOptions& options) {
  Process process(program, cwd, options);
  return process.finish();
}

bool coverage_build() {
  return __gcov_merge_add != nullptr;
}

std::vector<std::string> exit_checks_settings(const std::string& preload,
                                              const std::string& asan_options) {
  // The sanitizer's run time need not come first: the interposers go before it.
  return {"LD_PRELOAD=" + (preload.empty() ? "" : preload + ":") + EXIT_CHECKS,
          "ASAN_OPTIONS=" + (asan_options.empty() ? "" : asan_options + ":") +
              "verify_asan_link_order=0"};
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "a:b" start goes 0, 2, 4 and passes the length 3, so the last directory is tried too.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    // An empty entry in PATH, which a shell takes as the current directory, is passed over.
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

bool unprivileged_user(Unprivileged& who, std::string& why) {
  if (geteuid() != 0) {
    who = {static_cast<int>(geteuid()), static_cast<int>(getegid())};
    return true;
  }
  who = {65534, 65534};
  RunResult probe = run_program_in("true", "/", {.user = who.user, .group = who.group});
  if (probe.exit_code == 0) return true;
  why = "the tests run as the superuser and cannot become user 65534 (exit " +
        std::to_string(probe.exit_code) + ")";
  return false;
}

// The empty cwd leaves the generator in the testing process's directory, from which a relative dir
// counts. A generator killed by a signal gives -1.
int make_sample_in(const std::string& make_sample, const std::filesystem::path& dir, unsigned packs,
                   const std::string& mode) {
  return run_program_in(
             make_sample, {},
             {.arguments = {dir.string(), "--packs", std::to_string(packs), "--mode", mode}})
      .exit_code;
}
