// SPDX-License-Identifier: MIT
// The data files that the run has open, by descriptor: what the program entry gives up before it
// waits for the operator (an error box, the inactive mark), so that another run never waits on
// the hold of a run that has stopped.
#pragma once

#include <vector>

// Notes a descriptor that a file operation has opened.
void note_open_file(int fd);

// Notes that the descriptor is closed, just before it is.
void note_closed_file(int fd);

// The descriptors noted open, in the order they were opened.
const std::vector<int>& open_files();

// Closes every file that the run still has open and writes nothing: a line file's unwritten
// buffer stays unwritten, and each file's hold ends with its descriptor.
void give_up_open_files();

// Forgets the files noted, without closing them: a run starts with none, also in a process
// where another ran before (as in the in-process tests).
void forget_open_files();
