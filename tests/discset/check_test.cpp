// SPDX-License-Identifier: MIT
// discset check on sample working directories: one defect each gives its finding (level, code,
// text) and exit code, a clean sample none; the directory is never changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "discset_dir.h"
#include "sample_data.h"

namespace {

namespace fs = std::filesystem;

// Builds sample working directories, runs some of the programs in them, damages one thing and
// compares what discset check reports with the expected findings and exit code. Most damage is a
// row of one table, whose defect function changes files with set_byte, replace_line or plain file
// calls. The later tests need more than a row can hold: a file held by a process, a copied
// directory, odd names, missing folders or a read-only mount. Tests work in temporary directories
// of their own, so no damage reaches the next one.
void set_byte(const fs::path& file, std::size_t offset, char value) {
  std::string bytes = read_file(file);
  // at() throws when the offset lies past the end, so a row with a wrong offset fails instead of
  // passing without its defect.
  bytes.at(offset) = value;
  write_file(file, bytes);
}

// Replaces the first match of the line together with its CR LF, but only the line's own
// characters, so the line end stays. The match is not tied to a line's start: "3" would also match
// the end of a line "13". If nothing matches, find gives npos and replace throws, which fails the
// test.
void replace_line(const fs::path& file, const std::string& line, const std::string& by) {
  std::string text = read_file(file);
  text.replace(text.find(line + "\r\n"), line.size(), by);
  write_file(file, text);
}

// The scanner's run, which the defect makes stop with an error.
void run_scanner_to_its_stop(const fs::path& dir, int number) {
  // The programs test the write bit for the superuser too, so the expected stop also comes when
  // the tests run as root.
  RunResult run = run_program_in(SULKAREN, dir);
  // A failed ASSERT leaves only this function. The calling row still goes on to its check, which
  // may then report further failures.
  ASSERT_EQ(run.exit_code, number) << run.err;
}

TEST(DiscsetCheck, CleanSampleBeforeAndAfterThePrograms) {
  for (const char* mode : {"given", "auto"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    make_sample_dir(dir.path(), 3, mode);
    // At this point only the input files exist, so this shows that outputs not yet made are no
    // finding. The same check after the programs covers the files they wrote.
    expect_check(dir.path(), {}, 0);
    run_the_programs(dir.path());
    expect_check(dir.path(), {}, 0);
    RunResult run = run_discset(dir.path(), {"check"});
    EXPECT_EQ(run.out,
              "0 errors, 0 warnings in . (3 image packs; checked: utils/FORMAT.DAT "
              "utils/TRALMOK.INI data/INFO.PCD data/OVERVIEW.PCD)\n");
  }
}

// One row of the defect table. The loop makes a sample with the given packs and mode, runs the
// first programs, calls defect on the directory and only then checks it.
struct Case {
  const char* what;
  unsigned packs;
  int programs;  // how many of the three ran before the defect was made
  // Called with the directory after the programs have run. A defect that the programs themselves
  // must meet therefore runs them again from inside this function.
  std::function<void(const fs::path&)> defect;
  // Each entry gives level, code, file and a piece of the text; an empty list stands for a
  // directory without findings.
  std::vector<Expected> findings;
  // In these rows an error gives 1, while warnings alone, or no finding, give 0.
  int exit_code;
  // Last and with a default, so that just the rows on generated header fields need to name "auto".
  const char* mode = "given";
};

// The offsets in the rows follow from the file layouts. Overview blocks start after a header of
// 10624 bytes and lie 36864 bytes apart: image 2 at 47488, image 3 at 84352, image 4 at 121216. A
// block begins at byte 8576 of its pack, so overview byte 47488 + 100 answers to pack byte 8676.
// Sizes in the "short" rows are one byte below the least that is accepted, such as 45439 for a
// pack of 45440.
TEST(DiscsetCheck, EachDefectGivesItsFinding) {
  const Case cases[] = {
      {"a gap in the numbering",
       5,
       0,
       [](const fs::path& d) {
         fs::remove(d / "data/IMG0003.PCD");
         fs::remove(d / "data/IMG0004.PCD");
       },
       {{"error", "packs-gap", "data/IMG0003.PCD to IMG0004.PCD",
         "overview builder stops at image 3"}},
       1},
      {"a gap after the scanner and the disc-info builder",
       5,
       0,
       [](const fs::path& d) {
         // The programs must see the gap, so they run here and the row's own count is 0. Packs 1,
         // 2 and 5 remain: the scanner counts three and writes the codes of images 1 to 3, with 0
         // for image 3, and the range 1 to 3. Image 5 gets no line in the list.
         fs::remove(d / "data/IMG0003.PCD");
         fs::remove(d / "data/IMG0004.PCD");
         run_programs(d, 2);
       },
       {{"error", "packs-gap", "data/IMG0003.PCD to IMG0004.PCD", "image 3 with the code 0"},
        {"error", "settings-range-no-pack", "utils/TRALMOK.INI",
         "image 3 of its range 1 to 3 has no pack"}},
       1},
      {"a short pack",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "data/IMG0002.PCD", 45439); },
       {{"error", "pack-short", "data/IMG0002.PCD", "45439 bytes, shorter than the 45440"}},
       1},
      {"a pack without its format byte",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "data/IMG0002.PCD", 3586); },
       {{"error", "pack-no-format-byte", "data/IMG0002.PCD", "the scanner stops with error 100"}},
       1},
      {"a read-only pack",
       3,
       0,
       [](const fs::path& d) { chmod((d / "data/IMG0002.PCD").c_str(), 0444); },
       {{"error", "file-read-only", "data/IMG0002.PCD",
         "is read-only (no write bit, which the programs hold to for the superuser too); the "
         "scanner opens it for reading and writing and stops with error 5; chmod u+w "
         "data/IMG0002.PCD"}},
       1},
      {"two packs of one image",
       3,
       0,
       [](const fs::path& d) { fs::copy_file(d / "data/IMG0002.PCD", d / "data/img0002.pcd"); },
       {{"error", "pack-twice", "data/img0002.pcd",
         "a second pack of image 2 beside data/IMG0002.PCD"}},
       1},
      {"117 packs",
       117,
       0,
       [](const fs::path&) {},
       {{"error", "packs-too-many", "data/", "holds 117 image packs"},
        {"error", "pack-number", "data/IMG0117.PCD", "outside 1 to 116"}},
       1},
      {"no pack",
       1,
       0,
       [](const fs::path& d) { fs::remove(d / "data/IMG0001.PCD"); },
       {{"error", "packs-none", "data/", "holds no image pack IMGnnnn.PCD"}},
       1},
      {"a short header template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/HEADER.ORG", 106); },
       {{"error", "template-short", "utils/HEADER.ORG", "106 bytes, shorter than the 107 bytes"}},
       1},
      {"a short entry template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/FILES116.ORG", 4 + 6 * 3 - 1); },
       {{"error", "template-short", "utils/FILES116.ORG", "21 bytes, shorter than the 22 bytes"}},
       1},
      {"a short overview header template",
       3,
       0,
       [](const fs::path& d) { fs::resize_file(d / "utils/HDR.DAT", 10623); },
       {{"error", "template-short", "utils/HDR.DAT", "shorter than the 10624 bytes"}},
       1},
      {"a missing header description",
       3,
       0,
       [](const fs::path& d) { fs::remove(d / "utils/HEADER.DAT"); },
       {{"error", "file-missing", "utils/HEADER.DAT",
         "missing; the disc-info builder stops with error 2"}},
       1},
      {"a cut field",
       3,
       0,
       [](const fs::path& d) { replace_line(d / "utils/HEADER.DAT", "SAMPLEDSC", "SAMPLEDSCXY"); },
       {{"warning", "header-line-long", "utils/HEADER.DAT",
         "line 4 \"SAMPLEDSCXY\" is longer than header field 3 (9 characters) and is cut to "
         "\"SAMPLEDSC\""}},
       0},
      {"a field filled up with blanks",
       3,
       0,
       [](const fs::path& d) { replace_line(d / "utils/HEADER.DAT", "SAMPLEDSC", "SAMPLE"); },
       {{"warning", "header-line-short", "utils/HEADER.DAT",
         "line 4 \"SAMPLE\" is shorter than header field 3 (9 characters)"}},
       0},
      {"a header description without its last line",
       3,
       0,
       [](const fs::path& d) {
         write_file(d / "utils/HEADER.DAT", crlf_lines({"GIVEN", "SAMPLE01", "102030405060",
                                                        "SAMPLEDSC", "0001", "01/02/99"}));
       },
       {{"warning", "header-line-missing", "utils/HEADER.DAT",
         "has no line 7: header field 6 (7 characters) is all blanks"}},
       0},
      {"a mode line that is not quite AUTO",
       3,
       0,
       [](const fs::path& d) { replace_line(d / "utils/HEADER.DAT", "GIVEN", "auto"); },
       {{"warning", "header-mode", "utils/HEADER.DAT", "line 1 \"auto\" selects the given mode"}},
       0},
      {"an empty header description",
       3,
       3,
       [](const fs::path& d) {
         // The disc information file made earlier still holds the old fields. Running the first
         // two programs again makes it anew from the empty description, so that both agree and
         // only the warning is expected.
         write_file(d / "utils/HEADER.DAT", "");
         run_programs(d, 2);
       },
       {{"warning", "header-empty", "utils/HEADER.DAT",
         "empty: the disc-info builder writes all 6 header fields as blanks"}},
       0},
      {"a header description far too long",
       3,
       0,
       [](const fs::path& d) {
         // The valid lines stay in front and the excess follows them, so the size alone is what
         // makes the description unfit for checking.
         write_file(d / "utils/HEADER.DAT",
                    read_file(d / "utils/HEADER.DAT") + std::string(70000, 'x'));
       },
       {{"warning", "header-too-long", "utils/HEADER.DAT", "it is not checked"}},
       0},
      {"a format list far too long",
       3,
       1,
       [](const fs::path& d) { write_file(d / "utils/FORMAT.DAT", std::string(70000, '7')); },
       {{"error", "list-too-long", "utils/FORMAT.DAT",
         "70000 bytes, far longer than the scanner ever writes it"}},
       1},
      {"an overview block that differs",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/OVERVIEW.PCD", 47488 + 100, 'X'); },
       {{"error", "overview-block-differs", "data/OVERVIEW.PCD",
         "the block of image 2 (offset 47488) differs from the block of data/IMG0002.PCD from "
         "offset 47588 on (its byte 8676); run the overview builder again"}},
       1},
      {"overview blocks zeroed",
       4,
       3,
       [](const fs::path& d) {
         std::string bytes = read_file(d / "data/OVERVIEW.PCD");
         // Zeros run from the start of image 2's block to 10 bytes into image 4's. Images 2 and 3
         // are wholly zero and share one finding, while image 4 is only partly overwritten and
         // must be reported as a block that differs.
         std::fill(bytes.begin() + 47488, bytes.begin() + 121216 + 10, '\0');
         write_file(d / "data/OVERVIEW.PCD", bytes);
       },
       {{"error", "overview-block-zeros", "data/OVERVIEW.PCD",
         "the block of image 2 (offset 47488) is all zeros, not the block of data/IMG0002.PCD "
         "(and 1 more blocks are all zeros, up to image 3)"},
        {"error", "overview-block-differs", "data/OVERVIEW.PCD", "the block of image 4"}},
       1},
      {"an overview cut short",
       3,
       3,
       [](const fs::path& d) { fs::resize_file(d / "data/OVERVIEW.PCD", 84352 + 1000); },
       {{"error", "overview-length", "data/OVERVIEW.PCD",
         "85352 bytes, and an overview file of images 1 to 3 is 120832 bytes long"}},
       1},
      {"a wrong count byte in the overview file",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/OVERVIEW.PCD", 11, 4); },
       {{"error", "overview-count-byte", "data/OVERVIEW.PCD",
         "its count byte (offset 11) holds 4"}},
       1},
      {"a byte of the overview header changed",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/OVERVIEW.PCD", 300, 'x'); },
       {{"error", "overview-header-template", "data/OVERVIEW.PCD",
         "byte 300 of its header differs from the overview header template utils/HDR.DAT"}},
       1},
      {"an empty overview file, left with Esc",
       3,
       2,
       [](const fs::path& d) {
         // Only two programs ran before, so there is no earlier overview file. Leaving with Esc
         // gives exit code 0 and an empty file, which is a warning and not an error.
         RunResult run = run_program_in(PINDRAVO, d, {.input = "\x1b"});
         ASSERT_EQ(run.exit_code, 0);
       },
       {{"warning", "overview-empty", "data/OVERVIEW.PCD",
         "it was left with Esc before any transfer, or stopped (an error, a full disc, a kill) "
         "before its header copy reached the disc"}},
       0},
      {"an overview file of a range set on the screen",
       3,
       3,
       [](const fs::path& d) {
         // The typed range holds for this run only and is not written back. The overview file then
         // has the length and count byte of two images, while the settings file still gives 1 to
         // 3.
         RunResult run = run_program_in(PINDRAVO, d, {.input = "2\r2\r\r"});
         ASSERT_EQ(run.exit_code, 0) << run.err;
       },
       {{"warning", "overview-range", "data/OVERVIEW.PCD",
         "holds images 1 to 2 by its length and count byte, and utils/TRALMOK.INI gives images "
         "1 to 3"}},
       0},
      {"a wrong count byte in the disc information file",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 31, 4); },
       {{"error", "info-count-bytes", "data/INFO.PCD", "byte 31 holds 4, byte 39 holds 3"}},
       1},
      {"a disc information file cut short",
       3,
       3,
       [](const fs::path& d) { fs::resize_file(d / "data/INFO.PCD", 100); },
       {{"error", "info-short", "data/INFO.PCD", "100 bytes, shorter than its header of 107"}},
       1},
      {"a format code that is not the list's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 116, 9); },
       {{"error", "info-codes", "data/INFO.PCD",
         "the format code of image 2 (byte 116) is 9, utils/FORMAT.DAT gives 37; run the "
         "disc-info builder again"}},
       1},
      {"a header field that is not the description's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 55, 'x'); },
       {{"error", "info-field", "data/INFO.PCD",
         "header field 3 (bytes 54 to 62) \"SxMPLEDSC\" is not \"SAMPLEDSC\""}},
       1},
      {"a byte of the header template changed",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 8, 'x'); },
       {{"error", "info-header-template", "data/INFO.PCD",
         "byte 8 differs from the header template utils/HEADER.ORG"}},
       1},
      {"a byte of the entry block changed",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 113, 'x'); },
       {{"error", "info-entry-template", "data/INFO.PCD",
         "byte 113 of its entry block differs from byte 11 of the entry template"}},
       1},
      {"a random digit 9",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 15, '9'); },
       {{"error", "info-field", "data/INFO.PCD", "header field 2 (bytes 10 to 21)"}},
       1,
       "auto"},
      {"a date code that is not the date's",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/INFO.PCD", 95, '#'); },
       {{"error", "info-field", "data/INFO.PCD", "is not the date code of field 5"}},
       1,
       "auto"},
      {"a pack added after the scan",
       3,
       3,
       [](const fs::path& d) { fs::copy_file(d / "data/IMG0003.PCD", d / "data/IMG0004.PCD"); },
       {{"error", "format-list-count", "utils/FORMAT.DAT",
         "lists 3 images, and data/ holds 4 image packs"},
        {"warning", "settings-range-not-scanners", "utils/TRALMOK.INI",
         "its range 1 to 3 is not the scanner's 1 to 4"}},
       1},
      {"the disc information file a hard link of the header template",
       3,
       3,
       [](const fs::path& d) {
         // The old file has to go first, because create_hard_link fails on a name that exists.
         // Afterwards both names lead to the same bytes, so writing the output would destroy the
         // template.
         fs::remove(d / "data/INFO.PCD");
         fs::create_hard_link(d / "utils/HEADER.ORG", d / "data/INFO.PCD");
       },
       {{"error", "output-is-another-file", "data/INFO.PCD",
         "is the same file as utils/HEADER.ORG, which the disc-info builder reads; the disc-info "
         "builder stops with error 5 rather than write over it"}},
       1},
      {"the overview file a symbolic link to a pack",
       3,
       3,
       [](const fs::path& d) {
         fs::remove(d / "data/OVERVIEW.PCD");
         // The target of a symbolic link is taken from the link's own folder, so the bare name
         // means data/IMG0002.PCD.
         fs::create_symlink("IMG0002.PCD", d / "data/OVERVIEW.PCD");
       },
       {{"error", "output-is-another-file", "data/OVERVIEW.PCD",
         "is the same file as data/IMG0002.PCD, which the scanner and the overview builder read; "
         "the overview builder stops with error 5"}},
       1},
      {"a pack that is a symbolic link to the format list",
       3,
       3,
       [](const fs::path& d) {
         // The rename puts the pack's bytes in place of the format list, and the link then lets
         // the pack name lead there. The scanner would empty that file on creating its list,
         // before reading the pack.
         fs::rename(d / "data/IMG0003.PCD", d / "utils/FORMAT.DAT");
         fs::create_symlink("../utils/FORMAT.DAT", d / "data/IMG0003.PCD");
       },
       {{"error", "output-is-another-file", "utils/FORMAT.DAT",
         "is the same file as data/IMG0003.PCD, which the scanner and the overview builder "
         "read; the scanner empties it before it reads data/IMG0003.PCD"}},
       1},
      {"the settings file a hard link of the format list",
       3,
       3,
       [](const fs::path& d) {
         // Here the two files that the scanner writes become one. It creates the format list first
         // and names it as a file the settings file must not be, so the stop comes at the second
         // create.
         fs::remove(d / "utils/TRALMOK.INI");
         fs::create_hard_link(d / "utils/FORMAT.DAT", d / "utils/TRALMOK.INI");
       },
       {{"error", "output-is-another-file", "utils/FORMAT.DAT",
         "is the same file as utils/TRALMOK.INI"}},
       1},
      {"the settings file a symbolic link to the format list",
       3,
       3,
       [](const fs::path& d) {
         // The same clash through a symbolic link, which leaves the link count at 1. It can
         // therefore not be found by counting hard links.
         fs::remove(d / "utils/TRALMOK.INI");
         fs::create_symlink("FORMAT.DAT", d / "utils/TRALMOK.INI");
       },
       {{"error", "output-is-another-file", "utils/FORMAT.DAT",
         "is the same file as utils/TRALMOK.INI, which the overview builder reads and the "
         "scanner writes; the scanner stops with error 5"}},
       1},
      {"the overview file with a second name (a copy made with hard links)",
       3,
       3,
       [](const fs::path& d) { fs::create_hard_link(d / "data/OVERVIEW.PCD", d / "OVERVIEW.OLD"); },
       {{"error", "output-hard-links", "data/OVERVIEW.PCD",
         "has other names (2 hard links); the overview builder stops with error 5 before it "
         "empties it"}},
       1},
      {"a pack changed after the scan",
       3,
       3,
       [](const fs::path& d) { set_byte(d / "data/IMG0002.PCD", 3586, 0); },
       {{"error", "format-list-codes", "utils/FORMAT.DAT",
         "line 3 gives the code 37 for image 2, and data/IMG0002.PCD has the code 0"}},
       1},
      {"a disc information file made from a stale format list",
       3,
       3,
       [](const fs::path& d) {
         // All three places now disagree on image 2: the pack gives 0, the list 37 and the disc
         // information file 9. Making that file again from the stale list would not help, so the
         // expected advice puts the scanner first.
         set_byte(d / "data/IMG0002.PCD", 3586, 0);
         set_byte(d / "data/INFO.PCD", 116, 9);
       },
       {{"error", "format-list-codes", "utils/FORMAT.DAT", "line 3 gives the code 37"},
        {"error", "info-codes", "data/INFO.PCD",
         "utils/FORMAT.DAT gives 37; run the scanner again, then the disc-info builder"}},
       1},
      {"the lists after the scanner stopped at a read-only pack",
       3,
       0,
       [](const fs::path& d) {
         // The scanner creates both lists before it opens a pack and writes the codes only after
         // its loop over all packs. A stop at this pack therefore leaves both files empty, and the
         // findings must point to the pack as the cause.
         chmod((d / "data/IMG0002.PCD").c_str(), 0444);
         run_scanner_to_its_stop(d, 5);
       },
       {{"error", "file-read-only", "data/IMG0002.PCD", "stops with error 5"},
        {"error", "format-list-empty", "utils/FORMAT.DAT",
         "empty, as the scanner leaves both lists when it stops with an error, which it does on "
         "data/ as it is now (see the errors above)"},
        {"error", "settings-empty", "utils/TRALMOK.INI",
         "the overview builder stops with error 201 (image 0); mend them and run the scanner "
         "again"}},
       1},
      {"the lists after a scanner error mended since",
       3,
       0,
       [](const fs::path& d) {
         chmod((d / "data/IMG0002.PCD").c_str(), 0444);
         run_scanner_to_its_stop(d, 5);
         // With the write bit back, nothing in data/ explains the empty lists any more. The
         // expected text therefore speaks of the earlier stop and asks just for a new scan.
         chmod((d / "data/IMG0002.PCD").c_str(), 0644);
       },
       {{"error", "format-list-empty", "utils/FORMAT.DAT",
         "empty: the scanner stopped with an error when it last ran, or found no image packs "
         "then, and data/ holds 3 now"},
        {"error", "settings-empty", "utils/TRALMOK.INI", "run the scanner again"}},
       1},
      {"a start above the stop, the settings file gone",
       3,
       1,
       [](const fs::path& d) {
         // The settings are the image path, "1" and "3". The path ends in a slash, so neither call
         // can match it. After the first call both numbers are 1, and the second changes the first
         // match, which is the start.
         replace_line(d / "utils/TRALMOK.INI", "3", "1");
         replace_line(d / "utils/TRALMOK.INI", "1", "2");  // start 2, stop 1: the count 0
         RunResult run = run_program_in(PINDRAVO, d, {.input = "\r"});
         ASSERT_EQ(run.exit_code, 0) << run.err;
         // Without the settings file there is no range left to compare with, and an overview file
         // with the count 0 is expected to pass by itself.
         fs::remove(d / "utils/TRALMOK.INI");
       },
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_sample_dir(dir.path(), c.packs, c.mode);
    // The programs run before the defect. In the other order they would stop at the damage or
    // write over it.
    run_programs(dir.path(), c.programs);
    c.defect(dir.path());
    expect_check(dir.path(), c.findings, c.exit_code);
  }
}

