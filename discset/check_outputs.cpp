// SPDX-License-Identifier: MIT
// The checks of what the three programs wrote: the format list and the overview settings file
// against the image packs and this directory, the disc information file and the overview file
// against their layouts and their sources.
#include <algorithm>
#include <string>

#include "check.h"
#include "product/layouts.h"
#include "runtime/full_path.h"
#include "runtime/numbers.h"
#include "runtime/run_end.h"

namespace {

// A list with the highest count an 8-bit line can give, 255, fills 256 lines. Reading one line
// past that is enough for CheckFormatList to see that something follows the last code line, and
// bounds what is read of a file that runs on.
constexpr std::size_t MostFormatLines = 1 + 255 + 1;  // the count, 255 codes at most, one more

// Tail for a finding that spells out its first case only. Callers pass the number of wrong items
// minus one, so 3 wrong codes give " (and 2 more codes differ)" and a single one gives nothing.
std::string more_text(int more, const char* what) {
  return more == 0 ? "" : " (and " + number_to_text(more) + " more " + what + ")";
}

// Keeps the low 8 bits, so a value of 260 becomes 4. The count and the codes both go through here,
// which keeps the codes comparable with single bytes of INFO.PCD.
int held_in_8_bits(const std::string& line) {
  return static_cast<std::uint8_t>(number_or_zero(line));
}

// Keeps the low 16 bits, so a value of 65537 becomes 1. The start and stop images are judged after
// this wrap, not by the number as written in the line.
std::uint16_t held_in_16_bits(const std::string& line) {
  return static_cast<std::uint16_t>(number_or_zero(line));
}

// The step that mends a disc information file that does not follow from the format list: the
// disc-info builder, after the scanner when the format list itself is not what it writes now.
std::string info_advice(const CheckState& state) {
  // The flag is set by CheckFormatList, so this gives the right step only once that check has run.
  return state.format_list_wrong ? "run the scanner again, then the disc-info builder"
                                 : "run the disc-info builder again";
}

// The step that mends an overview file's blocks: the overview builder reads the packs by the
// image path of the settings file, so a settings file that names another directory's packs, or
// that is not what the scanner writes now, is mended first.
std::string blocks_advice(const CheckState& state) {
  // Tested before settings_wrong, because both can be set at once, for example when the range also
  // lacks packs here. image_path is filled in together with this flag and has no use without it.
  if (state.settings_elsewhere) {
    return "run the scanner here, then the overview builder (" +
           shown_name(utils_file(layout::SettingsName)) + " has it read the image packs of " +
           quoted(state.image_path) + ", so running it alone changes nothing)";
  }
  return state.settings_wrong ? "run the scanner again, then the overview builder"
                              : "run the overview builder again";
}

// Used for findings on the header, the gap and the length, which do not depend on which
// directory's packs were read. That is why settings_elsewhere plays no part here, unlike in
// blocks_advice.
std::string overview_advice(const CheckState& state) {
  return state.settings_wrong ? "run the scanner again, then the overview builder"
                              : "run the overview builder again";
}

// Whether a line file is longer than discset reads; adds the finding of the scanner's file.
bool too_long_list(CheckState& state, const FoundFile& seen) {
  // A file of exactly MostLineFileBytes is still read. On true the caller marks its file as wrong
  // and returns, so nothing later relies on its lines.
  if (seen.size <= MostLineFileBytes) return false;
  add(state, Code::list_too_long, seen.file,
      bytes_text(seen.size) + ", far longer than the scanner ever writes it; it is not read; run " +
          "the scanner again");
  return true;
}

// The finding that the scanner's two lists are empty while data/ holds packs, with what emptied
// them: the scanner stops with an error on data/ as it is, or it found no packs or stopped when
// it last ran.
std::string empty_lists_text(const CheckState& state, int packs) {
  // The text points to errors above it, so the flag has to come from checks that ran earlier.
  // CheckSettings also sees it when CheckFormatList set it.
  if (state.scanner_stops) {
    return "empty, as the scanner leaves both lists when it stops with an error, which it does "
           "on " +
           shown_name(layout::DataPrefix) + " as it is now (see the errors above)";
  }
  return "empty: the scanner stopped with an error when it last ran, or found no image packs "
         "then, and " +
         shown_name(layout::DataPrefix) + " holds " + number_to_text(packs) + " now";
}

// The offsets of INFO.PCD's bytes 0..106 that come from the header template, for n images.
std::vector<bool> from_header_template(int images) {
  // Starts with every byte counted as the template's and then clears those that other sources
  // supply: the header fields, the two count bytes and the start of the entry block.
  std::vector<bool> mask(layout::HeaderTemplateSize, true);
  for (int f = 0; f < layout::FieldCount; ++f) {
    for (int i = 0; i < layout::FieldWidth[f]; ++i) mask[layout::FieldOffset[f] + i] = false;
  }
  mask[layout::CountOffset] = mask[layout::CountCopyOffset] = false;
  // The header template's range reaches into the entry block. With no images only the bytes before
  // the first entry come from the entry template; with one or more, the first byte of entry 1 does
  // too, so one more offset is cleared.
  std::int64_t end = layout::FirstEntryOffset + (images == 0 ? 0 : 1);
  for (std::int64_t o = layout::EntryBlockOffset; o < end; ++o) mask[o] = false;
  return mask;
}

void check_template_bytes(CheckState& state, const FoundFile& info, const std::string& bytes,
                          int n) {
  FoundFile header = look_up(utils_file(layout::HeaderTemplateName));
  // Without a whole, readable template there is nothing to compare with, so the check ends without
  // a finding on the information file.
  if (!header.regular || !header.readable || header.size < layout::HeaderTemplateSize) return;
  std::string original = read_bytes(header, 0, layout::HeaderTemplateSize);
  std::vector<bool> mask = from_header_template(n);
  for (std::size_t o = 0; o < mask.size() && o < bytes.size(); ++o) {
    if (mask[o] && bytes[o] != original[o]) {
      // Only the first differing byte is reported; a wrong header would otherwise give a finding
      // for nearly each of its bytes.
      add(state, Code::info_header_template, info.file,
          "byte " + number_to_text(o) + " differs from the header template " + header.file +
              ", whose bytes it keeps; run the disc-info builder again");
      return;
    }
  }
}

// Compares the entry block with the entry template, leaving out the code bytes that check_codes
// compares with the format list. `handled` is the number of leading entries whose code comes from
// that list. With n = 5 and handled = 3, the code bytes of entries 1 to 3 are skipped, while those
// of entries 4 and 5 must still be the template's.
void check_entry_block(CheckState& state, const FoundFile& info, const std::string& bytes, int n,
                       std::size_t handled) {
  FoundFile entries = look_up(utils_file(layout::EntryTemplateName));
  std::int64_t size = layout::EntryPrefixSize + layout::EntrySize * n;
  // The template has to cover the prefix and all n entries; a shorter one could not be indexed up
  // to `size` below.
  if (!entries.regular || !entries.readable || entries.size < size) return;
  std::string original = read_bytes(entries, 0, size);
  for (std::int64_t i = 0; i < size; ++i) {
    std::int64_t o = layout::EntryBlockOffset + i;
    // The file may be shorter than its count asks for. CheckDiscInfo reports that by length, so
    // the comparison just ends where the bytes do.
    if (o >= static_cast<std::int64_t>(bytes.size())) return;
    // Number of the entry that holds byte i, counted from 1. Inside the prefix the value has no
    // meaning, and `code` is false there, so it is not used.
    std::int64_t k = (i - layout::EntryPrefixSize) / layout::EntrySize + 1;
    bool code = i >= layout::EntryPrefixSize &&
                (i - layout::EntryPrefixSize) % layout::EntrySize == layout::CodeInEntry;
    if (code && static_cast<std::size_t>(k) <= handled) continue;
    if (bytes[o] != original[i]) {
      add(state, Code::info_entry_template, info.file,
          "byte " + number_to_text(o) + " of its entry block differs from byte " +
              number_to_text(i) + " of the entry template " + entries.file +
              "; run the disc-info builder again");
      return;
    }
  }
}

void check_codes(CheckState& state, const FoundFile& info, const std::string& bytes, int n) {
  // Only images that both files know are compared. A differing count, or a list with too few code
  // lines, has findings of its own.
  std::size_t handled = std::min<std::size_t>(n, state.format_codes.size());
  int wrong = 0;
  std::string first;
  for (std::size_t k = 1; k <= handled; ++k) {
    // Images count from 1 and entries from 0, hence k - 1. The code sits at CodeInEntry within its
    // entry, the same place check_entry_block leaves out.
    std::int64_t o = layout::FirstEntryOffset + layout::EntrySize * (k - 1) + layout::CodeInEntry;
    if (o >= static_cast<std::int64_t>(bytes.size())) break;
    int code = static_cast<unsigned char>(bytes[o]);
    if (code == state.format_codes[k - 1]) continue;
    // The first mismatch is kept in full and the others are only counted, so one cause, such as a
    // stale file, gives one finding.
    if (wrong++ == 0) {
      first = "the format code of image " + number_to_text(k) + " (byte " + number_to_text(o) +
              ") is " + number_to_text(code) + ", " +
              shown_name(utils_file(layout::FormatListName)) + " gives " +
              number_to_text(state.format_codes[k - 1]);
    }
  }
  if (wrong > 0) {
    add(state, Code::info_codes, info.file,
        first + more_text(wrong - 1, "codes differ") + "; " + info_advice(state));
  }
}

// Compares each header field with what the header description gives. Where expected_field yields a
// value, the field must equal it; where it yields none, fields 2, 5 and 6 are checked for their
// form only, since their content changes from run to run. Needs `bytes` to hold the whole header,
// which CheckDiscInfo makes sure of before the call.
void check_fields(CheckState& state, const FoundFile& info, const std::string& bytes) {
  if (!state.description) return;
  const HeaderDescription& description = *state.description;
  // All fields are cut out before any is judged, because field 6 is checked against field 5.
  std::string fields[layout::FieldCount];
  for (int f = 0; f < layout::FieldCount; ++f) {
    fields[f] = bytes.substr(layout::FieldOffset[f], layout::FieldWidth[f]);
  }
  // Field numbers count from 1, as in the messages and in expected_field, while the layout arrays
  // count from 0.
  for (int f = 1; f <= layout::FieldCount; ++f) {
    const std::string& field = fields[f - 1];
    std::string name = "header field " + number_to_text(f) + " (bytes " +
                       number_to_text(layout::FieldOffset[f - 1]) + " to " +
                       number_to_text(layout::FieldOffset[f - 1] + layout::FieldWidth[f - 1] - 1) +
                       ") " + quoted(field);
    std::optional<std::string> expected = expected_field(description, f);
    std::string wrong;
    if (expected && field != *expected) {
      wrong = "is not " + quoted(*expected) + " from line " +
              number_to_text(source_line(description, f)) + " of " +
              shown_name(utils_file(layout::HeaderDescriptionName));
    } else if (!expected && f == 2 &&
               !is_random_digits(field, description_line(description, 3).size())) {
      wrong = "is not the random digits that the automatic mode lays over line 3 of " +
              shown_name(utils_file(layout::HeaderDescriptionName));
    } else if (!expected && f == 5 && !is_date_field(field)) {
      wrong = "is not a date month/day/year cut to 8 characters, as the automatic mode writes";
    } else if (!expected && f == 6 && is_date_field(fields[4]) && !is_date_code(fields[4], field)) {
      // Reached only when field 5 is itself a date. Otherwise field 5 has its own finding, and a
      // code derived from it would mean nothing.
      wrong = "is not the date code of field 5: " + quoted(date_code_start(fields[4])) +
              " and one digit 0 to 8";
    }
    if (!wrong.empty()) {
      add(state, Code::info_field, info.file,
          name + " " + wrong + "; run the disc-info builder again");
    }
  }
}

// The slots of one state met in the blocks of a range: the first with its words, how many.
struct SlotRun {
  std::string first;
  int count = 0;
  // Image number of the latest slot added, which closes the "up to image" part of the finding.
  std::int64_t last = 0;
};

// Turns a run into one finding, or none when it is empty. If images 4, 7 and 9 differ, it gives
// the words for image 4 followed by " (and 2 more blocks differ, up to image 9)". The images
// between need not all be affected.
void add_slot_run(CheckState& state, const FoundFile& overview, Code code, const SlotRun& run,
                  const char* more, const std::string& advice) {
  if (run.count == 0) return;
  std::string rest = run.count == 1 ? ""
                                    : " (and " + number_to_text(run.count - 1) + " more " + more +
                                          ", up to image " + number_to_text(run.last) + ")";
  add(state, code, overview.file, run.first + rest + "; " + advice);
}

// Checks the space before the first block and then each block of the range against its pack. Slots
// are sorted into three runs, each giving at most one finding, so a file built from the wrong
// packs does not flood the report.
void check_blocks(CheckState& state, const FoundFile& overview, const Range& range) {
  // Blocks sit at places fixed by image number, so a range that starts above image 1 leaves the
  // places of the lower images unwritten. With start 3, those of images 1 and 2 must read as
  // zeros.
  std::int64_t gap_end = layout::block_offset(range.start);
  std::int64_t gap =
      first_nonzero(overview, layout::OverviewHeaderSize, gap_end - layout::OverviewHeaderSize);
  if (gap >= 0) {
    add(state, Code::overview_gap, overview.file,
        "its gap before the block of image " + number_to_text(range.start) + " (bytes " +
            number_to_text(layout::OverviewHeaderSize) + " to " + number_to_text(gap_end - 1) +
            ") is not all zeros: byte " + number_to_text(gap) + " is not; " +
            overview_advice(state));
  }
  SlotRun differs, zeros, no_pack;
  // With start above stop this is the start itself, so the loop visits that one image, the only
  // one the overview builder transfers then.
  std::int64_t last = std::max(range.start, range.stop);
  for (std::int64_t n = range.start; n <= last; ++n) {
    std::int64_t offset = layout::block_offset(n);
    // A file cut short has its own length finding; blocks wholly past its end are not reported
    // again.
    if (offset >= overview.size) break;
    // The stop image's block is the short one. With start above stop, n never equals stop, and the
    // start image's block is compared at full length.
    std::int64_t length = n == range.stop ? layout::LastBlockSize : layout::BlockSize;
    // Limits the comparison to what the file holds, so a block cut off at the end is judged by the
    // bytes that are there.
    length = std::min(length, overview.size - offset);
    SlotState slot = compare_slot(overview, state.packs, n, length);
    std::string block =
        "the block of image " + number_to_text(n) + " (offset " + number_to_text(offset) + ")";
    std::string pack = shown_name(data_file(layout::pack_name(static_cast<std::uint32_t>(n))));
    SlotRun* run = nullptr;
    std::string words;
    if (slot.kind == SlotState::different) {
      run = &differs;
      // first_difference is an offset in the overview file. Taking off the block's offset and
      // adding PackBlockOffset gives the matching byte of the pack, so both files can be opened at
      // the right spot.
      words = block + " differs from the block of " + pack + " from offset " +
              number_to_text(slot.first_difference) + " on (its byte " +
              number_to_text(slot.first_difference - offset + layout::PackBlockOffset) + ")";
    } else if (slot.kind == SlotState::zeros) {
      run = &zeros;
      words = block + " is all zeros, not the block of " + pack;
    } else if (slot.kind == SlotState::no_pack) {
      run = &no_pack;
      words = block + " has no pack " + pack + " to compare with";
    }
    // Equal slots and slots whose pack can't be read leave `run` unset and add nothing here.
    if (run == nullptr) continue;
    if (run->count++ == 0) run->first = words;
    run->last = n;
  }
  add_slot_run(state, overview, Code::overview_block_differs, differs, "blocks differ",
               blocks_advice(state));
  add_slot_run(state, overview, Code::overview_block_zeros, zeros, "blocks are all zeros",
               blocks_advice(state));
  add_slot_run(state, overview, Code::overview_block_no_pack, no_pack, "blocks have no pack",
               "put the packs there");
}

}  // namespace

