// SPDX-License-Identifier: MIT
// Signals that end a run: the handlers only note the signal; the console acts on it at its next
// operation, a file operation at its next read, write or open.
#pragma once

#include <csignal>

// The last signal noted, 0 when none (or it has been acted on).
extern volatile std::sig_atomic_t noted_signal;

// Ends the run (WindowClosed) when a signal has been noted, as the console does at its next
// operation; returns when none has. Called before every host call that may wait or go on long,
// and after one that a signal interrupted (EINTR).
void end_run_on_noted_signal();

// SIGINT, SIGHUP and SIGTERM close the window (exit code 255); every other noted signal ends the
// process as its default action would, once the terminal is given back.
bool signal_closes_window(int signo);

// Ends the process by a noted signal that does not close the window, as its default action
// would (the exit status shows the signal); returns for any other.
void end_process_by_signal(int signo);

// The signals whose handlers note them (held back while a wait for input looks at the flag).
const sigset_t& noted_signals();

// The window's events, while the console runs on a terminal: a resize (SIGWINCH), a stop from
// outside (SIGTSTP) and a continue after a stop (SIGCONT). Their handlers only note them here;
// they end no run. A wait for input wakes for them, and the console acts on them at its next
// operation or in its wait: before a stop it gives the terminal back, then stops the process
// (stop_process), and takes the terminal again when continued.
extern volatile std::sig_atomic_t noted_resize;
extern volatile std::sig_atomic_t noted_stop;
extern volatile std::sig_atomic_t noted_continue;

// The signals of the window's events (held back, with the noted ones, while a wait for input
// looks at the flags).
const sigset_t& window_event_signals();

// Installs the handlers of the window's events (they restart interrupted calls: only a wait for
// input is to wake for them); when on is false, puts back what the signals had before. A SIGTSTP
// that was ignored when the program started stays ignored.
void note_window_events(bool on);

// Stops the process as SIGTSTP's default action does, and returns once it is continued (at once
// when the system does not stop it: a process group without a shell to continue it).
void stop_process();

// Installs the handlers (without restarting interrupted calls) for every signal that would end
// the process and comes from outside it: SIGINT, SIGHUP, SIGTERM, and SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals unless
// they were ignored when the program started (as a shell ignores some for a background job).
// The faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// cannot wait for the next operation and keep their default action. SIGXFSZ (a write past a
// file-size limit is a short write) and SIGPIPE are ignored.
void install_signal_handlers();
