// SPDX-License-Identifier: MIT
// sulkaren, the image-pack scanner: lists every image pack of the data directory with its format
// code, and writes the format list utils\FORMAT.DAT and the overview settings file
// utils\TRALMOK.INI for the other two programs.
#include "sulkaren.h"

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "product/layouts.h"
#include "program/program.h"
#include "program/working_dir_advice.h"
#include "runtime/dir_search.h"
#include "runtime/full_path.h"
#include "runtime/host_errors.h"
#include "runtime/line_file.h"
#include "runtime/numbers.h"
#include "runtime/output_check.h"
#include "runtime/record_file.h"
#include "runtime/run_end.h"
#include "runtime/short_text.h"

namespace {

// --- program-wide state -----------------------------------------------------------------

using layout::DataPrefix;
using layout::UtilsPrefix;

constexpr int FormatTableSize = layout::MaxImages;  // image numbers 1 to 116

std::uint8_t FormatTable[FormatTableSize + 1];  // entry n: the format code of image number n
std::uint8_t TotalFiles;
std::string ImagePath;
LineFile FormatFile;
LineFile SettingsFile;
RecordFile PackFile;

// The step codes of the error places, one for each step (the check within it follows).
namespace step {
constexpr std::uint16_t OpenFiles = 0x0001;
constexpr std::uint16_t ScanImagePacks = 0x0002;
constexpr std::uint16_t ReadFormatCode = 0x0003;
constexpr std::uint16_t WriteSettings = 0x0004;
constexpr std::uint16_t CloseFiles = 0x0005;
}  // namespace step

// --- steps --------------------------------------------------------------------------------

// The image packs that the scan will read, when other names reach the output: only then can one
// of them be the output, which is emptied before the scan (in every run that would cost a look
// at each pack). A search that finds none is the scan's to report.
std::vector<std::string> PacksIfOtherNames(const std::string& output, Place place) {
  std::vector<std::string> packs;
  if (!output_has_other_names(output, place)) return packs;
  DirSearch search;
  if (find_first(layout::PackSearch, layout::AnyAttributes, search) != 0) return packs;
  do {
    packs.push_back(join(DataPrefix, search.name));
  } while (find_next(search) == 0);
  return packs;
}

void OpenFiles() {
  console_clear();
  console_write("Open files ....");
  line_bind(FormatFile, UtilsPrefix + layout::FormatListName);
  line_bind(SettingsFile, UtilsPrefix + layout::SettingsName);
  try {
    line_create(FormatFile, {step::OpenFiles, 1},
                PacksIfOtherNames(FormatFile.name, {step::OpenFiles, 1}));
  } catch (RunErrorStop& stop) {
    add_working_dir_advice(stop, "sulkaren");  // no utils\: no working directory
    throw;
  }
  // Nor is the settings file the format list: a run would write both into one file.
  std::vector<std::string> others = PacksIfOtherNames(SettingsFile.name, {step::OpenFiles, 2});
  others.push_back(FormatFile.name);
  line_create(SettingsFile, {step::OpenFiles, 2}, others);
  console_write("Ok !");
  console_end_line();
  for (std::uint8_t& code : FormatTable) code = 0;
}

// The image number in characters 4 to 7 of a pack's name, kept in 8 bits.
std::uint8_t ImageNumberOf(const std::string& name) {
  return static_cast<std::uint8_t>(number_or_zero(part_copy(name, 4, 4)));
}

// The format code of the named image pack: its byte at offset 3586, modulo 68.
std::uint8_t ReadFormatCode(const std::string& name) {
  record_bind(PackFile, join(DataPrefix, name));
  record_open(PackFile, {step::ReadFormatCode, 1});
  record_seek(PackFile, layout::FormatByteOffset, {step::ReadFormatCode, 2});
  unsigned char byte = 0;
  record_read(PackFile, &byte, 1, {step::ReadFormatCode, 3});
  record_close(PackFile, {step::ReadFormatCode, 4});
  return static_cast<std::uint8_t>(byte % layout::FormatDivisor);
}

// Lists the packs and writes the format list; false when the data directory has none.
bool ScanImagePacks() {
  DirSearch search;
  int found = find_first(layout::PackSearch, layout::AnyAttributes, search);
  // A data directory that could not be listed or read to its end (for want of descriptors or
  // memory, a refusal, a failing disc) is no directory without packs.
  if (search.host_error != 0) {
    stop_on_host_error(search.host_error, HostOp::search, {step::ScanImagePacks, 8}, "search",
                       layout::PackSearch);
  }
  if (found != 0) {
    console_write("No files found !!!");
    console_end_line();
    return false;
  }
  // The data directory's full path, expanded on its own: expanding the whole pattern would list
  // the data directory once more for a name that no entry has.
  ImagePath = full_path(DataPrefix, {step::ScanImagePacks, 1});
  // The settings file would give the overview builder other lines than the scanner wrote.
  if (!line_can_hold(ImagePath)) {
    run_error(kPathNotFound, {step::ScanImagePacks, 7},
              "the data directory's full path " + ImagePath +
                  " holds a line end or Ctrl+Z, which a line of " + UtilsPrefix +
                  layout::SettingsName + " cannot hold");
  }

  int counted = 0;
  do {
    std::uint8_t n = ImageNumberOf(search.name);
    std::uint8_t code = ReadFormatCode(search.name);
    // Only image numbers 1 to 116 have a table entry; any other pack is listed and counted.
    bool in_table = n >= 1 && n <= FormatTableSize;
    if (in_table) FormatTable[n] = code;
    console_write(search.name);
    console_write("   ");
    console_write_number(in_table ? FormatTable[n] : code);
    console_end_line();
    ++counted;
    if (counted > FormatTableSize) {
      run_error(kOutOfRange, {step::ScanImagePacks, 2},
                "more than " + number_to_text(FormatTableSize) + " image packs in " + DataPrefix +
                    " (the " + number_to_text(FormatTableSize + 1) + "th is " + search.name +
                    "); the format list holds " + number_to_text(FormatTableSize) + " at most");
    }
  } while (find_next(search) == 0);

  TotalFiles = static_cast<std::uint8_t>(counted);
  std::string t = number_to_text(TotalFiles);
  console_end_line();
  line_write(FormatFile, t, 0, {step::ScanImagePacks, 3});
  line_end(FormatFile, {step::ScanImagePacks, 4});
  console_write("Gesamtfiles : ");
  console_write(t);
  console_end_line();
  console_end_line();
  for (int i = 1; i <= TotalFiles; ++i) {
    line_write_number(FormatFile, FormatTable[i], 0, {step::ScanImagePacks, 5});
    line_end(FormatFile, {step::ScanImagePacks, 6});
    console_write_number(FormatTable[i]);
    console_write(",");
  }
  console_end_line();
  return true;
}

void WriteSettings() {
  std::string t = number_to_text(TotalFiles);
  line_write(SettingsFile, ImagePath, 0, {step::WriteSettings, 1});
  line_end(SettingsFile, {step::WriteSettings, 2});
  console_write_line(ImagePath);
  line_write(SettingsFile, "1", 0, {step::WriteSettings, 3});
  line_end(SettingsFile, {step::WriteSettings, 4});
  console_write_number(1);
  console_end_line();
  console_write_line(t);
  line_write(SettingsFile, t, 0, {step::WriteSettings, 5});
  line_end(SettingsFile, {step::WriteSettings, 6});
}

void CloseFiles() {
  line_close(FormatFile, {step::CloseFiles, 1});
  line_close(SettingsFile, {step::CloseFiles, 2});
  console_write("Closing all files !");
  console_end_line();
}

void Run() {
  OpenFiles();
  // With no packs the program ends after closing its files: the settings stay empty.
  if (ScanImagePacks()) WriteSettings();
  CloseFiles();
}

}  // namespace

int RunSulkaren() {
  return run_program(Run);
}
