// SPDX-License-Identifier: MIT
/* A test-only interposer, loaded into a program with LD_PRELOAD (RunOptions::exit_checks, and
 * every program of a TmuxSession): at every end of the program it checks that the run leaves the
 * process as it found it. When it does not, it says what it found on standard error and ends the
 * process with 124 in place of the program's own end, which every test of an exit code, a signal
 * or standard error then sees.
 *
 * The ends: a return from main or exit (checked after the program's own exit hooks, once the
 * terminal has been given back), _exit and _Exit, and raise with a signal whose default action
 * ends the process (a run ends itself so by a noted signal). What is checked at each:
 *
 * - Descriptors: every descriptor from 3 up that is open at the end was open when main began (the
 *   interposers' own logs): every file, directory stream or other descriptor the run opened is
 *   closed, whether it ended normally, by Esc, by the error stop, by a closed window or by
 *   another signal (the program entry gives up the files still open at each). At _exit, by which
 *   the fixed-text stop 203 ends the process at once without any allocation, and the start's
 *   stop before any file, only directories are checked: those ends close no file by design.
 * - Signal dispositions: each is as found when main began, with two exceptions that the program
 *   makes at its start. Every signal from outside whose default action ends the process (SIGINT,
 *   SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
 *   SIGPWR, SIGSTKFLT and the real-time signals) may have the program's noting handler: one
 *   handler, the same for all of them. SIGPIPE and SIGXFSZ may be ignored. Any other handler at
 *   the end (curses' for SIGTSTP, a handler of the window's events left behind, another handler
 *   in place of the noting one) is a fault, and so is a disposition of the default action or of
 *   ignoring that the signal did not have at the start.
 * - The signal mask: the same signals blocked as when main began.
 *
 * In the coverage build (whose programs export __gcov_dump) it also has the counts written at
 * _exit, _Exit and raise, which end the process without the exit's own writing of them.
 *
 * It makes no allocation and opens nothing through the C library (the file_faults and
 * memory_faults interposers may be loaded beside it): the listing of /proc/self/fd and the
 * report go through system calls. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* How a run ended: by the exit status it gave (0, 255, or the error stop's number), the signal it
 * raised, or _exit. */
enum End { kNormalEnd, kWindowClosed, kErrorStop, kQuickExit };

enum { kExitChecksFailed = 124, kMaxTracked = 65536 };

static unsigned char open_at_start[kMaxTracked / 8];
static struct sigaction disposition_at_start[_NSIG];
static sigset_t mask_at_start;
static int started = 0;
static int checked = 0;

/* --- the report ------------------------------------------------------------------------------ */

static char report[8192];
static size_t report_length = 0;

static void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsnprintf(report + report_length, sizeof report - report_length, format, args);
  va_end(args);
  if (n > 0) report_length += (size_t)n;
  if (report_length >= sizeof report) report_length = sizeof report - 1;
}

/* --- descriptors ----------------------------------------------------------------------------- */

static void mark(unsigned char* set, int fd) {
  if (fd >= 0 && fd < kMaxTracked) set[fd / 8] |= (unsigned char)(1 << (fd % 8));
}

static int marked(const unsigned char* set, int fd) {
  return fd >= 0 && fd < kMaxTracked && (set[fd / 8] & (1 << (fd % 8))) != 0;
}

/* Marks every open descriptor: from /proc/self/fd, or, when no descriptor is free to list it
 * (a run short of descriptors), by asking each one up to the limit. */
static void mark_open(unsigned char* set) {
  int dir = (int)syscall(SYS_openat, AT_FDCWD, "/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    struct rlimit limit;
    long highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kMaxTracked
                       ? (long)limit.rlim_cur
                       : kMaxTracked;
    for (int fd = 0; fd < highest; ++fd) {
      if (syscall(SYS_fcntl, fd, F_GETFD) != -1) mark(set, fd);
    }
    return;
  }
  char buffer[4096];
  long got;
  while ((got = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < got;) {
      struct dirent64* entry = (struct dirent64*)(buffer + at);
      at += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      int fd = 0;
      for (const char* c = entry->d_name; *c; ++c) fd = fd * 10 + (*c - '0');
      if (fd != dir) mark(set, fd);
    }
  }
  syscall(SYS_close, dir);
}

