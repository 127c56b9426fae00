// SPDX-License-Identifier: MIT
// Running out of memory: a failed allocation ends the run through the error stop with the run
// time's heap-overflow number 203, on a reserve set aside for the stop.
#pragma once

#include "runtime/run_end.h"

// Where the error stop says that memory ran out: the run time's own check.
constexpr Place kOutOfMemory{0x0000, 0x0002};

// At the program's start: sets a reserve aside, and makes a failed allocation give it back and
// end the run (std::bad_alloc, which the program entry takes to the error stop 203). When the
// reserve cannot be had, or is gone already and memory runs out again, the fixed-text stop ends
// the program.
void prepare_for_out_of_memory();

// The floor, that allocates nothing: the terminal given back as far as that needs no memory,
// "Runtime error 203 at 0000:0002." and a fixed reason on the error output, exit code 203.
[[noreturn]] void stop_out_of_memory();
