// SPDX-License-Identifier: MIT
/* A test-only interposer, loaded into a program with LD_PRELOAD: it logs every file operation
 * the program makes on the files and directories it opens itself (never standard input, output
 * and error, nor the terminal) and can fail one of them.
 *
 * Set by the test, read here only:
 *   FAULT_LOG   the file that receives one line per operation (appended)
 *   FAULT_AT    the number of the operation to fail, counting from 1 (none when unset)
 *   FAULT_MODE  how it fails: an errno name (EIO, ENOSPC, EACCES, EMFILE, EINVAL, EPERM, EINTR,
 *               ENOMEM)
 *               returned without doing anything (a close still releases its descriptor, as
 *               on Linux), or "short": a read or write that moves half the bytes it would have
 *
 * A log line holds eight tab-separated fields:
 *   number  operation  path  offset  count  result  fault  extra
 * operation: open, read, write, lseek, close, ftruncate, fstat, opendir, readdir, closedir;
 * path: as the program gave it to open or opendir; offset: the file position before a read or
 * write, the target of lseek, the length of ftruncate, the flags of open, and for readdir and
 * closedir the number of the opendir of that directory stream; count: the bytes asked for, the
 * whence of lseek; result: the value returned, or minus the errno (readdir: 0 for an entry, -1
 * at the end); fault: 1 for the failed operation, else 0; extra: for write the bytes written,
 * in hexadecimal, for readdir the entry's name. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define MAX_FDS 256
#define MAX_DIRS 16
#define PATH_ROOM 512

static char fd_path[MAX_FDS][PATH_ROOM]; /* empty: not a file the program opened */
static struct {
  DIR* dir;
  long opened; /* the number of the opendir that opened it */
  char path[PATH_ROOM];
} dirs[MAX_DIRS];

static int log_fd = -1;
static long fault_at = 0;
static int fault_errno = EIO;
static int fault_short = 0;
static long operations = 0;

static int (*real_open)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static ssize_t (*real_read)(int, void*, size_t);
static ssize_t (*real_write)(int, const void*, size_t);
static off_t (*real_lseek)(int, off_t, int);
static int (*real_close)(int);
static int (*real_ftruncate)(int, off_t);
static int (*real_fstat)(int, struct stat*);
static DIR* (*real_opendir)(const char*);
static struct dirent* (*real_readdir)(DIR*);
static int (*real_closedir)(DIR*);

static void* next_symbol(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (!symbol) {
    static const char text[] = "file_faults: a libc function is missing\n";
    ssize_t ignored = write(2, text, sizeof text - 1);
    (void)ignored;
    _exit(125);
  }
  return symbol;
}

/* dlsym gives a data pointer; the function pointer is copied out of it. */
#define RESOLVE(function, name)                  \
  do {                                           \
    void* symbol = next_symbol(name);            \
    memcpy(&(function), &symbol, sizeof symbol); \
  } while (0)

static int errno_named(const char* name) {
  static const struct {
    const char* name;
    int value;
  } known[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EMFILE", EMFILE},
               {"EINVAL", EINVAL}, {"EPERM", EPERM},   {"EINTR", EINTR},   {"ENOMEM", ENOMEM}};
  for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i) {
    if (strcmp(known[i].name, name) == 0) return known[i].value;
  }
  return EIO;
}

static int started = 0;

