// SPDX-License-Identifier: MIT
// pindravo's steps run in-process, one run after another in one process as a test or a fuzz
// target runs them.
#include "pindravo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/in_process.h"
#include "support/layouts.h"
#include "support/same_bytes.h"

namespace {

std::string pack(unsigned image) {
  return pattern_bytes(expected::kPackSize, image * 31, 7);
}

// Each run writes what it would write alone, whatever range the run before it had; an Esc run
// after them leaves the file as it was.
TEST(PindravoSteps, EachRunStartsClean) {
  TempDir dir;
  const std::string header = pattern_bytes(expected::kOverviewHeaderSize + 100, 3);
  write_file(dir / "utils/HDR.DAT", header);
  for (unsigned n = 1; n <= 3; ++n)
    write_file(dir / ("data/IMG000" + std::to_string(n) + ".PCD"), pack(n));
  struct Case {
    const char* start;
    const char* stop;
  };
  for (const Case& c : {Case{"1", "3"}, Case{"2", "2"}}) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.stop);
    write_file(dir / "utils/TRALMOK.INI", crlf_lines({"data\\", c.start, c.stop}));
    InProcessRun run = run_in_process(RunPindravo, dir.path(), "\r");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(
        same_bytes(read_file(dir / "data/OVERVIEW.PCD"),
                   expected::overview_file(header, std::stoul(c.start), std::stoul(c.stop), pack)));
  }
  InProcessRun esc = run_in_process(RunPindravo, dir.path(), "\x1b");
  EXPECT_EQ(esc.exit_code, 0) << esc.err;
  EXPECT_TRUE(same_bytes(read_file(dir / "data/OVERVIEW.PCD"),
                         expected::overview_file(header, 2, 2, pack)));
}

}  // namespace