// Checks the format list against the packs and leaves format_count, format_codes and
// format_list_wrong for CheckDiscInfo, and scanner_stops for CheckSettings. format_count stays
// unset on each early return before the lines are read, which tells CheckDiscInfo that there is no
// list to compare with.
void CheckFormatList(CheckState& state) {
  FoundFile seen = look_up(utils_file(layout::FormatListName));
  if (!seen.exists) {
    // A missing file is only noted here; CheckReady decides at the end whether it still needs a
    // finding.
    state.missing.push_back({seen.file, "run the scanner"});
    if (state.has_utils && !creatable(state, seen, "the scanner")) state.scanner_stops = true;
    return;
  }
  state.report.written.push_back(seen.file);
  if (state.shared_outputs.count(seen.file) != 0) {  // its bytes are another file's
    state.scanner_stops = true;
    state.format_list_wrong = true;
    return;
  }
  if (!usable(state, seen, Need::rewrite, "the scanner")) {
    state.scanner_stops = true;
    return;
  }
  if (too_long_list(state, seen)) {
    state.format_list_wrong = true;
    return;
  }
  Lines lines = read_lines(seen, MostFormatLines);
  // A search that did not succeed counts as 0 packs.
  int packs = state.packs.result == 0 ? static_cast<int>(state.packs.entries.size()) : 0;
  if (lines.lines.empty()) {
    // An empty list counts as a list of no images, so CheckDiscInfo still compares the file's
    // count with 0. It is a finding only when there are packs that should have been listed.
    state.format_count = 0;
    if (packs > 0) {
      state.format_list_wrong = true;
      add(state, Code::format_list_empty, seen.file,
          empty_lists_text(state, packs) + "; the disc-info builder would write no image; " +
              (state.scanner_stops ? "mend them and run the scanner again"
                                   : "run the scanner again"));
    }
    return;
  }
  int count = held_in_8_bits(lines.lines[0]);
  // Stored before the range check, so a count above the limit is still compared with that of the
  // disc information file. format_codes stays empty in that case.
  state.format_count = count;
  if (count > layout::MaxImages) {
    state.format_list_wrong = true;
    add(state, Code::format_list_count_range, seen.file,
        "line 1 " + quoted(lines.lines[0]) + " gives " + number_to_text(count) +
            " images; the disc-info builder stops with error 201, since " +
            number_to_text(layout::MaxImages) + " is the most it holds; run the scanner again");
    return;
  }
  // With data/ not listed the packs are not known, and the count is not compared.
  if (state.packs.host_error == 0 && packs <= layout::MaxImages && count != packs) {
    state.format_list_wrong = true;
    add(state, Code::format_list_count, seen.file,
        "lists " + number_to_text(count) + " images, and " + shown_name(layout::DataPrefix) +
            " holds " + number_to_text(packs) + " image packs; run the scanner again");
  }
  std::size_t code_lines = lines.lines.size() - 1;
  // Not a reason to stop: the code lines that are there are still checked below.
  if (code_lines < static_cast<std::size_t>(count)) {
    state.format_list_wrong = true;
    add(state, Code::format_list_short, seen.file,
        "has " + number_to_text(code_lines) + " code lines for its " + number_to_text(count) +
            " images; the disc-info builder leaves the entries after them as the entry template "
            "has them; run the scanner again");
  }
  int wrong = 0;
  std::string first;
  // Bounded by both the count and the lines present. With a count of 5 and 3 code lines, three
  // codes are stored, and check_entry_block later expects entries 4 and 5 to keep the template's
  // code.
  for (int k = 1; k <= count && static_cast<std::size_t>(k) <= code_lines; ++k) {
    int code = held_in_8_bits(lines.lines[k]);
    // Stored before any `continue`, so that format_codes[k - 1] is the code of image k even when
    // that image's pack gives nothing to compare with.
    state.format_codes.push_back(code);
    auto known = state.pack_codes.find(k);
    bool pack = has_pack(state.packs, k);
    if (known == state.pack_codes.end() && pack) continue;  // a pack whose code can't be read
    // For an image number without a pack the expected code is 0, so a gap in the pack numbers is
    // not a mismatch as long as the list says 0.
    int expected = pack ? known->second : 0;
    if (code == expected) continue;
    if (wrong++ == 0) {
      first = "line " + number_to_text(k + 1) + " gives the code " + number_to_text(code) +
              " for image " + number_to_text(k) + ", and " +
              (pack ? shown_name(data_file(layout::pack_name(k))) + " has the code " +
                          number_to_text(expected)
                    : "with no pack of image " + number_to_text(k) + " the scanner writes 0");
    }
  }
  if (wrong > 0) {
    state.format_list_wrong = true;
    add(state, Code::format_list_codes, seen.file,
        first + more_text(wrong - 1, "codes differ") + "; run the scanner again");
  }
  // format_list_wrong is left alone here: the surplus lines are not read by the disc-info builder,
  // so they can't be why its file is wrong.
  if (lines.lines.size() > static_cast<std::size_t>(count) + 1) {
    add(state, Code::format_list_extra, seen.file,
        "has lines after its last code line (line " + number_to_text(count + 1) +
            "), which the disc-info builder does not read; run the scanner again");
  }
}

