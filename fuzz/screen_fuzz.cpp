// SPDX-License-Identifier: MIT
// Fuzz target: the console on the stream, fed arbitrary sequences of its operations, beside a
// plain model of a window of unlimited height; and the key queue beside a bounded queue.
//
// Input: byte 0 half the number of key bytes, then those bytes (standard input); byte 1 the
// number of key-queue operations, each a byte (bit 0: take, else add; bits 1 to 6: how many
// times, 1 to 64); then the console operations to the end, each a kind byte and its operands.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_queue.h"
#include "fuzz_support.h"
#include "program/program.h"
#include "stream_keys.h"

namespace {

// --- the key queue ---------------------------------------------------------------------------

void check_key_queue(ByteReader& in) {
  KeyQueue queue;
  std::deque<unsigned char> model;
  int operations = in.byte();
  // Each add offers the next value, wrapping after 255. It moves on after a refused add too, so a
  // key stored despite the refusal would show up as a wrong value in a later take.
  unsigned char next = 0;
  for (int i = 0; i < operations; ++i) {
    std::uint8_t op = in.byte();
    // The modulo drops bit 7: an op of 0x7F repeats 64 times, 0x80 once.
    int times = (op >> 1) % 64 + 1;
    for (int t = 0; t < times; ++t) {
      if (op & 1) {
        unsigned char key = 0;
        bool taken = key_queue_pop(queue, key);
        FUZZ_CHECK(taken == !model.empty(), "a take from the queue disagrees with its count");
        if (taken) {
          FUZZ_CHECK(key == model.front(), "the queue gave its keys out of order");
          model.pop_front();
        }
      } else {
        bool added = key_queue_push(queue, next);
        FUZZ_CHECK(added == (model.size() < 64), "the queue took a key when full, or refused one");
        if (model.size() < 64) model.push_back(next);
        ++next;
      }
      // The range is tested first, so a negative count is never converted to an unsigned size.
      FUZZ_CHECK(queue.count >= 0 && queue.count <= kKeyQueueSize &&
                     static_cast<std::size_t>(queue.count) == model.size(),
                 "the queue holds " + std::to_string(queue.count) + " keys, expected " +
                     std::to_string(model.size()));
    }
  }
}

// --- a window of unlimited height ----------------------------------------------------------

// Every row ever shown, top to bottom; the screen shows the 25 from top on. A row that scrolls
// off or is wiped by a clear stays in rows: it is what the operator saw.
struct Window {
  std::vector<std::string> rows;
  // The index in rows of the screen's first row. It only grows, by scrolling and by clears.
  std::size_t top = 0;
  // The cursor, counted from 1 in both directions like the console's own.
  int x = 1;
  int y = 1;

  // Gives screen row at (from 1), first adding blank rows until the whole screen exists. With top
  // 3, row 1 is rows[3]. Adding rows can move the vector's storage, so a returned reference must
  // not be kept across a change of top.
  std::string& row(int at) {
    while (rows.size() < top + kScreenHeight) rows.push_back(std::string(kScreenWidth, ' '));
    return rows[top + static_cast<std::size_t>(at) - 1];
  }
  // The lowest screen row with something other than blanks, or 0 on a blank screen. Asking for the
  // bottom row first makes all rows of the screen exist, which text() relies on.
  int last_used() {
    for (int at = kScreenHeight; at >= 1; --at) {
      if (row(at).find_first_not_of(' ') != std::string::npos) return at;
    }
    return 0;
  }
  void new_row() {
    x = 1;
    if (y < kScreenHeight) {
      ++y;
    } else {
      // At the bottom the cursor stays on the last row and the screen moves down by one. The blank
      // row is added at the next call of row().
      ++top;
    }
  }
  // Carriage return stands for the whole line end here. Control characters other than it and the
  // backspace, a line feed among them, change nothing.
  void put(unsigned char c) {
    if (c >= 32) {
      row(y)[x - 1] = static_cast<char>(c);
      // The wrap comes at once: a character in the last column already puts the cursor in column 1
      // of the next row, so x stays within the screen between calls.
      if (++x > kScreenWidth) new_row();
    } else if (c == '\r') {
      new_row();
    } else if (c == '\b') {
      // In column 1 the cursor stays where it is and the cell under it is blanked.
      x = std::max(1, x - 1);
      row(y)[x - 1] = ' ';
    }
  }
  // The line input's echo: its backspace goes back to the end of the row above when the echo
  // wrapped there.
  void echo(unsigned char c) {
    // On the first row there is no row above to go back to, so the backspace falls to put(), which
    // stays in column 1.
    if (c == '\b' && x == 1 && y > 1) {
      --y;
      x = kScreenWidth;
      row(y)[x - 1] = ' ';
    } else {
      put(c);
    }
  }
  void write(const std::string& text, int width) {
    // Blanks go before the text: "a" with width 3 becomes two blanks and the letter. A width of
    // zero or less adds none, and a text longer than its width is written whole.
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
      for (std::size_t i = text.size(); i < static_cast<std::size_t>(width); ++i) put(' ');
    }
    for (char c : text) put(static_cast<unsigned char>(c));
  }
  void clear() {
    // Instead of wiping rows, the screen moves past the last used one. With rows 1 to 3 used, the
    // old row 4 becomes row 1, and it is blank because nothing below row 3 was used. Clearing a
    // blank screen leaves top as it was.
    top += static_cast<std::size_t>(last_used());
    x = y = 1;
  }
  // What a stream shows at the end: every row down to the last used one on the screen.
  std::string text() {
    std::string out;
    std::size_t end = top + static_cast<std::size_t>(last_used());
    for (std::size_t i = 0; i < end; ++i) {
      std::string r = rows[i];
      // In a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased
      // and only its line end remains.
      r.erase(r.find_last_not_of(' ') + 1);
      out += r + "\n";
    }
    return out;
  }
};

