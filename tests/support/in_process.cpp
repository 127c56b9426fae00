// SPDX-License-Identifier: MIT
// A program's whole run in the process that tests it.
#include "support/in_process.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <new>
#include <set>
#include <stdexcept>

#include "console/console.h"
#include "support/ending_signals.h"

namespace {

// The rewind matters for the input: after the write the offset stands at the end, and a run would
// read end of file at once. Empty bytes are fine, since a write of zero bytes returns 0.
int memory_file(const std::string& bytes) {
  int fd = memfd_create("run", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    throw std::runtime_error("no memory file for an in-process run");
  }
  return fd;
}

std::string contents(int fd) {
  off_t size = lseek(fd, 0, SEEK_END);
  std::string text(static_cast<std::size_t>(std::max<off_t>(size, 0)), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("could not read a memory file of an in-process run");
  }
  return text;
}

// The listing's own descriptor is left out, as it is closed before the set is returned.
std::set<int> open_descriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  int own = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    int fd = std::atoi(e->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

}  // namespace

InDirectory::InDirectory(const std::filesystem::path& path)
    : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

// The error_code form keeps a failed change of directory from throwing out of a destructor.
InDirectory::~InDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(old_, ignored);
}

HandlersApart::HandlersApart()
    : new_handler_(std::get_new_handler()), terminate_(std::get_terminate()) {
  // Saved before anything is ignored below, so the destructor puts back the process's own
  // dispositions. For signals that cannot be changed, such as SIGKILL, the later call to restore
  // them fails and changes nothing.
  for (int signo = 1; signo < NSIG; ++signo) sigaction(signo, nullptr, &saved_[signo]);
  // Ignored while the run lasts, so that the run leaves them so: a timer of the testing process
  // (a fuzzer's SIGALRM) may come to any of its threads, and would end the run.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  for (int signo : kOtherEndingSignals) sigaction(signo, &ignore, nullptr);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) sigaction(signo, &ignore, nullptr);
}

HandlersApart::~HandlersApart() {
  for (int signo = 1; signo < NSIG; ++signo) sigaction(signo, &saved_[signo], nullptr);
  std::set_new_handler(new_handler_);
  std::set_terminate(terminate_);
}

// The descriptors are noted before the memory files are made, so the closing loop takes those
// files along with whatever the run left open. With 0, 1 and 2 open before, the memory files on 3
// to 5 and a file left on 6, it closes 3 to 6.
InProcessRun run_in_process(int (*entry)(), const std::filesystem::path& dir,
                            const std::string& keys) {
  std::set<int> before = open_descriptors();
  int in = memory_file(keys);
  int out = memory_file("");
  int err = memory_file("");
  InProcessRun run;
  {
    // The block ends before the output is read, so the handlers and then the working directory are
    // back even if reading it throws.
    InDirectory here(dir);
    HandlersApart apart;
    console_use_stream(in, out, err);
    run.exit_code = entry();
  }
  run.out = contents(out);
  run.err = contents(err);
  // This comes after both contents calls, because it closes out and err too.
  for (int fd : open_descriptors()) {
    if (before.count(fd) == 0) close(fd);
  }
  return run;
}
