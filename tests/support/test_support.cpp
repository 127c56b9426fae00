// Test helpers: temporary working directories, file bytes, and whole-program runs.
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives tests a scratch directory, helpers for file bytes and expected text, and a runner that
// executes a program with its standard streams on pipes. The runner forks; the child arranges its
// descriptors, directory and limits before it becomes the program, while the parent feeds input
// and drains both outputs in one poll loop, then reaps the child. One deadline covers the loop and
// the wait. Signal actions are state of the whole test process: four are reset when it loads, and
// a run sets SIGPIPE to ignored.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pdtest.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only files and directories made by a test must not stop the removal.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // A directory is visited before its contents, so its owner has access by the time the iterator
    // descends into it. Existing permission bits stay.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::operator/(const std::filesystem::path& relative) const {
  return path_ / relative;
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  // A bare file name has no parent, and an empty path cannot be created.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so it is caught here.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string pattern_bytes(std::size_t count, unsigned seed, unsigned step) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    // Values wrap at 256: seed 250 with step 3 gives 250, 253, 0, 3.
    bytes[i] = static_cast<char>((seed + i * step) & 0xFF);
  }
  return bytes;
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a", because start then equals the
    // size. A CR before the '\n' stays in the line.
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

namespace {

// The programs keep a signal ignored that was ignored when they started, and their children
// inherit what the test process has: a test runner started in the background (which ignores
// SIGINT and SIGQUIT) or under nohup (SIGHUP) would change what the signal tests see. So every
// test process puts them back to their default actions before any test runs.
const bool signals_at_default = [] {
  for (int signo : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(signo, SIG_DFL);
  return true;
}();

void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

RunResult run_program_in(const std::string& program, const std::filesystem::path& cwd,
                         const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The child must drop its copy of in_pipe[1] too, or it would never see the end of its own
    // input.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    // Comes after the dup2 calls, which would otherwise open these descriptors again.
    for (int fd : options.closed) close(fd);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // Limits are set in the child, so the test process keeps its own. Zero is a real limit; only
    // negative values mean none.
    if (options.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.address_space_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                   static_cast<rlim_t>(options.address_space_limit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.descriptor_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.descriptor_limit),
                   static_cast<rlim_t>(options.descriptor_limit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    unsetenv("TERM");
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : options.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // execv does not search PATH, and a relative program path is resolved from cwd, since chdir
    // came first.
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  close(in_pipe[0]);
  // While the parent held a write end, reading the output would never reach its end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // A blocking write of a large input could deadlock with a program that is itself blocked on a
  // full output pipe.
  set_nonblocking(in_pipe[1]);
  set_nonblocking(out_pipe[0]);
  set_nonblocking(err_pipe[0]);

  RunResult result;
  std::size_t written = 0;
  bool in_open = true, out_open = true, err_open = true;
  if (options.input.empty()) {
    close(in_pipe[1]);
    in_open = false;
  }
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(options.timeout_seconds * 1000));
  // Writing to a program that has closed its input then fails with EPIPE instead of killing the
  // test.
  signal(SIGPIPE, SIG_IGN);
  while (out_open || err_open) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    // poll skips an entry whose descriptor is negative.
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0},
                     {err_pipe[0], POLLIN, 0},
                     {in_open ? in_pipe[1] : -1, POLLOUT, 0}};
    // The 100 ms cap lets the deadline be checked even when the program is silent.
    poll(fds, 3, 100);
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      bool& open = i == 0 ? out_open : err_open;
      // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and read must
      // run to return 0.
      if (!open || fds[i].revents == 0) continue;
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EAGAIN) {
        open = false;
      }
    }
    if (in_open && fds[2].revents != 0) {
      ssize_t put =
          write(in_pipe[1], options.input.data() + written, options.input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A write may take only part of the input, and the rest follows in later rounds. Closing
      // after the last byte gives the program its end of input.
      if ((put < 0 && errno != EAGAIN) || written == options.input.size()) {
        close(in_pipe[1]);
        in_open = false;
      }
    }
  }
  if (in_open) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  // With standard output and error both closed the loop above ends at once; the deadline holds
  // for the wait too.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // After SIGKILL a blocking wait is short, and it collects the child's status.
      waitpid(pid, &status, 0);
      break;
    }
    // With no descriptors, poll is just a 5 ms sleep.
    poll(nullptr, 0, 5);
  }
  // Exit status 3 gives exit_code 3 and signal 0; a kill at the deadline gives -1 and 9.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

int make_sample_in(const std::string& make_sample, const std::filesystem::path& dir, unsigned packs,
                   const std::string& mode) {
  // The single quotes keep a path with spaces as one word for the shell.
  std::string command = "'" + make_sample + "' '" + dir.string() + "' --packs " +
                        std::to_string(packs) + " --mode " + mode;
  return std::system(command.c_str());
}