// An output that another process holds now (a run of the programs under way): a warning, found
// in /proc/locks without a hold of discset's own, and an error under --ready.
TEST(DiscsetCheck, AnOutputHeldNowIsAWarning) {
  // /proc/locks belongs to Linux; on a system without it the holder cannot be looked up this way.
  if (!fs::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  TempDir dir;
  make_sample_dir(dir.path(), 3);
  run_the_programs(dir.path());
  // The lock belongs to this test process, which is why the finding is expected to name getpid().
  // It has to last until the end of the test, since both checks below rely on it.
  FileHold hold(dir / "data/INFO.PCD");
  expect_check(dir.path(),
               {{"warning", "output-held", "data/INFO.PCD",
                 "is held by another process right now (process " + std::to_string(getpid()) +
                     "); the disc-info builder waits until it lets go"}},
               0);
  // A run under way has not finished its file: the set is not ready.
  expect_check(dir.path(), {{"error", "output-held", "data/INFO.PCD", "is held by another"}}, 1,
               {"check", "--ready"});
}

// A copied working directory whose settings file names the original's packs: the overview
// builder reads those, so a block that differs from this directory's pack is mended by the
// scanner run here, not by the overview builder alone.
TEST(DiscsetCheck, CopiedWorkingDirectoryNamesBothPathsAndTheMend) {
  TempDir original, copy;
  make_sample_dir(original.path(), 3);
  run_the_programs(original.path());
  fs::copy(original.path(), copy.path(), fs::copy_options::recursive);
  // The scanner writes the expanded path into the settings file. canonical resolves links in the
  // temporary directory's path in the same way, so the texts can be compared.
  std::string from = fs::canonical(original.path()).string() + "/data/";
  std::string here = fs::canonical(copy.path()).string() + "/data/";
  // The copied blocks still equal the copied packs, so the foreign path alone is only a warning.
  expect_check(copy.path(),
               {{"warning", "settings-path-elsewhere", "utils/TRALMOK.INI",
                 "its image path \"" + from + "\" is not this directory's \"" + here + "\""}},
               0);

  // Changes byte 10 of the block in this directory's pack, at pack offset 8586. The overview file
  // keeps the old byte at 47488 + 10 = 47498. The format byte at 3586 is untouched, so no finding
  // about codes joins in.
  set_byte(copy / "data/IMG0002.PCD", 8576 + 10, 'X');
  expect_check(copy.path(),
               {{"warning", "settings-path-elsewhere", "utils/TRALMOK.INI", "is not this"},
                {"error", "overview-block-differs", "data/OVERVIEW.PCD",
                 "the block of image 2 (offset 47488) differs from the block of "
                 "data/IMG0002.PCD from offset 47498 on (its byte 8586); run the scanner here, "
                 "then the overview builder (utils/TRALMOK.INI has it read the image packs of \"" +
                     from + "\", so running it alone changes nothing)"}},
               1);
  // The advice mends it.
  run_the_programs(copy.path());
  // The scanner has put this directory's path into the settings, and the overview builder then
  // read the changed pack from here, so both findings are gone.
  expect_check(copy.path(), {}, 0);
}

// Names that hold control bytes, C1 bytes and backslashes are shown escaped, each finding on its
// own line, in the text; the JSON gives them back byte for byte. Neither a folder where a pack
// should be nor a pipe for a file the programs read makes discset wait.
TEST(DiscsetCheck, HostileNamesAndFiles) {
  TempDir dir;
  make_sample_dir(dir.path(), 2);
  fs::copy_file(dir / "data/IMG0001.PCD", dir / "data/IMG\x1b[2J.PCD");
  fs::copy_file(dir / "data/IMG0001.PCD", dir / "data/IMG\n01.PCD");
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
  // "01" would belong to the escape.
  fs::copy_file(dir / "data/IMG0001.PCD", dir /
                                              "data/IMG\x9b"
                                              "01.PCD");
  // This name holds a real backslash followed by "x1B", the very text that an escaped control byte
  // looks like. It checks that the two can still be told apart in the output.
  fs::copy_file(dir / "data/IMG0001.PCD", dir / "data/IMG\\x1B.PCD");
  fs::create_directory(dir / "data/IMG0003.PCD");
  fs::remove(dir / "utils/HEADER.DAT");
  // A pipe without a writer blocks a plain open for reading, and /dev/zero below never comes to an
  // end. Both must be recognised by their file type before they are read.
  ASSERT_EQ(mkfifo((dir / "utils/HEADER.DAT").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "utils/FORMAT.DAT");
  const std::string form = "its name is not of the form";
  expect_check(dir.path(),
               {{"error", "pack-name", "data/IMG\x1b[2J.PCD", form},
                {"error", "pack-name", "data/IMG\n01.PCD", form},
                {"error", "pack-name",
                 "data/IMG\x9b"
                 "01.PCD",
                 form},
                {"error", "pack-name", "data/IMG\\x1B.PCD", form},
                {"error", "pack-folder", "data/IMG0003.PCD", "is a folder"},
                {"error", "file-not-regular", "utils/HEADER.DAT", "is not a regular file"},
                {"error", "file-not-regular", "utils/FORMAT.DAT", "is not a regular file"}},
               1);
  RunResult run = run_discset(dir.path(), {"check"});
  // The loop takes the bytes as unsigned, since a signed char would make those from 128 up
  // negative and fail even the allowed ones above 159. Below 32 only the line feed passes; 127 to
  // 159 covers DEL and the C1 bytes.
  for (unsigned char c : run.out) {
    EXPECT_TRUE(c == '\n' || (c >= 32 && (c < 127 || c > 159))) << "byte " << int(c);
  }
  EXPECT_NE(run.out.find("data/IMG\\x9B01.PCD: its name"), std::string::npos) << run.out;
  // The four backslashes in the literal are two in the output: a backslash in a name is doubled,
  // while the control byte above shows a single one.
  EXPECT_NE(run.out.find("data/IMG\\\\x1B.PCD: its name"), std::string::npos) << run.out;
}

TEST(DiscsetCheck, MissingFoldersAndDirectory) {
  TempDir dir;
  expect_check(dir.path(),
               {{"error", "folder-missing", "utils/", "missing"},
                {"error", "folder-missing", "data/", "missing"}},
               1);
  // A directory that cannot be entered is reported as a finding with exit code 1 too, and the name
  // appears as it was given.
  expect_check(dir.path(),
               {{"error", "directory-not-entered", "no-such-dir",
                 "cannot be entered (No such file or directory); name a working directory"}},
               1, {"check", "no-such-dir"});
}

// On a file system mounted read-only, no chmod helps: the findings say so. The mount is made in a
// mount namespace of the run's own, which needs the superuser.
TEST(DiscsetCheck, ReadOnlyFileSystem) {
  TempDir dir;
  make_sample_dir(dir.path(), 2);
  run_the_programs(dir.path());
  std::string unshare = find_program("unshare");
  if (geteuid() != 0 || unshare.empty()) GTEST_SKIP() << "needs the superuser and unshare(1)";
  std::string at = dir.path().string();
  // Mounting may be refused even to the superuser, for instance in a container, so a trial run
  // decides whether to skip. The mount lives in the namespace made by -m and ends with that shell,
  // which leaves the directory writable for the test.
  RunResult probe = run_program_in(
      unshare, dir.path(),
      {.arguments = {"-m", "sh", "-c", "mount --bind -o ro '" + at + "' '" + at + "'"}});
  if (probe.exit_code != 0) GTEST_SKIP() << "cannot mount in a mount namespace: " << probe.err;
  // The cd after the mount is needed. The shell started in the directory before the mount was laid
  // over it and would go on seeing the writable one; entering the path again leads to the
  // read-only mount.
  RunResult run =
      run_program_in(unshare, dir.path(),
                     {.arguments = {"-m", "sh", "-c",
                                    "mount --bind -o ro '" + at + "' '" + at + "' && cd '" + at +
                                        "' && '" + DISCSET + "' check"}});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  std::vector<std::string> lines = finding_lines(run);
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(lines.empty()) << run.out;
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("lies on a read-only file system"), std::string::npos) << line;
    EXPECT_EQ(line.find("chmod"), std::string::npos) << line;
  }
}

}  // namespace
