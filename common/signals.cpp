// Signals that end a run.
#include "signals.h"

#include "console.h"

volatile std::sig_atomic_t console_signal = 0;

namespace {

sigset_t noted;

void note_signal(int signo) { console_signal = signo; }

void note_with_handler(int signo) {
  struct sigaction action{};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for a key returns at once
  sigaction(signo, &action, nullptr);
  sigaddset(&noted, signo);
}

}  // namespace

const sigset_t& noted_signals() { return noted; }

void end_run_on_noted_signal() {
  int signo = console_signal;
  if (signo == 0) return;
  console_signal = 0;
  throw ConsoleClosed{signo == SIGINT};
}

void install_signal_handlers() {
  sigemptyset(&noted);
  for (int signo : {SIGINT, SIGHUP, SIGTERM}) note_with_handler(signo);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}
