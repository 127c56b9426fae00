// SPDX-License-Identifier: MIT
// Line files: reading with every line end, Ctrl+Z and cut lines; writing through the 128-byte
// buffer that reaches the disc only when full or closed.
#include "runtime/line_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/working_dir_test.h"

namespace {

const Place kHere{0x20, 0x1};

class LineFileTest : public WorkingDirTest {};

TEST_F(LineFileTest, ReadsLines) {
  struct Case {
    const char* name;
    std::string content;
    std::size_t max;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "AB\r\nCD\r\n", 255, {"AB", "CD"}},
      {"LF, last line without an end", "AB\nCD", 255, {"AB", "CD"}},
      {"lone CR", "AB\rCD\r", 255, {"AB", "CD"}},
      {"mixed ends and empty lines", "AB\r\r\nCD\n\rEF", 255, {"AB", "", "CD", "", "EF"}},
      {"only empty lines", "\r\n\r\n", 255, {"", ""}},
      {"Ctrl+Z ends the data inside a line",
       "AB\r\nC\x1a"
       "D\r\nEF\r\n",
       255,
       {"AB", "C"}},
      {"Ctrl+Z at the start of a line", "AB\r\n\x1a\r\nCD\r\n", 255, {"AB"}},
      {"other bytes are kept",
       std::string("\x80\xff\0\tA\r\n", 7),
       255,
       {std::string("\x80\xff\0\tA", 5)}},
      {"a longer line is cut and its rest skipped", "ABCDEFG\r\nH", 3, {"ABC", "H"}},
      {"cut exactly at its length", "ABC\r\nD", 3, {"ABC", "D"}},
      {"a line longer than the input buffer",
       std::string(5000, 'x') + "\r\nnext\r\n",
       255,
       {std::string(255, 'x'), "next"}},
      // The file is read in pieces of 4096 bytes: this CR is the last byte of the first piece.
      {"CR LF split across pieces",
       std::string(4095, 'y') + "\r\nz",
       255,
       {std::string(255, 'y'), "z"}},
      {"empty file", "", 255, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir_ / "utils" / "IN.DAT", c.content);
    LineFile file;
    line_bind(file, "utils\\IN.DAT");
    line_open_read(file, kHere);
    for (const std::string& line : c.lines) {
      EXPECT_FALSE(line_eof(file, kHere));
      EXPECT_EQ(line_read(file, c.max, kHere), line);
    }
    EXPECT_TRUE(line_eof(file, kHere));
    // Past the end: empty texts, no error.
    EXPECT_EQ(line_read(file, c.max, kHere), "");
    EXPECT_EQ(line_read(file, c.max, kHere), "");
    EXPECT_TRUE(line_eof(file, kHere));
    line_close(file, kHere);
  }
}

TEST_F(LineFileTest, WritesCrLfLinesAndWidths) {
  write_file(dir_ / "utils" / "OUT.DAT", "an older and longer content\r\n");
  LineFile file;
  line_bind(file, "utils\\OUT.DAT");
  line_create(file, kHere);
  line_write(file, "abc", 0, kHere);
  line_end(file, kHere);
  line_write_number(file, 7, 3, kHere);
  line_write(file, "x", 3, kHere);
  line_write_number(file, -12, 0, kHere);
  line_end(file, kHere);
  line_end(file, kHere);
  line_close(file, kHere);
  EXPECT_EQ(read_file(dir_ / "utils" / "OUT.DAT"), "abc\r\n  7  x-12\r\n\r\n");
}

TEST_F(LineFileTest, OutputReachesTheDiscOnlyWhenTheBufferIsFull) {
  const auto path = dir_ / "OUT.DAT";
  const std::string bytes = pattern_bytes(300, 'A', 7);
  LineFile file;
  line_bind(file, "OUT.DAT");
  line_create(file, kHere);
  line_write(file, bytes.substr(0, 127), 0, kHere);
  EXPECT_EQ(read_file(path), "");
  line_write(file, bytes.substr(127, 1), 0, kHere);  // the 128th byte fills the buffer
  EXPECT_EQ(read_file(path), bytes.substr(0, 128));
  line_write(file, bytes.substr(128, 127), 0, kHere);
  EXPECT_EQ(read_file(path), bytes.substr(0, 128));
  line_end(file, kHere);  // CR fills the second buffer, LF waits
  EXPECT_EQ(read_file(path), bytes.substr(0, 255) + "\r");

  // An error stop leaves the file as the disc has it: what waits in the buffer is lost.
  try {
    line_write(file, "lost", 0, kHere);
    run_error(kOutOfRange, kHere, "a later check failed");
  } catch (const RunErrorStop&) {
  }
  EXPECT_EQ(read_file(path), bytes.substr(0, 255) + "\r");
  close(file.fd);
}

TEST_F(LineFileTest, CloseWritesTheRest) {
  const std::string bytes = pattern_bytes(200, 1, 3);
  LineFile file;
  line_bind(file, "OUT.DAT");
  line_create(file, kHere);
  line_write(file, bytes, 0, kHere);
  EXPECT_EQ(read_file(dir_ / "OUT.DAT"), bytes.substr(0, 128));
  line_close(file, kHere);
  EXPECT_EQ(read_file(dir_ / "OUT.DAT"), bytes);
}

}  // namespace
