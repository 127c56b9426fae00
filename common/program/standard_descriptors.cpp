// SPDX-License-Identifier: MIT
// Descriptors 0, 1 and 2 made sure to be open before a program does anything else.
#include "program/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/host_errors.h"
#include "runtime/run_end.h"

namespace {

// The run time's own check, before any step of a program.
constexpr Place kOpenNullDevice{0x0000, 0x0003};

}  // namespace

void open_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since those below it are open by now.
    if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) == fd) continue;
    int e = errno;
    int number = dos_error_of(e, HostOp::open);
    // Neither the console nor the error stop's usual way out can run without the three.
    std::string text = run_error_line(number, kOpenNullDevice) + "\n" +
                       failure_reason("open", "/dev/null",
                                      "standard descriptor " + std::to_string(fd) +
                                          " is closed and cannot be put on it: " + host_reason(e)) +
                       "\n";
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
    _exit(number);
  }
}
