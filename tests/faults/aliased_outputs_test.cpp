// SPDX-License-Identifier: MIT
// Outputs that are not files of their own: an output that is one of its run's inputs (a hard
// link, or a symbolic link either way), and an output with other names (a copy made with hard
// links). Each run is refused with error 5 before anything is emptied, the reason naming the
// files, and every byte of the working directory stays; an output that is a symbolic link to a
// file of its own is written through the link, as the operator made it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_run.h"
#include "sample_tree.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

enum class Link { hard, output_to_input, input_to_output };

const char* link_text(Link link) {
  switch (link) {
    case Link::hard:
      return "a hard link";
    case Link::output_to_input:
      return "the output a symbolic link to the input";
    case Link::input_to_output:
      break;
  }
  return "the input a symbolic link to the output";
}

// Makes output the same file as input, by link.
void make_alias(const fs::path& dir, const std::string& output, const std::string& input,
                Link link) {
  fs::remove(dir / output);
  switch (link) {
    case Link::hard:
      fs::create_hard_link(dir / input, dir / output);
      break;
    case Link::output_to_input:
      fs::create_symlink(dir / input, dir / output);
      break;
    case Link::input_to_output:
      fs::rename(dir / input, dir / output);
      fs::create_symlink(dir / output, dir / input);
      break;
  }
}

struct Program {
  const char* binary;
  std::string keys;
};

const Program kSulkaren{SULKAREN, ""};
const Program kVostrelk{VOSTRELK, ""};
const Program kPindravo{PINDRAVO, "\r"};

// The earlier outputs, a format list of the three packs for the disc-info builder, and the
// settings "data\", 1, 3.
Tree working_dir() {
  Tree tree = sample_working_dir();
  tree["utils/FORMAT.DAT"] = crlf_lines({"3", "8", "8", "9"});
  return tree;
}

TEST(AliasedOutputs, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsEmptied) {
  struct Case {
    const Program& program;
    const char* output;
    const char* input;
    std::string place;  // of the error stop
    std::string named;  // the output and the input, as the program names them
    std::string input_name;
    std::vector<Link> links;
  };
  const std::vector<Link> every = {Link::hard, Link::output_to_input, Link::input_to_output};
  // A pack that is itself a link to the output is not looked for (see the manual): the packs
  // are looked at only when other names reach the output.
  const std::vector<Link> outputs_linked = {Link::hard, Link::output_to_input};
  const Case cases[] = {
      {kVostrelk, "data/INFO.PCD", "utils/HEADER.ORG", "0001:0003", "data\\INFO.PCD",
       "utils\\HEADER.ORG", every},
      {kVostrelk, "data/INFO.PCD", "utils/FILES116.ORG", "0001:0003", "data\\INFO.PCD",
       "utils\\FILES116.ORG", every},
      {kVostrelk, "data/INFO.PCD", "utils/HEADER.DAT", "0001:0003", "data\\INFO.PCD",
       "utils\\HEADER.DAT", every},
      {kVostrelk, "data/INFO.PCD", "utils/FORMAT.DAT", "0001:0003", "data\\INFO.PCD",
       "utils\\FORMAT.DAT", every},
      {kPindravo, "data/OVERVIEW.PCD", "utils/HDR.DAT", "0006:0001", "data\\OVERVIEW.PCD",
       "utils\\HDR.DAT", every},
      {kPindravo, "data/OVERVIEW.PCD", "utils/TRALMOK.INI", "0006:0001", "data\\OVERVIEW.PCD",
       "utils\\Tralmok.ini", every},
      {kPindravo, "data/OVERVIEW.PCD", "data/IMG0002.PCD", "0006:0001", "data\\OVERVIEW.PCD",
       "data\\IMG0002.PCD", outputs_linked},
      {kSulkaren, "utils/FORMAT.DAT", "data/IMG0002.PCD", "0001:0001", "utils\\FORMAT.DAT",
       "data\\IMG0002.PCD", outputs_linked},
      {kSulkaren, "utils/TRALMOK.INI", "data/IMG0003.PCD", "0001:0002", "utils\\TRALMOK.INI",
       "data\\IMG0003.PCD", outputs_linked},
  };
  TempDir work;
  for (const Case& c : cases) {
    for (Link link : c.links) {
      SCOPED_TRACE(std::string(c.output) + " and " + c.input + ", " + link_text(link));
      write_tree(work.path(), working_dir());
      make_alias(work.path(), c.output, c.input, link);
      Tree want = read_tree(work.path());
      // The scanner's settings file is created after its format list, which is emptied then.
      if (c.output == std::string("utils/TRALMOK.INI")) want["utils/FORMAT.DAT"] = "";
      RunResult run = run_program_in(c.program.binary, work.path(),
                                     {.input = c.program.keys, .exit_checks = true});
      EXPECT_EQ(run.exit_code, 5) << run.err;
      std::vector<std::string> err = split_lines(run.err);
      ASSERT_EQ(err.size(), 2u) << run.err;
      EXPECT_EQ(err[0], "Runtime error 005 at " + c.place + ".");
      EXPECT_NE(err[1].find(c.named + ": it is the same file as " + c.input_name),
                std::string::npos)
          << err[1];
      expect_same_tree(read_tree(work.path()), want);
    }
  }
}

