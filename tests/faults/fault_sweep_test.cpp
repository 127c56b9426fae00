// SPDX-License-Identifier: MIT
// The fault sweep: each program run in a good working directory once for every file operation
// it makes, with that one operation failed; under every file-size limit that cuts one of its
// writes; and with each of its inputs missing, read-only or a directory. Every stop must be the
// run-time error stop with the right number, naming the file, and leave the files as they were
// at that point of the good run; the good run itself is held to the files' layouts. Every run
// writes its own outputs alone and opens each file once at most.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_data.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"
#include "support/same_bytes.h"

namespace {

namespace fs = std::filesystem;

// --- working directories ------------------------------------------------------------------

using expected::sample_code;
using expected::sample_pack;

std::string format_list_of(unsigned count) {
  std::vector<std::string> lines = {std::to_string(count)};
  for (unsigned n = 1; n <= count; ++n) lines.push_back(std::to_string(sample_code(n)));
  return crlf_lines(lines);
}

const std::string kEarlierFormatList = "an earlier format list\r\n";

// For the scanner: three packs, an earlier format list to be emptied, no settings file yet.
Tree sulkaren_tree() {
  Tree tree = sample_tree(3);
  tree["utils/FORMAT.DAT"] = kEarlierFormatList;
  return tree;
}

// For the disc-info builder: the format list of the three packs, an earlier disc information
// file longer than the new one.
Tree vostrelk_tree() {
  Tree tree = sample_tree(3);
  tree["utils/FORMAT.DAT"] = format_list_of(3);
  tree["data/INFO.PCD"] = pattern_bytes(300, 200);
  return tree;
}

// For the overview builder: the settings "data\", 1, 3 and an earlier overview file.
Tree pindravo_tree() {
  Tree tree = sample_tree(3);
  tree["utils/TRALMOK.INI"] = crlf_lines({"data\\", "1", "3"});
  tree["data/OVERVIEW.PCD"] = pattern_bytes(50000, 9);
  return tree;
}

// --- what the layouts say ------------------------------------------------------------------

struct Write {
  long long offset;
  std::size_t count;
  bool operator==(const Write&) const = default;
};

// The writes of a run to one file, in order.
std::vector<Write> writes_to(const FaultRun& run, const std::string& path) {
  std::vector<Write> writes;
  for (const FileOp& op : run.ops) {
    if (op.op == "write" && op.path == path) writes.push_back({op.offset, op.bytes.size()});
  }
  return writes;
}

// A line file's output reaches the disc only as whole 128-byte buffers, and its rest at the
// close.
void expect_line_file_buffers(const FaultRun& run, const std::string& path) {
  for (std::size_t i = 0; i < run.ops.size(); ++i) {
    const FileOp& op = run.ops[i];
    if (op.op != "write" || op.path != path || op.bytes.size() == 128) continue;
    std::size_t next = i + 1;
    while (next < run.ops.size() && run.ops[next].path != path) ++next;
    EXPECT_TRUE(next < run.ops.size() && run.ops[next].op == "close")
        << describe(op) << " is neither a whole buffer nor the rest written at the close";
  }
}

// --- the programs -----------------------------------------------------------------------------

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string basename_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

struct Program;
// Checks a run that ended normally although something was changed or failed on the way:
// start is the working directory it began in, after what it left.
using NormalEnd = void (*)(const Program&, const RunResult& run, const Tree& start,
                           const Tree& after);

struct Program {
  std::string name;
  std::string binary;
  std::string input = {};         // standard input of every run
  std::set<std::string> outputs;  // the files it writes, from the working directory
  Tree start;
  NormalEnd normal_end;
  fs::path dir;        // the working directory of every run, so that full paths stay the same
  FaultRun good = {};  // the run there in the good working directory
  Tree good_after = {};
};

// A run that went on as the good run: the same console, the same files.
void expect_as_good_run(const Program& p, const RunResult& run, const Tree& start,
                        const Tree& after) {
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, p.good.result.out);
  expect_same_tree(after, replay(start, p.good.ops, p.good.ops.size(), p.dir));
}

