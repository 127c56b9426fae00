// SPDX-License-Identifier: MIT
// How a run ends before its steps are done.
#include "runtime/run_end.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

// Throws the stops that end a run early, each as its own type for the catcher to tell apart, and
// builds the text that an error stop shows. The descriptor here is shared by the whole process, so
// a changed one stays until it is set again.
int error_fd = STDERR_FILENO;

}  // namespace

void run_error(int number, Place place, std::string reason) {
  throw RunErrorStop{number, place, std::move(reason)};
}

void end_program() {
  throw NormalEnd{};
}

std::string visible_text(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    // Without the cast, bytes from 128 on would be negative where char is signed, and be escaped
    // as control bytes.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) {
      shown += c;
    } else {
      shown += {'\\', 'x', hex[b >> 4], hex[b & 15]};
    }
  }
  return shown;
}

std::string run_error_line(int number, Place place) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number, place.step,
                place.check);
  return text;
}

int error_output() {
  return error_fd;
}

void set_error_output(int fd) {
  error_fd = fd;
}