// Checks the three lines of the settings file: image path, start image and stop image. It leaves
// start and stop for CheckOverview, and settings_wrong or settings_elsewhere for the advice given
// there. A bad path does not end the check, since the range can be judged without it.
void CheckSettings(CheckState& state) {
  FoundFile seen = look_up(utils_file(layout::SettingsName));
  if (!seen.exists) {
    state.missing.push_back({seen.file, "run the scanner"});
    if (state.has_utils && !creatable(state, seen, "the scanner")) state.scanner_stops = true;
    return;
  }
  state.report.written.push_back(seen.file);
  if (state.shared_outputs.count(seen.file) != 0) {  // its bytes are another file's
    state.scanner_stops = true;
    state.settings_wrong = true;
    return;
  }
  if (!usable(state, seen, Need::rewrite, "the scanner")) {
    state.scanner_stops = true;
    return;
  }
  if (too_long_list(state, seen)) {
    state.settings_wrong = true;
    return;
  }
  Lines lines = read_lines(seen, 3);
  int packs = state.packs.result == 0 ? static_cast<int>(state.packs.entries.size()) : 0;
  if (lines.lines.empty()) {
    // Set even when there are no packs, unlike for an empty format list, because the overview
    // builder can't run at all from an empty settings file.
    state.settings_wrong = true;
    std::string why = packs > 0 ? empty_lists_text(state, packs)
                                : "empty: the scanner found no image packs when it last ran";
    add(state, Code::settings_empty, seen.file,
        why + "; the overview builder stops with error 201 (image 0); " +
            (state.scanner_stops ? "mend them and run the scanner again"
             : packs > 0         ? "run the scanner again"
                                 : "put the packs in " + shown_name(layout::DataPrefix) +
                               " and run the scanner again"));
    return;
  }
  // Gives a file of one or two lines empty strings for the rest, so that indexes 1 and 2 exist. It
  // has to come before `path` is bound, since resizing may move the strings.
  lines.lines.resize(3);
  const std::string& path = lines.lines[0];
  std::string here = full_path(layout::DataPrefix, {0x0102, 1});
  // Tested before the folder lookup, so a path with a NUL byte in it is not passed to look_up.
  if (path.find('\0') != std::string::npos) {
    state.settings_wrong = true;
    add(state, Code::settings_path_nul, seen.file,
        "its image path " + quoted(path) +
            " holds a NUL byte and names no folder; run the scanner again");
  } else if (path != here) {
    FoundFile folder = look_up(path);
    bool separator = !path.empty() && (path.back() == '/' || path.back() == '\\');
    // The builder joins path and pack name without adding anything. A path ending in "packs" would
    // run straight into the pack name and point beside the folder instead of into it.
    if (!separator) {
      state.settings_wrong = true;
      add(state, Code::settings_path_separator, seen.file,
          "its image path " + quoted(path) +
              " does not end in a separator, so the overview builder runs the pack names on "
              "from it (" +
              path + layout::pack_name(1) + "); run the scanner again");
    } else if (!folder.directory) {
      state.settings_wrong = true;
      add(state, Code::settings_path_not_folder, seen.file,
          "its image path " + quoted(path) +
              " is no folder; the overview builder stops with error 3 at its first pack; run the "
              "scanner here again");
    } else {
      // The path names a real folder, so the file is usable but reads other packs. That is kept
      // apart from settings_wrong so that blocks_advice can name the folder and explain why
      // running the builder again would not help.
      state.settings_elsewhere = true;
      state.image_path = path;
      add(state, Code::settings_path_elsewhere, seen.file,
          "its image path " + quoted(path) + " is not this directory's " + quoted(here) +
              ": the overview builder would read the image packs of " + quoted(path) +
              " (a copied working directory?); run the scanner here again");
    }
  }

  std::uint16_t start = held_in_16_bits(lines.lines[1]);
  std::uint16_t stop = held_in_16_bits(lines.lines[2]);
  Range range{start, stop};
  std::int64_t last = std::max(range.start, range.stop);
  // `last` covers both orders of the range. A stop of 0 passes when the start is valid, since then
  // only the start image is transferred.
  if (start == 0 || last >= layout::FirstImageWithoutPlace) {
    state.settings_wrong = true;
    add(state, Code::settings_range_no_place, seen.file,
        "its range (start " + quoted(lines.lines[1]) + ", stop " + quoted(lines.lines[2]) +
            ") holds an image number with no place in the overview file (0, or " +
            number_to_text(layout::FirstImageWithoutPlace) +
            " and above); the overview builder stops with error 201; run the scanner again");
    return;
  }
  // Set only for a range whose images have places in the file. After the return above both stay
  // unset, and CheckOverview works from the file's length and count byte alone.
  state.start = start;
  state.stop = stop;
  // The count wraps in 8 bits: start 5 and stop 3 give 3 - 5 + 1 = -1, written as 255.
  if (start > stop) {
    add(state, Code::settings_start_above_stop, seen.file,
        "its start image " + number_to_text(start) + " is above its stop image " +
            number_to_text(stop) + ": the overview builder transfers image " +
            number_to_text(start) + " alone and writes the count " +
            number_to_text(layout::overview_count(start, stop)) + "; run the scanner again");
  }
  int missing = 0;
  std::int64_t first = 0;
  // Runs from start to the larger of the two, so with start above stop only the start image needs
  // a pack.
  for (std::int64_t n = range.start; n <= last; ++n) {
    if (has_pack(state.packs, n)) continue;
    if (missing++ == 0) first = n;
  }
  if (missing > 0) {
    state.settings_wrong = true;
    add(state, Code::settings_range_no_pack, seen.file,
        "image " + number_to_text(first) + " of its range " + number_to_text(start) + " to " +
            number_to_text(stop) + " has no pack in " + shown_name(layout::DataPrefix) +
            more_text(missing - 1, "images neither") +
            "; the overview builder stops there with error 2; add the packs or run the scanner "
            "again");
  }
  // Asked only when the packs are sound and none of the range is missing, since otherwise the
  // scanner's range is in doubt or a finding already covers it. settings_wrong is not set, because
  // a narrower range may be intended.
  if (state.packs_sound && missing == 0 && (start != 1 || stop != packs)) {
    add(state, Code::settings_range_not_scanners, seen.file,
        "its range " + number_to_text(start) + " to " + number_to_text(stop) +
            " is not the scanner's 1 to " + number_to_text(packs) + " for the image packs of " +
            shown_name(layout::DataPrefix) + "; run the scanner again, unless the range is meant");
  }
}

