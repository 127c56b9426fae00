// SPDX-License-Identifier: MIT
// Fuzz target: discset check and the three programs agree. On a working directory of inputs
// made from the input (image_set_input.h holds its layout, without outputs), a check that finds
// no error means that the scanner, the disc-info builder and the overview builder (Enter), run
// in-process one after the other, each end with 0, and that a check after them finds no error
// either.
#include <cstdint>
#include <string>

#include "discset_run.h"
#include "fuzz_support.h"
#include "image_set_input.h"
#include "pindravo.h"
#include "program_run.h"
#include "sulkaren.h"
#include "vostrelk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  ByteReader in(data, size);
  const std::string dir = fuzz_dir() + "/agree";
  make_image_set(dir, in, false);
  DiscsetRun before = discset_in(dir, {"check"});
  FUZZ_CHECK(before.exit_code == 0 || before.exit_code == 1,
             "check ended with " + std::to_string(before.exit_code) + ": " + shown(before.err));
  if (before.exit_code != 0) return 0;
  const struct {
    const char* name;
    int (*entry)();
    const char* keys;
  } programs[] = {{"sulkaren", RunSulkaren, ""},
                  {"vostrelk", RunVostrelk, ""},
                  {"pindravo", RunPindravo, "\r"}};
  for (const auto& program : programs) {
    InProcessRun run = fuzz_run(program.entry, dir, program.keys);
    FUZZ_CHECK(run.exit_code == 0, std::string(program.name) + " ended with " +
                                       std::to_string(run.exit_code) + " (\"" + shown(run.err) +
                                       "\") after a check without an error: \"" +
                                       shown(before.out) + "\"");
  }
  DiscsetRun after = discset_in(dir, {"check"});
  FUZZ_CHECK(after.exit_code == 0,
             "a check after the programs found an error: \"" + shown(after.out) + "\"");
  return 0;
}
