// SPDX-License-Identifier: MIT
// The working directories that the benchmarks run in, made with the sample generator.
#pragma once

#include <filesystem>

struct WorkDirs {
  std::filesystem::path packs116;   // 116 packs, scanned: settings 1 to 116
  std::filesystem::path packs5000;  // 5000 packs, settings 1 to 5000
  // The same packs (hard links), settings 1 to 5000, for runs that find no earlier overview file.
  std::filesystem::path first5000;
  // 116 packs among 100,000 other entries of data/, scanned: their names in upper case, as the
  // scanner's list has them, and in lower case (img0001.pcd), which the name rules allow.
  std::filesystem::path among100000, lower_among100000;
  // No packs, scanned: nothing to do, one for each program. The outputs of a run stay there,
  // so every run after the first finds, and empties, those of the run before it.
  std::filesystem::path idle_sulkaren, idle_vostrelk, idle_pindravo;
  std::filesystem::path enter;  // a file holding the Enter key
  std::filesystem::path esc;    // a file holding the Esc key
};

constexpr int kOtherEntries = 100000;

// Makes every working directory anew under top (whatever was there is removed).
WorkDirs make_work_dirs(const std::filesystem::path& top);