// A scan that ended normally: the format list and the settings file hold what its console lists
// (the packs it found, each with its code), and the packs are those of the good run, as far as
// the scan got.
void expect_scan_as_listed(const Program& p, const RunResult& run, const Tree& start,
                           const Tree& after) {
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = split_lines(run.out);
  std::vector<std::string> good = split_lines(p.good.result.out);
  ASSERT_GE(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0], "Open files ....Ok !");
  Tree want = start;
  if (lines[1] == "No files found !!!") {
    EXPECT_EQ(lines, std::vector<std::string>({lines[0], lines[1], "Closing all files !"}));
    want["utils/FORMAT.DAT"] = "";
    want["utils/TRALMOK.INI"] = "";
  } else {
    std::map<unsigned, int> table;
    std::size_t count = 0;
    std::size_t in_good = 1;  // the packs come in the good run's order, some maybe left out
    for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i, ++count) {
      unsigned n = static_cast<unsigned>(std::stoul(lines[i].substr(3, 4)));
      EXPECT_EQ(lines[i], sample::pack_name(n) + "   " + std::to_string(sample_code(n)));
      while (in_good < good.size() && good[in_good] != lines[i]) ++in_good;
      EXPECT_LT(in_good, good.size()) << lines[i] << " out of the good run's order";
      table[n] = sample_code(n);
    }
    std::vector<std::string> list = {std::to_string(count)};
    for (unsigned n = 1; n <= count; ++n) list.push_back(std::to_string(table[n]));
    want["utils/FORMAT.DAT"] = crlf_lines(list);
    want["utils/TRALMOK.INI"] =
        crlf_lines({fs::canonical(p.dir / "data").string() + "/", "1", std::to_string(count)});
  }
  expect_same_tree(after, want);
}

// What every run of a program keeps to, whatever failed in it and wherever it stopped, which no
// list of the good run's operations can say: it creates, empties and writes its own outputs and
// no other file, and it opens each file once at most (a pack, a template, an input or an output;
// case ignored).
void expect_operations_keep_to(const Program& p, const FaultRun& run) {
  std::map<std::string, int> opened;
  for (const FileOp& op : run.ops) {
    std::string name = lower(relative_path(op.path, p.dir));
    bool changes = op.op == "write" || op.op == "ftruncate" ||
                   (op.op == "open" && (op.offset & (O_CREAT | O_TRUNC)) != 0);
    if (changes) {
      EXPECT_TRUE(std::any_of(p.outputs.begin(), p.outputs.end(),
                              [&](const std::string& output) { return lower(output) == name; }))
          << describe(op) << ": a file that is none of " << p.name << "'s outputs";
    }
    if (op.op == "open" && op.result >= 0 && ++opened[name] == 2) {
      ADD_FAILURE() << describe(op) << ": opened a second time";
    }
  }
}

// How a failed operation shows: the error stop's number, or kGoesOn when the program tries again
// or takes what it got and ends as the good run.
constexpr int kGoesOn = 0;

struct FaultMode {
  const char* op;
  const char* mode;
  int outcome;
};

// Host codes without a DOS counterpart (an impossible position, a failed status query) are
// access denied, like every other refusal of the host.
const FaultMode kFaultModes[] = {
    {"open", "EACCES", 5},
    {"open", "EMFILE", 4},
    {"open", "EINTR", kGoesOn},
    {"fstat", "EIO", 5},
    {"ftruncate", "EPERM", 5},
    {"lseek", "EINVAL", 5},
    {"read", "EIO", 100},
    {"read", "short", kGoesOn},
    {"read", "EINTR", kGoesOn},
    {"write", "ENOSPC", 101},
    {"write", "short", kGoesOn},
    {"write", "EINTR", kGoesOn},
    {"close", "EIO", 101},
    {"close", "EINTR", kGoesOn},
    // A directory that could not be listed or read to its end is no directory without the
    // entry: the search and the name look-up stop with the host's reason.
    {"opendir", "EIO", 5},
    {"opendir", "EACCES", 5},
    {"opendir", "EMFILE", 4},
    {"opendir", "ENOMEM", 203},
    {"readdir", "EIO", 5},
    {"closedir", "EIO", kGoesOn},
};

