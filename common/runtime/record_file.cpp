// SPDX-License-Identifier: MIT
// Record files of record size 1.
#include "runtime/record_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/file_open.h"
#include "runtime/host_errors.h"
#include "runtime/host_path.h"
#include "runtime/numbers.h"
#include "runtime/output_check.h"
#include "runtime/waiting.h"

namespace {

void require_open(const RecordFile& file, const char* what, Place place) {
  if (file.fd < 0)
    run_error(kFileNotOpen, place, failure_reason(what, file.name, "it is not open"));
}

}  // namespace

void record_bind(RecordFile& file, std::string name) {
  file.name = std::move(name);
}

void record_open(RecordFile& file, Place place) {
  file.fd = open_existing(file.name, Access::read_write, place, &file.regular);
  file.positioned = false;
  file.created = false;
}

void record_open_read(RecordFile& file, Place place) {
  file.fd = open_existing(file.name, Access::read, place, &file.regular);
  file.created = false;
}

void record_create(RecordFile& file, Place place, const std::vector<std::string>& inputs) {
  file.fd = create_anew(file.name, Access::read_write, place, inputs);
  file.positioned = false;
  file.regular = false;
  file.created = false;
}

void record_open_or_create(RecordFile& file, Place place) {
  // Only a file that is not there is created, so an existing one keeps every byte, also one
  // that another run creates meanwhile.
  if (find_host_path(file.name).exists) {
    record_open(file, place);
  } else {
    file.fd = open_or_create(file.name, Access::read_write, place, &file.created);
    file.positioned = false;
    file.regular = false;
  }
}

void record_truncate(RecordFile& file, Place place, const std::vector<std::string>& inputs) {
  require_open(file, "empty", place);
  refuse_unsafe_output(file.fd, file.name, inputs, "empty", place);
  int e = empty_for_writing(file.fd, file.name, file.created);
  if (e == 0 && lseek(file.fd, 0, SEEK_SET) < 0) e = errno;
  if (e != 0) stop_on_host_error(e, HostOp::create, place, "empty", file.name);
  file.created = false;
  file.positioned = true;
}

void record_seek(RecordFile& file, std::int64_t offset, Place place) {
  require_open(file, "position", place);
  if (offset < 0 || lseek(file.fd, offset, SEEK_SET) < 0) {
    int e = offset < 0 ? EINVAL : errno;
    stop_on_host_error(e, HostOp::seek, place, "position", file.name,
                       "offset " + std::to_string(offset) + ": ");
  }
  file.positioned = true;
}

void record_read(RecordFile& file, void* buffer, std::size_t count, Place place) {
  require_open(file, "read", place);
  std::size_t done = 0;
  while (done < count) {
    // A file read before it was positioned may be a FIFO or a device that waits for input (a
    // positioned one is neither, nor one that its opening found regular); asking the host whether
    // it is would cost each pack a call.
    ssize_t got = read_waiting(file.fd, static_cast<char*>(buffer) + done, count - done,
                               !file.positioned && !file.regular);
    if (got < 0) stop_on_host_error(errno, HostOp::read, place, "read", file.name);
    if (got == 0) {
      run_error(kShortRead, place,
                failure_reason("read", file.name,
                               "wanted " + bytes_text(static_cast<long long>(count)) +
                                   ", the file held " + std::to_string(done)));
    }
    done += static_cast<std::size_t>(got);
  }
}

void record_write(RecordFile& file, const void* buffer, std::size_t count, Place place) {
  require_open(file, "write", place);
  write_whole(file.fd, static_cast<const char*>(buffer), count, file.name, place);
}

void record_close(RecordFile& file, Place place) {
  require_open(file, "close", place);
  close_file(std::exchange(file.fd, -1), file.name, place);
}
