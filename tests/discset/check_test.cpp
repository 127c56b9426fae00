// SPDX-License-Identifier: MIT
// discset check on sample working directories: one defect each gives its finding and exit code,
// a clean sample none; the directory is never changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "discset_dir.h"
#include "sample_data.h"

namespace {

namespace fs = std::filesystem;

void set_byte(const fs::path& file, std::size_t offset, char value) {
  std::string bytes = read_file(file);
  bytes.at(offset) = value;
  write_file(file, bytes);
}

void replace_line(const fs::path& file, const std::string& line, const std::string& by) {
  std::string text = read_file(file);
  text.replace(text.find(line + "\r\n"), line.size(), by);
  write_file(file, text);
}

struct Expected {
  std::string level;
  std::string file;
  std::string part;  // of the message
};

// The check of dir, as text and as JSON: the same findings either way, and the exit code.
void expect_check(const fs::path& dir, const std::vector<Expected>& expected, int exit_code) {
  RunResult text = run_discset(dir, {"check"});
  EXPECT_EQ(text.exit_code, exit_code) << text.out << text.err;
  std::vector<std::string> lines = finding_lines(text);
  EXPECT_EQ(lines.size(), expected.size()) << text.out;
  for (const Expected& e : expected) {
    std::string start = e.level + "  " + e.file + ": ";
    bool found = false;
    for (const std::string& line : lines) {
      found = found || (line.rfind(start, 0) == 0 && line.find(e.part) != std::string::npos);
    }
    EXPECT_TRUE(found) << "no finding " << start << "..." << e.part << " in\n" << text.out;
  }

  RunResult json = run_discset(dir, {"check", "--json"});
  EXPECT_EQ(json.exit_code, exit_code);
  Json report = parse_json(json.out);
  ASSERT_EQ(report["findings"].items.size(), lines.size());
  int errors = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Json& f = report["findings"][i];
    EXPECT_EQ(f["level"].s + "  " + f["file"].s + ": " + f["message"].s, lines[i]);
    errors += f["level"].s == "error";
  }
  EXPECT_EQ(report["errors"].n, errors);
  EXPECT_EQ(report["warnings"].n, static_cast<std::int64_t>(lines.size()) - errors);
}

