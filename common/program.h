// The program entry that every program of the system shares: run time and console set-up, the
// steps, and the three ways to end (normal end, run-time error stop, window closed).
#pragma once

// Runs the program's steps and returns its exit code: 0 at a normal end (after the window,
// marked inactive, was closed), the error number after a run-time error stop, 255 when the
// window was closed or Ctrl+C typed.
int run_program(void (*steps)());

// Ends the program normally from inside a step, as if its steps had run to their end.
[[noreturn]] void end_program();
