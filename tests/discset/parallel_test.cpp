// SPDX-License-Identifier: MIT
// Many image sets at once, as an operator runs them side by side: eight working directories, each
// program run in all eight at the same time, then discset check --ready --json over all of them;
// each set's files are held against their layouts.
#include <gtest/gtest.h>

#include <memory>

#include "discset_dir.h"
#include "support/layouts.h"

namespace {

constexpr unsigned kSets = 8;

// Runs the program in every set at once and expects each run to end with 0.
void run_in_all(const char* program, const std::vector<std::unique_ptr<TempDir>>& sets,
                const std::string& keys = "") {
  std::vector<std::unique_ptr<Process>> runs;
  for (const auto& set : sets) {
    runs.push_back(std::make_unique<Process>(program, set->path(), RunOptions{.input = keys}));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    RunResult run = runs[i]->finish();
    EXPECT_EQ(run.exit_code, 0) << program << " in set " << i + 1 << "\n" << run.err;
  }
}

TEST(DiscsetParallel, EightSetsSideBySide) {
  std::vector<std::unique_ptr<TempDir>> sets;
  for (unsigned i = 0; i < kSets; ++i) {
    sets.push_back(std::make_unique<TempDir>());
    make_sample_dir(sets.back()->path(), i + 2);  // 2 to 9 packs: each set its own files
  }
  run_in_all(SULKAREN, sets);
  run_in_all(VOSTRELK, sets);
  run_in_all(PINDRAVO, sets, "\r");

  std::vector<std::unique_ptr<Process>> checks;
  for (const auto& set : sets) {
    checks.push_back(std::make_unique<Process>(
        DISCSET, set->path(), RunOptions{.arguments = {"check", "--ready", "--json"}}));
  }
  for (unsigned i = 0; i < kSets; ++i) {
    SCOPED_TRACE("set " + std::to_string(i + 1));
    unsigned packs = i + 2;
    RunResult run = checks[i]->finish();
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    Json report = parse_json(run.out);
    EXPECT_EQ(report["ready"], true);
    EXPECT_EQ(report["packs"], packs);
    EXPECT_TRUE(report["findings"].empty()) << run.out;
    const std::filesystem::path& dir = sets[i]->path();
    EXPECT_EQ(read_file(dir / "data/INFO.PCD"), expected::sample_info(packs));
    EXPECT_EQ(read_file(dir / "data/OVERVIEW.PCD"), expected::sample_overview(packs));
    EXPECT_EQ(read_file(dir / "utils/TRALMOK.INI"),
              crlf_lines({std::filesystem::canonical(dir).string() + "/data/", "1",
                          std::to_string(packs)}));
  }
}

}  // namespace