bool applies(const FaultMode& mode, const FileOp& op) {
  if (op.op != mode.op) return false;
  if (std::string(mode.mode) != "short") return true;
  return op.op == "read" ? op.result >= 2 : op.count >= 2;
}

class FaultSweep : public ::testing::Test {
 protected:
  // Writes the working directory, and waits until a listing of its folders can be kept, so that
  // every run lists a folder as often as the good run did.
  void lay_out(const Tree& tree) {
    write_tree(bench.path(), tree);
    wait_until_changes_show(bench.path());
  }

  // The good run of a program in its working directory, held to what every run must show.
  void good_run(Program& p) {
    lay_out(p.start);
    p.good = run_under_faults(p.binary, bench.path(), {.input = p.input});
    ASSERT_EQ(p.good.result.exit_code, 0) << p.good.result.err;
    ASSERT_EQ(p.good.result.err, "");
    ASSERT_FALSE(p.good.ops.empty());
    expect_operations_keep_to(p, p.good);
    p.good_after = read_tree(bench.path());
    expect_same_tree(p.good_after, replay(p.start, p.good.ops, p.good.ops.size(), bench.path()));
  }

  // Fails each operation of the good run in turn, in every way that applies to it.
  void sweep_every_operation(const Program& p, const std::set<std::string>& only_paths = {}) {
    std::map<std::string, int> outcomes;
    int faults = 0;
    for (const FileOp& op : p.good.ops) {
      if (!only_paths.empty() && !only_paths.count(op.path)) continue;
      for (const FaultMode& mode : kFaultModes) {
        if (!applies(mode, op)) continue;
        SCOPED_TRACE(describe(op) + " fails: " + mode.mode);
        lay_out(p.start);
        FaultRun run =
            run_under_faults(p.binary, bench.path(), {.input = p.input}, {op.number, mode.mode});
        Tree after = read_tree(bench.path());
        ++faults;
        ++outcomes[std::string(mode.op) + " " + mode.mode + " -> exit " +
                   std::to_string(run.result.exit_code)];
        expect_same_operations_up_to(run, p.good, op.number);
        expect_operations_keep_to(p, run);
        expect_outcome(p, mode.outcome, op, run.result, after);
      }
    }
    std::cout << "[fault sweep] " << p.name << ": " << p.good.ops.size() << " operations"
              << (only_paths.empty() ? "" : ", those of the line files failed") << ", " << faults
              << " faults\n";
    for (const auto& [outcome, count] : outcomes)
      std::cout << "  " << outcome << ": " << count << "\n";
  }

  // The faulted run made the good run's operations up to the failed one, and failed that one.
  static void expect_same_operations_up_to(const FaultRun& run, const FaultRun& good, long at) {
    ASSERT_GE(run.ops.size(), static_cast<std::size_t>(at));
    for (long i = 0; i < at; ++i) {
      const FileOp& a = run.ops[static_cast<std::size_t>(i)];
      const FileOp& b = good.ops[static_cast<std::size_t>(i)];
      ASSERT_TRUE(a.op == b.op && a.path == b.path && a.count == b.count)
          << describe(a) << " where the good run made " << describe(b);
    }
    EXPECT_TRUE(run.ops[static_cast<std::size_t>(at - 1)].fault);
  }