// Works from the outside in: first size and count bytes, then codes, template bytes and fields.
// The returns on a short file and on a count above the limit protect the indexing in the later
// steps. It must run after CheckFormatList, whose count and codes it compares with.
void CheckDiscInfo(CheckState& state) {
  FoundFile seen = look_up(data_file(layout::InfoName));
  if (!seen.exists) {
    state.missing.push_back({seen.file, "run the disc-info builder"});
    if (state.has_data) creatable(state, seen, "the disc-info builder");
    return;
  }
  state.report.written.push_back(seen.file);
  if (state.shared_outputs.count(seen.file) != 0) return;  // its bytes are another file's
  if (!usable(state, seen, Need::rewrite, "the disc-info builder")) return;
  if (seen.size < layout::HeaderTemplateSize) {
    add(state, Code::info_short, seen.file,
        bytes_text(seen.size) + ", shorter than its header of " +
            bytes_text(layout::HeaderTemplateSize) + ": cut short; " + info_advice(state));
    return;
  }
  // Asks for no more than the longest valid file; surplus bytes beyond that show up in the length
  // check, which uses the file's size.
  std::string bytes = read_bytes(seen, 0, layout::info_length(layout::MaxImages));
  int n = static_cast<unsigned char>(bytes[layout::CountOffset]);
  int copy = static_cast<unsigned char>(bytes[layout::CountCopyOffset]);
  // Checking goes on with the byte at CountOffset as the count; the copy is not used again.
  if (copy != n) {
    add(state, Code::info_count_bytes, seen.file,
        "its two count bytes differ: byte " + number_to_text(layout::CountCopyOffset) + " holds " +
            number_to_text(copy) + ", byte " + number_to_text(layout::CountOffset) + " holds " +
            number_to_text(n) + "; " + info_advice(state));
  }
  if (n > layout::MaxImages) {
    add(state, Code::info_count_range, seen.file,
        "its count byte " + number_to_text(layout::CountOffset) + " holds " + number_to_text(n) +
            ", more than the " + number_to_text(layout::MaxImages) +
            " images the file has room for; " + info_advice(state));
    return;
  }
  // The length follows from the file's own count, so this tells a cut or grown file apart from one
  // that is whole but made from another list, which the next check finds.
  if (seen.size != layout::info_length(n)) {
    add(state, Code::info_length, seen.file,
        bytes_text(seen.size) + ", and with the image count " + number_to_text(n) + " of byte " +
            number_to_text(layout::CountOffset) + " the file is " +
            bytes_text(layout::info_length(n)) + " long; " + info_advice(state));
  }
  if (state.format_count && *state.format_count != n) {
    add(state, Code::info_count, seen.file,
        "its image count " + number_to_text(n) + " (byte " + number_to_text(layout::CountOffset) +
            ") is not the " + number_to_text(*state.format_count) + " of " +
            shown_name(utils_file(layout::FormatListName)) + "; " + info_advice(state));
  }
  std::size_t handled = layout::MaxImages;  // without a format list no code byte is compared
  if (state.format_count) {
    check_codes(state, seen, bytes, n);
    // Has to be the same bound as in check_codes. Together the two then cover each code byte once,
    // against the list or against the entry template.
    handled = std::min<std::size_t>(n, state.format_codes.size());
  }
  check_template_bytes(state, seen, bytes, n);
  check_entry_block(state, seen, bytes, n, handled);
  check_fields(state, seen, bytes);
}

