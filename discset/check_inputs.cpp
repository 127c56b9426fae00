// SPDX-License-Identifier: MIT
// The checks of what the operator puts into the working directory: the folders, the image packs,
// the templates and the header description.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "check.h"
#include "product/layouts.h"
#include "runtime/host_errors.h"
#include "runtime/name_rules.h"
#include "runtime/numbers.h"
#include "runtime/run_end.h"

namespace {

// Turns the state of the folders, image packs, templates and header description into findings that
// say what is wrong, which program stops on it and how to mend it. The checks share one
// CheckState: CheckFolders sets has_utils and has_data, and the other checks return at once when
// their folder's flag is false. CheckImagePacks leaves the pack list, the pack count and the
// format codes there, and CheckHeaderDescription the description it has read. A file that a
// program opens passes through usable, which tells the first obstacle and lets the caller look at
// size or contents only when there is none.
std::string shown_folder(const FoundFile& seen) {
  return seen.file.ends_with('/') ? seen.file : seen.file + "/";
}

// Strips spaces and tabs only. A text of nothing else returns early, because there is then no
// first character to cut from.
std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// AT_EACCESS asks with the effective user and group, as opening a file does; without it the real
// ones would be asked.
bool folder_may(const std::string& folder, int mode) {
  return faccessat(AT_FDCWD, folder.c_str(), mode, AT_EACCESS) == 0;
}

// The host's reason why a folder cannot be used in the given way.
std::string folder_refusal(const std::string& folder, int mode) {
  // An empty text means that the folder can be used; callers test for that instead of a separate
  // flag.
  if (faccessat(AT_FDCWD, folder.c_str(), mode, AT_EACCESS) == 0) return {};
  return host_reason(errno);
}

// When statvfs itself fails the answer is false, so the caller falls back to the advice about
// permissions.
bool on_read_only_fs(const std::string& path) {
  struct statvfs fs;
  return statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

// What mends a file that this user cannot use in the given way (chmod WHO+MODE).
std::string permission_advice(const FoundFile& seen, const char* bit, const char* want) {
  // Only a file's owner or the superuser can chmod it, so another user is sent to the owner
  // instead.
  if (seen.owned) return std::string("chmod u+") + bit + " " + seen.file;
  return std::string("it belongs to another user: ask its owner to make it ") + want;
}

// Checks that a template can be opened and holds at least the needed bytes; a longer one raises no
// finding. who and what only word the message. One finding at most comes out, since a file that
// usable refuses is not measured.
void check_template(CheckState& state, const char* name, std::int64_t needed,
                    const std::string& who, const std::string& what) {
  FoundFile seen = look_up(utils_file(name));
  if (!usable(state, seen, Need::read_write, who)) return;
  if (seen.size < needed) {
    add(state, Code::template_short, seen.file,
        bytes_text(seen.size) + ", shorter than the " + bytes_text(needed) + " " + who +
            " reads (it stops with error 100); put the whole " + what + " there");
  }
}

// The pack names of images first..last, as one finding's file.
std::string pack_range(std::int64_t first, std::int64_t last) {
  // Only the first name carries the folder; a gap of a single pack gives one name without "to".
  std::string file = shown_name(data_file(layout::pack_name(first)));
  return first == last ? file : file + " to " + layout::pack_name(last);
}

// Checks one pack that has a valid, first-seen number. The two size limits differ in who is hit:
// without its format byte the scanner stops, so scanner_stops is set; with that byte but less than
// PackSize only the overview builder does, so it is not. A failed read leaves by RunErrorStop,
// which CheckImagePacks turns into a finding.
void check_pack_file(CheckState& state, const PackEntry& pack) {
  const FoundFile& seen = pack.seen;
  // Asked before usable, which would report a folder with its general words for anything that is
  // not a regular file.
  if (seen.directory) {
    add(state, Code::pack_folder, seen.file,
        "is a folder; the scanner stops with error 5 when it meets it; move it out of " +
            shown_name(layout::DataPrefix));
    state.scanner_stops = true;
    return;
  }
  if (!usable(state, seen, Need::read_write, "the scanner")) {
    state.scanner_stops = true;
    return;
  }
  // Offsets count from 0, so a file of exactly FormatByteOffset bytes ends just before the format
  // byte.
  if (seen.size <= layout::FormatByteOffset) {
    add(state, Code::pack_no_format_byte, seen.file,
        bytes_text(seen.size) + ", shorter than the " + bytes_text(layout::PackSize) +
            " of an image pack; the scanner stops with error 100 at its format byte (offset " +
            number_to_text(layout::FormatByteOffset) + "); put the whole pack there");
    state.scanner_stops = true;
  } else if (seen.size < layout::PackSize) {
    add(state, Code::pack_short, seen.file,
        bytes_text(seen.size) + ", shorter than the " + bytes_text(layout::PackSize) +
            " of an image pack; the overview builder stops with error 100 at its block (bytes " +
            number_to_text(layout::PackBlockOffset) + " to " +
            number_to_text(layout::PackSize - 1) + "); put the whole pack there");
  }
  // A short pack still gives its code as long as the format byte is there. The size test keeps the
  // read below from asking for a byte past the end.
  if (pack.number >= 1 && pack.number <= layout::MaxImages &&
      seen.size > layout::FormatByteOffset) {
    std::string byte = read_bytes(seen, layout::FormatByteOffset, 1);
    // The cast matters where char is signed: a byte of 200 would otherwise count as -56 and could
    // leave a negative remainder.
    state.pack_codes[pack.number] = static_cast<unsigned char>(byte[0]) % layout::FormatDivisor;
  }
}

// Each run of image numbers without a pack below the highest one.
bool check_gaps(CheckState& state, const std::map<int, const PackEntry*>& numbered) {
  // Without this, rbegin below would be read from an empty map.
  if (numbered.empty()) return true;
  int highest = numbered.rbegin()->first;
  // Counts every entry the search found, also misnamed and repeated ones, so it can differ from
  // the highest number.
  int count = static_cast<int>(state.packs.entries.size());
  bool sound = true;
  // One finding covers a whole run of missing numbers. With packs 1, 2, 5 and 6, n stops at 3,
  // last moves on to 4, and the finding names images 3 to 4.
  for (int n = 1; n <= highest; ++n) {
    if (numbered.count(n) != 0) continue;
    int last = n;
    while (last + 1 <= highest && numbered.count(last + 1) == 0) ++last;
    std::string why = "missing: the packs go up to " + layout::pack_name(highest) +
                      " and the scanner lists images 1 to " + number_to_text(count);
    // Only numbers up to the count are listed at all. With packs 1, 3 and 5 the count is 3: image
    // 2 is listed with code 0, image 4 is not listed.
    if (n <= count) why += ", image " + number_to_text(n) + " with the code 0";
    why += "; the overview builder stops at image " + number_to_text(n) + " (error 2)";
    // The search may have passed over something that bears this name, and then "missing" alone
    // would puzzle the operator. Only the first number of the gap is looked up.
    FoundFile other = look_up(data_file(layout::pack_name(n)));
    if (other.exists) {
      why +=
          "; " + other.file + " is there but is not a regular file, so the scanner does not see it";
    }
    add(state, Code::packs_gap, pack_range(n, last),
        why + "; add the missing packs, or number the packs 1 to " + number_to_text(count) +
            " without a gap");
    sound = false;
    // The loop's own step then goes on behind the gap, so its other numbers are not told again.
    n = last;
  }
  return sound;
}

// The words for what a program does when it opens a file in the given way.
const char* opening(Need need) {
  return need == Need::rewrite ? "when it creates it" : "when it opens it";
}

// The finding of a file whose look-up fails on its way; true when there is one.
bool unreachable(CheckState& state, const FoundFile& seen, const std::string& who,
                 const char* when) {
  // An absent file also has 0 here when the look-up itself went through; usable then reports it as
  // missing.
  if (seen.lookup_error == 0) return false;
  std::string stops = who + " stops with error " +
                      number_to_text(open_error_number(seen.lookup_error)) + " " + when;
  // The two failures need different permissions: listing a folder takes r, reaching a file in it
  // takes x. Only in the first does giving the file its exact name help as well.
  if (seen.folder_unlisted) {
    add(state, Code::file_unreachable, seen.file,
        "is not there as the programs spell it, and " + seen.lookup_folder +
            " cannot be listed to look for another spelling (" + host_reason(seen.lookup_error) +
            "); " + stops + "; let the folder be listed (chmod u+r " + seen.lookup_folder +
            "), or give the file the name " + shown_name(seen.name));
  } else {
    add(state, Code::file_unreachable, seen.file,
        "cannot be reached: " + seen.lookup_folder + " cannot be searched (" +
            host_reason(seen.lookup_error) + "); " + stops +
            "; let the folder be searched (chmod u+x " + seen.lookup_folder + ")");
  }
  return true;
}

}  // namespace

// Appends without looking for repeats; a caller that wants one finding for many packs keeps its
// own flag, as CheckImagePacks does with unreachable_told.
void add(CheckState& state, Code code, const std::string& file, const std::string& message) {
  state.report.findings.push_back({code, file, message});
}

int open_error_number(int host_errno) {
  return dos_error_of(host_errno, HostOp::open);
}

// Asks in a fixed order: look-up, presence, kind, reading, writing. The first failure adds exactly
// one finding and returns false, so each later test can rely on the earlier ones. An absent file
// is a finding for every Need, rewrite included; for a file that a program may make itself,
// creatable is the one to ask.
bool usable(CheckState& state, const FoundFile& seen, Need need, const std::string& who) {
  if (unreachable(state, seen, who, opening(need))) return false;
  if (!seen.exists) {
    add(state, Code::file_missing, seen.file,
        "missing; " + who + " stops with error 2 when it opens it; put the file there");
    return false;
  }
  if (!seen.regular) {
    add(state, Code::file_not_regular, seen.file,
        "is not a regular file (a folder, a device or a pipe); " + who +
            " cannot use it; put the file itself there");
    return false;
  }
  if (!seen.readable) {
    add(state, Code::file_unreadable, seen.file,
        "cannot be read (no read permission for this user); " + who + " stops with error 5 " +
            opening(need) + "; " + permission_advice(seen, "r", "readable"));
    return false;
  }
  // A file that is only read is done here, whatever its write permission.
  if (need == Need::read || seen.writable) return true;
  std::string stops =
      who +
      (need == Need::read_write ? " opens it for reading and writing" : " cannot write it anew") +
      " and stops with error 5";
  // Asked before the permission bits, because no chmod helps on a read-only file system. The other
  // two branches differ in whether no write bit is set at all or this user is merely not covered
  // by one.
  if (seen.read_only_fs) {
    add(state, Code::file_read_only, seen.file,
        "lies on a read-only file system; " + stops +
            "; copy the working directory to a disc that can be written, or mount this one for "
            "writing");
  } else if (!seen.write_bits) {
    add(state, Code::file_read_only, seen.file,
        "is read-only (no write bit, which the programs hold to for the superuser too); " + stops +
            "; " + permission_advice(seen, "w", "writable"));
  } else {
    add(state, Code::file_read_only, seen.file,
        "cannot be written by this user; " + stops + "; " +
            permission_advice(seen, "w", "writable"));
  }
  return false;
}

// Absence is no finding here, unlike in usable; only a look-up that fails on its way is.
bool creatable(CheckState& state, const FoundFile& seen, const std::string& who) {
  return !unreachable(state, seen, who, "when it creates it");
}

// Works in two passes: first whether each folder is there, which sets the flags that the later
// checks depend on, then what this user may do in those that are.
void CheckFolders(CheckState& state) {
  FoundFile utils = look_up(layout::UtilsPrefix);
  FoundFile data = look_up(layout::DataPrefix);
  // Something other than a folder under this name is told apart from nothing at all, since it has
  // to be moved away first.
  if (!utils.exists || !utils.directory) {
    add(state, Code::folder_missing, shown_name(layout::UtilsPrefix),
        std::string(utils.exists ? "is not a folder" : "missing") +
            "; the scanner stops with error 3 and the other two programs cannot read their "
            "inputs; make the folder " +
            shown_name(layout::UtilsPrefix) + " with " + layout::HeaderTemplateName + ", " +
            layout::HeaderDescriptionName + ", " + layout::EntryTemplateName + " and " +
            layout::OverviewTemplateName + " in it");
  } else {
    state.has_utils = true;
  }
  if (!data.exists || !data.directory) {
    add(state, Code::folder_missing, shown_name(layout::DataPrefix),
        std::string(data.exists ? "is not a folder" : "missing") +
            "; the scanner finds no image packs and the other two programs stop with error 3; "
            "make the folder " +
            shown_name(layout::DataPrefix) + " and put the image packs IMGnnnn.PCD in it");
  } else {
    state.has_data = true;
  }
  struct Folder {
    bool present;
    // Must stay a reference: the loop tells the two folders apart by comparing this address with
    // those of utils and data, and a copy would match neither.
    const FoundFile& seen;
    const char* who;  // the programs that open files in it
    const char* first;
    bool creates;  // whether a program must make a file there (one that is not there yet)
  } folders[] = {
      {state.has_utils, utils, "the scanner, the disc-info builder and the overview builder",
       "at their first file there",
       !look_up(utils_file(layout::FormatListName)).exists ||
           !look_up(utils_file(layout::SettingsName)).exists},
      {state.has_data, data, "the scanner, the disc-info builder and the overview builder",
       "at their first file there (the scanner at its first image pack)",
       !look_up(data_file(layout::InfoName)).exists ||
           !look_up(data_file(layout::OverviewName)).exists},
  };
  for (const Folder& folder : folders) {
    // An absent folder has its finding already.
    if (!folder.present) continue;
    std::string name = shown_folder(folder.seen);
    // Without search permission no file in the folder can be reached, so the finding stands alone
    // and the tests for listing and writing are skipped.
    if (std::string why = folder_refusal(folder.seen.file, X_OK); !why.empty()) {
      add(state, Code::folder_unsearchable, name,
          "cannot be searched (" + why + "): no file in it can be opened, and " + folder.who +
              " stop with error 5 " + folder.first + "; let it be searched (chmod u+x " + name +
              ")");
      if (&folder.seen == &data) state.scanner_stops = true;
      continue;
    }
    // data/: the scanner's search finds that it cannot be listed.
    if (std::string why = folder_refusal(folder.seen.file, R_OK);
        !why.empty() && &folder.seen == &utils) {
      // The loop goes on after this one, since a folder that cannot be listed may also refuse new
      // files, and both need mending.
      add(state, Code::folder_unlistable, name,
          "cannot be listed (" + why +
              "): the programs find a file there only by its name as they spell it or in "
              "capitals, and cannot make one that is not there yet; let it be listed (chmod u+r " +
              name + ")");
    }
    // Write permission on a folder matters only for making a file. When both outputs are there
    // already they are opened in place, and a folder without it raises nothing.
    if (folder.creates && !folder_may(folder.seen.file, W_OK)) {
      std::string what = &folder.seen == &utils
                             ? std::string("the scanner cannot create ") + layout::FormatListName +
                                   " and " + layout::SettingsName + " there"
                             : "the disc-info builder and the overview builder cannot create "
                               "their files there";
      // Both causes share one code; the file system is asked only to choose between advice to copy
      // or remount and advice to chmod.
      add(state, Code::folder_read_only, name,
          on_read_only_fs(folder.seen.file)
              ? "lies on a read-only file system; " + what +
                    " and stop with error 5; copy the working directory to a disc that can be "
                    "written, or mount this one for writing"
              : "cannot be written by this user; " + what +
                    " and stop with error 5; make it writable (chmod u+w " + name + ")");
      // Only the files made in utils/ are the scanner's; those in data/ belong to the other two
      // programs.
      if (&folder.seen == &utils) state.scanner_stops = true;
    }
  }
}

// Takes the pack list from search_packs, then sorts out each entry by name, number, reachability
// and repetition before its contents are looked at. Every early return leaves packs_sound false,
// so later checks do not take the numbering as good.
void CheckImagePacks(CheckState& state) {
  if (!state.has_data) return;
  state.packs = search_packs();
  const PackSearch& packs = state.packs;
  // 18 is the result of a search that found no pack. The scanner gets through that with empty
  // lists, so scanner_stops is left as it is.
  if (packs.result == 18) {
    add(state, Code::packs_none, shown_name(layout::DataPrefix),
        "holds no image pack IMGnnnn.PCD; the scanner writes empty lists and the overview "
        "builder then stops with error 201 (image 0); put the image packs in " +
            shown_name(layout::DataPrefix));
    return;
  }
  if (packs.result != 0) {
    // The host's own reason is used when there is one; otherwise only the result number can be
    // shown.
    std::string why = packs.host_error != 0 ? host_reason(packs.host_error)
                                            : "error " + number_to_text(packs.result);
    add(state, Code::packs_unlisted, shown_name(layout::DataPrefix),
        "cannot be listed (" + why + "); the scanner stops with error " +
            number_to_text(packs.result) +
            " at its search for the image packs, and the programs find a file there only by its "
            "name as they spell it or in capitals; let it be listed (chmod u+r " +
            shown_name(layout::DataPrefix) + ")");
    state.scanner_stops = true;
    return;
  }
  int count = static_cast<int>(packs.entries.size());
  // The full count is kept, even above MaxImages; CheckTemplates limits it for itself.
  state.report.packs = count;
  bool sound = true;
  // No return here: the packs are still looked at one by one, so that their own faults are told in
  // the same run.
  if (count > layout::MaxImages) {
    add(state, Code::packs_too_many, shown_name(layout::DataPrefix),
        "holds " + number_to_text(count) +
            " image packs; the scanner stops with error 201 at the " +
            number_to_text(layout::MaxImages + 1) + "th, since " +
            number_to_text(layout::MaxImages) +
            " is the most the lists hold; move the packs above " +
            number_to_text(layout::MaxImages) + " out of " + shown_name(layout::DataPrefix));
    state.scanner_stops = true;
    sound = false;
  }
  // Points into state.packs.entries, so that list must not change while this map is in use.
  std::map<int, const PackEntry*> numbered;
  bool unreachable_told = false;  // one finding for the packs of a folder that cannot be searched
  for (const PackEntry& pack : packs.entries) {
    // Such an entry stays out of numbered and fills no gap, yet it still counts in the number of
    // images that check_gaps compares with.
    if (pack.number < 0) {
      add(state, Code::pack_name, pack.seen.file,
          "its name is not of the form IMGnnnn.PCD (four digits); the scanner counts it without "
          "an image number and the overview builder never opens it; rename it or move it out of " +
              shown_name(layout::DataPrefix));
      sound = false;
      continue;
    }
    // Four digits also allow numbers that have no place in the lists, such as 0 from IMG0000.PCD.
    if (pack.number < 1 || pack.number > layout::MaxImages) {
      add(state, Code::pack_number, pack.seen.file,
          "image number " + number_to_text(pack.number) + " is outside 1 to " +
              number_to_text(layout::MaxImages) +
              "; the scanner counts it and keeps its code nowhere; renumber it or move it out of " +
              shown_name(layout::DataPrefix));
      sound = false;
      continue;
    }
    // emplace keeps the earlier pack when the number is taken, and first then leads to it for the
    // message. It comes before the look-up test so that an unreachable pack still holds its number
    // and is not told as a gap too.
    auto [first, fresh] = numbered.emplace(pack.number, &pack);
    if (pack.seen.lookup_error != 0) {
      // The scanner stops at the first: one finding, however many packs there are.
      if (!unreachable_told) usable(state, pack.seen, Need::read_write, "the scanner");
      unreachable_told = true;
      state.scanner_stops = true;
      sound = false;
      continue;
    }
    // The second pack is not examined further; otherwise its format code would overwrite the one
    // kept for the first.
    if (!fresh) {
      add(state, Code::pack_twice, pack.seen.file,
          "a second pack of image " + number_to_text(pack.number) + " beside " +
              first->second->seen.file +
              " (the names differ only in case); the scanner counts both and the lists go wrong "
              "by one; remove one of them");
      sound = false;
      continue;
    }
    // Caught for each pack, so one that cannot be read does not keep the rest from being checked.
    try {
      check_pack_file(state, pack);
    } catch (const RunErrorStop& stop) {
      add(state, Code::read_failed, pack.seen.file, stop.reason);
      state.scanner_stops = true;
    }
  }
  // Called even when sound is already false, so that gaps are told along with the other faults.
  if (!check_gaps(state, numbered)) sound = false;
  // Speaks of the count, names, numbers and look-up only: a pack that is too short or fails to be
  // read leaves it true.
  state.packs_sound = sound;
}

void CheckTemplates(CheckState& state) {
  if (!state.has_utils) return;
  // The entry template must cover one entry for each image, and the lists hold MaxImages at most.
  // With a count of 0 only the prefix is asked for, with 3 the prefix and three entries.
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

// Fills state.description only once the file has been read. On the returns before that it stays
// empty, which tells later checks that there are no fields to compare with.
void CheckHeaderDescription(CheckState& state) {
  if (!state.has_utils) return;
  FoundFile seen = look_up(utils_file(layout::HeaderDescriptionName));
  if (!usable(state, seen, Need::read, "the disc-info builder")) return;
  // Asked before any line is read, so a file of the wrong kind is turned away by its size alone.
  if (seen.size > MostLineFileBytes) {
    add(state, Code::header_too_long, seen.file,
        bytes_text(seen.size) + ", far more than the " + number_to_text(1 + layout::FieldCount) +
            " short lines that the disc-info builder reads; it is not checked, nor are the header "
            "fields of " +
            shown_name(data_file(layout::InfoName)) + "; write the header description anew");
    return;
  }
  HeaderDescription description;
  try {
    description.lines = read_lines(seen, 1 + layout::FieldCount).lines;
  } catch (const RunErrorStop& stop) {
    add(state, Code::read_failed, seen.file, stop.reason);
    return;
  }
  // An exact comparison: "auto" or "AUTO " with a blank does not select the automatic mode.
  description.automatic = description_line(description, 1) == "AUTO";
  // Stored before the test for an empty file, because an empty description is also a valid input:
  // it gives blank fields.
  state.description = description;
  if (description.lines.empty()) {
    add(state, Code::header_empty, seen.file,
        "empty: the disc-info builder writes all " + number_to_text(layout::FieldCount) +
            " header fields as blanks; write the header description (line 1 the mode, then "
            "the fields)");
    return;
  }
  std::string mode = description_line(description, 1);
  // Catches near misses only: " auto" becomes AUTO once trimmed and put in capitals and is told,
  // while a word such as GIVEN passes.
  if (!description.automatic && upper_case(trimmed(mode)) == "AUTO") {
    add(state, Code::header_mode, seen.file,
        "line 1 " + quoted(mode) +
            " selects the given mode: only AUTO alone, in capitals, selects the automatic mode; "
            "write it so, or a mode word such as GIVEN");
  }
  for (int field = 1; field <= layout::FieldCount; ++field) {
    // 0 marks a field that takes no line of the file, so there is nothing to measure.
    int line = source_line(description, field);
    if (line == 0) continue;
    // Fields count from 1, the table of widths from 0.
    std::size_t width = static_cast<std::size_t>(layout::FieldWidth[field - 1]);
    std::string at = "line " + number_to_text(line);
    std::string of =
        "header field " + number_to_text(field) + " (" + number_to_text(width) + " characters)";
    std::string text = description_line(description, line);
    // In automatic mode random digits are laid over field 2. This changes only the words of the
    // findings, not which one is chosen.
    bool digits = description.automatic && field == 2;
    // Lines count from 1, so a line number equal to the size is still there. Asked before the
    // lengths, so that an absent line and an empty one get different findings.
    if (static_cast<std::size_t>(line) > description.lines.size()) {
      add(state, Code::header_line_missing, seen.file,
          "has no " + at + ": " + of + (digits ? " gets no random digits" : " is all blanks") +
              "; add the line");
    } else if (text.size() > width) {
      // With a width of 4, ABCDEF is shown as cut to ABCD.
      add(state, Code::header_line_long, seen.file,
          at + " " + quoted(text) + " is longer than " + of +
              (digits ? ": the random digits cover its first " +
                            number_to_text(layout::RandomDigits) + " and the rest is not used"
                      : " and is cut to " + quoted(text.substr(0, width))) +
              "; make it " + number_to_text(width) + " characters long");
    } else if (text.size() < width) {
      // A text of exactly the field's width matches none of the three branches and raises nothing.
      add(state, Code::header_line_short, seen.file,
          at + " " + quoted(text) + " is shorter than " + of +
              (digits ? ": only " + number_to_text(text.size()) + " random digits are laid over it"
                      : ", which is filled up with blanks") +
              "; make it " + number_to_text(width) + " characters long");
    }
  }
}
