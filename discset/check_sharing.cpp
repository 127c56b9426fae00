// SPDX-License-Identifier: MIT
// The check of what the programs' outputs share: an output that is another file of the working
// directory too (an input of its run, which the run refuses, or a file of another run, which it
// writes over), an output with other names, and an output that another process holds now.
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "product/layouts.h"
#include "runtime/numbers.h"

namespace {

const std::string Scanner = "the scanner";
const std::string DiscInfoBuilder = "the disc-info builder";
const std::string OverviewBuilder = "the overview builder";

// A file of the working directory that the programs read or write.
struct RunFile {
  FoundFile seen;
  std::string writer;                // the program that writes it, empty for an input alone
  std::vector<std::string> readers;  // the programs that read it
  bool pack = false;  // an image pack: compared with an output only when other names reach it
};

bool reads(const RunFile& file, const std::string& program) {
  return std::find(file.readers.begin(), file.readers.end(), program) != file.readers.end();
}

// "which the disc-info builder reads", "which the scanner writes", or both.
std::string role_text(const RunFile& file) {
  std::string text;
  for (const std::string& reader : file.readers) {
    text += (text.empty() ? "" : " and ") + reader;
  }
  if (!text.empty()) text += file.readers.size() > 1 ? " read" : " reads";
  if (!file.writer.empty()) text += (text.empty() ? "" : " and ") + file.writer + " writes";
  return "which " + text;
}

// The finding of output, which is the same file as other.
std::string same_file_message(const RunFile& output, const RunFile& other) {
  std::string message = "is the same file as " + other.seen.file + ", " + role_text(other) + "; ";
  if (reads(other, output.writer) || other.writer == output.writer) {
    // A run looks at the packs only when other names reach its output.
    bool looked_at = !other.pack || output.seen.links > 1 || output.seen.symbolic_link;
    message += looked_at ? output.writer + " stops with error 5 rather than write over it"
                         : output.writer + " empties it before it reads " + other.seen.file;
  } else {
    message += output.writer + " writes over it";
  }
  return message + "; make them two files";
}

// A hold on a file (flock) that a process has now, as /proc/locks lists it.
struct Hold {
  std::uint64_t device;
  std::uint64_t inode;
  std::string process;
};

// The holds that processes have now; none when /proc/locks cannot be read (discset takes no hold
// of its own to find out: a look through a lock, however short, could make a run wait).
std::vector<Hold> holds_now() {
  std::vector<Hold> holds;
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5325057 0 EOF"; a waiter's line has "->" after the
    // number.
    std::istringstream fields(line);
    std::string number, kind, mode, access, process, file;
    if (!(fields >> number >> kind >> mode >> access >> process >> file) || kind != "FLOCK") {
      continue;
    }
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    holds.push_back({makedev(major, minor), inode, process});
  }
  return holds;
}

std::vector<RunFile> run_files(const CheckState& state) {
  std::vector<RunFile> files = {
      {look_up(utils_file(layout::FormatListName)), Scanner, {DiscInfoBuilder}},
      {look_up(utils_file(layout::SettingsName)), Scanner, {OverviewBuilder}},
      {look_up(data_file(layout::InfoName)), DiscInfoBuilder, {}},
      {look_up(data_file(layout::OverviewName)), OverviewBuilder, {}},
      {look_up(utils_file(layout::HeaderDescriptionName)), "", {DiscInfoBuilder}},
      {look_up(utils_file(layout::HeaderTemplateName)), "", {DiscInfoBuilder}},
      {look_up(utils_file(layout::EntryTemplateName)), "", {DiscInfoBuilder}},
      {look_up(utils_file(layout::OverviewTemplateName)), "", {OverviewBuilder}},
  };
  for (const PackEntry& pack : state.packs.entries) {
    files.push_back({pack.seen, "", {Scanner, OverviewBuilder}, true});
  }
  return files;
}

constexpr std::size_t kOutputs = 4;  // run_files begins with the four outputs

}  // namespace

void CheckSharedFiles(CheckState& state) {
  std::vector<RunFile> files = run_files(state);
  std::vector<Hold> holds = holds_now();
  std::set<std::pair<std::size_t, std::size_t>> reported;
  for (std::size_t i = 0; i < kOutputs; ++i) {
    const RunFile& output = files[i];
    if (!output.seen.exists || !output.seen.regular) continue;
    for (std::size_t j = 0; j < files.size(); ++j) {
      if (j == i || !same_file(output.seen, files[j].seen)) continue;
      if (!reported.insert({std::min(i, j), std::max(i, j)}).second) continue;
      add(state, Code::output_is_another_file, output.seen.file,
          same_file_message(output, files[j]));
      state.shared_outputs.insert(output.seen.file);
      if (j < kOutputs) state.shared_outputs.insert(files[j].seen.file);
    }
    // A hard link to another file of the directory has been named as such.
    if (state.shared_outputs.count(output.seen.file) == 0 && output.seen.links > 1) {
      add(state, Code::output_hard_links, output.seen.file,
          "has other names (" + number_to_text(static_cast<long long>(output.seen.links)) +
              " hard links); " + output.writer +
              " stops with error 5 before it empties it, since writing it would change it under "
              "each; remove it (its other names keep the file) or copy it apart");
    }
    for (const Hold& hold : holds) {
      if (hold.device != output.seen.device || hold.inode != output.seen.inode) continue;
      add(state, Code::output_held, output.seen.file,
          "is held by another process right now (process " + hold.process + "); " + output.writer +
              " waits until it lets go; let that process end first");
      break;
    }
  }
}
