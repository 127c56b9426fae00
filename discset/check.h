// SPDX-License-Identifier: MIT
// discset check: every file of the working directory against what the three programs need and
// write, as findings.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "header_fields.h"
#include "report.h"
#include "working_dir.h"

// What the checks learn on their way and pass on to the later ones.
struct CheckState {
  CheckReport report;
  bool has_utils = false;
  bool has_data = false;
  PackSearch packs;
  bool packs_sound = false;       // numbered 1..n without a gap, 116 at most
  bool scanner_stops = false;     // a finding says that the scanner stops with an error now
  std::map<int, int> pack_codes;  // image number -> format code, of the readable packs
  std::optional<HeaderDescription> description;
  std::optional<int> format_count;     // line 1 of FORMAT.DAT in 8 bits
  std::vector<int> format_codes;       // its code lines, in 8 bits
  bool format_list_wrong = false;      // FORMAT.DAT is not what the scanner writes now
  bool settings_wrong = false;         // TRALMOK.INI is not what the scanner writes now
  bool settings_elsewhere = false;     // its image path names another directory's data/
  std::string image_path;              // that image path
  // The programs' output files that are not there, each with the step that writes it.
  std::vector<std::pair<std::string, std::string>> missing;
  std::optional<std::uint16_t> start;  // of TRALMOK.INI, when its range is usable
  std::optional<std::uint16_t> stop;
  std::set<std::string> shared_outputs;  // outputs that are another file too: not checked as such
};

void add(CheckState& state, Code code, const std::string& file, const std::string& message);

// How a program opens a file: for reading, for reading and writing, or anew.
enum class Need { read, read_write, rewrite };

// Whether a file that a program opens is there, a regular file and open to it; adds the finding
// when it is not. who names the program ("the scanner").
bool usable(CheckState& state, const FoundFile& seen, Need need, const std::string& who);

// For a file that is not there: whether a program can make it, as far as its look-up goes; adds
// the finding when the look-up itself fails (a folder that cannot be listed or searched).
bool creatable(CheckState& state, const FoundFile& seen, const std::string& who);

// The number of a host error as the programs stop with it when they open a file.
int open_error_number(int host_errno);

// The checks in the order they run; each looks at what is present and skips what is not.
void CheckFolders(CheckState& state);
void CheckTemplates(CheckState& state);
void CheckHeaderDescription(CheckState& state);
void CheckSharedFiles(CheckState& state);
void CheckImagePacks(CheckState& state);
void CheckFormatList(CheckState& state);
void CheckSettings(CheckState& state);
void CheckDiscInfo(CheckState& state);
void CheckOverview(CheckState& state);
void CheckReady(CheckState& state);

// Runs every check in the working directory; ready: check --ready.
CheckReport check_working_dir(const std::string& directory, bool ready);

// --- helpers shared by the checks and show -----------------------------------------------

// Where a block of the overview file first differs from its pack's block: the state of one slot.
struct SlotState {
  enum Kind { equal, zeros, different, no_pack, pack_unreadable } kind;
  std::int64_t first_difference = -1;  // file offset, for different
};

// Compares the slot of image n (offset, length bytes of the overview file) with its pack's block.
SlotState compare_slot(const FoundFile& overview, const PackSearch& packs, std::int64_t image,
                       std::int64_t length);

// The offset of the first byte that is not zero in offset..offset+length of a file, or -1.
std::int64_t first_nonzero(const FoundFile& file, std::int64_t offset, std::int64_t length);

// The first offset at which two byte strings differ (the shorter one's end counts), or -1.
std::int64_t first_difference(const std::string& a, const std::string& b);

// The range of an overview file: images start..stop (start alone when it is above stop).
struct Range {
  std::int64_t start;
  std::int64_t stop;
};

// The range that an overview file of this length and count byte was made for, when a run can
// have made one: every image number of it has its place in the file.
std::optional<Range> range_of_file(std::int64_t size, int count);

// The largest length that an overview file can have: the start image's whole block alone, for
// the highest image number that has a place.
std::int64_t longest_overview();

// "images 1 to 3", "image 5 alone".
std::string range_text(const Range& range);