// Checks the overview file's length, header, count byte and blocks. The main task is to settle
// which range the file holds, because block places and lengths depend on it; the settings file is
// asked first, then the file itself. It needs start and stop from CheckSettings, if that check
// could set them.
void CheckOverview(CheckState& state) {
  FoundFile seen = look_up(data_file(layout::OverviewName));
  if (!seen.exists) {
    state.missing.push_back(
        {seen.file, "run the overview builder and start the transfer with Enter"});
    if (state.has_data) creatable(state, seen, "the overview builder");
    return;
  }
  state.report.written.push_back(seen.file);
  if (state.shared_outputs.count(seen.file) != 0) return;  // its bytes are another file's
  if (!usable(state, seen, Need::read_write, "the overview builder")) return;
  if (seen.size == 0) {
    add(state, Code::overview_empty, seen.file,
        "empty: the overview builder has not written it: it was left with Esc before any "
        "transfer, or stopped (an error, a full disc, a kill) before its header copy reached the "
        "disc; run it and start the transfer with Enter");
    return;
  }
  if (seen.size > longest_overview()) {
    add(state, Code::overview_too_long, seen.file,
        bytes_text(seen.size) + " is not a length an overview file can have: the longest, " +
            bytes_text(longest_overview()) + ", holds the block of image " +
            number_to_text(layout::FirstImageWithoutPlace - 1) +
            " alone, the highest image number with a place; " + overview_advice(state));
    return;
  }
  if (seen.size < layout::OverviewHeaderSize) {
    add(state, Code::overview_short, seen.file,
        bytes_text(seen.size) + ", shorter than its header of " +
            bytes_text(layout::OverviewHeaderSize) + ": cut short; " + overview_advice(state));
    return;
  }
  std::string header = read_bytes(seen, 0, layout::OverviewHeaderSize);
  FoundFile original = look_up(utils_file(layout::OverviewTemplateName));
  if (original.regular && original.readable && original.size >= layout::OverviewHeaderSize) {
    std::string expected = read_bytes(original, 0, layout::OverviewHeaderSize);
    // The count byte is the one header byte that does not come from the template. Copying the
    // file's own value over keeps it out of this comparison; it is judged against the range
    // further down.
    expected[layout::OverviewCountOffset] = header[layout::OverviewCountOffset];
    std::int64_t at = first_difference(header, expected);
    if (at >= 0) {
      add(state, Code::overview_header_template, seen.file,
          "byte " + number_to_text(at) +
              " of its header differs from the overview header template " + original.file +
              "; run the overview builder again");
    }
  }

  int count = static_cast<unsigned char>(header[layout::OverviewCountOffset]);
  std::optional<Range> from_file = range_of_file(seen.size, count);
  std::optional<Range> range;
  if (state.start && state.stop) {
    Range settings{*state.start, *state.stop};
    // The length of an ascending range depends on the stop image alone, so a match does not prove
    // the start. With settings 1 to 5, a file of images 3 to 5 has the same length, but its count
    // byte holds 3 instead of 5, which the next test catches.
    if (seen.size == layout::overview_length(settings.start, settings.stop)) {
      range = settings;
      int expected = layout::overview_count(*state.start, *state.stop);
      if (count != expected) {
        add(state, Code::overview_count_byte, seen.file,
            "its count byte (offset " + number_to_text(layout::OverviewCountOffset) + ") holds " +
                number_to_text(count) + ", and the range of " + range_text(settings) + " gives " +
                number_to_text(expected) + "; " + overview_advice(state));
      }
    } else if (from_file) {
      range = from_file;
      add(state, Code::overview_range, seen.file,
          "holds " + range_text(*from_file) + " by its length and count byte, and " +
              shown_name(utils_file(layout::SettingsName)) + " gives " + range_text(settings) +
              ": the range was set on the overview builder's screen, or the file is from an "
              "earlier run; " +
              overview_advice(state) + ", unless the range is meant");
    } else {
      // Neither source explains the length, so the settings' range is assumed. The blocks can then
      // still be compared as far as the file reaches.
      range = settings;
      add(state, Code::overview_length, seen.file,
          bytes_text(seen.size) + ", and an overview file of " + range_text(settings) + " is " +
              bytes_text(layout::overview_length(settings.start, settings.stop)) +
              " long: cut short or grown; " + overview_advice(state));
    }
  } else if (from_file) {
    range = from_file;
  } else {
    add(state, Code::overview_length, seen.file,
        bytes_text(seen.size) + " is no length of an overview file (" +
            number_to_text(layout::block_offset(1) - (layout::BlockSize - layout::LastBlockSize)) +
            " + " + number_to_text(layout::BlockSize) +
            " for each image up to the stop image): cut short or grown; " + overview_advice(state));
  }
  // Without a range it is unknown which images the blocks belong to, so they are not compared.
  if (range) check_blocks(state, seen, *range);
}

