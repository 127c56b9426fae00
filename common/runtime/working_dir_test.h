// SPDX-License-Identifier: MIT
// A test fixture that runs each test inside a fresh working directory, as the programs run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "runtime/run_end.h"
#include "support/files.h"
#include "support/process.h"

// The error number that the call stops with, 0 when it does not stop.
template <typename Call>
int error_of(Call call) {
  try {
    call();
  } catch (const RunErrorStop& stop) {
    return stop.number;
  }
  return 0;
}

class WorkingDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    old_cwd_ = old;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(old_cwd_.c_str()), 0); }

  // The working directory as the system gives it.
  static std::string cwd() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? path : "";
  }

  TempDir dir_;

 private:
  std::string old_cwd_;
};