/* Says which descriptors the run left open: directories at every end, files but at _exit. */
static void check_descriptors(enum End end) {
  int files = end != kQuickExit;
  static unsigned char open_now[kMaxTracked / 8];
  memset(open_now, 0, sizeof open_now);
  mark_open(open_now);
  for (int fd = 3; fd < kMaxTracked; ++fd) {
    if (!marked(open_now, fd) || marked(open_at_start, fd)) continue;
    struct stat st;
    int is_dir = syscall(SYS_newfstatat, fd, "", &st, AT_EMPTY_PATH) == 0 && S_ISDIR(st.st_mode);
    if (!is_dir && !files) continue;
    char link[64], target[512];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    long length = syscall(SYS_readlinkat, AT_FDCWD, link, target, sizeof target - 1);
    target[length > 0 ? length : 0] = '\0';
    say("exit checks: descriptor %d left open at the end: %s %s\n", fd,
        is_dir ? "the directory" : "the file", target);
  }
}

/* --- signals --------------------------------------------------------------------------------- */

/* The signals from outside whose default action ends the process, besides the real-time ones:
 * the program notes them. */
static const int kNotedSignals[] = {SIGINT,  SIGHUP,  SIGTERM,   SIGQUIT, SIGUSR1,
                                    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                    SIGIO,   SIGPWR,  SIGSTKFLT};

static int noted_by_the_program(int signo) {
  for (size_t i = 0; i < sizeof kNotedSignals / sizeof kNotedSignals[0]; ++i) {
    if (kNotedSignals[i] == signo) return 1;
  }
  return signo >= SIGRTMIN && signo <= SIGRTMAX;
}

typedef void (*Handler)(int);

static Handler handler_of(const struct sigaction* action) {
  return action->sa_handler; /* sa_sigaction shares its place */
}

static const char* signal_name(int signo) {
  const char* name = sigabbrev_np(signo);
  return name ? name : "RT";
}

static void describe(char* text, size_t room, Handler handler) {
  if (handler == SIG_DFL) {
    snprintf(text, room, "the default action");
  } else if (handler == SIG_IGN) {
    snprintf(text, room, "ignored");
  } else {
    void* address;
    memcpy(&address, &handler, sizeof address);
    Dl_info info;
    const char* object = dladdr(address, &info) && info.dli_fname ? info.dli_fname : "?";
    snprintf(text, room, "a handler at %p in %s", address, object);
  }
}

static void check_signals(void) {
  Handler noting = SIG_DFL; /* the program's noting handler, once one is seen */
  for (int signo = 1; signo < _NSIG; ++signo) {
    if (signo == SIGKILL || signo == SIGSTOP) continue;
    struct sigaction now;
    if (sigaction(signo, NULL, &now) != 0) continue;
    Handler at_end = handler_of(&now);
    Handler at_start = handler_of(&disposition_at_start[signo]);
    if (at_end == at_start) continue;
    if (signo == SIGPIPE || signo == SIGXFSZ) {
      if (at_end == SIG_IGN) continue;
    } else if (noted_by_the_program(signo) && at_end != SIG_DFL && at_end != SIG_IGN) {
      if (noting == SIG_DFL) noting = at_end;
      if (at_end == noting) continue;
    }
    char end_text[600], start_text[600];
    describe(end_text, sizeof end_text, at_end);
    describe(start_text, sizeof start_text, at_start);
    say("exit checks: SIG%s (%d) at the end: %s; at the start: %s\n", signal_name(signo), signo,
        end_text, start_text);
  }
  sigset_t mask;
  sigprocmask(SIG_BLOCK, NULL, &mask);
  for (int signo = 1; signo < _NSIG; ++signo) {
    if (sigismember(&mask, signo) != sigismember(&mask_at_start, signo)) {
      say("exit checks: SIG%s (%d) %s at the end, not at the start\n", signal_name(signo), signo,
          sigismember(&mask, signo) ? "blocked" : "unblocked");
    }
  }
}

/* --- the ends -------------------------------------------------------------------------------- */

static const char* const kEndNames[] = {"a normal end", "the window closed", "the error stop",
                                        "a stop at once"};

