// SPDX-License-Identifier: MIT
// Opening and creating files by the programs' names: which file a name finds, what creating anew
// empties or makes, and the error numbers of what cannot be opened.
#include "runtime/file_open.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "runtime/line_file.h"
#include "runtime/record_file.h"
#include "runtime/working_dir_test.h"

namespace {

namespace fs = std::filesystem;

// Exercises opening and creation through the line-file and record-file calls, with real files laid
// out under dir_. Each test runs a table of cases whose names are relative, so dir_ has to be the
// working directory while they run. The tests compare file contents, the names left in a
// directory, or the number and place of the error stop. The calls that may stop are given kHere,
// and the refusal test looks for the same step and check in the stop it catches.
const Place kHere{0x40, 0x7};

class FileOpenTest : public WorkingDirTest {
 protected:
  // Every file of a directory with its bytes.
  std::map<std::string, std::string> files_in(const fs::path& dir) {
    // Keyed by bare file name and sorted, so comparing two maps ignores the order in which the
    // directory yields its entries, yet shows a file too many, one missing or one with other
    // bytes.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
      files[entry.path().filename().string()] = read_file(entry.path());
    }
    return files;
  }
};

TEST_F(FileOpenTest, OpenFindsTheFileWhateverTheCase) {
  // The three names differ only in case, so the host file system must tell case apart; otherwise
  // these writes would fall on one file.
  write_file(dir_ / "utils" / "FORMAT.DAT", "upper");
  write_file(dir_ / "utils" / "Format.dat", "mixed");
  write_file(dir_ / "utils" / "format.dat", "lower");
  struct Case {
    const char* name;
    const char* content;
  };
  // In byte order 'O' (0x4F) comes before 'o' (0x6F) and 'F' before 'f', so the names sort
  // FORMAT.DAT, Format.dat, format.dat. FoRmAt.DaT matches none of them exactly and so gets
  // "upper".
  const Case cases[] = {
      {"utils\\format.dat", "lower"},  // an exact match wins
      {"utils/Format.dat", "mixed"},
      {"UTILS\\FoRmAt.DaT", "upper"},  // else the first byte-wise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineFile line;
    line_bind(line, c.name);
    line_open_read(line, kHere);
    EXPECT_EQ(line_read(line, 255, kHere), c.content);
    line_close(line, kHere);

    RecordFile record;
    record_bind(record, c.name);
    record_open(record, kHere);
    // Each content is exactly five bytes long, so one read of 5 takes the whole file; no NUL
    // follows the bytes, hence the explicit length below.
    char bytes[5];
    record_read(record, bytes, 5, kHere);
    EXPECT_EQ(std::string(bytes, 5), c.content);
    record_close(record, kHere);
  }
}