/* Runs before main, or at the first operation should one come earlier. */
__attribute__((constructor)) static void start(void) {
  if (started) return;
  started = 1;
  RESOLVE(real_open, "open");
  RESOLVE(real_openat, "openat");
  RESOLVE(real_read, "read");
  RESOLVE(real_write, "write");
  RESOLVE(real_lseek, "lseek");
  RESOLVE(real_close, "close");
  RESOLVE(real_ftruncate, "ftruncate");
  RESOLVE(real_fstat, "fstat");
  RESOLVE(real_opendir, "opendir");
  RESOLVE(real_readdir, "readdir");
  RESOLVE(real_closedir, "closedir");
  const char* log = getenv("FAULT_LOG");
  if (log) log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd >= 0 && log_fd <= 2) {
    /* A standard descriptor closed when the program started is the program's to fill. */
    int high = fcntl(log_fd, F_DUPFD_CLOEXEC, 3);
    real_close(log_fd);
    log_fd = high;
  }
  const char* at = getenv("FAULT_AT");
  if (at) fault_at = strtol(at, NULL, 10);
  const char* mode = getenv("FAULT_MODE");
  if (mode && strcmp(mode, "short") == 0) {
    fault_short = 1;
  } else if (mode) {
    fault_errno = errno_named(mode);
  }
}

static int tracked(int fd) {
  return fd >= 0 && fd < MAX_FDS && fd_path[fd][0] != '\0';
}

/* The next operation's number; true when it is the one to fail with an errno. */
static int fails(long* number) {
  *number = ++operations;
  return *number == fault_at && !fault_short;
}

/* True when the operation numbered so is the one to cut short. */
static int cut_short(long number) {
  return number == fault_at && fault_short;
}

static void log_line(long number, const char* operation, const char* path, long long offset,
                     long long count, long long result, int fault, const char* name,
                     const void* bytes, size_t length) {
  if (log_fd < 0) return;
  int saved = errno;
  char head[PATH_ROOM + 160];
  int n = snprintf(head, sizeof head, "%ld\t%s\t%s\t%lld\t%lld\t%lld\t%d\t", number, operation,
                   path, offset, count, result, fault);
  if (n < 0) n = 0;
  if ((size_t)n >= sizeof head) n = sizeof head - 1;
  size_t name_length = name ? strlen(name) : 0;
  char* line = malloc((size_t)n + name_length + length * 2 + 1);
  if (!line) return;
  memcpy(line, head, (size_t)n);
  size_t at = (size_t)n;
  memcpy(line + at, name ? name : "", name_length);
  at += name_length;
  static const char hex[] = "0123456789abcdef";
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = ((const unsigned char*)bytes)[i];
    line[at++] = hex[b >> 4];
    line[at++] = hex[b & 15];
  }
  line[at++] = '\n';
  for (size_t done = 0; done < at;) {
    ssize_t put = real_write(log_fd, line + done, at - done);
    if (put <= 0) break;
    done += (size_t)put;
  }
  free(line);
  errno = saved;
}

static long long result_of(long long value) {
  return value < 0 ? -errno : value;
}

/* The coverage build's counts, which its run time writes at the exit: not the program's files. */
static int is_coverage_data(const char* path) {
  size_t length = strlen(path);
  return length > 5 && strcmp(path + length - 5, ".gcda") == 0;
}

static int open_logged(int dirfd, const char* path, int flags, mode_t mode, int at) {
  start();
  if (is_coverage_data(path)) {
    return at ? real_openat(dirfd, path, flags, mode) : real_open(path, flags, mode);
  }
  long number;
  if (fails(&number)) {
    log_line(number, "open", path, flags, 0, -fault_errno, 1, NULL, NULL, 0);
    errno = fault_errno;
    return -1;
  }
  int fd = at ? real_openat(dirfd, path, flags, mode) : real_open(path, flags, mode);
  log_line(number, "open", path, flags, 0, result_of(fd), 0, NULL, NULL, 0);
  if (fd >= 0 && fd < MAX_FDS) snprintf(fd_path[fd], PATH_ROOM, "%s", path);
  return fd;
}

static mode_t mode_argument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

#define OPEN_VARIANT(declaration, dirfd, at)          \
  declaration {                                       \
    va_list args;                                     \
    va_start(args, flags);                            \
    mode_t mode = mode_argument(flags, args);         \
    va_end(args);                                     \
    return open_logged(dirfd, path, flags, mode, at); \
  }

