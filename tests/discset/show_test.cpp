// SPDX-License-Identifier: MIT
// discset show on a sample working directory after the three programs, held against the values
// that the files' layouts give.
#include <gtest/gtest.h>

#include "discset_dir.h"
#include "sample_data.h"
#include "support/layouts.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kPacks = 3;

int code_of(unsigned image) {
  return sample::format_byte(image) % 68;
}

const Json& section(const Json& report, const std::string& file) {
  for (const Json& s : report["files"].items) {
    if (s["file"].s == file) return s;
  }
  throw std::runtime_error("no section " + file);
}

// The text with every run of blanks made one blank.
std::string one_blank(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

class DiscsetShow : public ::testing::Test {
 protected:
  void SetUp() override {
    make_sample_dir(dir_.path(), kPacks);
    run_the_programs(dir_.path());
  }
  Json show_json(const std::vector<std::string>& files = {}) {
    std::vector<std::string> args{"show", "--json"};
    args.insert(args.end(), files.begin(), files.end());
    RunResult run = run_discset(dir_.path(), args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return parse_json(run.out);
  }
  TempDir dir_;
};

TEST_F(DiscsetShow, ExchangeFilesLineByLine) {
  Json report = show_json();
  const Json& lines = section(report, "utils/FORMAT.DAT")["lines"];
  ASSERT_EQ(lines.items.size(), kPacks + 1);
  EXPECT_EQ(lines[0]["text"].s, "3");
  EXPECT_EQ(lines[0]["meaning"].s, "image count");
  EXPECT_EQ(lines[0]["value"].n, 3);
  for (unsigned k = 1; k <= kPacks; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k]["line"].n, k + 1);
    EXPECT_EQ(lines[k]["text"].s, std::to_string(code_of(k)));
    EXPECT_EQ(lines[k]["meaning"].s, "format code of image " + std::to_string(k));
    EXPECT_EQ(lines[k]["value"].n, code_of(k));
  }
  const Json& settings = section(report, "utils/TRALMOK.INI")["lines"];
  ASSERT_EQ(settings.items.size(), 3u);
  EXPECT_EQ(settings[0]["text"].s, fs::canonical(dir_.path()).string() + "/data/");
  EXPECT_EQ(settings[0]["meaning"].s, "image path");
  EXPECT_FALSE(settings[0].has("value"));
  EXPECT_EQ(settings[1]["value"].n, 1);
  EXPECT_EQ(settings[2]["meaning"].s, "stop image");
  EXPECT_EQ(settings[2]["value"].n, 3);
}

TEST_F(DiscsetShow, DiscInformationFileByItsByteMap) {
  Json report = show_json();
  const Json& info = section(report, "data/INFO.PCD");
  EXPECT_EQ(info["length"].n, 106 + 6 * kPacks);
  const std::int64_t offsets[] = {0, 10, 54, 70, 74, 95};
  const Json& fields = info["header_fields"];
  ASSERT_EQ(fields.items.size(), 6u);
  for (std::size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f + 1);
    EXPECT_EQ(fields[f]["field"].n, static_cast<std::int64_t>(f + 1));
    EXPECT_EQ(fields[f]["offset"].n, offsets[f]);
    EXPECT_EQ(fields[f]["width"].n, static_cast<std::int64_t>(sample::kFieldWidths[f]));
    EXPECT_EQ(fields[f]["text"].s, sample::kGivenFields[f]);
  }
  EXPECT_EQ(info["date_code"].s, sample::kGivenFields[5]);
  ASSERT_EQ(info["count_bytes"].items.size(), 2u);
  EXPECT_EQ(info["count_bytes"][0]["offset"].n, 31);
  EXPECT_EQ(info["count_bytes"][1]["offset"].n, 39);
  for (const Json& count : info["count_bytes"].items) EXPECT_EQ(count["value"].n, kPacks);
  EXPECT_EQ(info["entry_prefix"].s, "SMPL");
  const Json& entries = info["entries"];
  ASSERT_EQ(entries.items.size(), kPacks);
  for (unsigned k = 1; k <= kPacks; ++k) {
    SCOPED_TRACE(k);
    const Json& entry = entries[k - 1];
    EXPECT_EQ(entry["image"].n, k);
    EXPECT_EQ(entry["offset"].n, 106 + 6 * (k - 1));
    EXPECT_EQ(entry["bytes"].s, "E00" + std::to_string(k) + static_cast<char>(code_of(k)) + ";");
    EXPECT_EQ(entry["format_code"].n, code_of(k));
  }
}

