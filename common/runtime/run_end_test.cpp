// SPDX-License-Identifier: MIT
// The run-time error stop: its first line, and the error numbers that host errors become.
#include "runtime/run_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/host_errors.h"

namespace {

// Checks three functions behind the error stop without ending a run: the layout of the first line,
// the error number for a host error, and the escaping of the second line. Each is called directly
// over a table of inputs and expected results.
TEST(RunError, Line) {
  struct Case {
    int number;
    Place place;
    const char* line;
  };
  // The number is decimal with at least three digits, the place upper-case hexadecimal with four:
  // 5 becomes 005, and 0x2B becomes 002B.
  const Case cases[] = {
      {2, {1, 0xA}, "Runtime error 002 at 0001:000A."},
      {106, {0x12, 0x3}, "Runtime error 106 at 0012:0003."},
      {201, {0xABCD, 0xFFFF}, "Runtime error 201 at ABCD:FFFF."},
      {5, {0, 0}, "Runtime error 005 at 0000:0000."},
      {100, {0x2B, 0xC0}, "Runtime error 100 at 002B:00C0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run_error_line(c.number, c.place), c.line);
  }
}

TEST(RunError, HostErrorsBecomeDosNumbers) {
  struct Case {
    int host;
    HostOp op;
    int number;
  };
  // The operation counts as much as the host error: ENOENT is 2 at an open but 18 at a search, and
  // EIO is 5 at an open, 100 at a read and 101 at a write or close.
  const Case cases[] = {
      {ENOENT, HostOp::open, 2},    {ENOENT, HostOp::create, 2},  {ENOENT, HostOp::search, 18},
      {ENOTDIR, HostOp::open, 3},   {ENOTDIR, HostOp::search, 3}, {ENAMETOOLONG, HostOp::create, 3},
      {ELOOP, HostOp::open, 3},     {EMFILE, HostOp::open, 4},    {ENFILE, HostOp::create, 4},
      {EACCES, HostOp::open, 5},    {EPERM, HostOp::create, 5},   {EISDIR, HostOp::open, 5},
      {EROFS, HostOp::create, 5},   {ETXTBSY, HostOp::open, 5},   {EEXIST, HostOp::create, 5},
      {ENOSPC, HostOp::write, 101}, {EFBIG, HostOp::write, 101},  {EDQUOT, HostOp::write, 101},
      {ENOSPC, HostOp::close, 101}, {EIO, HostOp::read, 100},     {EIO, HostOp::write, 101},
      {EIO, HostOp::close, 101},    {EIO, HostOp::open, 5},       {EINVAL, HostOp::read, 100},
      {EINVAL, HostOp::write, 101}, {EINVAL, HostOp::seek, 5},    {ENOMEM, HostOp::search, 203},
      {ENOMEM, HostOp::open, 203},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.host) + " in op " + std::to_string(static_cast<int>(c.op)));
    EXPECT_EQ(dos_error_of(c.host, c.op), c.number);
  }
}

// Control bytes become visible escapes; everything else, backslashes and bytes from 128 on
// included, stays as it is.
TEST(RunError, SecondLineShowsControlBytesEscaped) {
  struct Case {
    // A std::string, because one row holds a zero byte that would cut a C string short; that row
    // gives its length, 3.
    std::string text;
    const char* shown;
  };
  // The rows sit on both sides of each limit: 31 and 127 are escaped, while 32 (the blank) and 126
  // ("~") stay. A backslash is not doubled, so the shown text cannot be turned back into the
  // original without doubt.
  const Case cases[] = {
      {"could not open data\\IMG0001.PCD", "could not open data\\IMG0001.PCD"},
      {"IMG\x1b[2J.PCD", "IMG\\x1B[2J.PCD"},
      {"\x1b]2;title\a\x1b[?1049h", "\\x1B]2;title\\x07\\x1B[?1049h"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x1a\x1f\x7f", "\\x09\\x0D\\x0A\\x1A\\x1F\\x7F"},
      {" ~\x80\xff", " ~\x80\xff"},
  };
  for (const Case& c : cases) {
    // Traces the escaped form, so a failing row does not send its raw control bytes to the
    // terminal.
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(visible_text(c.text), c.shown);
  }
}

}  // namespace
