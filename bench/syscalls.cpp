// SPDX-License-Identifier: MIT
// System calls of one run, counted from an strace log.
#include "syscalls.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "support/process.h"

namespace {

// A path whose last component is an image pack's name: IMG, four or five digits, .PCD.
bool is_pack_path(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() < 11 || name.size() > 12) return false;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.compare(0, 3, "IMG") != 0 || name.compare(name.size() - 4, 4, ".PCD") != 0) {
    return false;
  }
  for (std::size_t i = 3; i + 4 < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// A path whose last component is data, with or without a '/' after it.
bool is_data_directory(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path == "data" || (path.size() > 5 && path.compare(path.size() - 5, 5, "/data") == 0);
}

// The first quoted argument of a call, as strace shows it.
std::string first_quoted(const std::string& args) {
  std::size_t open = args.find('"');
  if (open == std::string::npos) return {};
  std::size_t close = args.find('"', open + 1);
  return args.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The result after the last " = ", -1 when there is none or it is an error.
long result_of(const std::string& line) {
  std::size_t equals = line.rfind(" = ");
  if (equals == std::string::npos) return -1;
  return std::strtol(line.c_str() + equals + 3, nullptr, 10);
}

// Counts the system calls of an strace -f log.
SyscallCount parse_strace_log(const std::string& text) {
  SyscallCount count;
  std::set<long> pack_fds;  // descriptors open on an image pack now
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // "PID name(args) = result": skip the process id, then the name runs to the parenthesis.
    std::size_t start = line.find_first_not_of("0123456789 ");
    if (start == std::string::npos || line.compare(start, 3, "---") == 0 ||
        line.compare(start, 3, "+++") == 0) {
      continue;
    }
    std::size_t paren = line.find('(', start);
    if (paren == std::string::npos) continue;
    std::string name = line.substr(start, paren - start);
    std::string args = line.substr(paren + 1);
    ++count.total;
    ++count.by_name[name];
    long fd = std::isdigit(static_cast<unsigned char>(args[0]))
                  ? std::strtol(args.c_str(), nullptr, 10)
                  : -1;
    long result = result_of(line);
    bool on_pack = fd >= 0 && pack_fds.count(fd) != 0;
    if (name == "ftruncate") ++count.truncates;
    if ((name == "openat" || name == "open") && args.find("O_DIRECTORY") != std::string::npos) {
      if (is_data_directory(first_quoted(args))) ++count.data_listings;
    } else if (name == "openat" || name == "open") {
      if (is_pack_path(first_quoted(args))) {
        ++count.pack_opens;
        ++count.packs;
        if (result >= 0) pack_fds.insert(result);
      }
    } else if (name == "newfstatat" || name == "stat" || name == "lstat" || name == "statx" ||
               name == "fstat") {
      if (on_pack || (fd < 0 && is_pack_path(first_quoted(args)))) ++count.pack_stats;
    } else if (on_pack && name == "lseek") {
      ++count.pack_seeks;
    } else if (on_pack && (name == "read" || name == "pread64")) {
      ++count.pack_reads;
    } else if (on_pack && name == "close") {
      ++count.pack_closes;
      pack_fds.erase(fd);
    } else if (on_pack) {
      ++count.pack_other;
    } else if (name == "write" && fd == 1) {
      ++count.console_writes;
      if (result > 0) count.console_bytes += result;
    }
  }
  return count;
}

}  // namespace

bool strace_available() {
  return !find_program("strace").empty();
}

SyscallCount count_syscalls(const Command& command, const std::filesystem::path& log) {
  Command traced = command;
  traced.argv = {find_program("strace"), "-f", "-s", "512", "-o", log.string(), "--"};
  traced.argv.insert(traced.argv.end(), command.argv.begin(), command.argv.end());
  Outcome outcome = run_command(traced);
  if (outcome.exit_code != 0) {
    bench_fail("strace of " + command.argv[0] + " ended with " + std::to_string(outcome.exit_code) +
               ": " + outcome.err);
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return parse_strace_log(text.str());
}
