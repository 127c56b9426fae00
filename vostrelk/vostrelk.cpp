// SPDX-License-Identifier: MIT
// vostrelk, the disc-info builder: writes the disc information file data\INFO.PCD from the
// header template, the header description, the format list and the entry template.
//
// Every write goes to an absolute offset of data\INFO.PCD: its byte map is in product/layouts.h.
#include "vostrelk.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "product/layouts.h"
#include "program/program.h"
#include "program/working_dir_advice.h"
#include "runtime/clock.h"
#include "runtime/line_file.h"
#include "runtime/numbers.h"
#include "runtime/record_file.h"
#include "runtime/run_end.h"
#include "runtime/short_text.h"

namespace {

// --- program-wide state -----------------------------------------------------------------

using layout::DataPrefix;
using layout::UtilsPrefix;

constexpr int HeaderTemplateSize = layout::HeaderTemplateSize;  // bytes 0 to 106 of the template
constexpr int FieldCount = layout::FieldCount;
constexpr int FieldBufferSize = layout::WidestField;
constexpr std::uint32_t DigitRange = 9;  // every draw is one of 0 to 8
constexpr int MaxImages = layout::MaxImages;
constexpr int EntryBufferSize = layout::EntryTemplateSize;  // the prefix and 116 entries

// The width and the offset of header field 1 to 6.
constexpr int FieldWidth(int field) {
  return layout::FieldWidth[field - 1];
}
constexpr std::int64_t FieldOffset(int field) {
  return layout::FieldOffset[field - 1];
}

LineFile HeaderFile;
LineFile FormatFile;
RecordFile InfoFile;
std::string LineText;
std::uint8_t FieldBuffer[FieldBufferSize];
std::string FieldText[FieldCount + 1];  // header fields 1 to 6, each cut to its width

// The step codes of the error places, one for each step (the check within it follows).
namespace step {
constexpr std::uint16_t OpenFiles = 0x0001;
constexpr std::uint16_t CreateHeader = 0x0002;
constexpr std::uint16_t CopyHeaderTemplate = 0x0003;
constexpr std::uint16_t CreateFormatList = 0x0004;
constexpr std::uint16_t CopyEntryTemplate = 0x0005;
constexpr std::uint16_t CloseFiles = 0x0006;
}  // namespace step

// --- steps --------------------------------------------------------------------------------

void OpenFiles() {
  console_clear();
  console_write("Open files ....");
  line_bind(HeaderFile, UtilsPrefix + layout::HeaderDescriptionName);
  line_bind(FormatFile, UtilsPrefix + layout::FormatListName);
  record_bind(InfoFile, DataPrefix + layout::InfoName);
  try {
    line_open_read(HeaderFile, {step::OpenFiles, 1});
    line_open_read(FormatFile, {step::OpenFiles, 2});
    // None of the files that the run reads: the templates are read only after it is emptied.
    record_create(InfoFile, {step::OpenFiles, 3},
                  {HeaderFile.name, FormatFile.name, UtilsPrefix + layout::HeaderTemplateName,
                   UtilsPrefix + layout::EntryTemplateName});
  } catch (RunErrorStop& stop) {
    add_working_dir_advice(stop, "vostrelk");  // no utils\ or data\: no working directory
    throw;
  }
  console_write("Ok !");
  console_end_line();
  console_write_line("New File : " + DataPrefix + "info.pcd");
  console_end_line();
}

// Bytes 0 to 106 of the header template to offsets 0 to 106 of the disc information file.
void CopyHeaderTemplate() {
  RecordFile header_template;
  unsigned char block[HeaderTemplateSize];
  record_bind(header_template, UtilsPrefix + layout::HeaderTemplateName);
  record_open(header_template, {step::CopyHeaderTemplate, 1});
  record_seek(header_template, 0, {step::CopyHeaderTemplate, 2});
  record_read(header_template, block, HeaderTemplateSize, {step::CopyHeaderTemplate, 3});
  record_close(header_template, {step::CopyHeaderTemplate, 4});
  record_seek(InfoFile, 0, {step::CopyHeaderTemplate, 5});
  record_write(InfoFile, block, HeaderTemplateSize, {step::CopyHeaderTemplate, 6});
}

// Twelve draws of 0 to 8 laid over LineText as far as it reaches; a leading 0 becomes 1.
void MakeRandomDigits() {
  random_seed_from_clock();
  for (int i = 0; i < layout::RandomDigits; ++i) {
    char digit = static_cast<char>('0' + random_below(DigitRange));
    if (static_cast<std::size_t>(i) < LineText.size()) LineText[i] = digit;
  }
  if (!LineText.empty() && LineText[0] == '0') LineText[0] = '1';
}

// LineText becomes the current date as month/day/year, without leading zeros.
void MakeDateText() {
  Date today = current_date();
  LineText = number_to_text(today.month) + "/" + number_to_text(today.day) + "/" +
             number_to_text(today.year);
}

// LineText, a date text, becomes the date code: its characters 1-2, 4-5 and 7-8 and one more
// digit drawn from the random source.
void MakeDateCode() {
  std::string code =
      part_copy(LineText, 1, 2) + part_copy(LineText, 4, 2) + part_copy(LineText, 7, 2);
  code += static_cast<char>('0' + random_below(DigitRange));
  LineText = code;
}

// The text's characters in the first width bytes of FieldBuffer, blanks after a short text.
void FillFieldBuffer(const std::string& text, int width) {
  for (int i = 0; i < width; ++i) {
    FieldBuffer[i] = static_cast<std::size_t>(i) < text.size() ? static_cast<std::uint8_t>(text[i])
                                                               : static_cast<std::uint8_t>(' ');
  }
}

void ReadHeaderLine() {
  LineText = line_read(HeaderFile, kShortTextMax, {step::CreateHeader, 2});
}

void CreateHeader() {
  console_write("Create New Header ...");
  CopyHeaderTemplate();
  LineText = line_read(HeaderFile, kShortTextMax, {step::CreateHeader, 1});
  if (LineText != "AUTO") {
    for (int field = 1; field <= FieldCount; ++field) {
      ReadHeaderLine();
      FieldText[field] = part_copy(LineText, 1, FieldWidth(field));
    }
  } else {
    ReadHeaderLine();
    FieldText[1] = part_copy(LineText, 1, FieldWidth(1));
    ReadHeaderLine();
    MakeRandomDigits();
    FieldText[2] = part_copy(LineText, 1, FieldWidth(2));
    ReadHeaderLine();
    FieldText[3] = part_copy(LineText, 1, FieldWidth(3));
    ReadHeaderLine();
    FieldText[4] = part_copy(LineText, 1, FieldWidth(4));
    ReadHeaderLine();  // its text gives way to the date
    MakeDateText();
    FieldText[5] = part_copy(LineText, 1, FieldWidth(5));
    MakeDateCode();
    FieldText[6] = part_copy(LineText, 1, FieldWidth(6));
  }
  console_end_line();

  record_seek(InfoFile, FieldOffset(1), {step::CreateHeader, 3});
  for (int field = 1; field <= FieldCount; ++field) {
    FillFieldBuffer(FieldText[field], FieldWidth(field));
    console_write_line(FieldText[field]);
    record_write(InfoFile, FieldBuffer, FieldWidth(field), {step::CreateHeader, 4});
    if (field < FieldCount) record_seek(InfoFile, FieldOffset(field + 1), {step::CreateHeader, 5});
  }
  console_write_line("Ok !");
  console_end_line();
}

// The first 4 + 6n bytes of the entry template to offset 102 of the disc information file.
void CopyEntryTemplate(std::uint8_t n) {
  RecordFile entry_template;
  unsigned char block[EntryBufferSize];
  std::size_t size = layout::EntryPrefixSize + layout::EntrySize * static_cast<std::size_t>(n);
  record_bind(entry_template, UtilsPrefix + layout::EntryTemplateName);
  record_open(entry_template, {step::CopyEntryTemplate, 1});
  record_read(entry_template, block, size, {step::CopyEntryTemplate, 2});
  record_close(entry_template, {step::CopyEntryTemplate, 3});
  record_seek(InfoFile, layout::EntryBlockOffset, {step::CopyEntryTemplate, 4});
  record_write(InfoFile, block, size, {step::CopyEntryTemplate, 5});
}

void CreateFormatList() {
  console_write_line("Create new formatlist ...");
  LineText = line_read(FormatFile, kShortTextMax, {step::CreateFormatList, 1});
  std::uint8_t n = static_cast<std::uint8_t>(number_or_zero(LineText));
  // The entry buffer has room for 116 entries; a larger count is refused before anything of
  // the format list reaches the file.
  if (n > MaxImages) {
    run_error(kOutOfRange, {step::CreateFormatList, 2},
              "line 1 of " + UtilsPrefix + layout::FormatListName + " gives " + number_to_text(n) +
                  " images; " + DataPrefix + layout::InfoName + " holds " +
                  number_to_text(MaxImages) + " at most");
  }
  FieldBuffer[0] = n;
  record_seek(InfoFile, layout::CountOffset, {step::CreateFormatList, 3});
  record_write(InfoFile, FieldBuffer, 1, {step::CreateFormatList, 4});
  record_seek(InfoFile, layout::CountCopyOffset, {step::CreateFormatList, 5});
  record_write(InfoFile, FieldBuffer, 1, {step::CreateFormatList, 6});
  CopyEntryTemplate(n);

  // The end of the format list is tested after each image, so the first code line is read
  // even when the list ends after its count.
  for (int k = 1; k <= n; ++k) {
    LineText = line_read(FormatFile, kShortTextMax, {step::CreateFormatList, 7});
    FieldBuffer[0] = static_cast<std::uint8_t>(number_or_zero(LineText));
    record_seek(InfoFile, layout::FirstCodeOffset + layout::EntrySize * (k - 1),
                {step::CreateFormatList, 8});
    record_write(InfoFile, FieldBuffer, 1, {step::CreateFormatList, 9});
    console_write_number(k);
    console_write(",");
    if (line_eof(FormatFile, {step::CreateFormatList, 10})) break;
  }
  console_end_line();
  console_write_line("Ok !");
  console_end_line();
}

void CloseFiles() {
  line_close(HeaderFile, {step::CloseFiles, 1});
  line_close(FormatFile, {step::CloseFiles, 2});
  record_close(InfoFile, {step::CloseFiles, 3});
  console_write_line("Closing all files !");
}

void Run() {
  OpenFiles();
  CreateHeader();
  CreateFormatList();
  CloseFiles();
}

}  // namespace

int RunVostrelk() {
  return run_program(Run);
}
