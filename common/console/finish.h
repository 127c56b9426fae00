// SPDX-License-Identifier: MIT
// How the program entry ends the console, one way for each way a program ends.
#pragma once

#include <string>

// A normal end, and Ctrl+C or SIGINT: on a terminal the window is marked inactive and waits
// until the operator closes it with a key; the rows still on the stream's screen are written.
void console_finish_inactive();

// The window was closed (a hang-up, SIGTERM, the stream's input ended, another ending signal):
// the terminal given back at once, the rows still on the stream's screen written.
void console_finish_at_once();

// A run-time error stop: on a terminal its box, opened for it if the window was not yet.
void console_finish_error(const std::string& line1, const std::string& line2);

// A stop without memory: the terminal given back as it was found, as far as that needs none (the
// screen's rows are not printed); nothing is written on the stream.
void console_finish_without_memory();
