// SPDX-License-Identifier: MIT
// The directory search.
#include "runtime/dir_search.h"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/dir_read.h"
#include "runtime/error_numbers.h"
#include "runtime/host_errors.h"
#include "runtime/host_path.h"
#include "runtime/name_rules.h"

namespace {

bool entry_wanted(const DirSearch& search, const dirent& entry) {
  std::string_view name = entry.d_name;
  // The match refuses a name that has not the 8.3 form.
  if (name == "." || name == ".." || !dos_wildcard_match(search.pattern, name)) return false;
  // The directory's own note of a file or subdirectory saves a stat of each entry; a link, or an
  // entry of a file system that notes no type, is looked up (a link is what it leads to).
  if (entry.d_type == DT_DIR) return (search.attributes & kAttrDirectory) != 0;
  if (entry.d_type == DT_REG) return true;
  struct stat st;
  if (stat((search.dir_path + entry.d_name).c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return (search.attributes & kAttrDirectory) != 0;
  return S_ISREG(st.st_mode);
}

}  // namespace

int find_first(std::string_view pattern, int attributes, DirSearch& search) {
  find_close(search);
  std::string dir = directory_part(pattern);
  search.pattern = upper_case(pattern.substr(dir.size()));
  search.attributes = attributes;
  search.dir_path.clear();
  search.host_error = 0;
  if (!dir.empty()) {
    HostPath host = find_host_path(dir);
    if (host.error != 0) {
      search.host_error = host.error;
      return dos_error_of(host.error, HostOp::search);
    }
    if (!host.exists) return kPathNotFound;
    search.dir_path = host.path;
    if (search.dir_path.back() != '/') search.dir_path += '/';
  }
  // The search reads its directory whole at once and serves as that directory's listing for
  // the look-ups that follow (the scanner opens each pack by the name the search gave).
  int failed = read_directory(search.dir_path, true, [&](const dirent& e) {
    if (entry_wanted(search, e)) search.found.push_back(upper_case(e.d_name));
  });
  if (failed == ENOENT || failed == ENOTDIR) return dos_error_of(failed, HostOp::search);  // gone
  if (failed != 0) {
    find_close(search);  // what was found is not all there is
    search.host_error = failed;
    return dos_error_of(failed, HostOp::search);
  }
  return find_next(search);
}

int find_next(DirSearch& search) {
  if (search.next >= search.found.size()) {
    find_close(search);
    return kNoMoreFiles;
  }
  search.name = search.found[search.next++];
  return 0;
}

void find_close(DirSearch& search) {
  search.found.clear();
  search.found.shrink_to_fit();
  search.next = 0;
}
