// SPDX-License-Identifier: MIT
// Opening a record file as it is (creating it only when missing) and emptying an open one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "runtime/record_file.h"
#include "runtime/run_end.h"
#include "runtime/working_dir_test.h"
#include "support/files.h"
#include "support/process.h"

namespace {

// Checks what an open keeps or creates, which errors it gives, and how an open file is emptied.
// The tests that touch the disc work in a TempDir of their own and compare the content with
// read_file after the close, so that they see the file itself and not the state in RecordFile. The
// place is the same throughout, as only error numbers are compared.
constexpr Place kHere{0x00F0, 1};

TEST(RecordOpenOrCreate, KeepsAnExistingFileAndCreatesAMissingOne) {
  TempDir dir;
  write_file(dir / "data" / "OVERVIEW.PCD", "earlier bytes");

  RecordFile existing;
  record_bind(existing, (dir / "data").string() + "/overview.pcd");  // found without regard to case
  record_open_or_create(existing, kHere);
  // Exactly the 7 letters of "earlier" with no closing zero, which is why the string below is
  // built with a length.
  char first[7] = {};
  record_read(existing, first, 7, kHere);
  record_close(existing, kHere);
  EXPECT_EQ(std::string(first, 7), "earlier");
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD"), "earlier bytes");

  RecordFile missing;
  // A backslash before the last part must still separate folder and file, so that NEW.PCD lands
  // inside data.
  record_bind(missing, (dir / "data").string() + "\\NEW.PCD");
  record_open_or_create(missing, kHere);
  record_write(missing, "x", 1, kHere);
  record_close(missing, kHere);
  EXPECT_EQ(read_file(dir / "data" / "NEW.PCD"), "x");
}

TEST(RecordOpenOrCreate, Refusals) {
  TempDir dir;
  write_file(dir / "data" / "OVERVIEW.PCD", "kept");
  chmod((dir / "data" / "OVERVIEW.PCD").c_str(), 0444);
  const struct {
    const char* what;
    std::string name;
    int number;
  } cases[] = {
      {"read-only file", (dir / "data" / "OVERVIEW.PCD").string(), kAccessDenied},
      {"missing directory", (dir / "nodata" / "OVERVIEW.PCD").string(), kPathNotFound},
      {"a directory", (dir / "data").string(), kAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordFile file;
    record_bind(file, c.name);
    // The name under nodata is not found, so it takes the creating branch of
    // record_open_or_create, unlike the read-only file, which goes to record_open.
    EXPECT_EQ(error_of([&] { record_open_or_create(file, kHere); }), c.number);
  }
  EXPECT_EQ(read_file(dir / "data" / "OVERVIEW.PCD"), "kept");
  // Creating a missing file must not make the folders on its way.
  EXPECT_FALSE(std::filesystem::exists(dir / "nodata"));
}

TEST(RecordTruncate, EmptiesTheFileAndWritesFromItsStart) {
  TempDir dir;
  write_file(dir / "OVERVIEW.PCD", std::string(5000, 'e'));
  RecordFile file;
  record_bind(file, (dir / "OVERVIEW.PCD").string());
  // The file is already there, so created stays false and the emptying below is a real one.
  record_open_or_create(file, kHere);
  // Moves off the start on purpose: if record_truncate did not seek back to 0, "new" would land at
  // 3000 behind a gap of zeros.
  record_seek(file, 3000, kHere);
  record_truncate(file, kHere);
  record_write(file, "new", 3, kHere);
  record_close(file, kHere);
  EXPECT_EQ(read_file(dir / "OVERVIEW.PCD"), "new");
}

TEST(RecordTruncate, ClosedFileIsRefused) {
  RecordFile file;
  // Bound but never opened, so fd is still -1 and require_open stops the call before the
  // descriptor is used.
  record_bind(file, "data\\OVERVIEW.PCD");
  EXPECT_NE(error_of([&] { record_truncate(file, kHere); }), 0);
}

// The open of a program that only reads: a read-only file is read, and nothing can be written.
TEST(RecordOpenRead, ReadsAReadOnlyFileAndWritesNothing) {
  TempDir dir;
  write_file(dir / "data" / "IMG0001.PCD", "pack bytes");
  chmod((dir / "data" / "IMG0001.PCD").c_str(), 0444);
  RecordFile file;
  record_bind(file, (dir / "data").string() + "\\img0001.pcd");
  record_open_read(file, kHere);
  char bytes[4] = {};
  record_read(file, bytes, 4, kHere);
  EXPECT_EQ(std::string(bytes, 4), "pack");
  // record_write itself checks only that the file is open; the error comes from a descriptor
  // opened for reading. The file stays open after it, so the close below is still due.
  EXPECT_NE(error_of([&] { record_write(file, "x", 1, kHere); }), 0);
  record_close(file, kHere);
  EXPECT_EQ(read_file(dir / "data" / "IMG0001.PCD"), "pack bytes");

  RecordFile directory;
  record_bind(directory, (dir / "data").string());
  // POSIX lets a directory be opened for reading, so this asks that the refusal come at the open,
  // not at the first read.
  EXPECT_EQ(error_of([&] { record_open_read(directory, kHere); }), kAccessDenied);
}

}  // namespace
