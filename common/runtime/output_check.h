// SPDX-License-Identifier: MIT
// The refusals of an output before it is emptied: a file that the run also reads, whose bytes
// the emptying would lose, and a file with other names (hard links), which writing it would
// change under every name.
#pragma once

#include <string>
#include <vector>

#include "runtime/run_end.h"

// Whether a name other than its own may reach the output named: the file has more than one hard
// link, or the name itself is a symbolic link. Only then can an input that is no link of its own
// be the output, so that inputs too many to look at in every run (the image packs) need to be
// looked at only then. False when the output is not there; a folder on the way that cannot be
// read is the error stop at place.
bool output_has_other_names(const std::string& output, Place place);

// Refuses the open output fd (named output) before it is emptied, with error 5 at place: when it
// is the same file (device and inode) as one of inputs, the programs' names of files that the
// run reads or writes too (one that is not there is none), and then the reason names both; and
// when it has more than one hard link, and then the reason says so and how to go on. what: the
// operation refused ("create", "empty"). A file that cannot be looked at is error 5 too, and a
// folder on the way to an input that cannot be read is the error stop with the host's number.
void refuse_unsafe_output(int fd, const std::string& output, const std::vector<std::string>& inputs,
                          const char* what, Place place);
