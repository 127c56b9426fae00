// SPDX-License-Identifier: MIT
// discset check --ready: an error unless every output is there, complete and consistent with its
// inputs; the findings that only probably mislead a plain check stay warnings there.
#include <gtest/gtest.h>

#include <functional>

#include "discset_dir.h"

namespace {

namespace fs = std::filesystem;

// The test runs the first programs of the three in a fresh sample directory, applies change, then
// holds both checks to the two lists. The expected exit codes are worked out from the levels in
// these lists.
struct ReadyCase {
  const char* what;
  int programs;  // how many of the three ran before the change
  std::function<void(const fs::path&)> change;
  std::vector<Expected> plain;  // the findings of a plain check
  std::vector<Expected> ready;  // of check --ready
};

// Void, as ASSERT_EQ needs it; a failed one leaves only this function, and the caller goes on.
void run_overview_builder(const fs::path& dir, const std::string& keys) {
  RunResult run = run_program_in(PINDRAVO, dir, {.input = keys});
  ASSERT_EQ(run.exit_code, 0) << run.err;
}

TEST(DiscsetReady, OutputsPresentCompleteAndConsistent) {
  const ReadyCase cases[] = {
      {"no program has run",
       0,
       [](const fs::path&) {},
       {},
       {{"error", "output-missing", "utils/FORMAT.DAT", "not written yet; run the scanner"},
        {"error", "output-missing", "utils/TRALMOK.INI", "not written yet; run the scanner"},
        {"error", "output-missing", "data/INFO.PCD", "run the disc-info builder"},
        {"error", "output-missing", "data/OVERVIEW.PCD",
         "run the overview builder and start the transfer with Enter"}}},
      {"the scanner alone has run",
       1,
       [](const fs::path&) {},
       {},
       {{"error", "output-missing", "data/INFO.PCD", "run the disc-info builder"},
        {"error", "output-missing", "data/OVERVIEW.PCD", "run the overview builder"}}},
      {"all three have run", 3, [](const fs::path&) {}, {}, {}},
      {"the overview builder left with Esc",
       2,
       [](const fs::path& d) { run_overview_builder(d, "\x1b"); },
       {{"warning", "overview-empty", "data/OVERVIEW.PCD", "left with Esc"}},
       {{"error", "overview-empty", "data/OVERVIEW.PCD", "left with Esc"}}},
      {"an overview file emptied before its first write (kill -9, a full disc)",
       3,
       [](const fs::path& d) { fs::resize_file(d / "data/OVERVIEW.PCD", 0); },
       {{"warning", "overview-empty", "data/OVERVIEW.PCD", "stopped (an error, a full disc"}},
       {{"error", "overview-empty", "data/OVERVIEW.PCD", "stopped (an error, a full disc"}}},
      {"an empty header description",
       1,
       [](const fs::path& d) {
         write_file(d / "utils/HEADER.DAT", "");
         // All three run after the file is emptied, so the outputs are built from it and
         // header-empty is the one finding expected.
         run_programs(d, 3);
       },
       {{"warning", "header-empty", "utils/HEADER.DAT", "header fields as blanks"}},
       {{"error", "header-empty", "utils/HEADER.DAT", "header fields as blanks"}}},
      {"a line cut to its field",
       3,
       [](const fs::path& d) {
         std::string text = read_file(d / "utils/HEADER.DAT");
         // SAMPLEDSC fills its 9-byte field, so the text put right behind it makes 11 characters,
         // two too many.
         text.insert(text.find("SAMPLEDSC") + 9, "XY");
         write_file(d / "utils/HEADER.DAT", text);
         // Two are enough: the disc-info builder, second in the order, reads HEADER.DAT. The
         // earlier overview stays.
         run_programs(d, 2);
       },
       {{"warning", "header-line-long", "utils/HEADER.DAT", "is cut to"}},
       {{"error", "header-line-long", "utils/HEADER.DAT", "is cut to"}}},
      {"a line filled up with blanks",
       3,
       [](const fs::path& d) {
         std::string text = read_file(d / "utils/HEADER.DAT");
         // Leaves SAMPLE, 6 characters for a field of 9, so three blanks are filled in. This stays
         // a warning under --ready, and the directory still counts as ready.
         text.erase(text.find("SAMPLEDSC") + 6, 3);
         write_file(d / "utils/HEADER.DAT", text);
         run_programs(d, 2);
       },
       {{"warning", "header-line-short", "utils/HEADER.DAT", "filled up with blanks"}},
       {{"warning", "header-line-short", "utils/HEADER.DAT", "filled up with blanks"}}},
      {"a range set on the screen",
       3,
       [](const fs::path& d) { run_overview_builder(d, "2\r2\r\r"); },
       {{"warning", "overview-range", "data/OVERVIEW.PCD", "holds images 1 to 2"}},
       {{"error", "overview-range", "data/OVERVIEW.PCD", "holds images 1 to 2"}}},
      {"a start above the stop",
       1,
       [](const fs::path& d) {
         std::string text = read_file(d / "utils/TRALMOK.INI");
         // The settings lines are the path, 1 and 3, each ended by CR LF. The last 3 at a line end
         // is the stop and becomes 2; the last 1 is the start and becomes 3.
         text.replace(text.rfind("3\r\n"), 1, "2");
         text.replace(text.rfind("1\r\n"), 1, "3");
         write_file(d / "utils/TRALMOK.INI", text);
         // The builders are started one by one because run_programs would begin with the scanner,
         // which writes its own range 1 to 3 over the edit.
         RunResult info = run_program_in(VOSTRELK, d);
         ASSERT_EQ(info.exit_code, 0);
         run_overview_builder(d, "\r");
       },
       {{"warning", "settings-start-above-stop", "utils/TRALMOK.INI",
         "its start image 3 is above its stop image 2"},
        {"warning", "settings-range-not-scanners", "utils/TRALMOK.INI",
         "its range 3 to 2 is not the scanner's 1 to 3"}},
       {{"error", "settings-start-above-stop", "utils/TRALMOK.INI",
         "its start image 3 is above its stop image 2"},
        {"error", "settings-range-not-scanners", "utils/TRALMOK.INI",
         "its range 3 to 2 is not the scanner's 1 to 3"}}},
  };
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_sample_dir(dir.path(), 3);
    run_programs(dir.path(), c.programs);
    c.change(dir.path());
    // An error among the findings makes the exit code 1, warnings alone leave it 0. An overview
    // left with Esc thus gives 0 in the plain check and 1 with --ready.
    bool plain_errors = false;
    for (const Expected& e : c.plain) plain_errors = plain_errors || e.level == "error";
    bool ready_errors = false;
    for (const Expected& e : c.ready) ready_errors = ready_errors || e.level == "error";
    Json plain = expect_check(dir.path(), c.plain, plain_errors ? 1 : 0);
    EXPECT_EQ(plain["mode"], "plain");
    // The plain report carries the strict verdict too: before any program has run it has no
    // findings and exit code 0, yet ready must be false.
    EXPECT_EQ(plain["ready"], !ready_errors);
    Json ready = expect_check(dir.path(), c.ready, ready_errors ? 1 : 0, {"check", "--ready"});
    EXPECT_EQ(ready["mode"], "ready");
    EXPECT_EQ(ready["ready"], !ready_errors);
    RunResult text = run_discset(dir.path(), {"check", "--ready"});
    // The closing bracket is part of the match, because "ready" alone would also fit the end of
    // "not ready".
    std::string verdict = ready_errors ? "): not ready\n" : "): ready\n";
    EXPECT_TRUE(text.out.ends_with(verdict)) << text.out;
  }
}

// A copied working directory whose packs are the original's: its settings file names the
// original's, which a warning says, and its outputs are still right.
TEST(DiscsetReady, CopiedWorkingDirectoryWithTheSamePacksIsReady) {
  TempDir original, copy;
  make_sample_dir(original.path(), 3);
  run_the_programs(original.path());
  fs::copy(original.path(), copy.path(), fs::copy_options::recursive);
  // The settings hold the absolute path of the original's data folder, so the copied file still
  // points there. That stays a warning under --ready, hence exit code 0.
  expect_check(copy.path(),
               {{"warning", "settings-path-elsewhere", "utils/TRALMOK.INI", "is not this"}}, 0,
               {"check", "--ready"});
}

}  // namespace
