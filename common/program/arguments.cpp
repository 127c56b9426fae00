// The programs' command line.
#include "program/arguments.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/host_errors.h"
#include "runtime/run_error.h"
#include "program/version.h"

namespace {

// Step code of the error places of the program entry, shared by every program.
constexpr std::uint16_t kProgramEntry = 0x0000;

// Writes the whole text, a piece at a time if the descriptor takes it so; the host's errno when
// it cannot, else 0. A descriptor left non-blocking by the caller is waited on, not given up.
int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable = {fd, POLLOUT, 0};
      poll(&writable, 1, -1);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// The answer to --help or --version on standard output; a failed write is the error stop's two
// lines on standard error and its number, as a failed write of the programs' own files would be.
int answer(const std::string& text) {
  int e = write_all(STDOUT_FILENO, text);
  if (e == 0) return 0;
  int number = dos_error_of(e, HostOp::write);
  std::string lines = run_error_line(number, {kProgramEntry, 1}) + "\n" +
                      failure_reason("write", "standard output", host_reason(e)) + "\n";
  write_all(STDERR_FILENO, lines);
  return number;
}

}  // namespace

int answer_arguments(int argc, char** argv, const ProgramAbout& about) {
  if (argc <= 1) return -1;
  // The argument itself is not echoed: it may hold any bytes, control bytes included.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return answer(about.usage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return answer(std::string(about.name) + " (" + ProjectName + ") " + ProjectVersion + "\n");
  }
  write_all(STDERR_FILENO, std::string(about.name) + ": takes no arguments (see --help)\n");
  return kUsageExit;
}
