// SPDX-License-Identifier: MIT
/* A test-only interposer, loaded into a program with LD_PRELOAD: it counts the allocations that
 * the program makes from the start of main on (malloc, calloc, realloc and the aligned ones) and
 * can fail one of them, or every one from it on, as a host out of memory does.
 *
 * Set by the test, read here only:
 *   MEMORY_FAULT_AT    the number of the allocation to fail, counting from 1 (none when unset)
 *   MEMORY_FAULT_MODE  "once": only that one fails; "on": that one and every later one
 *   MEMORY_FAULT_LOG   a file that receives the number of allocations counted, when the program
 *                      ends through exit (a return from main included)
 *
 * The counting ends after the program's own exit hooks, or at _exit: the static destructors
 * after them free and do not allocate, and the coverage build's run time, which writes its
 * counts last, cannot go on without the memory it asks for (it is not the program). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* old, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static int counting = 0;
static int counted_from_main = 0;
static long counted = 0;
static long fault_at = 0;
static int fail_on = 0;

/* The next allocation's turn; true when it is to fail. */
static int fails(void) {
  if (!counting) return 0;
  ++counted;
  if (fault_at == 0 || counted < fault_at) return 0;
  if (counted > fault_at && !fail_on) return 0;
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t size) {
  return fails() ? NULL : __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  return fails() ? NULL : __libc_calloc(count, size);
}
void* realloc(void* old, size_t size) {
  return fails() ? NULL : __libc_realloc(old, size);
}
void* memalign(size_t alignment, size_t size) {
  return fails() ? NULL : __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  return fails() ? NULL : __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  if (fails()) return ENOMEM;
  void* block = __libc_memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

typedef int (*main_function)(int, char**, char**);
static main_function real_main;

static void stop_counting(void) {
  counting = 0;
}

/* Main as the program has it, with the counting begun: what the loader and the static
 * constructors allocate before it is not the program's to handle. Registered first, the end of
 * the counting runs after every exit hook that the program registers. */
static int counted_main(int argc, char** argv, char** envp) {
  const char* at = getenv("MEMORY_FAULT_AT");
  const char* mode = getenv("MEMORY_FAULT_MODE");
  if (at) fault_at = strtol(at, NULL, 10);
  fail_on = mode && strcmp(mode, "on") == 0;
  atexit(stop_counting);
  counting = 1;
  counted_from_main = 1;
  return real_main(argc, argv, envp);
}

int __libc_start_main(main_function main, int argc, char** argv, void (*init)(void),
                      void (*fini)(void), void (*rtld_fini)(void), void* stack_end) {
  int (*real_start)(main_function, int, char**, void (*)(void), void (*)(void), void (*)(void),
                    void*);
  void* symbol = dlsym(RTLD_NEXT, "__libc_start_main");
  memcpy(&real_start, &symbol, sizeof symbol);
  real_main = main;
  return real_start(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

void _exit(int status) {
  counting = 0;
  void (*next)(int);
  void* symbol = dlsym(RTLD_NEXT, "_exit");
  memcpy(&next, &symbol, sizeof symbol);
  next(status);
  __builtin_unreachable();
}

__attribute__((destructor)) static void report(void) {
  const char* log = getenv("MEMORY_FAULT_LOG");
  if (!log || !counted_from_main) return;
  counting = 0;
  char text[32];
  int length = snprintf(text, sizeof text, "%ld\n", counted);
  int fd = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  ssize_t ignored = write(fd, text, (size_t)length);
  (void)ignored;
  close(fd);
}
