// SPDX-License-Identifier: MIT
// The refusals of an output before it is emptied.
#include "runtime/output_check.h"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/error_numbers.h"
#include "runtime/host_errors.h"
#include "runtime/host_path.h"
#include "runtime/name_rules.h"

namespace {

// The file that a program's name finds (look: stat, or lstat for the name itself); false when
// there is none to be found. A folder on the way that cannot be read is the error stop at place,
// as at an open.
bool look_by_name(const std::string& name, struct stat& st, int (*look)(const char*, struct stat*),
                  Place place) {
  if (look(host_separators(name).c_str(), &st) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) return false;
  HostPath host = find_host_path(name, true);
  if (host.error != 0) {
    stop_on_host_error(host.error, HostOp::open, place, "look at", name,
                       "the folder " + host.unread + " could not be read to look for it: ");
  }
  return host.exists && look(host.path.c_str(), &st) == 0;
}

}  // namespace

bool output_has_other_names(const std::string& output, Place place) {
  struct stat st;
  return look_by_name(output, st, lstat, place) && (S_ISLNK(st.st_mode) || st.st_nlink > 1);
}

void refuse_unsafe_output(int fd, const std::string& output, const std::vector<std::string>& inputs,
                          const char* what, Place place) {
  struct stat out;
  if (fstat(fd, &out) != 0) {
    stop_on_host_error(errno, HostOp::create, place, what, output, "it could not be looked at: ");
  }
  for (const std::string& input : inputs) {
    struct stat in;
    if (look_by_name(input, in, stat, place) && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
      run_error(kAccessDenied, place,
                failure_reason(what, output,
                               "it is the same file as " + input +
                                   " (a link of one to the other), which this run uses too; it "
                                   "is left as it is: make them two files and run again"));
    }
  }
  if (out.st_nlink > 1) {
    run_error(kAccessDenied, place,
              failure_reason(what, output,
                             "the file has other names (" + std::to_string(out.st_nlink) +
                                 " hard links), and writing it would change it under each; it is "
                                 "left as it is: remove it (its other names keep the file) or "
                                 "copy it apart, and run again"));
  }
}
