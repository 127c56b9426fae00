// A program's run on a real terminal: a tmux pane of 80 x 25 on a tmux server of its own.
#pragma once

#include <filesystem>
#include <string>

struct TerminalRun {
  double seconds = 0;  // from the start of the program to the inactive mark of its window
  long peak_kib = 0;   // the program's peak resident memory over the whole run
};

// Runs the program in the pane through bench_launch: keys are typed ahead before it starts (tmux
// key names, e.g. "Enter"); once the inactive mark shows (its work done), a key closes the
// window. scratch holds the server's socket and notes.
TerminalRun run_on_terminal(const std::string& program, const std::filesystem::path& cwd,
                            const std::string& keys, const std::filesystem::path& scratch);

// Whether tmux can be run here.
bool terminal_available();
