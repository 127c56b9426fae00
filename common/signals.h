// Signals that end a run: the handlers only note the signal; the console acts on it at its next
// operation.
#pragma once

#include <csignal>

// The last of SIGINT, SIGHUP, SIGTERM received, 0 when none.
extern volatile std::sig_atomic_t console_signal;

// For a host call that a signal interrupted (EINTR), before the caller tries it again: a noted
// SIGINT, SIGHUP or SIGTERM ends the run there, as the console does at its next operation (a file
// operation waiting on a FIFO or a slow device would otherwise wait on); after any other signal
// it returns.
void end_run_on_noted_signal();

// The signals whose handlers note them (held back while a wait for input looks at the flag).
const sigset_t& noted_signals();

// Installs the handlers for SIGINT, SIGHUP and SIGTERM (without restarting interrupted reads),
// and ignores SIGXFSZ (a write past a file-size limit is a short write) and SIGPIPE.
void install_signal_handlers();
