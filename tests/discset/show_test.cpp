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

// The result is below 68, so it fits the single byte an entry has for it; for image 2 it is 37,
// the % sign.
int code_of(unsigned image) {
  return sample::format_byte(image) % 68;
}

// The result refers into report, so the caller must keep the report in a variable for as long as
// it is used. A missing section throws, which fails the test.
const Json& section(const Json& report, const std::string& file) {
  for (const Json& s : report["files"]) {
    if (bytes_of(s["file"]) == file) return s;
  }
  throw std::runtime_error("no section " + file);
}

// The text with every run of blanks made one blank.
std::string one_blank(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A blank is dropped only behind another blank, so an indented line keeps one leading blank.
    // The test for empty must come before back(), which is undefined on an empty string.
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// Each test gets a new object and so its own directory after a full run, which lets a test damage
// the files without touching the others.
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
    // EXPECT, because ASSERT cannot be used in a function that returns a value; parsing goes on
    // even after a wrong exit code.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return parse_json(run.out);
  }
  TempDir dir_;
};

TEST_F(DiscsetShow, ExchangeFilesLineByLine) {
  Json report = show_json();
  const Json& lines = section(report, "utils/FORMAT.DAT")["lines"];
  ASSERT_EQ(lines.size(), kPacks + 1);
  EXPECT_EQ(bytes_of(lines[0]["text"]), "3");
  EXPECT_EQ(bytes_of(lines[0]["meaning"]), "image count");
  EXPECT_EQ(lines[0]["value"], 3);
  for (unsigned k = 1; k <= kPacks; ++k) {
    SCOPED_TRACE(k);
    // Lines count from 1 and the first holds the image count, so image k is at index k and on line
    // k + 1.
    EXPECT_EQ(lines[k]["line"], k + 1);
    EXPECT_EQ(bytes_of(lines[k]["text"]), std::to_string(code_of(k)));
    EXPECT_EQ(bytes_of(lines[k]["meaning"]), "format code of image " + std::to_string(k));
    EXPECT_EQ(lines[k]["value"], code_of(k));
  }
  const Json& settings = section(report, "utils/TRALMOK.INI")["lines"];
  ASSERT_EQ(settings.size(), 3u);
  // The path is compared in its resolved form, as the temporary directory may be reached through a
  // link.
  EXPECT_EQ(bytes_of(settings[0]["text"]), fs::canonical(dir_.path()).string() + "/data/");
  EXPECT_EQ(bytes_of(settings[0]["meaning"]), "image path");
  EXPECT_FALSE(settings[0].contains("value"));
  EXPECT_EQ(settings[1]["value"], 1);
  EXPECT_EQ(bytes_of(settings[2]["meaning"]), "stop image");
  EXPECT_EQ(settings[2]["value"], 3);
}

TEST_F(DiscsetShow, DiscInformationFileByItsByteMap) {
  Json report = show_json();
  const Json& info = section(report, "data/INFO.PCD");
  // 106 bytes come before the entries and each entry takes 6: 124 bytes for three packs.
  EXPECT_EQ(info["length"], 106 + 6 * kPacks);
  const std::int64_t offsets[] = {0, 10, 54, 70, 74, 95};
  const Json& fields = info["header_fields"];
  ASSERT_EQ(fields.size(), 6u);
  for (std::size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(f + 1);
    EXPECT_EQ(fields[f]["field"], static_cast<std::int64_t>(f + 1));
    EXPECT_EQ(fields[f]["offset"], offsets[f]);
    EXPECT_EQ(fields[f]["width"], static_cast<std::int64_t>(sample::kFieldWidths[f]));
    EXPECT_EQ(bytes_of(fields[f]["text"]), sample::kGivenFields[f]);
  }
  EXPECT_EQ(bytes_of(info["date_code"]), sample::kGivenFields[5]);
  ASSERT_EQ(info["count_bytes"].size(), 2u);
  EXPECT_EQ(info["count_bytes"][0]["offset"], 31);
  EXPECT_EQ(info["count_bytes"][1]["offset"], 39);
  for (const Json& count : info["count_bytes"]) EXPECT_EQ(count["value"], kPacks);
  EXPECT_EQ(bytes_of(info["entry_prefix"]), "SMPL");
  const Json& entries = info["entries"];
  ASSERT_EQ(entries.size(), kPacks);
  for (unsigned k = 1; k <= kPacks; ++k) {
    SCOPED_TRACE(k);
    const Json& entry = entries[k - 1];
    EXPECT_EQ(entry["image"], k);
    EXPECT_EQ(entry["offset"], 106 + 6 * (k - 1));
    // Six bytes: for image 2, E002, the code 37 as one character, and a semicolon. The two fixed
    // zeros suit one-digit image numbers, so kPacks must stay below 10 here.
    EXPECT_EQ(bytes_of(entry["bytes"]),
              "E00" + std::to_string(k) + static_cast<char>(code_of(k)) + ";");
    EXPECT_EQ(entry["format_code"], code_of(k));
  }
}

