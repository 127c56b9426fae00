// SPDX-License-Identifier: MIT
// Signals that end a run.
#include "runtime/signals.h"

#include "runtime/run_end.h"

volatile std::sig_atomic_t noted_signal = 0;
volatile std::sig_atomic_t noted_resize = 0;
volatile std::sig_atomic_t noted_stop = 0;
volatile std::sig_atomic_t noted_continue = 0;

namespace {

// Besides SIGINT, SIGHUP and SIGTERM: the signals from outside the process whose default action
// ends it (the real-time ones are added apart, their numbers being known only at run time).
const int kOtherEndingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                   SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

sigset_t noted;

void note_signal(int signo) {
  noted_signal = signo;
}

// Installs the handler that notes signo; returns what the signal had before.
struct sigaction note_with_handler(int signo) {
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for a key returns at once
  sigaction(signo, &action, &before);
  sigaddset(&noted, signo);
  return before;
}

// A signal that was ignored when the program started stays ignored: a shell ignores SIGINT and
// SIGQUIT for a background job, nohup ignores SIGHUP. Each signal costs one call, and a second only
// when it was ignored: a run's start installs some forty.
void note_unless_ignored(int signo) {
  struct sigaction before = note_with_handler(signo);
  if (before.sa_handler != SIG_IGN) return;
  sigaction(signo, &before, nullptr);
  sigdelset(&noted, signo);
}

void note_resize(int) {
  noted_resize = 1;
}

void note_stop(int) {
  noted_stop = 1;
}

void note_continue(int) {
  noted_continue = 1;
}

constexpr int kWindowEvents = 3;
struct sigaction before_window_events[kWindowEvents];
bool noting_window_events = false;

}  // namespace

void end_run_on_noted_signal() {
  int signo = noted_signal;
  if (signo == 0) return;
  noted_signal = 0;
  throw WindowClosed{signo == SIGINT, signal_closes_window(signo) ? 0 : signo};
}

bool signal_closes_window(int signo) {
  return signo == SIGINT || signo == SIGHUP || signo == SIGTERM;
}

void end_process_by_signal(int signo) {
  if (signo == 0 || signal_closes_window(signo)) return;
  std::signal(signo, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signo);
}

const sigset_t& noted_signals() {
  return noted;
}

void install_signal_handlers() {
  sigemptyset(&noted);
  for (int signo : {SIGINT, SIGHUP, SIGTERM}) note_unless_ignored(signo);
  for (int signo : kOtherEndingSignals) note_unless_ignored(signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) note_unless_ignored(signo);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

const sigset_t& window_event_signals() {
  static const sigset_t signals = [] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    return set;
  }();
  return signals;
}

void note_window_events(bool on) {
  if (on == noting_window_events) return;
  noting_window_events = on;
  const int signals[kWindowEvents] = {SIGWINCH, SIGTSTP, SIGCONT};
  void (*const handlers[kWindowEvents])(int) = {note_resize, note_stop, note_continue};
  for (int i = 0; i < kWindowEvents; ++i) {
    if (!on) {
      sigaction(signals[i], &before_window_events[i], nullptr);
      continue;
    }
    struct sigaction action = {};
    action.sa_handler = handlers[i];
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signals[i], &action, &before_window_events[i]);
    if (signals[i] == SIGTSTP && before_window_events[i].sa_handler == SIG_IGN) {
      sigaction(SIGTSTP, &before_window_events[i], nullptr);
    }
  }
  noted_resize = 0;
  noted_stop = 0;
  noted_continue = 0;
}

void stop_process() {
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction noting = {};
  sigaction(SIGTSTP, &default_action, &noting);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &only, &before);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &noting, nullptr);
}