// Adds the "not written yet" finding for each output noted as missing, unless that file already
// has a finding, for instance one on why it can't be created. It must come after the other checks,
// because it searches the findings they made.
void CheckReady(CheckState& state) {
  for (const auto& missing : state.missing) {
    const std::string& file = missing.first;
    bool told = std::any_of(state.report.findings.begin(), state.report.findings.end(),
                            [&](const Finding& f) { return f.file == file; });
    if (!told) add(state, Code::output_missing, file, "not written yet; " + missing.second);
  }
}

// --- helpers shared with show ---------------------------------------------------------------

std::int64_t longest_overview() {
  // A start above the stop gives the longest file for a given image: its block is written whole,
  // 384 bytes more than when the same image is the stop of an ascending range.
  return layout::overview_length(layout::FirstImageWithoutPlace - 1, 1);
}

// Works out the range from length and count byte, without the settings file. The length gives the
// highest image, the count byte the other end. As the count is kept modulo 256, the result is the
// nearest range that fits: stop 300 with count 1 gives 300 to 300, though 44 to 300 would leave
// the same byte. Returns nothing when the length fits neither form or an image would have no
// place.
std::optional<Range> range_of_file(std::int64_t size, int count) {
  auto placed = [](const Range& r) {
    return r.start >= 1 && r.stop >= 0 &&
           std::max(r.start, r.stop) < layout::FirstImageWithoutPlace;
  };
  // Start not above stop: the file ends 384 bytes before a block's end, at the stop image's.
  std::int64_t after =
      size - (layout::OverviewHeaderSize - (layout::BlockSize - layout::LastBlockSize));
  if (after > 0 && after % layout::BlockSize == 0) {
    std::int64_t stop = after / layout::BlockSize;
    // A count byte of 0 stands for 256 images, as a file with blocks holds at least one. Stop 5
    // with count 3 gives start 5 + 1 - 3 = 3; stop 300 with count 0 gives start 45.
    Range range{stop + 1 - (count == 0 ? 256 : count), stop};
    if (placed(range)) return range;
    return std::nullopt;
  }
  // Start above stop: one whole block, the start image's; the count byte (stop - start + 1)
  // mod 256 gives the stop, the nearest below the start.
  after = size - layout::OverviewHeaderSize;
  if (after > 0 && after % layout::BlockSize == 0) {
    std::int64_t start = after / layout::BlockSize;
    // Start 5 with count 255 gives 5 - (257 - 255) = 3 as the stop. A count of 0 means the stop is
    // just below the start, hence the distance of 1. A stop below 0 is turned down by `placed`.
    Range range{start, start - (count == 0 ? 1 : 257 - count)};
    if (placed(range)) return range;
  }
  return std::nullopt;
}

