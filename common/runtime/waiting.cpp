// SPDX-License-Identifier: MIT
// Waiting on the host for input, with the signals the run notes, and for room to write.
#include "runtime/waiting.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "runtime/run_end.h"
#include "runtime/signals.h"

namespace {

KeyWatch watched_keys;
WaitNotice wait_notice;

void take_typed_keys() {
  if (watched_keys.take_typed != nullptr) watched_keys.take_typed();
}

// ppoll with the signal mask of before: a noted signal that was held back ends it at once.
Woken sleep_until_input(int fd, int timeout_ms, int watched, const sigset_t& before) {
  timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  pollfd fds[2] = {{fd, POLLIN, 0}, {watched, POLLIN, 0}};
  int ready = ppoll(fds, watched >= 0 ? 2 : 1, timeout_ms < 0 ? nullptr : &limit, &before);
  if (ready < 0 && errno == EINTR) return noted_signal != 0 ? Woken::signal : Woken::window;
  if (ready < 0) return Woken::input;  // the read tells why
  if (ready == 0) return Woken::timeout;
  if (fds[0].revents != 0) return Woken::input;
  if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    noted_signal = SIGHUP;  // no key can come any more: the window is closed
    return Woken::signal;
  }
  return Woken::watched;
}

}  // namespace

Woken wait_for_input(int fd, int timeout_ms, int watched) {
  sigset_t held = noted_signals();
  sigorset(&held, &held, &window_event_signals());
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  Woken woken = noted_signal != 0 ? Woken::signal
                : noted_resize != 0 || noted_stop != 0 || noted_continue != 0
                    ? Woken::window
                    : sleep_until_input(fd, timeout_ms, watched, before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return woken;
}

void show_waits_with(WaitNotice notice) {
  wait_notice = notice;
}

WaitNote::WaitNote(const std::string& text) : clear_(wait_notice.clear) {
  if (wait_notice.show != nullptr) {
    wait_notice.show(text);
  } else {
    write_standard(error_output(), visible_text(text) + "\n");
  }
}

WaitNote::~WaitNote() {
  if (clear_ != nullptr) clear_();
}

Woken pause_while_waiting(int fd, int timeout_ms) {
  take_typed_keys();
  end_run_on_noted_signal();
  Woken woken = wait_for_input(fd, timeout_ms, watched_keys.fd);
  take_typed_keys();  // a Ctrl+C typed in the sleep ends the run now
  end_run_on_noted_signal();
  return woken;
}

ssize_t read_waiting(int fd, void* buffer, std::size_t count, bool may_wait) {
  while (true) {
    take_typed_keys();
    end_run_on_noted_signal();
    if (may_wait) {
      Woken woken = wait_for_input(fd, -1, watched_keys.fd);
      if (woken != Woken::input) continue;  // a signal, a window event, or keys: looked at above
    }
    ssize_t got = read(fd, buffer, count);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return got;
    // An input left non-blocking by another program has nothing yet: it is waited on.
    if (errno != EINTR) may_wait = true;
  }
}

void watch_keys_while_reading(KeyWatch watch) {
  watched_keys = watch;
}

int write_standard(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room{fd, POLLOUT, 0};
      poll(&room, 1, -1);
      continue;
    }
    if (put <= 0) return put < 0 ? errno : EIO;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}
