// SPDX-License-Identifier: MIT
// Fuzz target: discset check (plain and --ready) and show, text and JSON, in-process on a working
// directory made from the input with outputs of the programs (image_set_input.h holds the
// input's layout): the text holds no control byte, the JSON is one strict document of version 1
// with the same findings as the text, the exit codes say what was found, and the directory is
// left exactly as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "discset_run.h"
#include "fuzz_support.h"
#include "image_set_input.h"
#include "support/json_doc.h"

namespace {

// Shows of an overview file longer than this are left to the tests: they list 58254 slots.
constexpr std::uintmax_t kMostShown = std::uintmax_t{1} << 24;

Json strict(const DiscsetRun& run, const std::string& what) {
  try {
    Json doc = parse_json(run.out);
    FUZZ_CHECK(doc["version"] == 1, what + " without \"version\": 1");
    return doc;
  } catch (const std::exception& e) {
    fuzz_fail(__FILE__, __LINE__, what + ": " + e.what() + " in \"" + shown(run.out) + "\"");
  }
}

void check_both(const std::string& dir, bool ready) {
  std::vector<std::string> args = {"check"};
  if (ready) args.push_back("--ready");
  std::string what = ready ? "check --ready" : "check";
  DiscsetRun text = discset_in(dir, args);
  args.push_back("--json");
  DiscsetRun json = discset_in(dir, args);
  FUZZ_CHECK(text.exit_code == 0 || text.exit_code == 1,
             what + " ended with " + std::to_string(text.exit_code) + ": " + shown(text.err));
  FUZZ_CHECK(json.exit_code == text.exit_code, what + " --json ended otherwise than the text");
  FUZZ_CHECK(text.err.empty() && json.err.empty(), what + " said \"" + shown(text.err) + "\"");
  check_text_output(text.out, what);
  Json doc = strict(json, what + " --json");
  std::vector<std::string> lines = split_lines(text.out);
  FUZZ_CHECK(!lines.empty() && doc["findings"].size() == lines.size() - 1,
             what + ": the JSON's findings are not the text's lines");
  FUZZ_CHECK((doc["errors"] > 0) == (text.exit_code == 1), what + ": errors and exit code differ");
  FUZZ_CHECK(doc["mode"] == (ready ? "ready" : "plain"), what + ": the mode");
  if (ready) FUZZ_CHECK(doc["ready"] == (text.exit_code == 0), what + ": ready and exit code");
}

void show_both(const std::string& dir) {
  DiscsetRun text = discset_in(dir, {"show"});
  DiscsetRun json = discset_in(dir, {"show", "--json"});
  FUZZ_CHECK(text.exit_code == 0 || text.exit_code == 1,
             "show ended with " + std::to_string(text.exit_code) + ": " + shown(text.err));
  FUZZ_CHECK(json.exit_code == text.exit_code, "show --json ended otherwise than the text");
  check_text_output(text.out, "show");
  strict(json, "show --json");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  ByteReader in(data, size);
  const std::string dir = fuzz_dir() + "/set";
  make_image_set(dir, in, true);
  std::string before = image_set_snapshot(dir);
  check_both(dir, false);
  check_both(dir, true);
  std::error_code no_file;
  std::uintmax_t overview = std::filesystem::file_size(dir + "/data/OVERVIEW.PCD", no_file);
  if (no_file || overview <= kMostShown) show_both(dir);
  FUZZ_CHECK(image_set_snapshot(dir) == before, "discset changed the working directory");
  return 0;
}
