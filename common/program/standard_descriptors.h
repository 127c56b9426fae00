// SPDX-License-Identifier: MIT
// Descriptors 0, 1 and 2 made sure to be open before a program does anything else.
#pragma once

// Opens each of standard input, output and error that is closed on the null device, so that no
// file the program opens later can take its number: console text written to a closed standard
// output would otherwise go into a data file, and keys read from a closed standard input come out
// of one. Called first in every program's main. A null device that cannot be opened ends the
// program at once with the error stop's two lines on standard error (when that is open) and its
// number as exit code.
void open_standard_descriptors();
