// SPDX-License-Identifier: MIT
// Record files: blocks at byte offsets, gaps, and the short reads and writes that stop a run.
#include "runtime/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "runtime/signals.h"
#include "runtime/working_dir_test.h"

namespace {

// Runs the record operations on real files and, through error_of, compares the number of the error
// stop, 0 where none is expected. A file is bound to a name, then opened or created, before blocks
// are moved. One place serves for all calls, because only the numbers are checked. The test that
// lowers a process limit does its work in a child process.
const Place kHere{0x50, 0x4};

class RecordFileTest : public WorkingDirTest {};

TEST_F(RecordFileTest, WritesAtOffsetsAndLeavesGapsOfZeros) {
  RecordFile file;
  record_bind(file, "data\\OUT.PCD");
  // These 15 bytes outlast the 13 written below, so a create that failed to empty the file would
  // show in the final comparison.
  write_file(dir_ / "data" / "OUT.PCD", "an earlier file");
  record_create(file, kHere);
  record_write(file, "abc", 3, kHere);
  // The file ends at 3, so the write at 10 leaves bytes 3 to 9 as a gap, which the host reads back
  // as zeros.
  record_seek(file, 10, kHere);  // past the end
  record_write(file, "xyz", 3, kHere);
  record_seek(file, 1, kHere);
  record_write(file, "Q", 1, kHere);
  record_seek(file, 0, kHere);
  char back[13];
  record_read(file, back, sizeof back, kHere);
  record_close(file, kHere);

  const std::string expected = std::string("aQc") + std::string(7, '\0') + "xyz";
  EXPECT_EQ(std::string(back, sizeof back), expected);
  EXPECT_EQ(read_file(dir_ / "data" / "OUT.PCD"), expected);
}

TEST_F(RecordFileTest, ShortReadIsError100) {
  write_file(dir_ / "IN.PCD", "0123456789");
  RecordFile file;
  record_bind(file, "IN.PCD");
  record_open(file, kHere);
  struct Case {
    std::int64_t offset;
    std::size_t count;
    int number;
  };
  // At offset 8 only 2 of the 5 bytes wanted are there, which is a short read. Wanting 0 bytes at
  // the end succeeds, because the loop in record_read never runs.
  const Case cases[] = {{5, 5, 0},          {0, 10, 0},          {10, 0, 0},
                        {8, 5, kShortRead}, {10, 1, kShortRead}, {100, 1, kShortRead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.count));
    char buffer[16];
    EXPECT_EQ(error_of([&] {
                record_seek(file, c.offset, kHere);
                record_read(file, buffer, c.count, kHere);
              }),
              c.number);
  }
  record_close(file, kHere);
  EXPECT_EQ(read_file(dir_ / "IN.PCD"), "0123456789");  // seeking past the end wrote nothing
}

TEST_F(RecordFileTest, WriteOnAFullDiscIsError101) {
  RecordFile file;
  // On Linux this device fails every write with ENOSPC, which stands in for a full disc.
  record_bind(file, "/dev/full");
  record_open(file, kHere);
  EXPECT_EQ(error_of([&] { record_write(file, "x", 1, kHere); }), kShortWrite);
  record_close(file, kHere);
}

TEST_F(RecordFileTest, WriteBeyondAFileSizeLimitIsError101) {
  const std::string bytes = pattern_bytes(1500, 3, 5);
  // The lowered limit would otherwise stay on the test process and break later tests that write.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    install_signal_handlers();  // a write past the limit must not end the run by SIGXFSZ
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordFile file;
    record_bind(file, "BIG.PCD");
    int number = error_of([&] {
      record_create(file, kHere);
      record_write(file, bytes.data(), 600, kHere);
      // Only 400 of these 900 bytes fit below the limit of 1000.
      record_write(file, bytes.data() + 600, 900, kHere);
    });
    // _exit skips the exit handlers and buffers copied from the parent; the status carries the
    // error number, 0 if nothing failed.
    _exit(number);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kShortWrite);
  EXPECT_EQ(read_file(dir_ / "BIG.PCD"), bytes.substr(0, 1000));  // what fitted stays
}

}  // namespace
