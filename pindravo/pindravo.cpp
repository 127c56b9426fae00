// SPDX-License-Identifier: MIT
// pindravo, the overview builder: shows its settings (start and stop image number, image path)
// for the operator to change, and on Enter writes the overview file data\OVERVIEW.PCD from the
// overview header template utils\HDR.DAT and one thumbnail block of each image pack of the range.
#include "pindravo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "product/layouts.h"
#include "program/program.h"
#include "program/working_dir_advice.h"
#include "runtime/line_file.h"
#include "runtime/numbers.h"
#include "runtime/output_check.h"
#include "runtime/record_file.h"
#include "runtime/run_end.h"
#include "runtime/short_text.h"
#include "runtime/waiting.h"

namespace {

// --- program-wide state -----------------------------------------------------------------

using layout::DataPrefix;
using layout::UtilsPrefix;

// Layout of the overview file (product/layouts.h): the header template's first HeaderSize bytes,
// with the image count byte at CountByteOffset, then the block of image n at HeaderSize + (n -
// 1) * BlockSize, read from PackBlockOffset of its pack; the stop image's block is LastBlockSize
// long.
constexpr std::size_t HeaderSize = layout::OverviewHeaderSize;
constexpr std::size_t BlockSize = layout::BlockSize;
constexpr std::size_t LastBlockSize = layout::LastBlockSize;
constexpr std::int64_t PackBlockOffset = layout::PackBlockOffset;
constexpr std::int64_t CountByteOffset = layout::OverviewCountOffset;

// The first image number whose block would start beyond the largest signed 32-bit offset.
constexpr std::uint16_t FirstImageWithoutPlace = layout::FirstImageWithoutPlace;

constexpr char EscKey = 27;
constexpr char EnterKey = 13;

RecordFile OverviewFile;
RecordFile SourceFile;  // the header template, then each image pack in turn
std::uint8_t TransferBuffer[BlockSize];
std::int32_t BlockPosition;
std::string PackName;
std::string ImagePath;
std::uint16_t StartImage;
std::uint16_t StopImage;
std::uint16_t CurrentImage;
std::uint8_t Choice;  // one of:
constexpr std::uint8_t NoChoiceYet = 0;
constexpr std::uint8_t StartChosen = 1;  // Enter
constexpr std::uint8_t ExitChosen = 2;   // Esc

// The step codes of the error places, one for each step (the check within it follows).
namespace step {
constexpr std::uint16_t PrepareRun = 0x0001;
constexpr std::uint16_t ReadSettings = 0x0002;
constexpr std::uint16_t EditStartImage = 0x0003;
constexpr std::uint16_t EditStopImage = 0x0004;
constexpr std::uint16_t CheckRange = 0x0005;
constexpr std::uint16_t EmptyOverviewFile = 0x0006;
constexpr std::uint16_t CopyHeader = 0x0007;
constexpr std::uint16_t MakePackName = 0x0008;
constexpr std::uint16_t TransferImage = 0x0009;
constexpr std::uint16_t CloseFiles = 0x000A;
}  // namespace step

// --- steps --------------------------------------------------------------------------------

// Opens the overview file as it is, so that a run ended before Enter leaves an earlier one
// unchanged; it is emptied only on the Enter path.
void PrepareRun() {
  record_bind(OverviewFile, DataPrefix + layout::OverviewName);
  try {
    record_open_or_create(OverviewFile, {step::PrepareRun, 1});
  } catch (RunErrorStop& stop) {
    add_working_dir_advice(stop, "pindravo");  // no data\: no working directory
    throw;
  }
  // TransferBuffer is every byte 0 as it stands: a static buffer starts as zeros, and nothing
  // touches it before this, so its memory is taken only when the first block is read into it.
  // (No byte of it is ever written before a read has filled it, so a later run in the same
  // process, as in the in-process tests, writes the same bytes.)
  BlockPosition = 0;
  PackName.clear();
  ImagePath.clear();
  StopImage = 0;
  StartImage = 0;
  Choice = NoChoiceYet;
}

// Lines 1 to 3 of the settings file: the image path as read, the start and the stop image
// number (a line that is not a number gives 0).
void ReadSettings() {
  LineFile settings;
  line_bind(settings, UtilsPrefix + layout::SettingsNameAsRead);
  try {
    line_open_read(settings, {step::ReadSettings, 1});
  } catch (RunErrorStop& stop) {
    add_working_dir_advice(stop, "pindravo");  // no utils\: no working directory
    throw;
  }
  ImagePath = line_read(settings, kShortTextMax, {step::ReadSettings, 2});
  StartImage = static_cast<std::uint16_t>(
      number_or_zero(line_read(settings, kShortTextMax, {step::ReadSettings, 3})));
  StopImage = static_cast<std::uint16_t>(
      number_or_zero(line_read(settings, kShortTextMax, {step::ReadSettings, 4})));
  line_close(settings, {step::ReadSettings, 5});
}

// The image path from column 25 of row 12 on, and the Esc and Enter lines after it; the cursor is
// left just after the path. The two lines stand on rows 14 and 15 while the path leaves them free,
// else on the two rows after it: a long path neither hides them nor is hidden by them. Rows 13
// to 17 hold nothing else and are cleared first, so that no part of an earlier path stays: the
// screen shows the path that Enter will use.
void show_image_path(const std::string& path) {
  console_goto(25, 12);
  console_clear_eol();
  for (int row = 13; row <= 17; ++row) {
    console_goto(1, row);
    console_clear_eol();
  }
  console_goto(25, 12);
  console_write(path);
  const int column = console_cursor_column();
  const int row = console_cursor_row();
  const int hints = std::max(14, column > 1 ? row + 1 : row);
  console_goto(5, hints);
  console_write(" <ESC>   - Exit");
  console_goto(5, hints + 1);
  console_write(" <ENTER> - Start");
  console_goto(column, row);
}

void DrawSettingsScreen() {
  console_clear();
  console_goto(20, 2);
  console_write("Quendavar");
  console_goto(5, 9);
  console_write(" 1 --- Start-File :");
  console_goto(5, 10);
  console_write(" 2 --- Stop-File  :");
  console_goto(5, 12);
  console_write(" 3 --- Image-Path :");
  console_goto(5, 14);
  console_write(" <ESC>   - Exit");
  console_goto(5, 15);
  console_write(" <ENTER> - Start");
  console_goto(25, 9);
  console_write_number(StartImage);
  console_goto(25, 10);
  console_write_number(StopImage);
  show_image_path(ImagePath);
}

// The field is not redrawn: what the operator typed stays on the screen as typed.
void EditStartImage() {
  console_goto(25, 9);
  console_clear_eol();
  StartImage = static_cast<std::uint16_t>(console_read_number({step::EditStartImage, 1}));
  console_goto(1, 1);
}

void EditStopImage() {
  console_goto(25, 10);
  console_clear_eol();
  StopImage = static_cast<std::uint16_t>(console_read_number({step::EditStopImage, 1}));
  console_goto(1, 1);
}

// A typed path gets a closing "\" unless it already ends in a separator. The field is cleared
// of the old path, whatever rows it used, before the new one is typed, and shown again after.
void EditImagePath() {
  show_image_path("");
  ImagePath = console_read_line(kShortTextMax);
  if (ImagePath.empty() || (ImagePath.back() != '\\' && ImagePath.back() != '/')) {
    ImagePath += '\\';
  }
  show_image_path(ImagePath);
  console_goto(1, 1);
}

// Draws the settings screen and handles keys until the operator has chosen Enter or Esc.
void ChooseSettings() {
  DrawSettingsScreen();
  Choice = NoChoiceYet;
  do {
    while (!console_wait_for_key()) {
    }
    switch (console_read_key()) {
      case '1':
        EditStartImage();
        break;
      case '2':
        EditStopImage();
        break;
      case '3':
        EditImagePath();
        break;
      case EscKey:
        Choice = ExitChosen;
        break;
      case EnterKey:
        Choice = StartChosen;
        break;
      default:
        break;
    }
  } while (Choice == NoChoiceYet);
}

// What standard error says when standard input ends on the settings screen (a run without a
// terminal whose keys were not given): the run ends as if the window were closed.
constexpr char InputEndedAdvice[] =
    "pindravo: standard input ended at the settings screen (Enter starts, Esc leaves); give the "
    "keys on standard input, as in printf '\\r' | pindravo\n";

void SettingsDialogue() {
  try {
    ChooseSettings();
  } catch (const WindowClosed& closed) {
    if (closed.input_ended) write_standard(error_output(), InputEndedAdvice);
    throw;
  }
}

// Refuses, before anything is written, a range holding an image number that has no place in the
// overview file: 0 (before the first block) or 58255 and above (beyond a signed 32-bit offset).
// The range is start to stop, or start alone when start is above stop. An image path holding a
// NUL byte, which no pack name can hold, is refused here too.
void CheckRange() {
  std::uint16_t highest = StartImage <= StopImage ? StopImage : StartImage;
  std::string range = StartImage <= StopImage ? "images " + number_to_text(StartImage) + " to " +
                                                    number_to_text(StopImage)
                                              : "image " + number_to_text(StartImage);
  if (StartImage == 0) {
    run_error(kOutOfRange, {step::CheckRange, 1},
              range + ": image number 0 has no place in " + DataPrefix + layout::OverviewName);
  }
  if (highest >= FirstImageWithoutPlace) {
    run_error(kOutOfRange, {step::CheckRange, 2},
              range + ": image numbers from " + number_to_text(FirstImageWithoutPlace) +
                  " on have no place in " + DataPrefix + layout::OverviewName);
  }
  if (ImagePath.find('\0') != std::string::npos) {
    run_error(kPathNotFound, {step::CheckRange, 3},
              "the image path " + ImagePath + " holds a NUL byte, which no file name can hold");
  }
}

void MakePackName();

// Empties the overview file, which must be none of the files that the run reads: the settings
// file, the header template, and the packs of the range, which are looked at only when other
// names reach the overview file (only then can a pack be it; in every run that would cost a look
// at each pack).
void EmptyOverviewFile() {
  std::vector<std::string> inputs = {UtilsPrefix + layout::SettingsNameAsRead,
                                     UtilsPrefix + layout::OverviewTemplateName};
  if (output_has_other_names(OverviewFile.name, {step::EmptyOverviewFile, 1})) {
    for (CurrentImage = StartImage;; ++CurrentImage) {
      MakePackName();
      inputs.push_back(PackName);
      if (CurrentImage >= StopImage) break;
    }
  }
  record_truncate(OverviewFile, {step::EmptyOverviewFile, 1}, inputs);
}

void CopyHeader() {
  console_goto(1, 17);
  console_write("Copy Header-Structure ...");
  record_bind(SourceFile, UtilsPrefix + layout::OverviewTemplateName);
  record_open(SourceFile, {step::CopyHeader, 1});
  record_read(SourceFile, TransferBuffer, HeaderSize, {step::CopyHeader, 2});
  record_write(OverviewFile, TransferBuffer, HeaderSize, {step::CopyHeader, 3});
  record_seek(OverviewFile, CountByteOffset, {step::CopyHeader, 4});
  // The image count in 16-bit arithmetic, kept in 8 bits: start 5, stop 3 gives 255.
  std::uint8_t count =
      static_cast<std::uint8_t>(static_cast<std::uint16_t>(StopImage - StartImage + 1));
  record_write(OverviewFile, &count, 1, {step::CopyHeader, 5});
  record_close(SourceFile, {step::CopyHeader, 6});
  console_write(" OK !");
  console_end_line();
  console_end_line();
}

// ImagePath + "IMG" + the image number with leading zeros to four digits + ".PCD". A name that
// a short text cannot hold is refused rather than cut into the name of another file.
void MakePackName() {
  std::string name = ImagePath + layout::pack_name(CurrentImage);
  if (name.size() > kShortTextMax) {
    run_error(kPathNotFound, {step::MakePackName, 1},
              "the name of image pack " + layout::pack_digits(CurrentImage) +
                  " would be longer than " + number_to_text(kShortTextMax) + " characters: " +
                  number_to_text(ImagePath.size()) + " of image path " + ImagePath);
  }
  PackName = name;
}

void TransferImage() {
  console_write("Transfer ");
  console_write(PackName);
  console_write(" ----> ");
  record_bind(SourceFile, PackName);
  record_open(SourceFile, {step::TransferImage, 1});
  record_seek(SourceFile, PackBlockOffset, {step::TransferImage, 2});
  record_read(SourceFile, TransferBuffer, BlockSize, {step::TransferImage, 3});
  std::uint32_t before = static_cast<std::uint16_t>(CurrentImage - 1);
  BlockPosition = static_cast<std::int32_t>(before * BlockSize + HeaderSize);
  console_write("Pos : ");
  console_write_number(BlockPosition, 7);
  record_seek(OverviewFile, BlockPosition, {step::TransferImage, 4});
  std::size_t length = CurrentImage == StopImage ? LastBlockSize : BlockSize;
  record_write(OverviewFile, TransferBuffer, length, {step::TransferImage, 5});
  record_close(SourceFile, {step::TransferImage, 6});
  console_write("  Ok !");
  console_end_line();
}

// Every image from the start image on, while the number is not above the stop image; at least
// the start image.
void TransferImages() {
  while (true) {
    MakePackName();
    TransferImage();
    if (CurrentImage >= StopImage) break;  // also ends after image 65535
    ++CurrentImage;
  }
}

void CloseFiles() {
  long transfer_count = StartImage <= StopImage ? StopImage - StartImage + 1 : 1;
  console_end_line();
  console_write_number(transfer_count);
  console_write(" files transfered !");
  console_end_line();
  console_end_line();
  console_write("Closing all files ...");
  record_close(OverviewFile, {step::CloseFiles, 1});
  console_write(" OK !");
  console_end_line();
}

// An Esc run writes nothing more and leaves the overview file as it was.
void Run() {
  PrepareRun();
  ReadSettings();
  SettingsDialogue();
  if (Choice == StartChosen) {
    CheckRange();
    EmptyOverviewFile();
    CurrentImage = StartImage;
    CopyHeader();
    TransferImages();
    CloseFiles();
  }
}

}  // namespace

int RunPindravo() {
  return run_program(Run);
}
