// SPDX-License-Identifier: MIT
// A program's name for a file, found on the host.
#include "runtime/host_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "runtime/dir_listing.h"
#include "runtime/dir_read.h"
#include "runtime/name_rules.h"

namespace {

bool path_exists(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the directory (a prefix ending in '/', or empty) for the entry that matches component:
// the case-insensitive match that sorts first, empty when there is none. A directory that could
// not be listed or read to its end sets error, unless it is gone (then nothing matches): a name
// that it may hold is not known to be missing. With keep_listing, the listing is kept.
std::string read_for_match(const std::string& dir, const std::string& component, int& error,
                           bool keep_listing) {
  std::string best;
  int failed = read_directory(dir, keep_listing, [&](const dirent& e) {
    std::string_view entry = e.d_name;
    if (same_ignoring_case(entry, component) && (best.empty() || entry < best)) best = entry;
  });
  if (failed == 0) return best;
  if (failed != ENOENT && failed != ENOTDIR) error = failed;
  return {};
}

// The entry of directory dir (a prefix ending in '/', or empty) that matches component: exact
// first (unless exact_missing: the caller has found no such path already), else the
// case-insensitive match that sorts first. Empty when there is none, and when the directory
// could not be read (error is then set). dir_stat: what a stat of dir has just given the
// caller, or null.
std::string find_component(const std::string& dir, const std::string& component, int& error,
                           bool exact_missing, const struct stat* dir_stat) {
  if (component == "." || component == "..") return component;
  if (!exact_missing && path_exists(dir + component)) return component;
  // The upper-case spelling sorts before every other spelling of the name: when the directory
  // has it, it is the match, and no listing is needed.
  std::string upper_name = upper_case(component);
  struct stat st;
  if (lstat((dir + upper_name).c_str(), &st) == 0) return upper_name;
  if (errno != ENOENT) return read_for_match(dir, component, error, false);
  // Else the match holds a lower-case letter: what a listing keeps.
  if (dir_stat != nullptr) {
    st = *dir_stat;
  } else if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) {
    return read_for_match(dir, component, error, false);
  }
  Listing* listing = kept_listing(st);
  if (listing != nullptr && is_dos_name(component)) return listed_match(*listing, component);
  std::string match;
  if (listing != nullptr && listed_longer_match(*listing, component, match)) return match;
  // A longer name's match is kept with the directory's listing, which this reading makes when
  // none is kept yet.
  match = read_for_match(dir, component, error, listing == nullptr);
  if (error == 0 && !is_dos_name(component)) keep_longer_match(st, component, match);
  return match;
}

}  // namespace

HostPath find_host_path(std::string_view name, bool plain_missing) {
  HostPath found;
  found.path = host_separators(name);
  if (!plain_missing && path_exists(found.path)) {
    found.exists = true;
    return found;
  }
  // Else a name that the host has as written, a '\\' in it included (a full path that the
  // scanner took from a working directory with one), is that name.
  if (name.find('\\') != std::string_view::npos && path_exists(std::string(name))) {
    found.path = name;
    found.exists = true;
    return found;
  }
  std::vector<std::string> parts = name_components(name);
  std::string path = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ? "/" : "";
  std::size_t first = 0;
  // The directories on the way, as written: when the host has them so, each is its own exact
  // match, and one look finds them all.
  struct stat dirs_stat;
  bool dirs_as_written = false;
  if (parts.size() > 1) {
    std::string dirs = path;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) dirs += parts[i] + '/';
    if (stat(dirs.c_str(), &dirs_stat) == 0 && S_ISDIR(dirs_stat.st_mode)) {
      path = dirs;
      first = parts.size() - 1;
      dirs_as_written = true;
    }
  }
  // With every directory as written, the last name as written is the whole name, which the
  // host has not got (unless a separator ends the name: then it wants a directory).
  bool last_missing =
      first + 1 == parts.size() && !name.empty() && name.back() != '/' && name.back() != '\\';
  for (std::size_t i = first; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    bool looking = !found.parent_missing && found.error == 0;
    std::string real = looking
                           ? find_component(path, parts[i], found.error, last && last_missing,
                                            dirs_as_written && i == first ? &dirs_stat : nullptr)
                           : std::string();
    if (looking && found.error != 0) found.unread = path.empty() ? "./" : path;
    if (real.empty()) {
      if (!last) found.parent_missing = true;
      real = parts[i];
    } else if (last) {
      found.exists = true;
    } else if (!is_directory(path + real)) {
      found.parent_missing = true;  // a file on the way is no directory
    }
    path += real;
    if (!last) path += '/';
  }
  found.path = path;
  return found;
}
