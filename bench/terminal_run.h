// A program's run on a real terminal: a tmux pane of 80 x 25 on a tmux server of its own.
#pragma once

#include <filesystem>
#include <string>

// The time from the start of the program to the inactive mark of its window (its work done), in
// seconds. keys are typed ahead before the program starts (tmux key names, e.g. "Enter"); once
// the mark shows, a key closes the window. scratch holds the server's socket and notes.
double time_on_terminal(const std::string& program, const std::filesystem::path& cwd,
                        const std::string& keys, const std::filesystem::path& scratch);

// Whether tmux can be run here.
bool terminal_available();
