// SPDX-License-Identifier: MIT
// Fuzz target: line files read from arbitrary bytes with a declared maximum, and written
// through their 128-byte buffer.
//
// Input: byte 0 the maximum line length (0 to 255); bytes 1-2 a count (below 8192) of filler
// bytes put before the data, so that line ends fall across the reader's 4096-byte buffer;
// byte 3 which reads test for the end first (bit i of it for read i, in turn); byte 4 the
// number of write operations (below 48), each a kind byte (0 text, 1 number, 2 line end), a
// width byte (signed) and for a text a length byte (below 48) and the text; the rest (at most
// 16384 bytes) is the file that is read.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "reference_rules.h"
#include "runtime/line_file.h"

namespace {

constexpr Place kPlace{0xF, 1};

std::size_t size_on_disc(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

std::string blanks_before(const std::string& text, int width) {
  if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Reads the file line by line, cut to max, and holds every line and end test against the
// reference split.
void check_reading(const std::string& bytes, std::size_t max, std::uint8_t eof_tests) {
  ReferenceLines expected = reference_lines(bytes);
  static LineFile file;
  line_bind(file, "IN.TXT");
  line_open_read(file, kPlace);
  std::size_t pos = 0;  // where the reader stands by the reference
  std::size_t reads = expected.lines.size() + 3;
  for (std::size_t i = 0; i < reads; ++i) {
    bool at_end = pos == expected.data_end;
    if ((eof_tests >> (i % 8)) & 1 || i >= expected.lines.size()) {
      FUZZ_CHECK(line_eof(file, kPlace) == at_end,
                 "before line " + std::to_string(i + 1) + " the end test says " +
                     (at_end ? "more data" : "the end") + " at offset " + std::to_string(pos));
    }
    std::string text = line_read(file, max, kPlace);
    std::string want = reference_line(expected, i, max);
    FUZZ_CHECK(text.size() <= max, "line " + std::to_string(i + 1) + " is longer than its max");
    FUZZ_CHECK(text.find_first_of("\r\n\x1a") == std::string::npos,
               "line " + std::to_string(i + 1) + " holds a line end or Ctrl+Z: " + shown(text));
    FUZZ_CHECK(text == want, "line " + std::to_string(i + 1) + " (max " + std::to_string(max) +
                                 ") reads \"" + shown(text) + "\", the rules give \"" +
                                 shown(want) + "\"");
    if (i < expected.lines.size()) pos = expected.lines[i].end;
  }
  FUZZ_CHECK(line_eof(file, kPlace), "the end test is false after the last line");
  line_close(file, kPlace);
}

// Reads the file again without a limit and walks its bytes beside the reader: each line is the
// bytes where the reader stands, up to a line end, Ctrl+Z or the end of the file.
void check_concatenation(const std::string& bytes) {
  static LineFile file;
  line_bind(file, "in.txt");
  line_open_read(file, kPlace);
  std::size_t pos = 0;
  while (!line_eof(file, kPlace)) {
    std::string text = line_read(file, std::string::npos, kPlace);
    FUZZ_CHECK(bytes.compare(pos, text.size(), text) == 0,
               "the line read at offset " + std::to_string(pos) + " is not the file's bytes there");
    pos += text.size();
    if (pos == bytes.size() || bytes[pos] == '\x1a') break;  // the last line, without a line end
    FUZZ_CHECK(bytes[pos] == '\r' || bytes[pos] == '\n', "the line read at offset " +
                                                             std::to_string(pos - text.size()) +
                                                             " ends at a byte that is no line end");
    if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
    ++pos;
  }
  FUZZ_CHECK(pos == bytes.size() || bytes[pos] == '\x1a',
             "the end test is true at offset " + std::to_string(pos) + " of " +
                 std::to_string(bytes.size()) + " with no Ctrl+Z there");
  FUZZ_CHECK(line_read(file, 255, kPlace).empty(), "a line past the end is not empty");
  line_close(file, kPlace);
}

// Writes texts, numbers and line ends; the disc holds whole buffers of 128 bytes until the close,
// and then exactly what was written.
void check_writing(ByteReader& in, int operations) {
  static LineFile file;
  line_bind(file, "out.txt");
  line_create(file, kPlace);
  std::string expected;
  for (int i = 0; i < operations; ++i) {
    int kind = in.byte() % 3;
    int width = static_cast<std::int8_t>(in.byte());
    if (kind == 0) {
      std::string text = in.take(in.byte() % 48);
      line_write(file, text, width, kPlace);
      expected += blanks_before(text, width);
    } else if (kind == 1) {
      long long value = static_cast<std::int16_t>(in.word()) * 1000003LL;
      line_write_number(file, value, width, kPlace);
      expected += blanks_before(std::to_string(value), width);
    } else {
      line_end(file, kPlace);
      expected += "\r\n";
    }
    std::size_t flushed = expected.size() / kLineOutputBuffer * kLineOutputBuffer;
    FUZZ_CHECK(size_on_disc("out.txt") == flushed, "after " + std::to_string(expected.size()) +
                                                       " bytes written the disc holds " +
                                                       std::to_string(size_on_disc("out.txt")));
  }
  line_close(file, kPlace);
  std::string written = read_file("out.txt");
  FUZZ_CHECK(written == expected,
             "the file holds \"" + shown(written) + "\", written was \"" + shown(expected) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return -1;
  ByteReader in(data, size);
  std::size_t max = in.byte();
  std::size_t filler = in.word() % 8192;
  std::uint8_t eof_tests = in.byte();
  int operations = in.byte() % 48;

  static const std::string dir = fuzz_dir() + "/line";
  fresh_dir(dir);
  InDirectory here(dir);
  check_writing(in, operations);
  std::string bytes = std::string(filler, 'x') + in.take(16384);
  write_file("IN.TXT", bytes);
  check_reading(bytes, max, eof_tests);
  check_concatenation(bytes);
  return 0;
}
