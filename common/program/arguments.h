// SPDX-License-Identifier: MIT
// The programs' command line: they take no arguments and answer only --help and --version.
#pragma once

// What a program says about itself on its command line.
struct ProgramAbout {
  const char* name;   // as the operator types it
  const char* usage;  // the text of --help, each line ended by a line end
};

// Exit code of a refused command line (EX_USAGE of sysexits).
constexpr int kUsageExit = 64;

// Answers the command line before the console or any file is touched: "--help" (or "-h") writes
// the usage and "--version" the program's name and the project's version to standard output, exit
// code 0 (the error stop's number when standard output cannot take them); any other argument, or
// more than one, is refused on standard error, exit code 64. Returns -1 when there is no argument
// and the program is to run.
int answer_arguments(int argc, char** argv, const ProgramAbout& about);
