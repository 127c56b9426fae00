// SPDX-License-Identifier: MIT
// The signals from outside a process, besides SIGINT, SIGHUP and SIGTERM, whose default action
// ends it: a run ends the process by each of them once the terminal is given back.
#pragma once

#include <csignal>
#include <vector>

// All but the real-time ones, whose numbers are known only at run time.
inline constexpr int kOtherEndingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                              SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

// Those and three of the real-time signals, for the tests that send each.
inline std::vector<int> other_ending_signals() {
  std::vector<int> signals(std::begin(kOtherEndingSignals), std::end(kOtherEndingSignals));
  signals.insert(signals.end(), {SIGRTMIN, SIGRTMIN + 5, SIGRTMAX});
  return signals;
}