// With start above stop the text names one image, since that is all such a file holds.
std::string range_text(const Range& range) {
  return range.start <= range.stop
             ? "images " + number_to_text(range.start) + " to " + number_to_text(range.stop)
             : "image " + number_to_text(range.start) + " alone";
}

// Returns the index of the first differing byte, or -1 when both strings are equal. If one is the
// beginning of the other, the shorter length is the answer: "ab" and "abc" differ at 2.
std::int64_t first_difference(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<std::int64_t>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<std::int64_t>(n);
}

// Returns the offset in the file, not within the range, of the first byte that is not zero, or -1
// if there is none. The part of the range past the end of the file is ignored, and an empty range
// gives -1.
std::int64_t first_nonzero(const FoundFile& file, std::int64_t offset, std::int64_t length) {
  std::int64_t end = std::min(offset + length, file.size);
  std::int64_t at = offset;
  while (at < end) {
    // The holes of a sparse file read as zeros, and are passed over unread.
    std::int64_t data = next_data(file, at);
    // No data after this point, or only data beyond the range, means that the rest of the range is
    // a hole and so all zeros.
    if (data < 0 || data >= end) return -1;
    at = data;
    // Read piece by piece, so a large gap is not held in memory as a whole.
    std::string bytes = read_bytes(file, at, std::min(layout::BlockSize, end - at));
    std::size_t i = bytes.find_first_not_of('\0');
    if (i != std::string::npos) return at + static_cast<std::int64_t>(i);
    at += static_cast<std::int64_t>(bytes.size());
  }
  return -1;
}

