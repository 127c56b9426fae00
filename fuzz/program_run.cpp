// Running a program's steps in-process for a fuzz target.
#include "program_run.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "console/console.h"
#include "fuzz_support.h"

namespace {

int memory_file(const std::string& bytes) {
  int fd = memfd_create("run", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    fuzz_fail(__FILE__, __LINE__, "no memory file");
  }
  return fd;
}

std::string contents(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  std::string text(static_cast<std::size_t>(std::max<off_t>(size, 0)), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    fuzz_fail(__FILE__, __LINE__, "could not read a memory file");
  }
  return text;
}

bool is_error_line(const std::string& line, int number) {
  char expected[16];
  std::snprintf(expected, sizeof expected, "%03d", number);
  if (line.size() != 31 || line.compare(0, 14, "Runtime error ") != 0 ||
      line.compare(14, 3, expected) != 0 || line.compare(17, 4, " at ") != 0 || line[25] != ':' ||
      line[30] != '.') {
    return false;
  }
  for (int i : {21, 22, 23, 24, 26, 27, 28, 29}) {
    char c = line[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

ProgramRun run_in_process(int (*entry)(), const std::string& dir, const std::string& keys) {
  std::set<int> before = open_descriptors();
  int in = memory_file(keys);
  int out = memory_file("");
  int err = memory_file("");
  ProgramRun run;
  {
    InDirectory here(dir);
    FuzzerHandlers apart;
    console_use_stream(in, out, err);
    run.exit_code = entry();
  }
  run.out = contents(out);
  run.err = contents(err);
  close_descriptors_opened_since(before);
  // FUZZ_SHOW=1 tells how each run ended, to see what a corpus reaches.
  static const bool show = std::getenv("FUZZ_SHOW") != nullptr;
  if (show) {
    std::fprintf(stderr, "exit %d: %s\n", run.exit_code,
                 shown(run.err.substr(0, run.err.find('\n'))).c_str());
  }
  return run;
}

void check_ending(const ProgramRun& run, const std::vector<int>& documented) {
  std::string code = "exit code " + std::to_string(run.exit_code);
  if (run.exit_code == 0 || run.exit_code == 255) {
    FUZZ_CHECK(run.err.empty(), code + " with error output \"" + shown(run.err) + "\"");
    return;
  }
  FUZZ_CHECK(std::find(documented.begin(), documented.end(), run.exit_code) != documented.end(),
             code + " is no documented error number");
  std::vector<std::string> lines = output_lines(run.err);
  FUZZ_CHECK(lines.size() == 2 && is_error_line(lines[0], run.exit_code) && !lines[1].empty(),
             code + " with error output \"" + shown(run.err) + "\"");
}

std::vector<std::string> wrapped_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += 80) rows.push_back(text.substr(at, 80));
  if (text.size() % 80 == 0) rows.push_back("");  // the line end after a full row
  return rows;
}

std::vector<std::string> output_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
