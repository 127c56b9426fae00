// File names as the programs write them, found on the host.
#include "runtime/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "runtime/dir_listing.h"
#include "runtime/host_errors.h"
#include "runtime/short_text.h"
#include "runtime/signals.h"

char upper_case(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_case(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = upper_case(c);
  return out;
}

int compare_ignoring_case(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(upper_case(a[i]));
    unsigned char y = static_cast<unsigned char>(upper_case(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// The length first: most entries of a large directory differ from the name there.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compare_ignoring_case(a, b) == 0;
}

bool path_exists(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool for_want_of_resources(int host_errno) {
  return host_errno == EMFILE || host_errno == ENFILE || host_errno == ENOMEM;
}

// Reads the directory (a prefix ending in '/', or empty) for the entry that matches component:
// the case-insensitive match that sorts first, empty when there is none or the directory cannot
// be read (error is then set when that is for want of resources). The entries go to listing too,
// and it is kept when it was read whole; with no listing given, nothing is kept.
std::string read_for_match(const std::string& dir, const std::string& component, int& error,
                           Listing* listing) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    if (for_want_of_resources(errno)) error = errno;
    return {};
  }
  bool keep = listing != nullptr && listing_begin(*listing, dirfd(d));
  std::string best;
  while (dirent* e = readdir(d)) {
    if (noted_signal != 0) break;  // acted on once the directory is closed
    std::string_view entry = e->d_name;
    if (keep) listing_add(*listing, entry);
    if (same_ignoring_case(entry, component) && (best.empty() || entry < best)) {
      best = entry;
    }
  }
  closedir(d);
  end_run_on_noted_signal();
  if (keep) listing_keep(std::move(*listing));
  return best;
}

// The entry of directory dir (a prefix ending in '/', or empty) that matches component: exact
// first (unless exact_missing: the caller has found no such path already), else the
// case-insensitive match that sorts first. Empty when there is none, and when the directory
// cannot be read (error is then set when that is for want of resources). dir_stat: what a stat
// of dir has just given the caller, or null.
std::string find_component(const std::string& dir, const std::string& component, int& error,
                           bool exact_missing, const struct stat* dir_stat) {
  if (component == "." || component == "..") return component;
  if (!exact_missing && path_exists(dir + component)) return component;
  // The upper-case spelling sorts before every other spelling of the name: when the directory
  // has it, it is the match, and no listing is needed.
  std::string upper_name = upper_case(component);
  struct stat st;
  if (lstat((dir + upper_name).c_str(), &st) == 0) return upper_name;
  if (errno != ENOENT) return read_for_match(dir, component, error, nullptr);
  // Else the match holds a lower-case letter: what a listing keeps.
  if (dir_stat != nullptr) {
    st = *dir_stat;
  } else if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0) {
    return read_for_match(dir, component, error, nullptr);
  }
  Listing* listing = kept_listing(st);
  if (listing != nullptr && is_dos_name(component)) return listed_match(*listing, component);
  if (listing != nullptr) {
    for (const auto& [name, match] : listing->longer) {
      if (name == component) return match;
    }
    std::string match = read_for_match(dir, component, error, nullptr);
    if (error == 0) listing->longer.emplace_back(component, match);
    return match;
  }
  Listing fresh;
  if (!is_dos_name(component)) {
    // The match of a longer name is kept with the listing, which this reading makes.
    std::string match = read_for_match(dir, component, error, &fresh);
    if (Listing* made = kept_listing(st)) made->longer.emplace_back(component, match);
    return match;
  }
  return read_for_match(dir, component, error, &fresh);
}

std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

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

// Splits an 8.3 name into its name part and extension; false when it has not that form.
bool split_dos_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  // Eight, a dot and three at most: a longer name, as most of a large directory's may be, is
  // refused before it is searched for dots.
  if (name.size() > 12) return false;
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    if (name.find('.', dot + 1) != std::string_view::npos) return false;
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
  return !base.empty() && base.size() <= 8 && ext.size() <= 3;
}

bool part_match(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;  // only '?' may stand for nothing at the end of a part
      continue;
    }
    if (p != '?' && upper_case(p) != upper_case(part[i])) return false;
  }
  return part.size() <= pattern.size();
}

bool entry_wanted(const DirSearch& search, const dirent* entry) {
  std::string_view name = entry->d_name;
  // The match refuses a name that has not the 8.3 form.
  if (name == "." || name == ".." || !dos_wildcard_match(search.pattern, name)) return false;
  // The directory's own note of a file or subdirectory saves a stat of each entry; a link, or an
  // entry of a file system that notes no type, is looked up (a link is what it leads to).
  if (entry->d_type == DT_DIR) return (search.attributes & kAttrDirectory) != 0;
  if (entry->d_type == DT_REG) return true;
  struct stat st;
  if (stat((search.dir_path + entry->d_name).c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return (search.attributes & kAttrDirectory) != 0;
  return S_ISREG(st.st_mode);
}

}  // namespace

std::string host_separators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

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
  std::vector<std::string> parts = split_components(name);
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

bool is_dos_name(std::string_view name) {
  std::string_view base, ext;
  return split_dos_name(name, base, ext);
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  if (!split_dos_name(pattern, pbase, pext) || !split_dos_name(name, nbase, next)) return false;
  return part_match(pbase, nbase) && part_match(pext, next);
}

int find_first(std::string_view pattern, int attributes, DirSearch& search) {
  find_close(search);
  std::string dir = directory_part(pattern);
  search.pattern.clear();
  for (char c : pattern.substr(dir.size())) search.pattern += upper_case(c);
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
  DIR* d = opendir(search.dir_path.empty() ? "." : search.dir_path.c_str());
  if (d == nullptr) {
    search.host_error = errno;
    return dos_error_of(errno, HostOp::search);
  }
  // The search reads its directory whole at once and serves as that directory's listing for
  // the look-ups that follow (the scanner opens each pack by the name the search gave).
  Listing listing;
  bool keep = listing_begin(listing, dirfd(d));
  while (dirent* e = readdir(d)) {
    if (noted_signal != 0) break;  // a huge directory is still ended by a signal
    if (keep) listing_add(listing, e->d_name);
    if (entry_wanted(search, e)) search.found.push_back(upper_case(e->d_name));
  }
  closedir(d);
  end_run_on_noted_signal();
  if (keep) listing_keep(std::move(listing));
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

std::string full_path(std::string_view name, Place place) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    run_error(
        kPathNotFound, place,
        failure_reason("find the working directory for", std::string(name), host_reason(errno)));
  }
  HostPath host = find_host_path(name);
  if (host.error != 0) {
    run_error(
        dos_error_of(host.error, HostOp::open), place,
        failure_reason("expand", std::string(name),
                       "a directory on the way could not be read: " + host_reason(host.error)));
  }
  std::string path = host.path;
  std::vector<std::string> parts = split_components(path);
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

std::string directory_part(std::string_view path) {
  std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  return std::string(path.substr(0, last + 1));
}