// --- the run -----------------------------------------------------------------------------------

ByteReader* operations = nullptr;
// RunOperations takes no parameters, so the reader, the model window and the model's keys reach it
// through these globals, which are set anew for each input.
Window window;
StreamKeys keys;
// It must be set before the console call it speaks of, because a call that closes the window does
// not return to the loop. The expected exit code is chosen from it after the run.
bool window_closed = false;  // the model's word: the operation running now closes the window

void compare_screen(const char* after) {
  const Screen& screen = console_screen();
  // The bounds come first, so a cursor off the screen is reported as such and not just as a
  // difference from the model.
  FUZZ_CHECK(
      screen.x >= 1 && screen.x <= kScreenWidth && screen.y >= 1 && screen.y <= kScreenHeight,
      std::string("the cursor left the screen after ") + after + ": " + std::to_string(screen.x) +
          "," + std::to_string(screen.y));
  FUZZ_CHECK(screen.x == window.x && screen.y == window.y,
             std::string("the cursor is at ") + std::to_string(screen.x) + "," +
                 std::to_string(screen.y) + " after " + after + ", expected " +
                 std::to_string(window.x) + "," + std::to_string(window.y));
  for (int y = 1; y <= kScreenHeight; ++y) {
    FUZZ_CHECK(std::string(screen.cells[y - 1], kScreenWidth) == window.row(y),
               std::string("row ") + std::to_string(y) + " differs after " + after + ": \"" +
                   shown(screen_row(screen, y)) + "\"");
  }
}

