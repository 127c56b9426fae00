// SPDX-License-Identifier: MIT
// need-packages run by a user who is not the superuser: a missing package is the line that would
// install it, with sudo where there is sudo, else the apt-get line to run as root, and exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// A PATH of its own: links to the tools the script calls, and a sudo when asked for.
void make_path(const fs::path& bin, bool with_sudo) {
  fs::create_directories(bin);
  for (const char* tool : {"bash", "dpkg-query", "grep", "id"}) {
    std::string found = find_program(tool);
    ASSERT_FALSE(found.empty()) << tool;
    fs::create_symlink(found, bin / tool);
  }
  if (with_sudo) {
    write_file(bin / "sudo", "#!/bin/sh\nexit 0\n");
    fs::permissions(bin / "sudo", fs::perms::owner_all | fs::perms::others_exec |
                                      fs::perms::others_read | fs::perms::group_exec |
                                      fs::perms::group_read);
  }
}

TEST(NeedPackages, WithoutTheSuperuserPrintsTheLineToInstall) {
  Unprivileged who;
  std::string why;
  if (!unprivileged_user(who, why)) GTEST_SKIP() << why << ": the script would install";
  if (find_program("dpkg-query").empty()) GTEST_SKIP() << "not a Debian system";
  const std::string missing = "picturedisc-no-such-package";
  const struct {
    bool sudo;
    std::string err;
  } cases[] = {
      {true,
       "need-packages: missing Debian packages; install them with\n"
       "  sudo apt-get install " +
           missing + "\n"},
      {false,
       "need-packages: missing Debian packages; install them as root (su -) with\n"
       "  apt-get install " +
           missing + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sudo ? "with sudo" : "without sudo");
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::others_read,
                    fs::perm_options::add);
    make_path(dir / "bin", c.sudo);
    // A copy that the user can read wherever the source tree lies.
    fs::copy_file(NEED_PACKAGES, dir / "need-packages");
    RunResult run =
        run_program_in((dir / "bin/bash").string(), "/",
                       {.arguments = {(dir / "need-packages").string(), "bash", missing},
                        .env = {"PATH=" + (dir / "bin").string()},
                        .user = who.user,
                        .group = who.group});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
