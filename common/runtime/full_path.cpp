// SPDX-License-Identifier: MIT
// The absolute path of a program's relative name for a file.
#include "runtime/full_path.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "runtime/host_errors.h"
#include "runtime/host_path.h"
#include "runtime/name_rules.h"
#include "runtime/short_text.h"

namespace {

// The names of a host path, split at '/' alone.
std::vector<std::string> split_host_path(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::string full_path(std::string_view name, Place place) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    run_error(
        kPathNotFound, place,
        failure_reason("find the working directory for", std::string(name), host_reason(errno)));
  }
  HostPath host = find_host_path(name);
  if (host.error != 0) {
    run_error(dos_error_of(host.error, HostOp::open), place,
              failure_reason("expand", std::string(name),
                             "the folder " + host.unread +
                                 " could not be read to look for it: " + host_reason(host.error)));
  }
  std::string path = host.path;
  std::vector<std::string> parts = name_components(path);
  // The working directory is the host's own path, taken as it is: a '\\' in one of its names is
  // part of that name.
  std::vector<std::string> kept = split_host_path(cwd);
  if (!path.empty() && path[0] == '/') kept.clear();
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  if (out.empty()) out.push_back('/');  // not out = "/": GCC 12 at -O3 warns wrongly there
  if (!name.empty() && (name.back() == '/' || name.back() == '\\') && out.back() != '/') out += '/';
  if (out.size() > kShortTextMax) {
    run_error(kPathNotFound, place,
              failure_reason("expand", std::string(name),
                             "its full path " + out.substr(0, 40) + "... is longer than " +
                                 std::to_string(kShortTextMax) + " characters"));
  }
  return out;
}
