// SPDX-License-Identifier: MIT
// The stream console in-process: keys and typed lines from a pipe, echo into the screen, number
// input, rows written as they leave the screen, and the ways a program ends.
#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/finish.h"
#include "console/private/backend.h"
#include "program/program.h"
#include "runtime/run_end.h"

namespace {

class StreamConsole : public ::testing::Test {
 protected:
  // Starts the stream console with input as all that standard input will ever give.
  void Start(std::string_view input) {
    ASSERT_EQ(pipe(in_), 0);
    ASSERT_EQ(pipe(out_), 0);
    ASSERT_EQ(pipe(err_), 0);
    ASSERT_EQ(write(in_[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in_[1]);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    fcntl(err_[0], F_SETFL, O_NONBLOCK);
    console_use_stream(in_[0], out_[1], err_[1]);
    started_ = true;
  }

  // Ends the console and closes the pipes.
  void Stop() {
    if (!started_) return;
    console_finish_inactive();
    for (int fd : {in_[0], out_[0], out_[1], err_[0], err_[1]}) close(fd);
    started_ = false;
  }

  void TearDown() override { Stop(); }

  static std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
  }

  // What the console has written to standard output (or standard error) since the last look.
  std::string Output() { return Drain(out_[0]); }
  std::string Errors() { return Drain(err_[0]); }

  int in_[2] = {-1, -1}, out_[2] = {-1, -1}, err_[2] = {-1, -1};
  bool started_ = false;
};

TEST_F(StreamConsole, ReadLineEchoesAndKeeps) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t max;
    std::string line;
    std::string row1, row2;  // the screen after the prompt "> " and the typed line
  };
  const std::string x130(130, 'x');
  const Case cases[] = {
      {"plain line", "hello\r", 126, "hello", "> hello", ""},
      {"line feed is Enter", "hello\n", 126, "hello", "> hello", ""},
      {"empty line", "\r", 126, "", ">", ""},
      {"backspace takes the last one back", "abc\b\bd\r", 126, "ad", "> ad", ""},
      {"backspace on an empty line leaves the prompt", "\b\bx\r", 126, "x", "> x", ""},
      {"control characters and Ctrl+Z are ignored", "a\x01\tb\x1a\x1b\x1f\x7c\r", 126, "ab|",
       "> ab|", ""},
      {"bytes 127 to 255 are characters", "\x7f\xe9\xff\r", 126, "\x7f\xe9\xff", "> \x7f\xe9\xff",
       ""},
      {"at most 126 kept and echoed", x130 + "\r", 126, std::string(126, 'x'),
       "> " + std::string(78, 'x'), std::string(48, 'x')},
      {"backspace after the limit takes the 126th", x130 + "\by\r", 126,
       std::string(125, 'x') + "y", "> " + std::string(78, 'x'), std::string(47, 'x') + "y"},
      {"cut to max, all typed echoed", "abcdefghijkl\r", 5, "abcde", "> abcdefghijkl", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.input);
    console_write("> ");
    EXPECT_EQ(console_read_line(c.max), c.line);
    const Screen& screen = console_screen();
    EXPECT_EQ(screen_row(screen, 1), c.row1);
    EXPECT_EQ(screen_row(screen, 2), c.row2);
    EXPECT_EQ(screen.x, 1);  // Enter moved to the row after the echo
    EXPECT_EQ(screen.y, c.row2.empty() ? 2 : 3);
    Stop();
  }
}

// Backspace follows the echo back over the end of a row when the typed text wrapped, so that the
// screen shows the line that Enter gives.
TEST_F(StreamConsole, BackspaceFollowsTheEchoBackOverARowEnd) {
  Start("abcdefgh\b\b\b\bXY\r");
  console_goto(75, 1);  // room for six on row 1: "gh" wraps to row 2
  EXPECT_EQ(console_read_line(126), "abcdXY");
  const Screen& screen = console_screen();
  EXPECT_EQ(screen_row(screen, 1), std::string(74, ' ') + "abcdXY");
  EXPECT_EQ(screen_row(screen, 2), "");
  EXPECT_EQ(screen.x, 1);
  EXPECT_EQ(screen.y, 3);
}

TEST_F(StreamConsole, LineEndsOfTheInput) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF, LF and CR are each one Enter",
       "ab\r\ncd\nef\r\rgh\n\r\n",
       {"ab", "cd", "ef", "", "gh", ""}},
      {"LF LF is two Enters", "\n\n", {"", ""}},
      // The input is read in pieces; a CR at the end of one belongs with the LF of the next.
      {"CR LF split across reads", std::string(79, 'a') + "\r\nb\r", {std::string(79, 'a'), "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.input);
    for (const std::string& line : c.lines) EXPECT_EQ(console_read_line(126), line);
    EXPECT_THROW(console_read_line(126), WindowClosed);
    Stop();
  }
}

TEST_F(StreamConsole, ReadNumber) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::uint64_t> values;
  };
  const Case cases[] = {
      {"a number and Enter", "42\r", {42}},
      {"blanks and empty lines are passed over", "\r   \r\n  7  \r", {7}},
      {"the rest of the line is dropped", "12 34 x\r56\n", {12, 56}},
      {"signs and hexadecimal", "-1\r$1F\r+5\r", {UINT64_MAX, 31, 5}},
      {"the run is at most 32 characters", std::string(31, '0') + "7x9\r", {7}},
  };
  const Place place{0x12, 0x3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.input);
    for (std::uint64_t value : c.values) EXPECT_EQ(console_read_number(place), value);
    Stop();
  }
}

