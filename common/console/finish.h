// How the program entry ends the console, one way for each way a program ends.
#pragma once

#include <string>

// A normal end: on a terminal the window is marked inactive and waits for a key.
void console_finish_normal();

// The window was closed (interrupted: Ctrl+C or SIGINT, which mark it inactive first).
void console_finish_closed(bool interrupted);

// A run-time error stop: on a terminal its box, opened for it if the window was not yet.
void console_finish_error(const std::string& line1, const std::string& line2);

// A stop without memory: the terminal given back as it was found, as far as that needs none (the
// screen's rows are not printed); nothing is written on the stream.
void console_finish_without_memory();