/* The checks at an end; how and value name it for the report. On a fault the process ends here
 * with kExitChecksFailed. */
static void check_end(enum End end, const char* how, int value) {
  if (!started || checked) return;
  checked = 1;
  int saved = errno;
  report_length = 0;
  check_descriptors(end);
  check_signals();
  if (report_length > 0) {
    say("exit checks: the end was %s (%s %d)\n", kEndNames[end], how, value);
    for (size_t done = 0; done < report_length;) {
      long put = syscall(SYS_write, STDERR_FILENO, report + done, report_length - done);
      if (put <= 0) break;
      done += (size_t)put;
    }
    syscall(SYS_exit_group, kExitChecksFailed);
  }
  errno = saved;
}

static enum End end_of_status(int status) {
  return status == 0 ? kNormalEnd : status == 255 ? kWindowClosed : kErrorStop;
}

typedef int (*MainFunction)(int, char**, char**);
static MainFunction real_main;
static int main_status = 0;
static void (*real_exit)(int) __attribute__((noreturn));
static void (*real_Exit)(int) __attribute__((noreturn));
static int (*real_raise)(int);

/* dlsym gives a data pointer; the function pointer is copied out of it. */
#define RESOLVE(function, name)                  \
  do {                                           \
    void* symbol = dlsym(RTLD_NEXT, name);       \
    memcpy(&(function), &symbol, sizeof symbol); \
  } while (0)

/* Main as the program has it, with the state at its start noted: what the loader, the
 * interposers and the sanitizer's run time set up before it is the process as found. */
static int noted_main(int argc, char** argv, char** envp) {
  mark_open(open_at_start);
  for (int signo = 1; signo < _NSIG; ++signo) sigaction(signo, NULL, &disposition_at_start[signo]);
  sigprocmask(SIG_BLOCK, NULL, &mask_at_start);
  started = 1;
  main_status = real_main(argc, argv, envp);
  return main_status;
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void),
                      void (*fini)(void), void (*rtld_fini)(void), void* stack_end) {
  int (*real_start)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void),
                    void*);
  RESOLVE(real_start, "__libc_start_main");
  RESOLVE(real_exit, "_exit");
  RESOLVE(real_Exit, "_Exit");
  RESOLVE(real_raise, "raise");
  real_main = main;
  return real_start(noted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

/* Runs in the loader's last step of exit, after the program's exit hooks and static destructors.
 * The programs end by a return from main, whose status is known; an exit called elsewhere is
 * taken as a normal end. */
__attribute__((destructor)) static void at_exit(void) {
  check_end(end_of_status(main_status), "exit status", main_status);
}

/* The coverage build's counts written, at an end that skips the exit's own writing of them. */
static void write_coverage_counts(void) {
  void (*dump)(void);
  void* symbol = dlsym(RTLD_DEFAULT, "__gcov_dump");
  memcpy(&dump, &symbol, sizeof symbol);
  if (dump) dump();
}

void _exit(int status) {
  write_coverage_counts();
  check_end(kQuickExit, "_exit status", status);
  if (real_exit) real_exit(status);
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

void _Exit(int status) {
  write_coverage_counts();
  check_end(kQuickExit, "_Exit status", status);
  if (real_Exit) real_Exit(status);
  syscall(SYS_exit_group, status);
  __builtin_unreachable();
}

/* The signals whose default action does not end the process. */
static const int kSignalsThatEndNothing[] = {SIGCHLD, SIGCONT, SIGURG,  SIGWINCH,
                                             SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP};

static int ends_process(int signo) {
  for (size_t i = 0; i < sizeof kSignalsThatEndNothing / sizeof kSignalsThatEndNothing[0]; ++i) {
    if (kSignalsThatEndNothing[i] == signo) return 0;
  }
  return signo > 0 && signo < _NSIG;
}

int raise(int signo) {
  struct sigaction now;
  if (ends_process(signo) && sigaction(signo, NULL, &now) == 0 && now.sa_handler == SIG_DFL) {
    write_coverage_counts();
    check_end(kWindowClosed, "raise of signal", signo);
  }
  if (!real_raise) RESOLVE(real_raise, "raise");
  return real_raise(signo);
}
