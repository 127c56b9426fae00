// SPDX-License-Identifier: MIT
// The checks of what the operator puts into the working directory: the folders, the image packs,
// the templates and the header description.
#include <algorithm>
#include <string>

#include "check.h"
#include "product/layouts.h"
#include "runtime/name_rules.h"
#include "runtime/numbers.h"
#include "runtime/run_end.h"

namespace {

std::string shown_folder(const FoundFile& seen) {
  return seen.file + "/";
}

std::string bytes_text(std::int64_t n) {
  return number_to_text(n) + (n == 1 ? " byte" : " bytes");
}

std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

void check_template(CheckState& state, const char* name, std::int64_t needed,
                    const std::string& who, const std::string& what) {
  FoundFile seen = look_up(utils_file(name));
  if (!usable(state, seen, Need::read_write, who)) return;
  if (seen.size < needed) {
    add(state, Level::error, seen.file,
        bytes_text(seen.size) + ", shorter than the " + bytes_text(needed) + " " + who +
            " reads (it stops with error 100); put the whole " + what + " there");
  }
}

// The pack names of images first..last, as one finding's file.
std::string pack_range(std::int64_t first, std::int64_t last) {
  std::string file = shown_name(data_file(layout::pack_name(first)));
  return first == last ? file : file + " to " + layout::pack_name(last);
}

void check_pack_file(CheckState& state, const PackEntry& pack) {
  const FoundFile& seen = pack.seen;
  if (seen.directory) {
    add(state, Level::error, seen.file,
        "is a folder; the scanner stops with error 5 when it meets it; move it out of data/");
    return;
  }
  if (!usable(state, seen, Need::read_write, "the scanner")) return;
  if (seen.size < layout::PackSize) {
    std::string stop = seen.size <= layout::FormatByteOffset
                           ? "the scanner stops with error 100 at its format byte (offset " +
                                 number_to_text(layout::FormatByteOffset) + ")"
                           : "the overview builder stops with error 100 at its block (bytes " +
                                 number_to_text(layout::PackBlockOffset) + " to " +
                                 number_to_text(layout::PackSize - 1) + ")";
    add(state, Level::error, seen.file,
        bytes_text(seen.size) + ", shorter than the " + bytes_text(layout::PackSize) +
            " of an image pack; " + stop + "; put the whole pack there");
  }
  if (pack.number >= 1 && pack.number <= layout::MaxImages &&
      seen.size > layout::FormatByteOffset) {
    std::string byte = read_bytes(seen, layout::FormatByteOffset, 1);
    state.pack_codes[pack.number] = static_cast<unsigned char>(byte[0]) % layout::FormatDivisor;
  }
}

// Each run of image numbers without a pack below the highest one.
bool check_gaps(CheckState& state, const std::map<int, const PackEntry*>& numbered) {
  if (numbered.empty()) return true;
  int highest = numbered.rbegin()->first;
  int count = static_cast<int>(state.packs.entries.size());
  bool sound = true;
  for (int n = 1; n <= highest; ++n) {
    if (numbered.count(n) != 0) continue;
    int last = n;
    while (last + 1 <= highest && numbered.count(last + 1) == 0) ++last;
    std::string why = "missing: the packs go up to " + layout::pack_name(highest) +
                      " and the scanner lists images 1 to " + number_to_text(count);
    if (n <= count) why += ", image " + number_to_text(n) + " with the code 0";
    why += "; the overview builder stops at image " + number_to_text(n) + " (error 2)";
    FoundFile other = look_up(data_file(layout::pack_name(n)));
    if (other.exists) {
      why += "; " + other.file +
             " is there but is not a regular file, so the scanner does not "
             "see it";
    }
    add(state, Level::error, pack_range(n, last),
        why + "; add the missing packs, or number the packs 1 to " + number_to_text(count) +
            " without a gap");
    sound = false;
    n = last;
  }
  return sound;
}

}  // namespace

void add(CheckState& state, Level level, const std::string& file, const std::string& message) {
  state.report.findings.push_back({level, file, message});
}

