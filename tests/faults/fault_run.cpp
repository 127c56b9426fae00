// SPDX-License-Identifier: MIT
// Runs of a program under the file_faults interposer, and the working directory replayed from
// its log.
#include "fault_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "support/error_stop.h"
#include "support/same_bytes.h"

namespace fs = std::filesystem;

namespace {

// Splits at each separator and keeps empty fields: "a\t\tb" gives three fields, a trailing
// separator gives an empty last one, and an empty line gives one empty field. read_log depends on
// this, since it counts the fields.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// Two hex digits make one byte, so "0d0a" gives the bytes 13 and 10; an odd digit at the end is
// dropped. std::stoi throws on a pair that does not start with a hex digit.
std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::vector<FileOp> read_log(const fs::path& file) {
  std::vector<FileOp> ops;
  for (const std::string& line : split_lines(read_file(file))) {
    std::vector<std::string> f = split(line, '\t');
    // A line of the wrong shape fails the test but not the reading: the remaining lines are still
    // parsed, and the message quotes at most 200 characters.
    if (f.size() != 8) {
      ADD_FAILURE() << "a log line of " << f.size() << " fields: " << line.substr(0, 200);
      continue;
    }
    FileOp op;
    op.number = std::stol(f[0]);
    op.op = f[1];
    op.path = f[2];
    op.offset = std::stoll(f[3]);
    op.count = std::stoll(f[4]);
    op.result = std::stoll(f[5]);
    op.fault = f[6] == "1";
    // The last field depends on the operation: hex bytes for a write, the entry's name as plain
    // text for a readdir.
    if (op.op == "write") op.bytes = from_hex(f[7]);
    if (op.op == "readdir") op.entry = f[7];
    ops.push_back(op);
  }
  return ops;
}

std::string lower(std::string text) {
  // The cast to unsigned char matters because std::tolower is undefined for a negative char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string describe(const FileOp& op) {
  std::ostringstream text;
  text << op.number << " " << op.op << " " << op.path;
  if (op.op == "read" || op.op == "write") text << " @" << op.offset << " " << op.count;
  if (op.op == "lseek") text << " to " << op.offset;
  if (op.op == "readdir") text << " -> " << (op.result == 0 ? op.entry : "(end)");
  return text.str();
}

FaultRun run_under_faults(const std::string& program, const fs::path& cwd,
                          const RunOptions& options, const Fault& fault) {
  TempDir logs;
  fs::path log = logs / "operations.log";
  FaultRun run;
  // Works on a copy, so the caller's options stay as they were and can serve for the next run.
  RunOptions logged = options;
  // The exit checks go after the interposer, and tell the sanitizer build's run time that neither
  // need come first.
  logged.exit_checks = true;
  // Our variables go after those the caller asked for. An empty fault.mode becomes EIO, so a Fault
  // with just a number is complete.
  logged.env.insert(logged.env.end(),
                    {std::string("LD_PRELOAD=") + FILE_FAULTS, "FAULT_LOG=" + log.string(),
                     "FAULT_AT=" + std::to_string(fault.at),
                     "FAULT_MODE=" + (fault.mode.empty() ? std::string("EIO") : fault.mode)});
  run.result = run_program_in(program, cwd, logged);
  run.ops = read_log(log);
  return run;
}

Tree read_tree(const fs::path& dir) {
  Tree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = fs::relative(entry.path(), dir).generic_string();
    // Links are tested first because is_directory and is_regular_file follow them: a link to a
    // file would otherwise be recorded as the file itself.
    if (entry.is_symlink()) {
      tree[name] = "<special>";
    } else if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else if (entry.is_regular_file()) {
      tree[name] = read_file(entry.path());
    } else {
      tree[name] = "<special>";
    }
  }
  return tree;
}

void write_tree(const fs::path& dir, const Tree& tree) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir, ignored)) {
    // Gives the owner access again before the removal below, since a test may have left entries
    // read-only. An entry is visited before the iterator descends into it, so a closed directory
    // is opened up in time.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  // The map's order puts "data/" before "data/INFO.PCD", so a listed directory exists before its
  // files are written.
  for (const auto& [name, bytes] : tree) {
    if (!name.empty() && name.back() == '/') {
      fs::create_directories(dir / name);
    } else {
      write_file(dir / name, bytes);
    }
  }
}

