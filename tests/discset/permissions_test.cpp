// SPDX-License-Identifier: MIT
// Folders and files that a user may not search, list, read or write: what discset says of each
// file, run as a user without the superuser's rights, held against what the three programs, run
// as the same user, really do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "discset_dir.h"

namespace {

namespace fs = std::filesystem;

// Makes the user the owner of the directory and of all below it, so that the owner bits set later
// are the ones that decide for that user. lchown changes a link itself and not its target. Giving
// files away takes the superuser's rights, and the walk needs folders that can still be listed, so
// this comes before a case's change.
void give_to(const fs::path& dir, const Unprivileged& who) {
  ASSERT_EQ(lchown(dir.c_str(), who.user, who.group), 0);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    ASSERT_EQ(lchown(entry.path().c_str(), who.user, who.group), 0) << entry.path();
  }
}

// chmod sets exactly these bits, whatever the umask is. The bits that matter in the cases are the
// owner's.
void mode(const fs::path& path, mode_t bits) {
  ASSERT_EQ(chmod(path.c_str(), bits), 0) << path;
}

// One row of the table: how the directory is prepared, what is then taken away, which findings
// check must report and how each program must end.
struct PermissionCase {
  const char* what;
  bool programs_ran;  // the three programs ran before the change
  // Called with the sample directory after it has been given to the user, as the last step before
  // discset runs.
  std::function<void(const fs::path&)> change;
  std::vector<Expected> findings;
  // The exit codes of the disc-info builder, the overview builder (Enter) and the scanner, run
  // in this order, so that each sees the directory as discset did (only the scanner changes
  // another program's input).
  int vostrelk;
  int pindravo;
  int sulkaren;
};