// The settings file made a link to the format list: the scanner would write both into one file.
// (With a hard link the format list has other names, and is refused as such first.)
TEST(AliasedOutputs, TheScannersTwoFilesAreTwoFiles) {
  TempDir work;
  write_tree(work.path(), working_dir());
  make_alias(work.path(), "utils/TRALMOK.INI", "utils/FORMAT.DAT", Link::output_to_input);
  RunResult run = run_program_in(SULKAREN, work.path(), {.exit_checks = true});
  EXPECT_EQ(run.exit_code, 5) << run.err;
  EXPECT_NE(run.err.find("utils\\TRALMOK.INI: it is the same file as utils\\FORMAT.DAT"),
            std::string::npos)
      << run.err;
}

// An output with a second name outside the working directory, as "cp -al disc1 disc2" leaves
// every file: refused with 5 before it is emptied, the file under both names as it was. An
// output that is a symbolic link to a file of its own is written through the link.
TEST(AliasedOutputs, AnOutputWithOtherNamesIsRefused) {
  struct Case {
    const Program& program;
    const char* output;
    std::string place;
    std::string named;
  };
  const Case cases[] = {
      {kSulkaren, "utils/FORMAT.DAT", "0001:0001", "utils\\FORMAT.DAT"},
      {kSulkaren, "utils/TRALMOK.INI", "0001:0002", "utils\\TRALMOK.INI"},
      {kVostrelk, "data/INFO.PCD", "0001:0003", "data\\INFO.PCD"},
      {kPindravo, "data/OVERVIEW.PCD", "0006:0001", "data\\OVERVIEW.PCD"},
  };
  TempDir work, elsewhere;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    write_tree(work.path(), working_dir());
    RunResult alone = run_program_in(c.program.binary, work.path(),
                                     {.input = c.program.keys, .exit_checks = true});
    ASSERT_EQ(alone.exit_code, 0) << alone.err;
    const std::string written = read_file(work / c.output);

    for (bool symbolic : {false, true}) {
      SCOPED_TRACE(symbolic ? "a symbolic link to a file elsewhere" : "a second hard link");
      write_tree(work.path(), working_dir());
      fresh_dir(elsewhere.path());
      const fs::path other = elsewhere / "copy";
      const std::string earlier = read_file(work / c.output);
      write_file(other, earlier);
      fs::remove(work / c.output);
      if (symbolic) {
        fs::create_symlink(other, work / c.output);
      } else {
        fs::create_hard_link(other, work / c.output);
      }
      RunResult run = run_program_in(c.program.binary, work.path(),
                                     {.input = c.program.keys, .exit_checks = true});
      if (symbolic) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, alone.out);
        EXPECT_TRUE(read_file(other) == written);
        continue;
      }
      EXPECT_EQ(run.exit_code, 5) << run.err;
      std::vector<std::string> err = split_lines(run.err);
      ASSERT_EQ(err.size(), 2u) << run.err;
      EXPECT_EQ(err[0], "Runtime error 005 at " + c.place + ".");
      EXPECT_NE(err[1].find(c.named + ": the file has other names (2 hard links)"),
                std::string::npos)
          << err[1];
      EXPECT_NE(err[1].find("remove it"), std::string::npos) << err[1];
      EXPECT_TRUE(read_file(other) == earlier);
      EXPECT_TRUE(read_file(work / c.output) == earlier);
    }
  }
}

}  // namespace