TEST_F(DiscsetShow, OverviewSlotsAgainstTheirPacks) {
  Json report = show_json();
  const Json& overview = section(report, "data/OVERVIEW.PCD");
  EXPECT_EQ(overview["length"], 10240 + 36864 * kPacks);
  EXPECT_EQ(overview["count_byte"], kPacks);
  EXPECT_EQ(bytes_of(overview["header"]), "equal to utils/HDR.DAT");
  const Json& slots = overview["slots"];
  ASSERT_EQ(slots.size(), kPacks);
  for (unsigned n = 1; n <= kPacks; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(slots[n - 1]["image"], n);
    EXPECT_EQ(slots[n - 1]["offset"], static_cast<std::int64_t>(expected::block_offset(n)));
    // The last block is shorter: block 3 starts at 84352 and its 36480 bytes end at 120832, the
    // file length checked above.
    EXPECT_EQ(
        slots[n - 1]["length"],
        static_cast<std::int64_t>(n == kPacks ? expected::kLastBlockSize : expected::kBlockSize));
    EXPECT_EQ(bytes_of(slots[n - 1]["pack"]), "data/" + sample::pack_name(n));
    EXPECT_EQ(bytes_of(slots[n - 1]["content"]), "equal");
  }

  // Block 1 zeroed, a byte of block 3 changed, the pack of image 2 gone.
  std::string bytes = read_file(dir_ / "data/OVERVIEW.PCD");
  std::fill(bytes.begin() + expected::block_offset(1), bytes.begin() + expected::block_offset(2),
            '\0');
  // Flipping a bit changes the byte whatever it held.
  bytes[84352 + 5] ^= 1;
  // Byte 300 lies before block 1, in the part compared with HDR.DAT.
  bytes[300] ^= 1;
  write_file(dir_ / "data/OVERVIEW.PCD", bytes);
  fs::remove(dir_ / "data/IMG0002.PCD");
  Json changed_report = show_json();
  const Json& changed = section(changed_report, "data/OVERVIEW.PCD");
  EXPECT_EQ(bytes_of(changed["header"]), "different from utils/HDR.DAT from byte 300");
  // Block 1 no longer equals its pack either, but a block of zeros is reported as such and not as
  // different.
  EXPECT_EQ(bytes_of(changed["slots"][0]["content"]), "zeros");
  EXPECT_EQ(bytes_of(changed["slots"][1]["content"]), "no pack");
  EXPECT_EQ(bytes_of(changed["slots"][2]["content"]), "different");
  // Counted from the start of the file, not of the block.
  EXPECT_EQ(changed["slots"][2]["first_difference"], 84352 + 5);
}

TEST_F(DiscsetShow, TextHoldsTheSameFields) {
  RunResult run = run_discset(dir_.path(), {"show"});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(run.out)) lines.push_back(one_blank(line));
  // Each text must match a whole line once its blanks are reduced. The entry of image 2, for
  // example, lies at 106 + 6 = 112.
  for (const char* expected :
       {"data/INFO.PCD (disc information file)", " 3 54 9 \"SAMPLEDSC\"", " 31 3", " 39 3",
        " 2 112 \"E002%;\" 37", "data/OVERVIEW.PCD (overview file)", " count byte: 3",
        " 3 84352 36480 data/IMG0003.PCD equal", " 3 \"3\" stop image 3"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                            << run.out;
  }
}

// A line file longer than any the scanner writes is not read: its length, and why.
TEST_F(DiscsetShow, LineFileTooLongIsNotRead) {
  write_file(dir_ / "utils/FORMAT.DAT", std::string(70000, '7'));
  // show_json expects exit code 0 here as well: a file too long to read is reported, not treated
  // as a failure.
  Json report = show_json({"FORMAT.DAT"});
  const Json& list = section(report, "utils/FORMAT.DAT");
  EXPECT_EQ(list["length"], 70000);
  EXPECT_EQ(bytes_of(list["not_read"]),
            "longer than any format list (65536 bytes at most are read)");
  EXPECT_FALSE(list.contains("lines"));
}

TEST_F(DiscsetShow, NamedFilesOnlyAndAbsentOnes) {
  // A name may come with or without its folder and in small letters; the report gives the full
  // name.
  Json report = show_json({"INFO.PCD", "utils/format.dat"});
  ASSERT_EQ(report["files"].size(), 2u);
  EXPECT_EQ(bytes_of(report["files"][0]["file"]), "data/INFO.PCD");
  EXPECT_EQ(bytes_of(report["files"][1]["file"]), "utils/FORMAT.DAT");

  fs::remove(dir_ / "data/OVERVIEW.PCD");
  // A known file that is absent gives exit code 1 and a line on the output. A name that show does
  // not know is a usage error, 2, with nothing on the output.
  RunResult run = run_discset(dir_.path(), {"show", "OVERVIEW.PCD"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "data/OVERVIEW.PCD: not there\n");
  RunResult unknown = run_discset(dir_.path(), {"show", ".", "HEADER.DAT"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
}

}  // namespace
