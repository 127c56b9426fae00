// SPDX-License-Identifier: MIT
// The working directory as the three programs see it, looked at and read only.
#include "working_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "product/layouts.h"
#include "runtime/dir_read.h"
#include "runtime/dir_search.h"
#include "runtime/host_path.h"
#include "runtime/line_file.h"
#include "runtime/name_rules.h"
#include "runtime/record_file.h"
#include "runtime/run_end.h"
#include "runtime/short_text.h"

namespace {

constexpr std::uint16_t kRead = 0x0101;  // place codes of discset's own reads

// The folder of a host path, '/' at its end ("./" for the working directory).
std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// The file behind a host path, links followed.
void look_at(FoundFile& seen, const std::string& path) {
  seen.file = path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A folder on the way that cannot be searched hides the file: it is not known to be missing.
    if (errno != ENOENT && errno != ENOTDIR) {
      seen.lookup_error = errno;
      seen.lookup_folder = folder_of(path);
    }
    return;
  }
  seen.exists = true;
  seen.regular = S_ISREG(st.st_mode);
  seen.directory = S_ISDIR(st.st_mode);
  seen.size = seen.regular ? static_cast<std::int64_t>(st.st_size) : 0;
  seen.readable = faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
  // Without a write bit a file counts as read-only, for the superuser too.
  seen.write_bits = (st.st_mode & 0222) != 0;
  seen.writable = seen.write_bits && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  seen.owned = geteuid() == 0 || st.st_uid == geteuid();
  struct statvfs fs;
  seen.read_only_fs = statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
  seen.device = st.st_dev;
  seen.inode = st.st_ino;
  seen.links = st.st_nlink;
  struct stat own;
  seen.symbolic_link = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
}

// Closes a descriptor that a failed read left open; a file opened for reading only has nothing
// to write back.
struct OpenedForReading {
  int& fd;
  ~OpenedForReading() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// The digits of a name IMG<digits>.PCD, empty when it has not that form.
std::string_view pack_number_digits(std::string_view upper_name) {
  std::size_t around = layout::PackNameStart.size() + layout::PackNameEnd.size();
  if (upper_name.size() <= around || !upper_name.starts_with(layout::PackNameStart) ||
      !upper_name.ends_with(layout::PackNameEnd)) {
    return {};
  }
  std::string_view digits =
      upper_name.substr(layout::PackNameStart.size(), upper_name.size() - around);
  bool all_digits =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  return all_digits ? digits : std::string_view();
}

// The image number of a name IMGnnnn.PCD (exactly four digits), -1 when it has not that form.
int four_digit_number(const std::string& upper_name) {
  std::string_view digits = pack_number_digits(upper_name);
  if (digits.size() != layout::PackDigits) return -1;
  int number = 0;
  for (char c : digits) number = number * 10 + (c - '0');
  return number;
}

bool is_pack_like(const std::string& upper_name) {
  return !pack_number_digits(upper_name).empty();
}

}  // namespace

std::string utils_file(std::string_view name) {
  return layout::UtilsPrefix + std::string(name);
}

std::string data_file(std::string_view name) {
  return layout::DataPrefix + std::string(name);
}

std::string shown_name(std::string_view name) {
  return host_separators(name);
}

bool same_file(const FoundFile& a, const FoundFile& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

FoundFile look_up(const std::string& name) {
  FoundFile seen;
  seen.name = name;
  HostPath host = find_host_path(name);
  seen.parent_missing = host.parent_missing;
  if (host.error != 0) {
    seen.file = host.path;
    seen.lookup_error = host.error;
    seen.lookup_folder = host.unread;
    seen.folder_unlisted = true;
    return seen;
  }
  look_at(seen, host.path);
  return seen;
}

std::string read_bytes(const FoundFile& file, std::int64_t offset, std::int64_t count) {
  count = std::max<std::int64_t>(0, std::min(count, file.size - offset));
  std::string bytes(static_cast<std::size_t>(count), '\0');
  RecordFile record;
  record_bind(record, file.file);
  record_open_read(record, {kRead, 1});
  OpenedForReading guard{record.fd};
  record_seek(record, offset, {kRead, 2});
  record_read(record, bytes.data(), bytes.size(), {kRead, 3});
  record_close(record, {kRead, 4});
  return bytes;
}

std::int64_t next_data(const FoundFile& file, std::int64_t offset) {
  if (offset >= file.size) return -1;
  RecordFile record;
  record_bind(record, file.file);
  record_open_read(record, {kRead, 9});
  OpenedForReading guard{record.fd};
  off_t at = lseek(record.fd, offset, SEEK_DATA);
  if (at < 0 && errno == ENXIO) return -1;  // a hole up to the end
  if (at < 0) return offset;                // holes cannot be told here
  return at < file.size ? static_cast<std::int64_t>(at) : -1;
}

Lines read_lines(const FoundFile& file, std::size_t max_lines) {
  Lines lines;
  LineFile line_file;
  line_bind(line_file, file.file);
  line_open_read(line_file, {kRead, 5});
  OpenedForReading guard{line_file.fd};
  while (!line_eof(line_file, {kRead, 6})) {
    if (lines.lines.size() == max_lines) {
      lines.more = true;
      break;
    }
    lines.lines.push_back(line_read(line_file, kShortTextMax, {kRead, 7}));
  }
  line_close(line_file, {kRead, 8});
  return lines;
}

PackSearch search_packs() {
  PackSearch packs;
  DirSearch search;
  packs.result = find_first(layout::PackSearch, layout::AnyAttributes, search);
  packs.host_error = search.host_error;
  if (packs.result != 0) return packs;
  std::string dir = search.dir_path;

  // The search gives names in upper case; their spellings on disc tell apart two names that
  // differ only in case, and say which file each one is.
  std::map<std::string, std::vector<std::string>> spellings;
  read_directory(dir, false, [&](const dirent& e) {
    std::string name = e.d_name;
    std::string upper_name = upper_case(name);
    if (is_pack_like(upper_name)) packs.pack_names.insert(upper_name);
    if (dos_wildcard_match(layout::PackPattern, name)) spellings[upper_name].push_back(name);
  });
  for (auto& [upper_name, names] : spellings) std::sort(names.begin(), names.end());

  std::map<std::string, std::size_t> met;
  do {
    PackEntry entry;
    entry.name = search.name;
    entry.number = four_digit_number(search.name);
    std::vector<std::string>& names = spellings[search.name];
    std::size_t i = met[search.name]++;
    std::string spelling = i < names.size() ? names[i] : search.name;
    entry.seen.name = dir + spelling;
    look_at(entry.seen, dir + spelling);
    packs.entries.push_back(entry);
  } while (find_next(search) == 0);
  return packs;
}

bool has_pack(const PackSearch& packs, std::int64_t image) {
  if (packs.host_error != 0) {
    FoundFile pack = look_up(data_file(layout::pack_name(static_cast<std::uint32_t>(image))));
    return pack.exists;
  }
  return packs.pack_names.count(layout::pack_name(static_cast<std::uint32_t>(image))) != 0;
}