  void expect_outcome(const Program& p, int outcome, const FileOp& op, const RunResult& run,
                      const Tree& after) {
    Tree at_fault =
        replay(p.start, p.good.ops, static_cast<std::size_t>(op.number - 1), bench.path());
    if (outcome > 0) {
      expect_error_stop(run, outcome, basename_of(op.path));
      expect_same_tree(after, at_fault);
      expect_console_so_far(run.out, p.good.result.out);
    } else {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, p.good.result.out);
      expect_same_tree(after, p.good_after);
    }
  }

  // Runs under each file-size limit that cuts a write short: every limit up to the end of the
  // furthest write when that is small, else at and around each write's ends.
  void sweep_size_limits(const Program& p) {
    long long end = 0;
    std::set<long long> limits = {0};
    for (const FileOp& op : p.good.ops) {
      if (op.op != "write") continue;
      long long last = op.offset + static_cast<long long>(op.bytes.size());
      end = std::max(end, last);
      for (long long limit : {op.offset, op.offset + 1, (op.offset + last) / 2, last - 1, last}) {
        limits.insert(limit);
      }
    }
    if (end <= 128) {
      for (long long limit = 0; limit <= end; ++limit) limits.insert(limit);
    }
    std::map<std::string, int> outcomes;
    for (long long limit : limits) {
      SCOPED_TRACE("file-size limit " + std::to_string(limit));
      lay_out(p.start);
      // Without the interposer's log, which the limit would cut too.
      RunResult run =
          run_program_in(p.binary, bench.path(),
                         {.input = p.input, .file_size_limit = limit, .exit_checks = true});
      Tree after = read_tree(bench.path());
      LimitedReplay want = replay_with_limit(p.start, p.good.ops, limit, bench.path());
      ++outcomes["exit " + std::to_string(run.exit_code)];
      if (want.crossing == 0) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, p.good.result.out);
        expect_same_tree(after, p.good_after);
      } else {
        expect_error_stop(run, 101, basename_of(want.crossing_path));
        expect_same_tree(after, want.tree);
        expect_console_so_far(run.out, p.good.result.out);
      }
    }
    std::ostringstream figures;
    for (const auto& [outcome, count] : outcomes) figures << ", " << outcome << ": " << count;
    std::cout << "[size limits] " << p.name << ": " << limits.size() << " limits from 0 to " << end
              << figures.str() << "\n";
  }

  enum class Change { missing, read_only, directory };

  struct Variant {
    Change change;
    std::string target;      // a file, or a directory ending in '/'
    int outcome;             // the error stop's number, or kGoesOn for a normal end
    std::string named = {};  // the file the second line names (empty: the target)
  };

  // Each input made missing, read-only or a directory in place of the file. A run that stops,
  // stops at the first operation on the target, with the files as the good run had them there.
  void sweep_inputs(const Program& p, const std::vector<Variant>& variants) {
    std::map<int, int> outcomes;
    for (const Variant& v : variants) {
      const char* how[] = {"missing", "read-only", "a directory"};
      SCOPED_TRACE(v.target + " " + how[static_cast<int>(v.change)]);
      Tree start = p.start;
      if (v.change == Change::missing) {
        std::erase_if(start, [&](const auto& file) { return file.first.rfind(v.target, 0) == 0; });
      } else if (v.change == Change::read_only) {
        start.try_emplace(v.target, "an earlier file\r\n");
      } else {
        start.erase(v.target);
        start[v.target + "/"] = "";
      }
      lay_out(start);
      if (v.change == Change::read_only) chmod((bench / v.target).c_str(), 0444);
      FaultRun changed = run_under_faults(p.binary, bench.path(), {.input = p.input});
      const RunResult& run = changed.result;
      Tree after = read_tree(bench.path());
      expect_operations_keep_to(p, changed);
      ++outcomes[run.exit_code];
      if (v.outcome == kGoesOn) {
        p.normal_end(p, run, start, after);
        continue;
      }
      std::size_t before = 0;
      while (before < p.good.ops.size() &&
             !lower(relative_path(p.good.ops[before].path, bench.path()))
                  .starts_with(lower(v.target))) {
        ++before;
      }
      expect_error_stop(run, v.outcome, v.named.empty() ? basename_of(v.target) : v.named);
      expect_same_tree(after, replay(start, p.good.ops, before, bench.path()));
    }
    std::cout << "[inputs] " << p.name << ": " << variants.size() << " variants";
    for (const auto& [code, count] : outcomes) std::cout << ", exit " << code << ": " << count;
    std::cout << "\n";
  }

  Program sulkaren(Tree start) {
    return {.name = "sulkaren",
            .binary = SULKAREN,
            .outputs = {"utils/FORMAT.DAT", "utils/TRALMOK.INI"},
            .start = std::move(start),
            .normal_end = expect_scan_as_listed,
            .dir = bench.path()};
  }

  Program vostrelk() {
    return {.name = "vostrelk",
            .binary = VOSTRELK,
            .outputs = {"data/INFO.PCD"},
            .start = vostrelk_tree(),
            .normal_end = expect_as_good_run,
            .dir = bench.path()};
  }

  Program pindravo() {
    return {.name = "pindravo",
            .binary = PINDRAVO,
            .input = "\r",
            .outputs = {"data/OVERVIEW.PCD"},
            .start = pindravo_tree(),
            .normal_end = expect_as_good_run,
            .dir = bench.path()};
  }

  TempDir bench;
};