// Tries the resolved directory first, then the one given, as a program may name its files either
// way when cwd goes through a link. The added "/" keeps "/tmp/ab" from passing as a path under
// "/tmp/a". Other paths, relative ones included, come back unchanged.
std::string relative_path(const std::string& path, const fs::path& cwd) {
  std::string root = fs::canonical(cwd).string() + "/";
  if (path.rfind(root, 0) == 0) return path.substr(root.size());
  std::string given = cwd.string() + "/";
  if (path.rfind(given, 0) == 0) return path.substr(given.size());
  return path;
}

namespace {

// What one operation does to the files: a create makes an empty file, ftruncate sets the length,
// a write lays its bytes at its offset (a gap before them reads as zero bytes).
void apply(Tree& tree, const FileOp& op, const fs::path& cwd, std::size_t write_length) {
  std::string name = relative_path(op.path, cwd);
  if (op.op == "open" && op.result >= 0 && (op.offset & O_CREAT) != 0) {
    // A file that exists keeps its bytes here; it is the logged ftruncate that empties it.
    tree.try_emplace(name, "");
  } else if (op.op == "ftruncate" && op.result == 0) {
    tree[name].resize(static_cast<std::size_t>(op.offset), '\0');
  } else if (op.op == "write" && op.result > 0) {
    std::string& file = tree[name];
    std::size_t at = static_cast<std::size_t>(op.offset);
    // The file grows but never shrinks: 4 bytes at 12 in a 10-byte file make it 16 long, while 8
    // bytes at 0 in a 107-byte file leave its length alone.
    if (file.size() < at + write_length) file.resize(at + write_length, '\0');
    file.replace(at, write_length, op.bytes.substr(0, write_length));
  }
}

}  // namespace

// start is taken by value, so the caller's tree is untouched. A count beyond the log's end replays
// the whole log.
Tree replay(Tree start, const std::vector<FileOp>& ops, std::size_t count, const fs::path& cwd) {
  for (std::size_t i = 0; i < count && i < ops.size(); ++i) {
    apply(start, ops[i], cwd, ops[i].bytes.size());
  }
  return start;
}

LimitedReplay replay_with_limit(Tree start, const std::vector<FileOp>& ops, long long limit,
                                const fs::path& cwd) {
  LimitedReplay replayed;
  for (const FileOp& op : ops) {
    // A write that ends exactly at the limit still fits. With limit 100, 22 bytes at 90 would end
    // at 112, so the first 10 are laid down and the replay stops there.
    if (op.op == "write" && op.offset + static_cast<long long>(op.bytes.size()) > limit) {
      // A write that starts beyond the limit has no room; without the max the negative difference
      // would turn into a huge size_t.
      long long room = std::max(limit - op.offset, 0LL);
      apply(start, op, cwd, static_cast<std::size_t>(room));
      replayed.crossing = op.number;
      replayed.crossing_path = op.path;
      break;
    }
    apply(start, op, cwd, op.bytes.size());
  }
  replayed.tree = std::move(start);
  return replayed;
}

// Gathers the differences of both directions into one message, giving sizes and positions instead
// of contents. The check is not fatal, so the caller goes on.
void expect_same_tree(const Tree& actual, const Tree& expected) {
  std::ostringstream differences;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      differences << "  " << name << ": missing\n";
    } else if (found->second != bytes) {
      differences << "  " << name << ": " << found->second.size() << " bytes, expected "
                  << bytes.size() << ", first difference at "
                  << first_difference(found->second, bytes) << "\n";
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) differences << "  " << name << ": not expected\n";
  }
  EXPECT_TRUE(differences.str().empty()) << "the files differ:\n" << differences.str();
}

void expect_error_stop(const RunResult& run, int number, const std::string& named) {
  // A failed ASSERT returns from this function alone, before err[1] is read; the calling test
  // continues.
  ASSERT_TRUE(ends_in_error_stop(run, number));
  std::vector<std::string> err = split_lines(run.err);
  EXPECT_NE(lower(err[1]).find(lower(named)), std::string::npos)
      << "the second line names " << named << ": " << err[1];
}

void expect_console_so_far(const std::string& out, const std::string& good_out) {
  std::vector<std::string> lines = split_lines(out);
  std::vector<std::string> good = split_lines(good_out);
  // Must come before the loop, which indexes good by the positions of lines.
  ASSERT_LE(lines.size(), good.size()) << out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + 1 < lines.size()) {
      EXPECT_EQ(lines[i], good[i]) << "console line " << i + 1;
    } else {
      // The run may have stopped in the middle of a line: "Open files ...." passes against "Open
      // files ....Ok !".
      EXPECT_EQ(good[i].rfind(lines[i], 0), 0u)
          << "console line " << i + 1 << ": " << lines[i] << " is not the start of " << good[i];
    }
  }
}
