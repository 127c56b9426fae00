// SPDX-License-Identifier: MIT
// Opening and creating files by the programs' names.
#include "runtime/file_open.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "runtime/host_errors.h"
#include "runtime/host_path.h"
#include "runtime/name_rules.h"
#include "runtime/numbers.h"
#include "runtime/open_files.h"
#include "runtime/output_check.h"
#include "runtime/signals.h"
#include "runtime/waiting.h"

namespace {

// An open for reading alone or for writing alone does not wait for a FIFO's other end
// (O_NONBLOCK), so that the wait is the run time's own, shown and ended by Ctrl+C (for reading or
// writing both, Linux never waits). A regular file's reads and writes are the same either way.
int open_flags(Access access) {
  switch (access) {
    case Access::read:
      return O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    case Access::write:
      return O_WRONLY | O_CLOEXEC | O_NONBLOCK;
    case Access::read_write:
      break;
  }
  return O_RDWR | O_CLOEXEC;
}

bool is_fifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// open(), tried again when a signal interrupts it. A FIFO opened for writing alone that nothing
// reads yet is opened again at every look of a wait, until something does.
int open_host(const std::string& path, int flags, const std::string& name, mode_t mode = 0) {
  std::optional<WaitNote> note;
  while (true) {
    end_run_on_noted_signal();
    int fd = open(path.c_str(), flags, mode);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ENXIO || (flags & O_ACCMODE) != O_WRONLY || !is_fifo(path)) return fd;
    if (!note) {
      note.emplace(name + " is a FIFO without a reader yet: waiting (Ctrl+C ends this run)");
    }
    pause_while_waiting(-1, kWaitLookMs);
  }
}

// Closes a descriptor that the run has opened, on the way to an error stop.
void discard(int fd) {
  note_closed_file(fd);
  close(fd);
}

[[noreturn]] void fail(int number, const char* what, const std::string& name,
                       const std::string& why, Place place) {
  run_error(number, place, failure_reason(what, name, why));
}

// Whether the host may let this process write to a file that has no write bit: the superuser's
// override of the file's bits.
bool may_override_bits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return true;  // not known: look at every file
  return (data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective & CAP_TO_MASK(CAP_DAC_OVERRIDE)) != 0;
}

// Refuses what DOS would refuse once the host has opened it: a directory, or a file with no
// write bit for a writer (the read-only attribute holds for the superuser too). The host has
// refused both to a writer already (a directory always, such a file unless the process may
// override the bits), so only a reader, or a writer with the override, has its file looked at.
void check_opened(int fd, Access access, const char* what, const std::string& name, Place place,
                  bool* regular = nullptr) {
  static const bool override_bits = may_override_bits();
  if (access != Access::read && !override_bits) return;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int e = errno;
    close(fd);
    stop_on_host_error(e, HostOp::open, place, what, name);
  }
  if (regular != nullptr) *regular = S_ISREG(st.st_mode);
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    fail(kAccessDenied, what, name, "it is a directory", place);
  }
  if (access != Access::read && (st.st_mode & 0222) == 0) {
    close(fd);
    fail(kAccessDenied, what, name, "the file is read-only", place);
  }
}

// The name as the host finds it, for a name whose plain spelling was not found (plain_missing:
// an open of that spelling has just said so).
HostPath found_or_fail(const std::string& name, const char* what, Place place, bool plain_missing) {
  HostPath host = find_host_path(name, plain_missing);
  if (host.error != 0) {
    stop_on_host_error(host.error, HostOp::open, place, what, name,
                       "the folder " + host.unread + " could not be read to look for it: ");
  }
  if (host.parent_missing) {
    fail(kPathNotFound, what, name, "its directory does not exist", place);
  }
  return host;
}

// A NUL ends a name for the host, which would open another file than the one named.
void refuse_nul(const std::string& name, const char* what, Place place) {
  if (name.find('\0') != std::string::npos) {
    fail(kPathNotFound, what, name, "the name holds a NUL byte, which no file name can hold",
         place);
  }
}

}  // namespace

int open_existing(const std::string& name, Access access, Place place, bool* regular) {
  if (regular != nullptr) *regular = false;
  const char* what = access == Access::read ? "open for reading" : "open";
  refuse_nul(name, what, place);
  int fd = open_host(host_separators(name), open_flags(access), name);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    HostPath host = found_or_fail(name, what, place, true);
    if (!host.exists) fail(kFileNotFound, what, name, "the file does not exist", place);
    fd = open_host(host.path, open_flags(access), name);
  }
  if (fd < 0) stop_on_host_error(errno, HostOp::open, place, what, name);
  check_opened(fd, access, what, name, place, regular);
  note_open_file(fd);
  return fd;
}