TEST(DiscsetCheck, CleanSampleBeforeAndAfterThePrograms) {
  for (const char* mode : {"given", "auto"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    make_sample_dir(dir.path(), 3, mode);
    expect_check(dir.path(), {}, 0);
    run_the_programs(dir.path());
    expect_check(dir.path(), {}, 0);
    RunResult run = run_discset(dir.path(), {"check"});
    EXPECT_EQ(run.out,
              "0 errors, 0 warnings in . (3 image packs; checked: utils/FORMAT.DAT "
              "utils/TRALMOK.INI data/INFO.PCD data/OVERVIEW.PCD)\n");
  }
}

struct Case {
  const char* what;
  unsigned packs;
  int programs;  // how many of the three ran before the defect was made
  std::function<void(const fs::path&)> defect;
  std::vector<Expected> findings;
  int exit_code;
  const char* mode = "given";
};

TEST(DiscsetCheck, EachDefectGivesItsFinding) {
  const Case cases[] = {
      {"a gap in the numbering",
       5,
       0,
       [](const fs::path& d) {
         fs::remove(d / "data/IMG0003.PCD");
         fs::remove(d / "data/IMG0004.PCD");
       },
       {{"error", "data/IMG0003.PCD to IMG0004.PCD", "overview builder stops at image 3"}},
       1},
      {"a gap after the scanner and the disc-info builder",
       5,
       0,
       [](const fs::path& d) {
         fs::remove(d / "data/IMG0003.PCD");
         fs::remove(d / "data/IMG0004.PCD");
         run_programs(d, 2);
       },
       {{"error", "data/IMG0003.PCD to IMG0004.PCD", "image 3 with the code 0"},
        {"error", "utils/TRALMOK.INI", "image 3 of its range 1 to 3 has no pack"}},
       1},
      {"a short pack",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "data/IMG0002.PCD", 45439); },
       {{"error", "data/IMG0002.PCD", "45439 bytes, shorter than the 45440"}},
       1},
      {"a pack without its format byte",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "data/IMG0002.PCD", 3586); },
       {{"error", "data/IMG0002.PCD", "the scanner stops with error 100"}},
       1},
      {"a read-only pack",
       3,
       0,
       [](const fs::path& d) { chmod((d / "data/IMG0002.PCD").c_str(), 0444); },
       {{"error", "data/IMG0002.PCD", "is read-only"}},
       1},
      {"two packs of one image",
       3,
       0,
       [](const fs::path& d) { fs::copy_file(d / "data/IMG0002.PCD", d / "data/img0002.pcd"); },
       {{"error", "data/img0002.pcd", "a second pack of image 2 beside data/IMG0002.PCD"}},
       1},
      {"117 packs",
       117,
       0,
       [](const fs::path&) {},
       {{"error", "data/", "holds 117 image packs"},
        {"error", "data/IMG0117.PCD", "outside 1 to 116"}},
       1},
      {"a short header template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/HEADER.ORG", 106); },
       {{"error", "utils/HEADER.ORG", "106 bytes, shorter than the 107 bytes"}},
       1},
      {"a short entry template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/FILES116.ORG", 4 + 6 * 3 - 1); },
       {{"error", "utils/FILES116.ORG", "21 bytes, shorter than the 22 bytes"}},
       1},
      {"a short overview header template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/HDR.DAT", 10623); },
       {{"error", "utils/HDR.DAT", "shorter than the 10624 bytes"}},
       1},
      {"a cut field",
       3,
       0,
       [](const fs::path& d) { replace_line(d / "utils/HEADER.DAT", "SAMPLEDSC", "SAMPLEDSCXY"); },
       {{"warning", "utils/HEADER.DAT",
         "line 4 \"SAMPLEDSCXY\" is longer than header field 3 (9 characters) and is cut to "
         "\"SAMPLEDSC\""}},
       0},
      {"a mode line that is not quite AUTO",
       3,
       0,
       [](const fs::path& d) { replace_line(d / "utils/HEADER.DAT", "GIVEN", "auto"); },
       {{"warning", "utils/HEADER.DAT", "line 1 \"auto\" selects the given mode"}},
       0},
      {"an overview block that differs",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/OVERVIEW.PCD", 47488 + 100, 'X'); },
       {{"error", "data/OVERVIEW.PCD",
         "the block of image 2 (offset 47488) differs from the block of data/IMG0002.PCD from "
         "offset 47588 on (its byte 8676)"}},
       1},
      {"an overview cut short",
       3,
       3,
       [](const fs::path& d) { fs::resize_file(d / "data/OVERVIEW.PCD", 84352 + 1000); },
       {{"error", "data/OVERVIEW.PCD",
         "85352 bytes, and an overview file of images 1 to 3 is "
         "120832 bytes long"}},
       1},
      {"a wrong count byte in the overview file",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/OVERVIEW.PCD", 11, 4); },
       {{"error", "data/OVERVIEW.PCD", "its count byte (offset 11) holds 4"}},
       1},
      {"a wrong count byte in the disc information file",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 31, 4); },
       {{"error", "data/INFO.PCD", "byte 31 holds 4, byte 39 holds 3"}},
       1},
      {"a format code that is not the list's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 116, 9); },
       {{"error", "data/INFO.PCD",
         "the format code of image 2 (byte 116) is 9, utils/FORMAT.DAT "
         "gives 37"}},
       1},
      {"a header field that is not the description's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 55, 'x'); },
       {{"error", "data/INFO.PCD",
         "header field 3 (bytes 54 to 62) \"SxMPLEDSC\" is not "
         "\"SAMPLEDSC\""}},
       1},
      {"a byte of the header template changed",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 8, 'x'); },
       {{"error", "data/INFO.PCD", "byte 8 differs from the header template utils/HEADER.ORG"}},
       1},
      {"a byte of the entry block changed",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 113, 'x'); },
       {{"error", "data/INFO.PCD",
         "byte 113 of its entry block differs from byte 11 of the entry template"}},
       1},
      {"a random digit 9",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 15, '9'); },
       {{"error", "data/INFO.PCD", "header field 2 (bytes 10 to 21)"}},
       1,
       "auto"},
      {"a date code that is not the date's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 95, '#'); },
       {{"error", "data/INFO.PCD", "is not the date code of field 5"}},
       1,
       "auto"},
      {"a pack added after the scan",
       3,
       3,
       [](const fs::path& d) { fs::copy_file(d / "data/IMG0003.PCD", d / "data/IMG0004.PCD"); },
       {{"error", "utils/FORMAT.DAT", "lists 3 images, and data/ holds 4 image packs"},
        {"warning", "utils/TRALMOK.INI", "its range 1 to 3 is not the scanner's 1 to 4"}},
       1},
      {"the disc information file a hard link of the header template",
       3,
       3,
       [](const fs::path& d) {
         fs::remove(d / "data/INFO.PCD");
         fs::create_hard_link(d / "utils/HEADER.ORG", d / "data/INFO.PCD");
       },
       {{"error", "data/INFO.PCD",
         "is the same file as utils/HEADER.ORG, which the disc-info builder reads; the disc-info "
         "builder stops with error 5 rather than write over it"}},
       1},
      {"the overview file a symbolic link to a pack",
       3,
       3,
       [](const fs::path& d) {
         fs::remove(d / "data/OVERVIEW.PCD");
         fs::create_symlink("IMG0002.PCD", d / "data/OVERVIEW.PCD");
       },
       {{"error", "data/OVERVIEW.PCD",
         "is the same file as data/IMG0002.PCD, which the scanner and the overview builder read; "
         "the overview builder stops with error 5"}},
       1},
      {"a pack that is a symbolic link to the format list",
       3,
       3,
       [](const fs::path& d) {
         fs::rename(d / "data/IMG0003.PCD", d / "utils/FORMAT.DAT");
         fs::create_symlink("../utils/FORMAT.DAT", d / "data/IMG0003.PCD");
       },
       {{"error", "utils/FORMAT.DAT",
         "is the same file as data/IMG0003.PCD, which the scanner and the overview builder "
         "read; the scanner empties it before it reads data/IMG0003.PCD"}},
       1},
      {"the settings file a hard link of the format list",
       3,
       3,
       [](const fs::path& d) {
         fs::remove(d / "utils/TRALMOK.INI");
         fs::create_hard_link(d / "utils/FORMAT.DAT", d / "utils/TRALMOK.INI");
       },
       {{"error", "utils/FORMAT.DAT", "is the same file as utils/TRALMOK.INI"}},
       1},
      {"the settings file a symbolic link to the format list",
       3,
       3,
       [](const fs::path& d) {
         fs::remove(d / "utils/TRALMOK.INI");
         fs::create_symlink("FORMAT.DAT", d / "utils/TRALMOK.INI");
       },
       {{"error", "utils/FORMAT.DAT",
         "is the same file as utils/TRALMOK.INI, which the overview builder reads and the "
         "scanner writes; the scanner stops with error 5"}},
       1},
      {"the overview file with a second name (a copy made with hard links)",
       3,
       3,
       [](const fs::path& d) { fs::create_hard_link(d / "data/OVERVIEW.PCD", d / "OVERVIEW.OLD"); },
       {{"error", "data/OVERVIEW.PCD",
         "has other names (2 hard links); the overview builder stops with error 5 before it "
         "empties it"}},
       1},
      {"a pack changed after the scan",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/IMG0002.PCD", 3586, 0); },
       {{"error", "utils/FORMAT.DAT",
         "line 3 gives the code 37 for image 2, and "
         "data/IMG0002.PCD has the code 0"}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_sample_dir(dir.path(), c.packs, c.mode);
    run_programs(dir.path(), c.programs);
    c.defect(dir.path());
    expect_check(dir.path(), c.findings, c.exit_code);
  }
}

