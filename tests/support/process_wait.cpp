// SPDX-License-Identifier: MIT
// What a running process waits in, as /proc shows it.
#include "support/process_wait.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls text files under /proc until another process reaches a wanted state: asleep in a system
// call, past a byte count, free of pending signals, stopped or running again. Each wait rereads
// its file until the condition holds, or fails after ten seconds with what /proc shows. An empty
// read meets none of the conditions, so a vanished process cannot pass.
std::string proc(pid_t pid, const char* file) {
  return read_file("/proc/" + std::to_string(pid) + "/" + file);
}

bool asleep_in(pid_t pid, int call, int fd) {
  std::string stat = proc(pid, "stat");
  // The program's name stands in parentheses and may hold ')' itself, so the state letter is found
  // after the last one: "42 (a) b) S 1" gives ") S".
  std::size_t state = stat.rfind(')');
  if (state == std::string::npos || stat.compare(state, 3, ") S") != 0) return false;
  char want[32];
  if (fd < 0) {
    // The closing space keeps call 7 from matching a line that starts with "71 ".
    std::snprintf(want, sizeof want, "%d ", call);
  } else {
    std::snprintf(want, sizeof want, "%d 0x%x ", call, fd);
  }
  return proc(pid, "syscall").rfind(want, 0) == 0;
}

// No bit set in the pending masks (SigPnd: the thread's, ShdPnd: the process's).
bool nothing_pending(pid_t pid) {
  std::string status = proc(pid, "status");
  for (const char* field : {"\nSigPnd:\t", "\nShdPnd:\t"}) {
    std::size_t at = status.find(field);
    if (at == std::string::npos) return false;
    at += std::string(field).size();
    // A mask of zeros only has its first other character at the line's end; "0002\n" stops at the
    // 2 instead.
    if (status.find_first_not_of('0', at) != status.find('\n', at)) return false;
  }
  return true;
}

}  // namespace

bool system_calls_shown(pid_t pid) {
  return !proc(pid, "syscall").empty();
}

::testing::AssertionResult sleeps_in(pid_t pid, int call, int fd) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  for (int seen = 0; Clock::now() < deadline;) {
    // A look that misses starts the count again, so two separate brief sleeps do not add up.
    seen = asleep_in(pid, call, fd) ? seen + 1 : 0;
    if (seen == 2) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ::testing::AssertionFailure() << "the program never waited in system call " << call
                                       << "; it shows " << proc(pid, "syscall");
}

::testing::AssertionResult has_read(pid_t pid, long long bytes) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string io;
  while (Clock::now() < deadline) {
    io = proc(pid, "io");
    std::size_t at = io.find("rchar: ");
    // Skips the 7 characters of "rchar: "; stoll stops at the line's end.
    if (at != std::string::npos && std::stoll(io.substr(at + 7)) >= bytes) {
      return ::testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ::testing::AssertionFailure() << "the program read less than " << bytes << ":\n" << io;
}

::testing::AssertionResult signals_handled(pid_t pid) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (nothing_pending(pid)) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ::testing::AssertionFailure() << "a signal stays pending:\n" << proc(pid, "status");
}

::testing::AssertionResult is_stopped(pid_t pid, bool stopped) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string stat;
  while (Clock::now() < deadline) {
    stat = proc(pid, "stat");
    std::size_t state = stat.rfind(')');
    // With stopped false, any state letter but T passes, a zombie's Z included.
    if (state != std::string::npos && (stat.compare(state, 3, ") T") == 0) == stopped) {
      return ::testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ::testing::AssertionFailure()
         << "the program never " << (stopped ? "stopped" : "ran again") << "; /proc shows " << stat;
}

long long bytes_read(pid_t pid) {
  std::string io = proc(pid, "io");
  std::size_t at = io.find("rchar: ");
  return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}