OPEN_VARIANT(int open(const char* path, int flags, ...), AT_FDCWD, 0)
OPEN_VARIANT(int open64(const char* path, int flags, ...), AT_FDCWD, 0)
OPEN_VARIANT(int openat(int dirfd, const char* path, int flags, ...), dirfd, 1)
OPEN_VARIANT(int openat64(int dirfd, const char* path, int flags, ...), dirfd, 1)

/* What a build with _FORTIFY_SOURCE calls for an open whose flags are not known when it is
 * compiled and that gives no mode (the null device put on a closed standard descriptor). */
int __open_2(const char* path, int flags) {
  return open_logged(AT_FDCWD, path, flags, 0, 0);
}
int __open64_2(const char* path, int flags) {
  return open_logged(AT_FDCWD, path, flags, 0, 0);
}
int __openat_2(int dirfd, const char* path, int flags) {
  return open_logged(dirfd, path, flags, 0, 1);
}
int __openat64_2(int dirfd, const char* path, int flags) {
  return open_logged(dirfd, path, flags, 0, 1);
}

ssize_t read(int fd, void* buffer, size_t count) {
  start();
  if (!tracked(fd)) return real_read(fd, buffer, count);
  long long offset = real_lseek(fd, 0, SEEK_CUR);
  long number;
  if (fails(&number)) {
    log_line(number, "read", fd_path[fd], offset, (long long)count, -fault_errno, 1, NULL, NULL, 0);
    errno = fault_errno;
    return -1;
  }
  ssize_t got = real_read(fd, buffer, count);
  int cut = cut_short(number) && got >= 2;
  if (cut) {
    /* Half of what was there, and the file position where that half ends. */
    real_lseek(fd, got / 2 - got, SEEK_CUR);
    got /= 2;
  }
  log_line(number, "read", fd_path[fd], offset, (long long)count, result_of(got), cut, NULL, NULL,
           0);
  return got;
}

ssize_t write(int fd, const void* buffer, size_t count) {
  start();
  if (!tracked(fd)) return real_write(fd, buffer, count);
  long long offset = real_lseek(fd, 0, SEEK_CUR);
  long number;
  if (fails(&number)) {
    log_line(number, "write", fd_path[fd], offset, (long long)count, -fault_errno, 1, NULL, NULL,
             0);
    errno = fault_errno;
    return -1;
  }
  int cut = cut_short(number) && count >= 2;
  ssize_t put = real_write(fd, buffer, cut ? count / 2 : count);
  log_line(number, "write", fd_path[fd], offset, (long long)count, result_of(put), cut, NULL,
           buffer, put > 0 ? (size_t)put : 0);
  return put;
}

static off_t lseek_logged(int fd, off_t offset, int whence) {
  start();
  if (!tracked(fd)) return real_lseek(fd, offset, whence);
  long number;
  if (fails(&number)) {
    log_line(number, "lseek", fd_path[fd], (long long)offset, whence, -fault_errno, 1, NULL, NULL,
             0);
    errno = fault_errno;
    return -1;
  }
  off_t at = real_lseek(fd, offset, whence);
  log_line(number, "lseek", fd_path[fd], (long long)offset, whence, result_of(at), 0, NULL, NULL,
           0);
  return at;
}

off_t lseek(int fd, off_t offset, int whence) {
  return lseek_logged(fd, offset, whence);
}
off_t lseek64(int fd, off_t offset, int whence) {
  return lseek_logged(fd, offset, whence);
}

int close(int fd) {
  start();
  if (!tracked(fd)) return real_close(fd);
  long number;
  int failed = fails(&number);
  char path[PATH_ROOM];
  snprintf(path, sizeof path, "%s", fd_path[fd]);
  fd_path[fd][0] = '\0';
  int result = real_close(fd);
  if (failed) {
    errno = fault_errno;
    result = -1;
  }
  log_line(number, "close", path, 0, 0, result_of(result), failed, NULL, NULL, 0);
  return result;
}

