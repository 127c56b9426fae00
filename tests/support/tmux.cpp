// SPDX-License-Identifier: MIT
// A tmux server of its own for a program on a real terminal.
#include "support/tmux.h"

#include "support/process.h"

// Drives a private tmux server by running the tmux command once per operation. Methods build a
// list of words and pass it to run, which puts the common options in front. No connection stays
// open between calls: the socket path ties them to one server, and start must come first, as it
// creates the session t that the others name.
std::string shell_quoted(const std::string& text) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

bool TmuxServer::available() {
  return run_program_in("tmux", {}, {.arguments = {"-V"}}).exit_code == 0;
}

TmuxServer::Result TmuxServer::run(const std::vector<std::string>& args) const {
  RunOptions options;
  // -u: the server and its clients speak UTF-8 whatever the test's own locale (with none set,
  // tmux would show every character beyond ASCII in a title as '_').
  options.arguments = {"-u", "-S", socket_.string(), "-f", "/dev/null"};
  options.arguments.insert(options.arguments.end(), args.begin(), args.end());
  options.unset = {"TMUX"};
  RunResult ran = run_program_in("tmux", {}, options);
  return {ran.exit_code, ran.out, ran.err};
}

TmuxServer::Result TmuxServer::start(int columns, int rows, const std::filesystem::path& cwd,
                                     const std::string& command,
                                     const std::vector<std::vector<std::string>>& then) const {
  // The options precede new-session so that the pane is created under them. All go in one call
  // because a server without sessions exits by default, losing its options.
  std::vector<std::vector<std::string>> commands = {
      {"start-server"},
      {"set", "-g", "status", "off"},
      {"set", "-g", "remain-on-exit", "on"},
      {"set", "-g", "default-shell", "/bin/sh"},
      {"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", std::to_string(rows),
       "-c", cwd.string(), command}};
  commands.insert(commands.end(), then.begin(), then.end());
  std::vector<std::string> args;
  for (const std::vector<std::string>& words : commands) {
    // A lone ";" argument separates tmux commands.
    if (!args.empty()) args.push_back(";");
    args.insert(args.end(), words.begin(), words.end());
  }
  return run(args);
}

std::string TmuxServer::capture(bool history) const {
  // "-S -" starts the capture at the oldest line of history.
  if (history) return run({"capture-pane", "-p", "-S", "-", "-t", "t"}).out;
  return run({"capture-pane", "-p", "-t", "t"}).out;
}

void TmuxServer::send_keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  args.insert(args.end(), keys.begin(), keys.end());
  // The result is dropped, so a failed send shows only in what the pane does next.
  run(args);
}

void TmuxServer::kill() const {
  run({"kill-server"});
}