// --- the scanner ------------------------------------------------------------------------------

TEST_F(FaultSweep, SulkarenEveryOperation) {
  Program p = sulkaren(sulkaren_tree());
  good_run(p);
  EXPECT_EQ(p.good_after.at("utils/FORMAT.DAT"), format_list_of(3));
  EXPECT_EQ(p.good_after.at("utils/TRALMOK.INI"),
            crlf_lines({fs::canonical(bench / "data").string() + "/", "1", "3"}));
  expect_line_file_buffers(p.good, "utils/FORMAT.DAT");
  expect_line_file_buffers(p.good, "utils/TRALMOK.INI");
  sweep_every_operation(p);
}

TEST_F(FaultSweep, SulkarenSizeLimits) {
  Program p = sulkaren(sulkaren_tree());
  good_run(p);
  sweep_size_limits(p);
}

// A format list longer than one buffer: its first 128 bytes reach the disc during the list,
// the rest only at the close, and a failure before the close loses that rest.
TEST_F(FaultSweep, SulkarenLongFormatList) {
  Program p = sulkaren(sample_tree(40, sample::kFormatByteOffset + 1));
  p.start["utils/FORMAT.DAT"] = kEarlierFormatList;
  good_run(p);
  std::string list = format_list_of(40);
  ASSERT_GT(list.size(), 128u);
  EXPECT_EQ(p.good_after.at("utils/FORMAT.DAT"), list);
  EXPECT_EQ(writes_to(p.good, "utils/FORMAT.DAT"),
            (std::vector<Write>{{0, 128}, {128, list.size() - 128}}));
  expect_line_file_buffers(p.good, "utils/FORMAT.DAT");
  sweep_every_operation(p, {"utils/FORMAT.DAT", "utils/TRALMOK.INI"});
  sweep_size_limits(p);
}

TEST_F(FaultSweep, SulkarenInputs) {
  Program p = sulkaren(sulkaren_tree());
  good_run(p);
  sweep_inputs(p, {
                      {Change::missing, "utils/", 3, "FORMAT.DAT"},
                      {Change::read_only, "utils/FORMAT.DAT", 5},
                      {Change::directory, "utils/FORMAT.DAT", 5},
                      {Change::read_only, "utils/TRALMOK.INI", 5},
                      {Change::directory, "utils/TRALMOK.INI", 5},
                      {Change::missing, "data/", kGoesOn},
                      {Change::missing, "data/IMG0002.PCD", kGoesOn},
                      {Change::read_only, "data/IMG0002.PCD", 5},
                      {Change::directory, "data/IMG0002.PCD", 5},
                  });
}

// --- the disc-info builder ---------------------------------------------------------------------

TEST_F(FaultSweep, VostrelkEveryOperation) {
  Program p = vostrelk();
  good_run(p);
  EXPECT_TRUE(same_bytes(p.good_after.at("data/INFO.PCD"), expected::sample_info(3)));
  // The byte map, in the order of writing.
  EXPECT_EQ(writes_to(p.good, "data/INFO.PCD"), (std::vector<Write>{{0, 107},
                                                                    {0, 8},
                                                                    {10, 12},
                                                                    {54, 9},
                                                                    {70, 4},
                                                                    {74, 8},
                                                                    {95, 7},
                                                                    {39, 1},
                                                                    {31, 1},
                                                                    {102, 22},
                                                                    {110, 1},
                                                                    {116, 1},
                                                                    {122, 1}}));
  sweep_every_operation(p);
}

