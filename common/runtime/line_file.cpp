// SPDX-License-Identifier: MIT
// Line files.
#include "runtime/line_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/file_open.h"
#include "runtime/host_errors.h"
#include "runtime/numbers.h"
#include "runtime/waiting.h"

namespace {

// A file is open in one direction at a time, and an fd of -1 fails both checks, so reading a file
// that was created for output stops with the same error as reading a closed one.
void require(const LineFile& file, bool writing, Place place) {
  if (file.fd >= 0 && file.writing == writing) return;
  run_error(writing ? kFileNotOpenForOutput : kFileNotOpenForInput, place,
            failure_reason(writing ? "write to" : "read from", file.name,
                           writing ? "it is not open for writing" : "it is not open for reading"));
}

void flush_output(LineFile& file, Place place) {
  write_whole(file.fd, file.out, file.out_used, file.name, place);
  file.out_used = 0;
}

void put_bytes(LineFile& file, std::string_view bytes, Place place) {
  for (char c : bytes) {
    file.out[file.out_used++] = c;
    // Flushing right after the byte that fills the buffer keeps out_used below kLineOutputBuffer
    // between bytes, so the next store stays in bounds.
    if (file.out_used == kLineOutputBuffer) flush_output(file, place);  // full: to the disc now
  }
}

// The next byte of input without taking it; -1 at the end of the file.
int peek_byte(LineFile& file, Place place) {
  // The cast keeps byte 0xFF as 255, apart from the -1 that means the end.
  if (file.in_pos < file.in_len) return static_cast<unsigned char>(file.in[file.in_pos]);
  // A line file may be a FIFO or a device: its reads wait for input as a key read does, and a
  // line that never ends is still ended by a signal at its next read.
  ssize_t got = read_waiting(file.fd, file.in, kLineInputBuffer, file.may_wait);
  if (got < 0) stop_on_host_error(errno, HostOp::read, place, "read", file.name);
  file.in_pos = 0;
  file.in_len = static_cast<std::size_t>(got);
  if (got == 0) return -1;
  return static_cast<unsigned char>(file.in[0]);
}

}  // namespace

void line_bind(LineFile& file, std::string name) {
  file.name = std::move(name);
}

void line_open_read(LineFile& file, Place place) {
  bool regular = false;
  file.fd = open_existing(file.name, Access::read, place, &regular);
  file.may_wait = !regular;
  file.writing = false;
  // Drops whatever an earlier use of the same LineFile left unread.
  file.in_pos = file.in_len = 0;
  // Bytes handed over here are served by peek_byte before it reads again.
  if (!regular) file.in_len = first_input(file.fd, file.in, kLineInputBuffer, file.name, place);
}

void line_create(LineFile& file, Place place, const std::vector<std::string>& inputs) {
  file.fd = create_anew(file.name, Access::write, place, inputs);
  file.writing = true;
  file.out_used = 0;
}

std::string line_read(LineFile& file, std::size_t max, Place place) {
  require(file, false, place);
  std::string text;
  int c;
  // Ctrl+Z is not taken: in_pos stays on it, so later reads return empty texts and line_eof stays
  // true.
  while ((c = peek_byte(file, place)) >= 0 && c != '\r' && c != '\n' && c != kEndOfFileMark) {
    // Characters past max are still taken: "ABCDEFG" with max 3 gives "ABC", and the next read
    // starts on the following line.
    if (text.size() < max) text += static_cast<char>(c);
    ++file.in_pos;
  }
  if (c == '\r') {
    ++file.in_pos;
    // Peeking again refills the buffer when the CR was its last byte, so a CR LF split across two
    // reads still counts as one line end.
    if (peek_byte(file, place) == '\n') ++file.in_pos;
  } else if (c == '\n') {
    ++file.in_pos;
  }
  return text;
}

bool line_eof(LineFile& file, Place place) {
  require(file, false, place);
  int c = peek_byte(file, place);
  return c < 0 || c == kEndOfFileMark;
}

bool line_can_hold(std::string_view text) {
  // The three bytes at which line_read stops.
  return text.find_first_of("\r\n\x1a") == std::string_view::npos;
}

void line_write(LineFile& file, std::string_view text, int width, Place place) {
  require(file, true, place);
  put_bytes(file, pad_left(text, width), place);
}

void line_write_number(LineFile& file, long long value, int width, Place place) {
  line_write(file, number_to_text(value), width, place);
}

void line_end(LineFile& file, Place place) {
  require(file, true, place);
  put_bytes(file, "\r\n", place);
}

void line_close(LineFile& file, Place place) {
  if (file.fd < 0) {
    run_error(kFileNotOpenForInput, place, failure_reason("close", file.name, "it is not open"));
  }
  // Must come before the close, as up to 127 bytes may still wait in the buffer.
  if (file.writing) flush_output(file, place);
  // fd becomes -1 before close_file runs, so the descriptor is not closed twice even if that call
  // stops with an error.
  close_file(std::exchange(file.fd, -1), file.name, place);
}
