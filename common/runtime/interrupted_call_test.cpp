// SPDX-License-Identifier: MIT
// File operations that a signal interrupts while they wait (opening a FIFO waits for its other
// end, reading one for data), each in the run time's one wait: SIGINT, SIGHUP and SIGTERM end the
// run there, any other signal lets the operation go on; and a signal noted before a read that
// would wait ends the run at that read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "console/console.h"
#include "runtime/line_file.h"
#include "runtime/record_file.h"
#include "runtime/signals.h"
#include "runtime/working_dir_test.h"
#include "support/process_wait.h"

namespace {

const Place kHere{0x50, 0x1};

// How an operation run in a child process ended.
constexpr int kReturned = 0;
constexpr int kClosed = 250;       // WindowClosed, not interrupted (a hang-up, SIGTERM)
constexpr int kInterrupted = 251;  // WindowClosed after SIGINT
constexpr int kHung = -1;          // still waiting when the test gave up

void ignore_signal(int) {}

class InterruptedCallTest : public WorkingDirTest {
 protected:
  // Runs the operation in a child process with the run's signal handlers (and one for SIGUSR1,
  // which interrupts without ending anything); once the child waits in the system call
  // wait_call, sends it signo and, once that is handled, calls then(). Returns how the child ended:
  // an error stop's number, kClosed, kInterrupted or kReturned.
  int interrupt(
      const std::function<void()>& operation, int wait_call, int signo,
      const std::function<void(pid_t)>& then = [](pid_t) {}) {
    if (read_file("/proc/self/syscall").empty()) return -2;
    pid_t pid = fork();
    if (pid == 0) {
      install_signal_handlers();
      struct sigaction other {};
      other.sa_handler = ignore_signal;
      sigaction(SIGUSR1, &other, nullptr);
      int code = kReturned;
      try {
        operation();
      } catch (const WindowClosed& closed) {
        code = closed.interrupted ? kInterrupted : kClosed;
      } catch (const RunErrorStop& stop) {
        code = stop.number;
      }
      _exit(code);
    }
    EXPECT_TRUE(sleeps_in(pid, wait_call)) << "the child never waited in the call";
    kill(pid, signo);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    static_cast<void>(signals_handled(pid));  // a child that has ended has none pending either
    then(pid);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return kHung;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kHung;
  }

  void make_fifo(const char* name) { ASSERT_EQ(mkfifo(name, 0666), 0); }
};

TEST_F(InterruptedCallTest, SignalThatEndsTheRunEndsAWaitingOpen) {
  make_fifo("HEADER.DAT");
  struct Case {
    int signo;
    int ended;
  };
  for (const Case& c :
       {Case{SIGTERM, kClosed}, Case{SIGHUP, kClosed}, Case{SIGINT, kInterrupted}}) {
    SCOPED_TRACE(c.signo);
    for (bool line : {true, false}) {
      int ended = interrupt(
          [line] {
            if (line) {
              LineFile file;
              line_bind(file, "header.dat");  // by a name that the lookup finds
              line_open_read(file, kHere);
            } else {
              LineFile file;
              line_bind(file, "HEADER.DAT");
              line_create(file, kHere);  // a FIFO opened for writing waits for a reader
            }
          },
          kSysPpoll, c.signo);
      if (ended == -2) GTEST_SKIP() << "/proc shows no system calls";
      EXPECT_EQ(ended, c.ended) << (line ? "opened for reading" : "created");
    }
  }
}

TEST_F(InterruptedCallTest, SignalThatEndsTheRunEndsAWaitingRead) {
  make_fifo("FORMAT.DAT");
  int writer = open("FORMAT.DAT", O_RDWR);  // an open end that never writes
  ASSERT_GE(writer, 0);
  int ended = interrupt(
      [] {
        LineFile file;
        line_bind(file, "FORMAT.DAT");
        line_open_read(file, kHere);
        line_read(file, 255, kHere);
      },
      kSysPpoll, SIGTERM);
  close(writer);
  if (ended == -2) GTEST_SKIP() << "/proc shows no system calls";
  EXPECT_EQ(ended, kClosed);
}

// Another signal (a resize, a timer) lets the waiting open and read go on: once the FIFO's other
// end comes, the line is read in full.
TEST_F(InterruptedCallTest, OtherSignalsLetTheWaitGoOn) {
  make_fifo("FORMAT.DAT");
  for (bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "read" : "open");
    // An end held open, for the read to wait on.
    int writer = reading ? open("FORMAT.DAT", O_RDWR) : -1;
    int ended = interrupt(
        [] {
          LineFile file;
          line_bind(file, "FORMAT.DAT");
          line_open_read(file, kHere);
          if (line_read(file, 255, kHere) != "17") run_error(kShortRead, kHere, "not the line");
        },
        kSysPpoll, SIGUSR1,
        [&](pid_t pid) {
          ASSERT_TRUE(sleeps_in(pid, kSysPpoll)) << "the wait does not go on after the signal";
          if (writer < 0) writer = open("FORMAT.DAT", O_WRONLY | O_NONBLOCK);
          ASSERT_EQ(write(writer, "17\r\n", 4), 4);
        });
    if (writer >= 0) close(writer);
    if (ended == -2) GTEST_SKIP() << "/proc shows no system calls";
    EXPECT_EQ(ended, kReturned);
  }
}

// A signal noted before a read (while a console operation or another file operation ran) ends
// the run at that read; it does not wait for input that may never come.
TEST_F(InterruptedCallTest, SignalNotedBeforeAReadEndsItAtOnce) {
  make_fifo("FIFO");
  int writer = open("FIFO", O_RDWR);  // an open end that never writes
  ASSERT_GE(writer, 0);
  const std::pair<const char*, std::function<void()>> reads[] = {
      {"line file",
       [] {
         LineFile file;
         line_bind(file, "FIFO");
         line_open_read(file, kHere);
         noted_signal = SIGTERM;
         line_read(file, 255, kHere);
       }},
      {"record file",
       [] {
         RecordFile file;
         record_bind(file, "FIFO");
         record_open(file, kHere);
         char byte;
         noted_signal = SIGTERM;
         record_read(file, &byte, 1, kHere);
       }},
      {"key on the stream",
       [writer] {
         console_use_stream(writer, STDOUT_FILENO, STDERR_FILENO);
         noted_signal = SIGTERM;
         console_read_key();
       }},
  };
  for (const auto& [what, operation] : reads) {
    SCOPED_TRACE(what);
    pid_t pid = fork();
    if (pid == 0) {
      install_signal_handlers();
      int code = kReturned;
      try {
        operation();
      } catch (const WindowClosed& closed) {
        code = closed.interrupted ? kInterrupted : kClosed;
      }
      _exit(code);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == kClosed) << "the read waited";
  }
  close(writer);
}

}  // namespace