bool usable(CheckState& state, const FoundFile& seen, Need need, const std::string& who) {
  if (!seen.exists) {
    add(state, Level::error, seen.file,
        "missing; " + who + " stops with error 2 when it opens it; put the file there");
    return false;
  }
  if (!seen.regular) {
    add(state, Level::error, seen.file,
        "is not a regular file (a folder, a device or a pipe); " + who +
            " cannot use it; put the file itself there");
    return false;
  }
  if (!seen.readable) {
    add(state, Level::error, seen.file,
        "cannot be read (no read permission); " + who + " stops with error 5; chmod u+r " +
            seen.file);
    return false;
  }
  if (need != Need::read && !seen.writable) {
    add(state, Level::error, seen.file,
        "is read-only; " + who +
            (need == Need::read_write ? " opens it for reading and writing"
                                      : " cannot write it anew") +
            " and stops with error 5; make it writable (chmod u+w " + seen.file + ")");
    return false;
  }
  return true;
}

void CheckFolders(CheckState& state) {
  FoundFile utils = look_up(layout::UtilsPrefix);
  FoundFile data = look_up(layout::DataPrefix);
  if (!utils.exists || !utils.directory) {
    add(state, Level::error, shown_name(layout::UtilsPrefix),
        std::string(utils.exists ? "is not a folder" : "missing") +
            "; the scanner stops with error 3 and the other two programs cannot read their "
            "inputs; make the folder " +
            shown_name(layout::UtilsPrefix) + " with " + layout::HeaderTemplateName + ", " +
            layout::HeaderDescriptionName + ", " + layout::EntryTemplateName + " and " +
            layout::OverviewTemplateName + " in it");
  } else {
    state.has_utils = true;
    if (!utils.writable && (!look_up(utils_file(layout::FormatListName)).exists ||
                            !look_up(utils_file(layout::SettingsName)).exists)) {
      add(state, Level::error, shown_folder(utils),
          std::string("is read-only; the scanner cannot create ") + layout::FormatListName +
              " and " + layout::SettingsName + " there and stops with error 5; make it writable");
    }
  }
  if (!data.exists || !data.directory) {
    add(state, Level::error, shown_name(layout::DataPrefix),
        std::string(data.exists ? "is not a folder" : "missing") +
            "; the scanner finds no image packs and the other two programs stop with error 3; "
            "make the folder " +
            shown_name(layout::DataPrefix) + " and put the image packs IMGnnnn.PCD in it");
  } else {
    state.has_data = true;
    if (!data.writable && (!look_up(data_file(layout::InfoName)).exists ||
                           !look_up(data_file(layout::OverviewName)).exists)) {
      add(state, Level::error, shown_folder(data),
          "is read-only; the disc-info builder and the overview builder cannot create their files "
          "there and stop with error 5; make it writable");
    }
  }
}

void CheckImagePacks(CheckState& state) {
  if (!state.has_data) return;
  state.packs = search_packs();
  const PackSearch& packs = state.packs;
  if (packs.result == 18) {
    add(state, Level::error, shown_name(layout::DataPrefix),
        "holds no image pack IMGnnnn.PCD; the scanner writes empty lists and the overview "
        "builder then stops with error 201 (image 0); put the image packs in " +
            shown_name(layout::DataPrefix));
    return;
  }
  if (packs.result != 0) {
    add(state, Level::error, shown_name(layout::DataPrefix),
        "cannot be searched (error " + number_to_text(packs.result) +
            "), so the scanner would stop too; make it readable");
    return;
  }
  int count = static_cast<int>(packs.entries.size());
  state.report.packs = count;
  bool sound = true;
  if (count > layout::MaxImages) {
    add(state, Level::error, shown_name(layout::DataPrefix),
        "holds " + number_to_text(count) +
            " image packs; the scanner stops with error 201 at the " +
            number_to_text(layout::MaxImages + 1) + "th, since " +
            number_to_text(layout::MaxImages) +
            " is the most the lists hold; move the packs "
            "above " +
            number_to_text(layout::MaxImages) + " out of " + shown_name(layout::DataPrefix));
    sound = false;
  }
  std::map<int, const PackEntry*> numbered;
  for (const PackEntry& pack : packs.entries) {
    if (pack.number < 0) {
      add(state, Level::error, pack.seen.file,
          "its name is not of the form IMGnnnn.PCD (four digits); the scanner counts it without "
          "an image number and the overview builder never opens it; rename it or move it out of " +
              shown_name(layout::DataPrefix));
      sound = false;
      continue;
    }
    if (pack.number < 1 || pack.number > layout::MaxImages) {
      add(state, Level::error, pack.seen.file,
          "image number " + number_to_text(pack.number) + " is outside 1 to " +
              number_to_text(layout::MaxImages) +
              "; the scanner counts it and keeps its code nowhere; renumber it or move it out "
              "of " +
              shown_name(layout::DataPrefix));
      sound = false;
      continue;
    }
    auto [first, fresh] = numbered.emplace(pack.number, &pack);
    if (!fresh) {
      add(state, Level::error, pack.seen.file,
          "a second pack of image " + number_to_text(pack.number) + " beside " +
              first->second->seen.file +
              " (the names differ only in case); the scanner counts both and the lists go wrong "
              "by one; remove one of them");
      sound = false;
      continue;
    }
    try {
      check_pack_file(state, pack);
    } catch (const RunErrorStop& stop) {
      add(state, Level::error, pack.seen.file, stop.reason);
    }
  }
  if (!check_gaps(state, numbered)) sound = false;
  state.packs_sound = sound;
}