TEST_F(DiscsetShow, OverviewSlotsAgainstTheirPacks) {
  Json report = show_json();
  const Json& overview = section(report, "data/OVERVIEW.PCD");
  EXPECT_EQ(overview["length"].n, 10240 + 36864 * kPacks);
  EXPECT_EQ(overview["count_byte"].n, kPacks);
  EXPECT_EQ(overview["header"].s, "equal to utils/HDR.DAT");
  const Json& slots = overview["slots"];
  ASSERT_EQ(slots.items.size(), kPacks);
  for (unsigned n = 1; n <= kPacks; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(slots[n - 1]["image"].n, n);
    EXPECT_EQ(slots[n - 1]["offset"].n, static_cast<std::int64_t>(expected::block_offset(n)));
    EXPECT_EQ(
        slots[n - 1]["length"].n,
        static_cast<std::int64_t>(n == kPacks ? expected::kLastBlockSize : expected::kBlockSize));
    EXPECT_EQ(slots[n - 1]["pack"].s, "data/" + sample::pack_name(n));
    EXPECT_EQ(slots[n - 1]["content"].s, "equal");
  }

  // Block 1 zeroed, a byte of block 3 changed, the pack of image 2 gone.
  std::string bytes = read_file(dir_ / "data/OVERVIEW.PCD");
  std::fill(bytes.begin() + expected::block_offset(1), bytes.begin() + expected::block_offset(2),
            '\0');
  bytes[84352 + 5] ^= 1;
  bytes[300] ^= 1;
  write_file(dir_ / "data/OVERVIEW.PCD", bytes);
  fs::remove(dir_ / "data/IMG0002.PCD");
  Json changed_report = show_json();
  const Json& changed = section(changed_report, "data/OVERVIEW.PCD");
  EXPECT_EQ(changed["header"].s, "different from utils/HDR.DAT from byte 300");
  EXPECT_EQ(changed["slots"][0]["content"].s, "zeros");
  EXPECT_EQ(changed["slots"][1]["content"].s, "no pack");
  EXPECT_EQ(changed["slots"][2]["content"].s, "different");
  EXPECT_EQ(changed["slots"][2]["first_difference"].n, 84352 + 5);
}

TEST_F(DiscsetShow, TextHoldsTheSameFields) {
  RunResult run = run_discset(dir_.path(), {"show"});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(run.out)) lines.push_back(one_blank(line));
  for (const char* expected :
       {"data/INFO.PCD (disc information file)", " 3 54 9 \"SAMPLEDSC\"", " 31 3", " 39 3",
        " 2 112 \"E002%;\" 37", "data/OVERVIEW.PCD (overview file)", " count byte: 3",
        " 3 84352 36480 data/IMG0003.PCD equal", " 3 \"3\" stop image 3"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                            << run.out;
  }
}

TEST_F(DiscsetShow, NamedFilesOnlyAndAbsentOnes) {
  Json report = show_json({"INFO.PCD", "utils/format.dat"});
  ASSERT_EQ(report["files"].items.size(), 2u);
  EXPECT_EQ(report["files"][0]["file"].s, "data/INFO.PCD");
  EXPECT_EQ(report["files"][1]["file"].s, "utils/FORMAT.DAT");

  fs::remove(dir_ / "data/OVERVIEW.PCD");
  RunResult run = run_discset(dir_.path(), {"show", "OVERVIEW.PCD"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "data/OVERVIEW.PCD: not there\n");
  RunResult unknown = run_discset(dir_.path(), {"show", ".", "HEADER.DAT"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
}

}  // namespace