static int ftruncate_logged(int fd, off_t length) {
  start();
  if (!tracked(fd)) return real_ftruncate(fd, length);
  long number;
  if (fails(&number)) {
    log_line(number, "ftruncate", fd_path[fd], (long long)length, 0, -fault_errno, 1, NULL, NULL,
             0);
    errno = fault_errno;
    return -1;
  }
  int result = real_ftruncate(fd, length);
  log_line(number, "ftruncate", fd_path[fd], (long long)length, 0, result_of(result), 0, NULL, NULL,
           0);
  return result;
}

int ftruncate(int fd, off_t length) {
  return ftruncate_logged(fd, length);
}
int ftruncate64(int fd, off_t length) {
  return ftruncate_logged(fd, length);
}

static int fstat_logged(int fd, struct stat* st) {
  start();
  if (!tracked(fd)) return real_fstat(fd, st);
  long number;
  if (fails(&number)) {
    log_line(number, "fstat", fd_path[fd], 0, 0, -fault_errno, 1, NULL, NULL, 0);
    errno = fault_errno;
    return -1;
  }
  int result = real_fstat(fd, st);
  log_line(number, "fstat", fd_path[fd], 0, 0, result_of(result), 0, NULL, NULL, 0);
  return result;
}

int fstat(int fd, struct stat* st) {
  return fstat_logged(fd, st);
}
int fstat64(int fd, struct stat64* st) {
  return fstat_logged(fd, (struct stat*)st);
}

static int dir_slot(DIR* dir) {
  for (int i = 0; dir && i < MAX_DIRS; ++i) {
    if (dirs[i].dir == dir) return i;
  }
  return -1;
}

DIR* opendir(const char* path) {
  start();
  long number;
  if (fails(&number)) {
    log_line(number, "opendir", path, 0, 0, -fault_errno, 1, NULL, NULL, 0);
    errno = fault_errno;
    return NULL;
  }
  DIR* dir = real_opendir(path);
  log_line(number, "opendir", path, 0, 0, dir ? 0 : -errno, 0, NULL, NULL, 0);
  for (int i = 0; dir && i < MAX_DIRS; ++i) {
    if (dirs[i].dir == NULL) {
      dirs[i].dir = dir;
      dirs[i].opened = number;
      snprintf(dirs[i].path, PATH_ROOM, "%s", path);
      break;
    }
  }
  return dir;
}

static void* readdir_logged(DIR* dir) {
  start();
  int slot = dir_slot(dir);
  if (slot < 0) return real_readdir(dir);
  long number;
  if (fails(&number)) {
    log_line(number, "readdir", dirs[slot].path, dirs[slot].opened, 0, -fault_errno, 1, NULL, NULL,
             0);
    errno = fault_errno;
    return NULL;
  }
  struct dirent* entry = real_readdir(dir);
  log_line(number, "readdir", dirs[slot].path, dirs[slot].opened, 0, entry ? 0 : -1, 0,
           entry ? entry->d_name : NULL, NULL, 0);
  return entry;
}

struct dirent* readdir(DIR* dir) {
  return readdir_logged(dir);
}
struct dirent64* readdir64(DIR* dir) {
  return readdir_logged(dir);
}

int closedir(DIR* dir) {
  start();
  int slot = dir_slot(dir);
  if (slot < 0) return real_closedir(dir);
  long number;
  int failed = fails(&number);
  char path[PATH_ROOM];
  snprintf(path, sizeof path, "%s", dirs[slot].path);
  long opened = dirs[slot].opened;
  dirs[slot].dir = NULL;
  int result = real_closedir(dir);
  if (failed) {
    errno = fault_errno;
    result = -1;
  }
  log_line(number, "closedir", path, opened, 0, result_of(result), failed, NULL, NULL, 0);
  return result;
}
