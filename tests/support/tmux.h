// SPDX-License-Identifier: MIT
// A tmux server of its own for a program on a real terminal: started on a socket of its own with
// one pane, driven and read by tmux commands. The tests' TmuxSession and the benchmark's terminal
// run both drive their panes through it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The text as one word of the shell, whatever it holds.
std::string shell_quoted(const std::string& text);

class TmuxServer {
 public:
  struct Result {
    int status = -1;  // tmux's exit status
    std::string out;
    std::string err;
  };

  // True when tmux can be run.
  static bool available();

  explicit TmuxServer(std::filesystem::path socket) : socket_(std::move(socket)) {}

  // tmux -S SOCKET -f /dev/null ARGS..., with TMUX unset: a run inside tmux never reaches the
  // operator's own server.
  Result run(const std::vector<std::string>& args) const;

  // Starts the server with one pane of columns x rows, the whole terminal (no status line), that
  // runs command under /bin/sh in cwd and stays after it has ended (remain-on-exit), then the
  // tmux commands of then, if any (each a list of words).
  Result start(int columns, int rows, const std::filesystem::path& cwd, const std::string& command,
               const std::vector<std::vector<std::string>>& then = {}) const;

  // The pane's rows as tmux prints them; with its history first when history.
  std::string capture(bool history = false) const;

  // tmux key names ("Enter", "Escape", "C-c", "a").
  void send_keys(const std::vector<std::string>& keys) const;

  void kill() const;

  const std::filesystem::path& socket() const { return socket_; }

 private:
  std::filesystem::path socket_;
};
