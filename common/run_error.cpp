// The run-time error stop.
#include "run_error.h"

#include <cstdio>
#include <utility>

void run_error(int number, Place place, std::string reason) {
  throw RunErrorStop{number, place, std::move(reason)};
}

std::string run_error_line(int number, Place place) {
  char text[64];
  // Both numbers are zero-padded: error 5 at step 0, check 2 reads "Runtime error 005 at
  // 0000:0002.", the places in hexadecimal.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", number, place.step,
                place.check);
  return text;
}
