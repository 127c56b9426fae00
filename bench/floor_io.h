// What the floors of the benchmarks share: plain host file calls that end the floor on failure.
// A floor makes the file operations of one program and nothing else, so that it shows what a
// run of that program must cost at least.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace floor_io {

[[noreturn]] inline void fail(const char* what, const char* name) {
  std::perror(what);
  std::fprintf(stderr, "floor: could not %s %s\n", what, name);
  std::exit(1);
}

inline int open_file(const char* name, int flags) {
  int fd = open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) fail("open", name);
  return fd;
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