TEST_F(FaultSweep, VostrelkSizeLimits) {
  Program p = vostrelk();
  good_run(p);
  sweep_size_limits(p);
}

TEST_F(FaultSweep, VostrelkInputs) {
  Program p = vostrelk();
  good_run(p);
  sweep_inputs(p, {
                      {Change::missing, "utils/", 3, "HEADER.DAT"},
                      {Change::missing, "utils/HEADER.DAT", 2},
                      {Change::read_only, "utils/HEADER.DAT", kGoesOn},
                      {Change::directory, "utils/HEADER.DAT", 5},
                      {Change::missing, "utils/FORMAT.DAT", 2},
                      {Change::read_only, "utils/FORMAT.DAT", kGoesOn},
                      {Change::directory, "utils/FORMAT.DAT", 5},
                      {Change::missing, "data/", 3, "INFO.PCD"},
                      {Change::read_only, "data/INFO.PCD", 5},
                      {Change::directory, "data/INFO.PCD", 5},
                      {Change::missing, "utils/HEADER.ORG", 2},
                      {Change::read_only, "utils/HEADER.ORG", 5},
                      {Change::directory, "utils/HEADER.ORG", 5},
                      {Change::missing, "utils/FILES116.ORG", 2},
                      {Change::read_only, "utils/FILES116.ORG", 5},
                      {Change::directory, "utils/FILES116.ORG", 5},
                  });
}

// --- the overview builder ----------------------------------------------------------------------

TEST_F(FaultSweep, PindravoEveryOperation) {
  Program p = pindravo();
  good_run(p);
  EXPECT_TRUE(same_bytes(p.good_after.at("data/OVERVIEW.PCD"), expected::sample_overview(3)));
  EXPECT_EQ(
      writes_to(p.good, "data/OVERVIEW.PCD"),
      (std::vector<Write>{{0, 10624}, {11, 1}, {10624, 36864}, {47488, 36864}, {84352, 36480}}));
  sweep_every_operation(p);
}

// Packs named in lower case: the look-up of the first lists data/, and every failure of that
// listing stops the run, never "the file does not exist" for a pack that is there.
TEST_F(FaultSweep, PindravoLowerCasePacksEveryOperation) {
  Program p = pindravo();
  for (unsigned n = 1; n <= 3; ++n) {
    auto pack = p.start.extract("data/" + sample::pack_name(n));
    pack.key() = "data/" + lower(sample::pack_name(n));
    p.start.insert(std::move(pack));
  }
  good_run(p);
  EXPECT_TRUE(same_bytes(p.good_after.at("data/OVERVIEW.PCD"), expected::sample_overview(3)));
  EXPECT_TRUE(std::any_of(p.good.ops.begin(), p.good.ops.end(),
                          [](const FileOp& op) { return op.op == "readdir"; }));
  sweep_every_operation(p);
}

TEST_F(FaultSweep, PindravoSizeLimits) {
  Program p = pindravo();
  good_run(p);
  sweep_size_limits(p);
}

TEST_F(FaultSweep, PindravoInputs) {
  Program p = pindravo();
  good_run(p);
  sweep_inputs(p, {
                      {Change::missing, "data/", 3, "OVERVIEW.PCD"},
                      {Change::read_only, "data/OVERVIEW.PCD", 5},
                      {Change::directory, "data/OVERVIEW.PCD", 5},
                      {Change::missing, "utils/", 3, "Tralmok.ini"},
                      {Change::missing, "utils/TRALMOK.INI", 2},
                      {Change::read_only, "utils/TRALMOK.INI", kGoesOn},
                      {Change::directory, "utils/TRALMOK.INI", 5},
                      {Change::missing, "utils/HDR.DAT", 2},
                      {Change::read_only, "utils/HDR.DAT", 5},
                      {Change::directory, "utils/HDR.DAT", 5},
                      {Change::missing, "data/IMG0002.PCD", 2},
                      {Change::read_only, "data/IMG0002.PCD", 5},
                      {Change::directory, "data/IMG0002.PCD", 5},
                  });
}

}  // namespace