TEST(DiscsetPermissions, WhatTheProgramsDoFileByFile) {
  Unprivileged who;
  std::string why;
  // Without a user to switch to, the test is skipped with the reason, as the superuser's rights
  // would pass over most of these permission bits.
  if (!unprivileged_user(who, why)) GTEST_SKIP() << why;
  const char* unsearchable = "cannot be searched (Permission denied)";
  const char* unlisted = "cannot be listed to look for another spelling (Permission denied)";
  // For a folder, 0600 lacks search, so its names can be listed but nothing in it opened; 0300
  // lacks read, so a known name opens but the folder cannot be listed; 0500 lacks write, so
  // nothing can be created there. For a file, 0200 lacks read and 0444 lacks write. Each list of
  // findings must be complete, since expect_check also compares the counts; the messages are only
  // parts of the full ones.
  const PermissionCase cases[] = {
      {"utils/ cannot be searched",
       false,
       [](const fs::path& d) { mode(d / "utils", 0600); },
       {{"error", "folder-unsearchable", "utils/", unsearchable},
        {"error", "file-unreachable", "utils/HEADER.ORG",
         "cannot be reached: utils/ cannot be searched (Permission denied); the disc-info "
         "builder stops with error 5 when it opens it; let the folder be searched (chmod u+x "
         "utils/)"},
        {"error", "file-unreachable", "utils/FILES116.ORG", "disc-info builder stops with error 5"},
        {"error", "file-unreachable", "utils/HDR.DAT", "overview builder stops with error 5"},
        {"error", "file-unreachable", "utils/HEADER.DAT", "disc-info builder stops with error 5"},
        {"error", "file-unreachable", "utils/FORMAT.DAT",
         "the scanner stops with error 5 when it creates it"},
        {"error", "file-unreachable", "utils/TRALMOK.INI",
         "the scanner stops with error 5 when it creates it"}},
       5,
       5,
       5},
      {"utils/ cannot be listed, before the first run",
       false,
       [](const fs::path& d) { mode(d / "utils", 0300); },
       {{"warning", "folder-unlistable", "utils/", "cannot be listed (Permission denied)"},
        {"error", "file-unreachable", "utils/FORMAT.DAT",
         std::string("is not there as the programs spell it, and utils/ ") + unlisted +
             "; the scanner stops with error 5 when it creates it"},
        {"error", "file-unreachable", "utils/TRALMOK.INI", unlisted}},
       5,
       5,
       5},
      {"utils/ cannot be listed, after the runs",
       true,
       [](const fs::path& d) { mode(d / "utils", 0300); },
       {{"warning", "folder-unlistable", "utils/", "cannot be listed (Permission denied)"}},
       0,
       0,
       0},
      {"utils/ cannot be listed, the header description in lower case",
       true,
       [](const fs::path& d) {
         // After the rename no file has the exact name HEADER.DAT, so only a listing of the folder
         // could turn up the other spelling, and the next step takes that right away.
         fs::rename(d / "utils/HEADER.DAT", d / "utils/header.dat");
         mode(d / "utils", 0300);
       },
       {{"warning", "folder-unlistable", "utils/", "cannot be listed"},
        {"error", "file-unreachable", "utils/HEADER.DAT",
         std::string(unlisted) +
             "; the disc-info builder stops with error 5 when it opens it; let the folder be "
             "listed (chmod u+r utils/), or give the file the name utils/HEADER.DAT"}},
       5,
       0,
       0},
      {"data/ cannot be searched",
       false,
       [](const fs::path& d) { mode(d / "data", 0600); },
       {{"error", "folder-unsearchable", "data/", unsearchable},
        {"error", "file-unreachable", "data/IMG000*",
         "cannot be reached: data/ cannot be searched (Permission denied); the scanner stops "
         "with error 5 when it opens it"},
        {"error", "file-unreachable", "data/INFO.PCD",
         "the disc-info builder stops with error 5 when it creates it"},
        {"error", "file-unreachable", "data/OVERVIEW.PCD",
         "the overview builder stops with error 5 when it creates it"}},
       2,
       5,
       5},
      {"data/ cannot be listed, before the first run",
       false,
       [](const fs::path& d) { mode(d / "data", 0300); },
       {{"error", "packs-unlisted", "data/",
         "cannot be listed (Permission denied); the scanner stops with error 5 at its search"},
        {"error", "file-unreachable", "data/INFO.PCD", unlisted},
        {"error", "file-unreachable", "data/OVERVIEW.PCD", unlisted}},
       2,
       5,
       5},
      {"data/ cannot be listed, after the runs",
       true,
       [](const fs::path& d) { mode(d / "data", 0300); },
       {{"error", "packs-unlisted", "data/", "the scanner stops with error 5 at its search"}},
       0,
       0,
       5},
      {"utils/ cannot be written, before the first run",
       false,
       [](const fs::path& d) { mode(d / "utils", 0500); },
       {{"error", "folder-read-only", "utils/",
         "cannot be written by this user; the scanner cannot create FORMAT.DAT and TRALMOK.INI "
         "there and stop with error 5; make it writable (chmod u+w utils/)"}},
       2,
       2,
       5},
      {"a pack that cannot be read",
       true,
       [](const fs::path& d) { mode(d / "data/IMG0002.PCD", 0200); },
       {{"error", "file-unreadable", "data/IMG0002.PCD",
         "cannot be read (no read permission for this user); the scanner stops with error 5 "
         "when it opens it; chmod u+r data/IMG0002.PCD"}},
       0,
       5,
       5},
      {"a header description that cannot be read",
       true,
       [](const fs::path& d) { mode(d / "utils/HEADER.DAT", 0200); },
       {{"error", "file-unreadable", "utils/HEADER.DAT", "disc-info builder stops with error 5"}},
       5,
       0,
       0},
      {"a disc information file that cannot be written",
       true,
       [](const fs::path& d) { mode(d / "data/INFO.PCD", 0444); },
       {{"error", "file-read-only", "data/INFO.PCD",
         "is read-only (no write bit, which the programs hold to for the superuser too); the "
         "disc-info builder cannot write it anew and stops with error 5; chmod u+w "
         "data/INFO.PCD"}},
       5,
       0,
       0},
  };
  // Each case gets a directory of its own, so the permissions and output files of one never reach
  // the next.
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_sample_dir(dir.path(), 3);
    // The programs run before the files are given away, so that what they create gets the new
    // owner as well.
    if (c.programs_ran) run_the_programs(dir.path());
    give_to(dir.path(), who);
    // The user, now the owner, gets full rights to the top directory, so that a refusal comes from
    // the change that follows and not from the way in. The change must come after this and after
    // give_to, which walks the folders.
    mode(dir.path(), 0700);
    c.change(dir.path());
    RunOptions as_user{.user = who.user, .group = who.group};
    // A harmless run as the user shows whether the directory can be entered at all; a parent
    // folder may be closed to that user. If it fails, GTEST_SKIP returns from the whole test, so
    // the remaining cases are not run either.
    RunResult probe = run_program_in(
        DISCSET, dir.path(), {.arguments = {"--version"}, .user = who.user, .group = who.group});
    if (probe.exit_code != 0) {
      GTEST_SKIP() << "user " << who.user << " cannot enter " << dir.path() << " (exit "
                   << probe.exit_code << ")";
    }
    bool errors = false;
    // One error is enough for exit code 1, while warnings alone leave it 0: the case of utils/
    // unlisted after the runs has a single warning and expects 0, the one with the lower-case name
    // adds an error and expects 1.
    for (const Expected& e : c.findings) errors = errors || e.level == "error";
    // The check comes before the programs, whose output would change the state it describes. Only
    // discset runs as the user; the snapshots around it are taken by the test's own process.
    expect_check(dir.path(), c.findings, errors ? 1 : 0, {"check"}, as_user);

    // Pairs each program with its code from the case. With data/ unlisted after the runs, the
    // codes are 0, 0 and 5: only the scanner has to search the folder.
    const struct {
      const char* program;
      int expected;
    } runs[] = {{VOSTRELK, c.vostrelk}, {PINDRAVO, c.pindravo}, {SULKAREN, c.sulkaren}};
    for (const auto& run : runs) {
      // A fresh copy for each program, so that the Enter meant for one is not passed on to the
      // program after it.
      RunOptions options = as_user;
      if (std::string(run.program) == PINDRAVO) options.input = "\r";
      RunResult result = run_program_in(run.program, dir.path(), options);
      // A wrong code is recorded without stopping, so the other programs and cases are still
      // tried.
      EXPECT_EQ(result.exit_code, run.expected) << run.program << "\n" << result.err;
    }
  }
}

}  // namespace