TEST_F(StreamConsole, ReadNumberRefusesWhatIsNoNumber) {
  for (const char* input : {"12x\r", "$\r", "  +  \r", "1.5\r"}) {
    SCOPED_TRACE(input);
    Start(input);
    try {
      console_read_number(Place{0x12, 0x3});
      ADD_FAILURE() << "no error stop";
    } catch (const RunErrorStop& stop) {
      EXPECT_EQ(stop.number, kNotANumber);
      EXPECT_EQ(stop.place.step, 0x12);
      EXPECT_EQ(stop.place.check, 0x3);
      EXPECT_NE(stop.reason, "");
    }
    Stop();
  }
}

TEST_F(StreamConsole, KeysAreInputBytesUntilTheInputEnds) {
  Start("k\r\n\x1b");
  EXPECT_TRUE(console_wait_for_key());
  EXPECT_EQ(console_read_key(), 'k');
  EXPECT_EQ(console_read_key(), 13);  // CR LF is one Enter
  EXPECT_EQ(console_read_key(), 27);
  // The input has ended: the window counts as closed whenever a key is wanted.
  auto wanted = {+[] { console_read_key(); }, +[] { console_wait_for_key(); },
                 +[] { console_read_line(126); },
                 +[] {
                   console_read_number(Place{1, 1});
                 }};
  for (auto want : wanted) {
    try {
      want();
      ADD_FAILURE() << "no WindowClosed";
    } catch (const WindowClosed& closed) {
      EXPECT_FALSE(closed.interrupted);
    }
  }
}

TEST_F(StreamConsole, EndOfInputInsideALine) {
  Start("12");
  EXPECT_THROW(console_read_number(Place{1, 1}), WindowClosed);
}

TEST_F(StreamConsole, RowsAreWrittenAsTheyLeave) {
  Start("");
  for (int i = 1; i <= 26; ++i) console_write_line("line " + std::to_string(i) + "   ");
  // Scrolled off the top, trailing blanks cut; they wait for a larger piece.
  EXPECT_EQ(console_screen().departed, "line 1\nline 2\n");
  EXPECT_EQ(Output(), "");

  console_clear();  // the rest down to the last non-blank row; row 25 is blank
  std::string rows;
  for (int i = 1; i <= 26; ++i) rows += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(console_screen().departed, rows);

  console_clear();  // a blank screen adds nothing
  EXPECT_EQ(console_screen().departed, rows);

  console_write(std::string(80, 'w'));  // the 80th character wraps, so the line end
  console_end_line();                   // leaves an empty row
  console_goto(5, 4);
  console_write_number(-12, 5);
  console_write_char('!', 2);
  console_goto(0, 99);
  console_write("bottom");
  console_finish_inactive();  // the end of the program writes what is still on the screen
  EXPECT_EQ(Output(), rows + std::string(80, 'w') + "\n\n\n    " + "  -12 !" +
                          std::string(21, '\n') + "bottom\n");
}

// Departed rows go out in one write once a large piece of them waits, and before the console
// waits for a key.
TEST_F(StreamConsole, RowsGoOutInLargePieces) {
  Start("k");
  const std::string row(79, 'r');  // 80 bytes with its line end
  std::string written;
  int rows = 0;
  while (written.empty() && rows < 200) {
    console_write_line(row);
    ++rows;
    written = Output();
  }
  EXPECT_EQ(rows, 24 + static_cast<int>(kStreamPiece / 80) + 1);  // the 25th write scrolls
  std::string piece;
  for (int i = 24; i < rows; ++i) piece += row + "\n";
  EXPECT_EQ(written, piece);  // one row less would have been short of the piece

  console_write_line("one more");
  console_write_line("and one");
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(console_read_key(), 'k');
  EXPECT_EQ(Output(), row + "\n" + row + "\n");  // the two rows that left, before the wait
  std::string screen_rows;
  for (int i = 0; i < 22; ++i) screen_rows += row + "\n";
  console_finish_inactive();  // and the end, the rows still on the screen
  EXPECT_EQ(Output(), screen_rows + "one more\nand one\n");
}

TEST_F(StreamConsole, ClearToEndOfLineThroughTheConsole) {
  Start("");
  console_write("keep this part");
  console_goto(5, 1);
  console_clear_eol();
  EXPECT_EQ(screen_row(console_screen(), 1), "keep");
  EXPECT_EQ(console_screen().x, 5);
}

// A program's steps run in-process, each ending one way.
TEST_F(StreamConsole, ProgramEnds) {
  struct Case {
    const char* name;
    void (*steps)();
    std::string input;
    int exit_code;
    std::string out, err;
  };
  const Case cases[] = {
      {"steps run to their end", [] { console_write_line("done"); }, "", 0, "done\n", ""},
      {"ended from inside a step",
       [] {
         console_write_line("a");
         end_program();
         console_write_line("b");
       },
       "", 0, "a\n", ""},
      {"run-time error stop",
       [] {
         console_write("working ");
         run_error(2, Place{1, 0xA}, "could not open utils\\X.DAT: the file does not exist");
       },
       "", 2, "working\n",
       "Runtime error 002 at 0001:000A.\ncould not open utils\\X.DAT: the file does not exist\n"},
      {"input ended while a key was wanted",
       [] {
         console_write("Key: ");
         console_read_key();
       },
       "", 255, "Key:\n", ""},
      {"the typed line is echoed into the rows",
       [] {
         console_write("Name: ");
         console_write_line("[" + console_read_line(126) + "]");
       },
       "Ann\r\n", 0, "Name: Ann\n[Ann]\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.input);
    EXPECT_EQ(run_program(c.steps), c.exit_code);
    EXPECT_EQ(Output(), c.out);
    EXPECT_EQ(Errors(), c.err);
    Stop();
  }
}

}  // namespace
