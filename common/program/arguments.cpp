// SPDX-License-Identifier: MIT
// The programs' command line.
#include "program/arguments.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "program/version.h"
#include "runtime/host_errors.h"
#include "runtime/run_end.h"
#include "runtime/waiting.h"

namespace {

// Step code of the error places of the program entry, shared by every program.
constexpr std::uint16_t kProgramEntry = 0x0000;

// The answer to --help or --version on standard output; a failed write is the error stop's two
// lines on standard error and its number, as a failed write of the programs' own files would be.
int answer(const std::string& text) {
  int e = write_standard(STDOUT_FILENO, text);
  if (e == 0) return 0;
  int number = dos_error_of(e, HostOp::write);
  std::string lines = run_error_line(number, {kProgramEntry, 1}) + "\n" +
                      failure_reason("write", "standard output", host_reason(e)) + "\n";
  write_standard(STDERR_FILENO, lines);
  return number;
}

}  // namespace

int answer_arguments(int argc, char** argv, const ProgramAbout& about) {
  if (argc <= 1) return -1;
  // The argument itself is not echoed: it may hold any bytes, control bytes included.
  bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  if (help) return answer(about.usage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return answer(std::string(about.name) + " (" + ProjectName + ") " + ProjectVersion + "\n");
  }
  write_standard(STDERR_FILENO, std::string(about.name) + ": takes no arguments (see --help)\n");
  return kUsageExit;
}
