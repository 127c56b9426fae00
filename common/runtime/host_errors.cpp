// SPDX-License-Identifier: MIT
// The one place where host error numbers become the run time's DOS error numbers.
#include "runtime/host_errors.h"

#include <cerrno>
#include <cstring>

#include "runtime/run_end.h"

// Turns a failed host call into the program's error stop. The number comes from the errno and, for
// some errnos, from the operation too; stop_on_host_error joins it with the worded reason and
// hands both to run_error.
int dos_error_of(int host_errno, HostOp op) {
  switch (host_errno) {
    case ENOENT:
      return op == HostOp::search ? kNoMoreFiles : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kHeapOverflow;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
      return kAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kShortWrite;
    // A failed close counts as a short write here, because written data may reach the device only
    // then. Under default, a close gives access denied instead.
    case EIO:
      if (op == HostOp::read) return kShortRead;
      if (op == HostOp::write || op == HostOp::close) return kShortWrite;
      return kAccessDenied;
    default:
      if (op == HostOp::read) return kShortRead;
      if (op == HostOp::write) return kShortWrite;
      return kAccessDenied;
  }
}

std::string host_reason(int host_errno) {
  return std::strerror(host_errno);
}

std::string failure_reason(const char* operation, const std::string& name, const std::string& why) {
  return std::string("could not ") + operation + " " + name + ": " + why;
}

// detail is put directly before the host's words, so a caller that passes one must end it with its
// own separator.
void stop_on_host_error(int host_errno, HostOp op, Place place, const char* operation,
                        const std::string& name, const std::string& detail) {
  run_error(dos_error_of(host_errno, op), place,
            failure_reason(operation, name, detail + host_reason(host_errno)));
}