void CheckTemplates(CheckState& state) {
  if (!state.has_utils) return;
  std::int64_t images = std::min(state.report.packs, layout::MaxImages);
  check_template(state, layout::HeaderTemplateName, layout::HeaderTemplateSize,
                 "the disc-info builder", "header template");
  check_template(state, layout::EntryTemplateName,
                 layout::EntryPrefixSize + layout::EntrySize * images, "the disc-info builder",
                 "entry template (" + number_to_text(layout::EntryPrefixSize) + " bytes and " +
                     number_to_text(layout::EntrySize) + " for each image)");
  check_template(state, layout::OverviewTemplateName, layout::OverviewHeaderSize,
                 "the overview builder", "overview header template");
}

void CheckHeaderDescription(CheckState& state) {
  if (!state.has_utils) return;
  FoundFile seen = look_up(utils_file(layout::HeaderDescriptionName));
  if (!usable(state, seen, Need::read, "the disc-info builder")) return;
  HeaderDescription description;
  try {
    description.lines = read_lines(seen, 1 + layout::FieldCount).lines;
  } catch (const RunErrorStop& stop) {
    add(state, Level::error, seen.file, stop.reason);
    return;
  }
  description.automatic = description_line(description, 1) == "AUTO";
  state.description = description;
  std::string mode = description_line(description, 1);
  if (!description.automatic && upper_case(trimmed(mode)) == "AUTO") {
    add(state, Level::warning, seen.file,
        "line 1 " + quoted(mode) +
            " selects the given mode: only AUTO alone, in capitals, selects the automatic mode; "
            "write it so, or a mode word such as GIVEN");
  }
  for (int field = 1; field <= layout::FieldCount; ++field) {
    int line = source_line(description, field);
    if (line == 0) continue;
    std::size_t width = static_cast<std::size_t>(layout::FieldWidth[field - 1]);
    std::string at = "line " + number_to_text(line);
    std::string of =
        "header field " + number_to_text(field) + " (" + number_to_text(width) + " characters)";
    std::string text = description_line(description, line);
    bool digits = description.automatic && field == 2;
    if (static_cast<std::size_t>(line) > description.lines.size()) {
      add(state, Level::warning, seen.file,
          "has no " + at + ": " + of + (digits ? " gets no random digits" : " is all blanks") +
              "; add the line");
    } else if (text.size() > width) {
      add(state, Level::warning, seen.file,
          at + " " + quoted(text) + " is longer than " + of +
              (digits ? ": the random digits cover its first " +
                            number_to_text(layout::RandomDigits) + " and the rest is not used"
                      : " and is cut to " + quoted(text.substr(0, width))) +
              "; make it " + number_to_text(width) + " characters long");
    } else if (text.size() < width) {
      add(state, Level::warning, seen.file,
          at + " " + quoted(text) + " is shorter than " + of +
              (digits ? ": only " + number_to_text(text.size()) + " random digits are laid over it"
                      : ", which is filled up with blanks") +
              "; make it " + number_to_text(width) + " characters long");
    }
  }
}
