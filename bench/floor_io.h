// SPDX-License-Identifier: MIT
// What the floors of the benchmarks share: plain host file calls that end the floor on failure.
// A floor makes the file operations of one program and nothing else, so that it shows what a
// run of that program must cost at least; like the programs, it installs the handlers of the
// signals that end a run first (runtime/signals.h), since every run must be able to give the
// terminal back or write its rows at such a signal.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "runtime/signals.h"

namespace floor_io {

[[noreturn]] inline void fail(const char* what, const char* name) {
  std::perror(what);
  std::fprintf(stderr, "floor: could not %s %s\n", what, name);
  std::exit(1);
}

// Whether the host lets this process write to a file without write bits (the superuser).
inline bool may_override_bits() {
  static const bool override_bits = [] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return true;
    return (data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective & CAP_TO_MASK(CAP_DAC_OVERRIDE)) != 0;
  }();
  return override_bits;
}

// Opens a file and looks at it where the programs must: a file opened for reading (it may be a
// directory, which they refuse), and every file when the process may write where the bits say
// no (they refuse a read-only file all the same).
inline int open_file(const char* name, int flags) {
  int fd = open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) fail("open", name);
  struct stat st;
  if (((flags & O_ACCMODE) == O_RDONLY || may_override_bits()) && fstat(fd, &st) != 0) {
    fail("look at", name);
  }
  return fd;
}

// Holds an output file for writing, as the programs do from its emptying to its close.
inline void hold(int fd, const char* name) {
  if (flock(fd, LOCK_EX) != 0) fail("hold", name);
}

inline void seek(int fd, off_t offset, const char* name) {
  if (lseek(fd, offset, SEEK_SET) != offset) fail("position", name);
}

inline void read_block(int fd, void* buffer, std::size_t count, const char* name) {
  if (read(fd, buffer, count) != static_cast<ssize_t>(count)) fail("read", name);
}

inline void write_block(int fd, const void* buffer, std::size_t count, const char* name) {
  if (write(fd, buffer, count) != static_cast<ssize_t>(count)) fail("write", name);
}

inline void close_file(int fd, const char* name) {
  if (close(fd) != 0) fail("close", name);
}

}  // namespace floor_io
