// SPDX-License-Identifier: MIT
// The run-time error stop's first line as the programs write it.
#include "support/error_line.h"

#include <cstdio>

// Checks the line by fixed positions: the length of 31 is tested first, so each later index is in
// range, and number 5 must appear as "005".
bool is_error_line(std::string_view line, int number) {
  char expected[16];
  std::snprintf(expected, sizeof expected, "%03d", number);
  if (line.size() != 31 || line.substr(0, 14) != "Runtime error " ||
      line.substr(14, 3) != expected || line.substr(17, 4) != " at " || line[25] != ':' ||
      line[30] != '.') {
    return false;
  }
  for (int i : {21, 22, 23, 24, 26, 27, 28, 29}) {
    char c = line[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}
