// The signals from outside a process, besides SIGINT, SIGHUP and SIGTERM, whose default action
// ends it: a run ends the process by each of them once the terminal is given back.
#pragma once

#include <csignal>
#include <vector>

inline std::vector<int> other_ending_signals() {
  return {SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,  SIGVTALRM,    SIGPROF, SIGXCPU,
          SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
}
