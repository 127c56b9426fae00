// SPDX-License-Identifier: MIT
// The program entry that every program of the system shares: run time and console set-up, the
// steps, and the three ways to end (normal end, run-time error stop, window closed).
#pragma once

#include "program/arguments.h"
#include "runtime/run_end.h"  // end_program, for a program's steps

// A program's whole main(): makes sure standard input, output and error are open (on /dev/null
// when closed), then answers its command line (arguments.h), before the console or
// any file is touched; without arguments it runs the program and returns its exit code.
int program_main(int argc, char** argv, const ProgramAbout& about, int (*run)());

// Runs the program's steps and returns its exit code: 0 at a normal end (after the window,
// marked inactive, was closed), the error number after a run-time error stop, 255 when the
// window was closed or Ctrl+C typed.
int run_program(void (*steps)());
