// SPDX-License-Identifier: MIT
// Line files: text read and written line by line, lines ended by carriage return and line feed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_end.h"

constexpr std::size_t kLineOutputBuffer = 128;
constexpr std::size_t kLineInputBuffer = 4096;
constexpr char kEndOfFileMark = 26;  // Ctrl+Z ends the data of a line file

struct LineFile {
  std::string name;  // as the program names it, for its error reports
  int fd = -1;
  bool writing = false;
  // Output waits here until the buffer is full or the file is closed; an error stop loses it.
  char out[kLineOutputBuffer];
  std::size_t out_used = 0;
  bool may_wait = true;  // a FIFO or a device may; a regular file's reads never wait
  char in[kLineInputBuffer];
  std::size_t in_pos = 0;
  std::size_t in_len = 0;
};

void line_bind(LineFile& file, std::string name);
void line_open_read(LineFile& file, Place place);
// Creates the file anew, as record_create does (and refuses as it does).
void line_create(LineFile& file, Place place, const std::vector<std::string>& inputs = {});

// The next line, cut to max characters: those before the line end (CR LF, LF or CR) or Ctrl+Z;
// the rest of the line and its end are skipped. Past the end of the data: an empty text.
std::string line_read(LineFile& file, std::size_t max, Place place);

// No data left, or Ctrl+Z next.
bool line_eof(LineFile& file, Place place);

// Whether a text written as a line reads back as that one line: it holds no carriage return,
// line feed or Ctrl+Z.
bool line_can_hold(std::string_view text);

// Writes a text filled with blanks on the left up to width.
void line_write(LineFile& file, std::string_view text, int width, Place place);
void line_write_number(LineFile& file, long long value, int width, Place place);

// Ends a line with carriage return and line feed.
void line_end(LineFile& file, Place place);

// Writes what waits in the buffer and closes the file.
void line_close(LineFile& file, Place place);
