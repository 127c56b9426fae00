// The working directories that the benchmarks run in, made with the sample generator.
#pragma once

#include <filesystem>

struct WorkDirs {
  std::filesystem::path packs116;     // 116 packs, scanned: settings 1 to 116
  std::filesystem::path packs5000;    // 5000 packs, settings 1 to 5000
  std::filesystem::path among100000;  // 116 packs among 100,000 other entries of data/
  // No packs, scanned: nothing to do, one for each program (its outputs are removed before each
  // of its runs, so that every run finds the directory as fresh as the first).
  std::filesystem::path idle_sulkaren, idle_vostrelk, idle_pindravo;
  std::filesystem::path enter;  // a file holding the Enter key
  std::filesystem::path esc;    // a file holding the Esc key
};

constexpr int kOtherEntries = 100000;

// Makes every working directory anew under top (whatever was there is removed).
WorkDirs make_work_dirs(const std::filesystem::path& top);