TEST_F(FileOpenTest, CreateEmptiesTheMatchOrMakesTheSpelledName) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;  // once "new" is written and the file closed
  };
  // In the first case the old contents are longer than "new": without the emptying, "new contents"
  // would remain. In the fourth no file is spelled INFO.PCD, and Info.Pcd sorts before info.pcd,
  // so only Info.Pcd is rewritten.
  const Case cases[] = {
      {"DATA\\INFO.PCD", {{"Info.Pcd", "old contents"}}, {{"Info.Pcd", "new"}}},
      {"DATA\\INFO.PCD", {}, {{"INFO.PCD", "new"}}},
      {"data\\info.pcd",
       {{"Info.Pcd", "one"}, {"info.pcd", "two"}},
       {{"Info.Pcd", "one"}, {"info.pcd", "new"}}},
      {"data/INFO.PCD",
       {{"info.pcd", "two"}, {"Info.Pcd", "one"}},
       {{"Info.Pcd", "new"}, {"info.pcd", "two"}}},
      {"data\\NEW.PCD", {{"Info.Pcd", "one"}}, {{"Info.Pcd", "one"}, {"NEW.PCD", "new"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is rebuilt for each case, since a file left by the case before could match the
    // name and change which one is emptied.
    fs::remove_all(dir_ / "data");
    fs::create_directory(dir_ / "data");
    for (const auto& [file, bytes] : c.before) write_file(dir_ / "data" / file, bytes);
    RecordFile record;
    record_bind(record, c.name);
    record_create(record, kHere);
    record_write(record, "new", 3, kHere);
    record_close(record, kHere);
    EXPECT_EQ(files_in(dir_ / "data"), c.after);
  }
}

TEST_F(FileOpenTest, WhatCannotBeOpened) {
  enum Op { kRecordOpen, kRecordCreate, kLineRead, kLineCreate };
  write_file(dir_ / "data" / "THERE.PCD", "there");
  write_file(dir_ / "RO.PCD", "keep");
  fs::permissions(dir_ / "RO.PCD",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  write_file(dir_ / "GW.PCD", "group may write");
  // Mode 0464: the owner has no write bit but the group has one.
  fs::permissions(dir_ / "GW.PCD", fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read);
  struct Case {
    Op op;
    // A std::string because a name may hold a NUL: data\THERE.PCD is 14 characters, the NUL makes
    // 15 and .OLD 19.
    std::string name;
    int number;  // 0: opens
  };
  // A NUL ends a name for the host: opened as it is, the name would open and empty THERE.PCD.
  const std::string nul_name = std::string("data\\THERE.PCD\0.OLD", 19);
  // A missing last name gives error 2 on opening, a missing folder on the way 3, and so does a
  // file such as THERE.PCD used as a folder. Ro.Pcd is refused on creation because it matches
  // RO.PCD; it must not become a second file beside it.
  const Case cases[] = {
      {kRecordOpen, "data\\MISSING.PCD", kFileNotFound},
      {kLineRead, "data\\MISSING.PCD", kFileNotFound},
      {kRecordOpen, "nodir\\X.PCD", kPathNotFound},
      {kRecordCreate, "nodir\\X.PCD", kPathNotFound},
      {kLineCreate, "NODIR\\X.PCD", kPathNotFound},
      {kRecordOpen, "data\\THERE.PCD\\X.PCD", kPathNotFound},
      {kRecordCreate, "DATA\\there.pcd\\X.PCD", kPathNotFound},
      {kRecordOpen, "RO.PCD", kAccessDenied},  // no write bits: read-only, for root too
      {kRecordOpen, "ro.pcd", kAccessDenied},
      {kRecordCreate, "RO.PCD", kAccessDenied},
      {kRecordCreate, "Ro.Pcd", kAccessDenied},
      {kLineCreate, "RO.PCD", kAccessDenied},
      {kLineRead, "RO.PCD", 0},
      {kRecordOpen, "GW.PCD", 0},  // one write bit is enough
      {kRecordOpen, "data", kAccessDenied},
      {kRecordOpen, "DATA\\", kAccessDenied},
      {kRecordCreate, "data", kAccessDenied},
      {kLineRead, "Data", kAccessDenied},
      {kLineCreate, "data\\", kAccessDenied},
      {kRecordOpen, nul_name, kPathNotFound},
      {kRecordCreate, nul_name, kPathNotFound},
      {kLineRead, nul_name, kPathNotFound},
      {kLineCreate, nul_name, kPathNotFound},
  };
  for (const Case& c : cases) {
    // Indexed by Op, so the order must follow the enum.
    const char* op_names[] = {"record open", "record create", "line read", "line create"};
    SCOPED_TRACE(std::string(op_names[c.op]) + " " + visible_text(c.name));
    RecordFile record;
    record_bind(record, c.name);
    LineFile line;
    line_bind(line, c.name);
    try {
      switch (c.op) {
        case kRecordOpen:
          record_open(record, kHere);
          break;
        case kRecordCreate:
          record_create(record, kHere);
          break;
        case kLineRead:
          line_open_read(line, kHere);
          break;
        case kLineCreate:
          line_create(line, kHere);
          break;
      }
      // Reached only when nothing stopped the call, so a case that expects a refusal fails here. A
      // case that expects 0 but is refused fails at the number check in the handler.
      EXPECT_EQ(c.number, 0) << "opened";
    } catch (const RunErrorStop& stop) {
      EXPECT_EQ(stop.number, c.number) << stop.reason;
      EXPECT_EQ(stop.place.step, kHere.step);
      EXPECT_EQ(stop.place.check, kHere.check);
      // The reason must hold the name as the program spelled it, for nul_name including the NUL
      // and what follows it.
      EXPECT_NE(stop.reason.find(c.name), std::string::npos) << stop.reason;
    }
    // Both kinds are bound in each case but at most one is opened, so a descriptor of 0 or more
    // tells which to close.
    if (record.fd >= 0) close(record.fd);
    if (line.fd >= 0) close(line.fd);
  }
  // Refused files were left as they were.
  EXPECT_EQ(read_file(dir_ / "RO.PCD"), "keep");
  EXPECT_EQ(read_file(dir_ / "GW.PCD"), "group may write");
  EXPECT_EQ(read_file(dir_ / "data" / "THERE.PCD"), "there");
  // Creating a file under a missing folder must not make the folder, in either spelling tried.
  EXPECT_FALSE(fs::exists(dir_ / "nodir"));
  EXPECT_FALSE(fs::exists(dir_ / "NODIR"));
}

}  // namespace