// An output that another process holds now (a run of the programs under way): a warning, found
// in /proc/locks without a hold of discset's own.
TEST(DiscsetCheck, AnOutputHeldNowIsAWarning) {
  if (!fs::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  TempDir dir;
  make_sample_dir(dir.path(), 3);
  run_the_programs(dir.path());
  FileHold hold(dir / "data/INFO.PCD");
  expect_check(dir.path(),
               {{"warning", "data/INFO.PCD",
                 "is held by another process right now (process " + std::to_string(getpid()) +
                     "); the disc-info builder waits until it lets go"}},
               0);
}

TEST(DiscsetCheck, CopiedWorkingDirectoryNamesBothPaths) {
  TempDir original, copy;
  make_sample_dir(original.path(), 3);
  run_the_programs(original.path());
  fs::copy(original.path(), copy.path(), fs::copy_options::recursive);
  std::string from = fs::canonical(original.path()).string() + "/data/";
  std::string here = fs::canonical(copy.path()).string() + "/data/";
  expect_check(copy.path(),
               {{"warning", "utils/TRALMOK.INI",
                 "its image path \"" + from + "\" is not this directory's \"" + here + "\""}},
               0);
}

// Names that hold control bytes are shown escaped, each finding on its own line; neither a
// folder where a pack should be nor a pipe for a file the programs read makes discset wait.
TEST(DiscsetCheck, HostileNamesAndFiles) {
  TempDir dir;
  make_sample_dir(dir.path(), 2);
  fs::copy_file(dir / "data/IMG0001.PCD", dir / "data/IMG\x1b[2J.PCD");
  fs::copy_file(dir / "data/IMG0001.PCD", dir / "data/IMG\n01.PCD");
  fs::create_directory(dir / "data/IMG0003.PCD");
  fs::remove(dir / "utils/HEADER.DAT");
  ASSERT_EQ(mkfifo((dir / "utils/HEADER.DAT").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "utils/FORMAT.DAT");
  RunResult run = run_discset(dir.path(), {"check"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  std::vector<std::string> lines = finding_lines(run);
  auto has = [&](const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("error  data/IMG\\x1B[2J.PCD: its name is not of the form")) << run.out;
  EXPECT_TRUE(has("error  data/IMG\\x0A01.PCD: its name is not of the form")) << run.out;
  EXPECT_TRUE(has("error  data/IMG0003.PCD: is a folder")) << run.out;
  EXPECT_TRUE(has("error  utils/HEADER.DAT: is not a regular file")) << run.out;
  EXPECT_TRUE(has("error  utils/FORMAT.DAT: is not a regular file")) << run.out;
  EXPECT_EQ(lines.size(), 5u) << run.out;
}

TEST(DiscsetCheck, MissingFoldersAndDirectory) {
  TempDir dir;
  expect_check(dir.path(), {{"error", "utils/", "missing"}, {"error", "data/", "missing"}}, 1);
  RunResult run = run_discset(dir.path(), {"check", "no-such-dir"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(finding_lines(run),
            std::vector<std::string>{"error  no-such-dir: cannot be entered (No such file or "
                                     "directory); name a working directory"});
}

}  // namespace