void RunOperations() {
  ByteReader& in = *operations;
  for (int count = 0; count < 300 && !in.empty(); ++count) {
    int kind = in.byte() % 11;
    const char* name = "";
    switch (kind) {
      case 0:
        name = "a clear";
        window.clear();
        console_clear();
        break;
      case 1: {
        name = "a go to";
        // The signed remainders run from -199 to 199 and from -59 to 59, so positions off the
        // screen on every side are tried. The model clamps them, while the console gets them as
        // they are.
        int x = static_cast<std::int16_t>(in.word()) % 200;
        int y = static_cast<std::int16_t>(in.word()) % 60;
        window.x = std::clamp(x, 1, kScreenWidth);
        window.y = std::clamp(y, 1, kScreenHeight);
        console_goto(x, y);
        break;
      }
      case 2:
        name = "a clear to the end of the row";
        // The cursor's own cell is blanked too, and the cursor does not move.
        for (int x = window.x; x <= kScreenWidth; ++x) window.row(window.y)[x - 1] = ' ';
        console_clear_eol();
        break;
      case 3: {
        name = "a write";
        // Read as signed, so negative widths are tried as well.
        int width = static_cast<std::int8_t>(in.byte());
        std::string text = in.take(in.byte() % 200);
        window.write(text, width);
        console_write(text, width);
        break;
      }
      case 4: {
        name = "a character";
        char c = static_cast<char>(in.byte());
        int width = static_cast<std::int8_t>(in.byte());
        window.write(std::string(1, c), width);
        console_write_char(c, width);
        break;
      }
      case 5: {
        name = "a number";
        // The two words are read in separate statements because the order of two calls within one
        // expression is not fixed. Words of 0xFFFF and 0xFFFF give -1.
        std::uint32_t low = in.word();
        std::uint32_t high = in.word();
        long long value = static_cast<std::int32_t>(low | (high << 16));
        int width = static_cast<std::int8_t>(in.byte());
        window.write(std::to_string(value), width);
        console_write_number(value, width);
        break;
      }
      case 6:
        name = "a line end";
        window.put('\r');
        console_end_line();
        break;
      case 7: {
        name = "a line";
        std::string text = in.take(in.byte() % 120);
        window.write(text, 0);
        window.put('\r');
        console_write_line(text);
        break;
      }
      case 8: {
        name = "a key";
        // The model takes the key from its own copy of the input, so it knows the answer before
        // the console reads. A negative key means the input has ended.
        int key = keys.take();
        window_closed = key < 0;
        char got = console_read_key();
        FUZZ_CHECK(!window_closed, "a key was read after the input ended");
        FUZZ_CHECK(static_cast<unsigned char>(got) == key,
                   "the key read is " + std::to_string(static_cast<unsigned char>(got)) +
                       ", expected " + std::to_string(key));
        break;
      }
      case 9: {
        name = "a line input";
        std::size_t max = in.byte();
        std::string line;
        // The model takes and echoes the line without regard to max, which cuts only the text
        // returned. With max 0 the expected result is empty, though the echo still has to match.
        window_closed = !line_input(keys, line, [](unsigned char c) { window.echo(c); });
        std::string got = console_read_line(max);
        FUZZ_CHECK(!window_closed, "a line was read after the input ended");
        FUZZ_CHECK(got == line.substr(0, max),
                   "the line read is \"" + shown(got) + "\", expected \"" + shown(line) + "\"");
        break;
      }
      default: {
        name = "a key test";
        window_closed = !keys.test();
        bool pressed = console_wait_for_key();
        FUZZ_CHECK(!window_closed && pressed, "a key test that should have seen a key or the end");
        break;
      }
    }
    // Comparing after each operation lets a failure name the one that caused it. An operation that
    // closes the window does not get here, so its output is held only against the final text.
    compare_screen(name);
  }
}

int memory_file(const std::string& bytes) {
  int fd = memfd_create("console", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    fuzz_fail(__FILE__, __LINE__, "no memory file");
  }
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  ByteReader in(data, size);
  std::string input = in.take(in.byte() * 2u);
  // The queue check takes its bytes from the same reader, so it must run before the console
  // operations, which use up what is left.
  check_key_queue(in);

  // Inputs run one after another in the same process, so nothing of the previous window, keys or
  // closing may remain.
  window = Window{};
  keys = StreamKeys{};
  keys.bytes = input;
  window_closed = false;
  operations = &in;
  int in_fd = memory_file(input);
  int out_fd = memory_file("");
  int err_fd = memory_file("");
  int exit_code;
  {
    HandlersApart apart;
    console_use_stream(in_fd, out_fd, err_fd);
    exit_code = run_program(RunOperations);
  }
  // The flag still holds the word of the last key, line or key test operation, the one that may
  // have ended the run.
  FUZZ_CHECK(
      exit_code == (window_closed ? 255 : 0),
      "exit code " + std::to_string(exit_code) + (window_closed ? ", the window closed" : ""));

  // Seeking to the end gives the output's length, and pread then reads from offset 0 whatever the
  // file's position.
  std::string shown_text(static_cast<std::size_t>(lseek(out_fd, 0, SEEK_END)), '\0');
  FUZZ_CHECK(pread(out_fd, shown_text.data(), shown_text.size(), 0) ==
                 static_cast<ssize_t>(shown_text.size()),
             "could not read the stream's output");
  std::string expected = window.text();
  FUZZ_CHECK(shown_text == expected, "the stream showed \"" + shown(shown_text) +
                                         "\", a window of unlimited height shows \"" +
                                         shown(expected) + "\"");
  // Each input opens three new descriptors, so leaving them open would use up the process's limit
  // over a long run.
  close(in_fd);
  close(out_fd);
  close(err_fd);
  return 0;
}