// Compares one image's block with the same stretch of its pack and names the outcome. `length` is
// the caller's choice, since the last block is shorter than the others. A slot of zeros without a
// pack is reported as zeros, not as lacking a pack.
SlotState compare_slot(const FoundFile& overview, const PackSearch& packs, std::int64_t image,
                       std::int64_t length) {
  std::int64_t offset = layout::block_offset(image);
  // A block in a hole of a sparse file reads as zeros, and is not read.
  std::int64_t data = next_data(overview, offset);
  // The substitute for a hole has the length the file really has at this place, clamped to 0 when
  // the slot lies past the end, so the comparison treats it like bytes that were read.
  std::string block = data >= 0 && data < offset + length
                          ? read_bytes(overview, offset, length)
                          : std::string(static_cast<std::size_t>(std::clamp<std::int64_t>(
                                            overview.size - offset, 0, length)),
                                        '\0');
  bool zeros = block.find_first_not_of('\0') == std::string::npos;
  if (!has_pack(packs, image)) return {zeros ? SlotState::zeros : SlotState::no_pack};
  FoundFile pack = look_up(data_file(layout::pack_name(static_cast<std::uint32_t>(image))));
  if (!pack.regular) return {zeros ? SlotState::zeros : SlotState::no_pack};
  if (!pack.readable) return {SlotState::pack_unreadable};  // the pack's own finding says so
  std::string expected = read_bytes(pack, layout::PackBlockOffset, length);
  std::int64_t at = first_difference(block, expected);
  // Equality is tested before zeros, so a pack whose own block is all zeros counts as transferred
  // correctly.
  if (at < 0) return {SlotState::equal};
  if (zeros) return {SlotState::zeros};
  return {SlotState::different, offset + at};
}

namespace {

// Runs one check; a file operation that fails on its way becomes an error of that file.
void guarded(CheckState& state, void (*check)(CheckState&), const std::string& file) {
  try {
    // Only RunErrorStop is handled. What the check had already put into the state stays there, and
    // the checks after it still run, so one unreadable file does not end the report.
    check(state);
  } catch (const RunErrorStop& stop) {
    add(state, Code::read_failed, file, stop.reason);
  }
}

}  // namespace

// Runs the checks over one shared state and returns the collected report. The order matters: the
// format list and settings checks read the pack data in the state, the disc information and
// overview checks read what those two leave behind, and CheckReady looks through all findings.
// Moving a check forward would make it compare with values not yet filled in.
CheckReport check_working_dir(const std::string& directory, bool ready) {
  CheckState state;
  state.report.directory = directory;
  state.report.ready_mode = ready;
  CheckFolders(state);
  guarded(state, CheckImagePacks, shown_name(layout::DataPrefix));
  guarded(state, CheckTemplates, shown_name(layout::UtilsPrefix));
  guarded(state, CheckHeaderDescription, shown_name(utils_file(layout::HeaderDescriptionName)));
  guarded(state, CheckSharedFiles, shown_name(layout::UtilsPrefix));
  guarded(state, CheckFormatList, shown_name(utils_file(layout::FormatListName)));
  guarded(state, CheckSettings, shown_name(utils_file(layout::SettingsName)));
  guarded(state, CheckDiscInfo, shown_name(data_file(layout::InfoName)));
  guarded(state, CheckOverview, shown_name(data_file(layout::OverviewName)));
  CheckReady(state);
  return state.report;
}
