// SPDX-License-Identifier: MIT
/* A small program for the exit checks' own test: it leaves behind what its arguments say and
 * ends as they say, so that the test sees which ends the checks refuse.
 *
 *   exit_checks_probe WHAT END
 *
 * WHAT, any of them joined by '+': file (a file opened and left open), directory (a directory
 * stream left open), tstp (a handler of its own for SIGTSTP), noted (one handler for SIGINT and
 * SIGTERM), two (different handlers for SIGINT and SIGTERM), mask (SIGUSR1 left blocked), or
 * nothing. END: a number (returned from main), _exit:N, or raise (SIGQUIT at its default). */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void one_handler(int signo) {
  (void)signo;
}

static void another_handler(int signo) {
  (void)signo;
}

static int asked(const char* what, const char* name) {
  size_t length = strlen(name);
  for (const char* at = strstr(what, name); at; at = strstr(at + 1, name)) {
    if ((at == what || at[-1] == '+') && (at[length] == '\0' || at[length] == '+')) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const char* what = argv[1];
  if (asked(what, "file") && open("probe_file", O_WRONLY | O_CREAT, 0644) < 0) return 70;
  if (asked(what, "directory") && opendir(".") == NULL) return 70;
  if (asked(what, "tstp")) signal(SIGTSTP, one_handler);
  if (asked(what, "noted") || asked(what, "two")) signal(SIGINT, one_handler);
  if (asked(what, "noted")) signal(SIGTERM, one_handler);
  if (asked(what, "two")) signal(SIGTERM, another_handler);
  if (asked(what, "mask")) {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, NULL);
  }
  const char* end = argv[2];
  if (strncmp(end, "_exit:", 6) == 0) _exit(atoi(end + 6));
  if (strcmp(end, "raise") == 0) raise(SIGQUIT);
  return atoi(end);
}
