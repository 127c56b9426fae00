// SPDX-License-Identifier: MIT
// What an error stop says when a program was started outside an image set's working directory.
#pragma once

#include "runtime/run_end.h"

// For an error stop at a program's first file in utils\ or data\: when it failed for want of the
// folder (error 3, path not found), its reason goes on to say where to run the program and what
// shows what is missing. Any other stop is left as it is.
void add_working_dir_advice(RunErrorStop& stop, const char* program);
