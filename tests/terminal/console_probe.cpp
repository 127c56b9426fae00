// SPDX-License-Identifier: MIT
// A console program for the terminal tests: numbered rows that fill the screen, then the code of
// every key it reads, until q (a normal end) or e (the run-time error stop). w is a long step:
// the probe waits, away from the console, until a file "go" is in its working directory, then
// writes rows and makes the file "done".
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "program/program.h"
#include "runtime/run_end.h"

namespace {

void LongStep() {
  while (!std::filesystem::exists("go")) usleep(5000);
  for (int row = 1; row <= 30; ++row) {
    console_write("a row of the long step");
    console_end_line();
  }
  std::ofstream("done") << "done\n";
}

void Run() {
  console_clear();
  for (int row = 1; row <= 24; ++row) {
    console_goto(1, row);
    console_write(row < 10 ? "row 0" : "row ");
    console_write_number(row);
    console_goto(71, row);
    console_write("right edge");  // to column 80: the cursor wraps to the next row
  }
  console_goto(1, 25);
  console_write("keys:");
  while (true) {
    unsigned char key = static_cast<unsigned char>(console_read_key());
    if (key == 'q') break;
    if (key == 'e') run_error(kFileNotFound, {0x0001, 0x0001}, "the probe was asked to stop");
    if (key == 'w') {
      LongStep();
      continue;
    }
    console_write(" ");
    console_write_number(key);
  }
}

}  // namespace

int main() {
  return run_program(Run);
}
