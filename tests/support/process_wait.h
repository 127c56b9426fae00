// SPDX-License-Identifier: MIT
// What a running process waits in, as /proc shows it: for tests that signal a program while it
// waits for a key or for a file.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

// A wait (for a key, for a line file's FIFO and its other end, for another run's hold) sleeps in
// ppoll, a wait for room to write to a full standard output in poll.
constexpr int kSysPpoll = 271;
constexpr int kSysPoll = 7;
constexpr int kSysClockNanosleep = 230;  // a sleep of the program's own

// True when /proc shows the system call that the process waits in (it shows nothing of a process
// that this one may not trace).
bool system_calls_shown(pid_t pid);

// Waits until the process sleeps in the system call call (on descriptor fd, unless that is -1;
// ppoll's first argument is no descriptor),
// at two looks in a row: a look while it runs, or passes through the call, finds nothing.
::testing::AssertionResult sleeps_in(pid_t pid, int call, int fd = -1);

// Waits until the process has read at least bytes (as /proc counts them): one that spins on a
// line without end has got well into it.
::testing::AssertionResult has_read(pid_t pid, long long bytes);

// The bytes the process has read so far, as /proc counts them (-1 when it shows none).
long long bytes_read(pid_t pid);

// Waits until the process has no signal pending: every signal sent to it has been handled.
::testing::AssertionResult signals_handled(pid_t pid);

// Waits until the process is stopped (by SIGTSTP or SIGSTOP), or, with stopped false, runs again.
::testing::AssertionResult is_stopped(pid_t pid, bool stopped = true);