int open_or_create(const std::string& name, Access access, Place place, bool* created) {
  const char* what = "create";
  if (created != nullptr) *created = false;
  refuse_nul(name, what, place);
  int fd = open_host(host_separators(name), open_flags(access), name);
  // Another run may make the name between the look-up and the making, which O_EXCL then refuses:
  // the name is looked up again and that file opened. A name that keeps coming and going is
  // given up after a few looks.
  for (int looks = 0; fd < 0 && looks < 8 &&
                      (errno == ENOENT || errno == ENOTDIR || (looks > 0 && errno == EEXIST));
       ++looks) {
    // The first look follows the open of the plain spelling; a later one, an open of the name
    // that the look before found.
    HostPath host = found_or_fail(name, what, place, looks == 0);
    int flags = open_flags(access) | (host.exists ? 0 : O_CREAT | O_EXCL);
    fd = open_host(host.path, flags, name, 0666);
    if (fd >= 0 && created != nullptr) *created = !host.exists;
  }
  if (fd < 0) stop_on_host_error(errno, HostOp::create, place, what, name);
  check_opened(fd, Access::write, what, name, place);
  note_open_file(fd);
  return fd;
}

namespace {

// Takes the hold if no other run has it: true when held now, or when the file system keeps no
// locks (which leaves two runs at once to the operator).
bool try_to_hold(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno != EWOULDBLOCK;
  }
  return true;
}

}  // namespace

void hold_for_writing(int fd, const std::string& name) {
  if (try_to_hold(fd)) return;
  // A hold that ends wakes nobody: the wait looks again a few times a second.
  WaitNote note(name + " is held by another run: waiting (Ctrl+C ends this run)");
  while (!try_to_hold(fd)) pause_while_waiting(-1, kWaitLookMs);
}

int empty_for_writing(int fd, const std::string& name, bool created) {
  hold_for_writing(fd, name);
  if (created) {
    struct stat st;
    if (fstat(fd, &st) != 0) return errno;
    if (st.st_size == 0) return 0;
  }
  return ftruncate(fd, 0) == 0 ? 0 : errno;
}

int create_anew(const std::string& name, Access access, Place place,
                const std::vector<std::string>& inputs) {
  // Open first and empty afterwards, so that a read-only file is refused before it is emptied,
  // and one that another run is writing is emptied only once that run has closed it.
  bool created = false;
  int fd = open_or_create(name, access, place, &created);
  refuse_unsafe_output(fd, name, inputs, "create", place);
  if (int e = empty_for_writing(fd, name, created); e != 0) {
    discard(fd);
    stop_on_host_error(e, HostOp::create, place, "create", name);
  }
  return fd;
}

namespace {

// What a FIFO or device opened for reading has now: the bytes read, or none with 0, or at the
// end of the file with -1 (a FIFO without a writer, which may still come).
ssize_t input_now(int fd, char* buffer, std::size_t size, const std::string& name, Place place) {
  while (true) {
    ssize_t got = read(fd, buffer, size);
    if (got > 0) return got;
    if (got == 0) return -1;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;  // a writer is there, or a device
    if (errno != EINTR) stop_on_host_error(errno, HostOp::read, place, "read", name);
    end_run_on_noted_signal();
  }
}

// A device at its end is at its end; a FIFO is only once a writer has come and gone since it was
// opened, which the FIFO tells as a hang-up.
bool at_end(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return true;
  pollfd look{fd, POLLIN, 0};
  return poll(&look, 1, 0) > 0 && (look.revents & POLLHUP) != 0;
}

}  // namespace

std::size_t first_input(int fd, char* buffer, std::size_t size, const std::string& name,
                        Place place) {
  std::optional<WaitNote> note;
  while (true) {
    ssize_t got = input_now(fd, buffer, size, name, place);
    if (got >= 0) return static_cast<std::size_t>(got);
    // No writer: none has opened the FIFO to write yet, or one has come and gone.
    if (at_end(fd)) return 0;
    if (!note) {
      note.emplace(name + " is a FIFO without a writer yet: waiting (Ctrl+C ends this run)");
    }
    // A writer that writes or goes wakes the wait; one that comes and waits is seen at a look.
    pause_while_waiting(fd, kWaitLookMs);
  }
}

void write_whole(int fd, const char* data, std::size_t count, const std::string& name,
                 Place place) {
  std::size_t done = 0;
  while (done < count) {
    end_run_on_noted_signal();  // a FIFO that takes a little at a time is still ended by a signal
    ssize_t put = write(fd, data + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int e = put < 0 ? errno : ENOSPC;
      stop_on_host_error(
          e, HostOp::write, place, "write", name,
          std::to_string(done) + " of " + bytes_text(static_cast<long long>(count)) + " written: ");
    }
    done += static_cast<std::size_t>(put);
  }
}

void close_file(int fd, const std::string& name, Place place) {
  note_closed_file(fd);
  if (close(fd) == 0) return;
  if (errno == EINTR) {
    end_run_on_noted_signal();
    return;
  }
  stop_on_host_error(errno, HostOp::close, place, "close", name);
}
