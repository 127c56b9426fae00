// SPDX-License-Identifier: MIT
// Every kind of finding that discset check reports: its stable code, its level in a plain check
// and under --ready, and its meaning, as discset(1) lists them.
#pragma once

#include <optional>
#include <vector>

enum class Level { error, warning };

enum class Code {
  directory_not_entered,
  folder_missing,
  folder_read_only,
  folder_unsearchable,
  folder_unlistable,
  file_missing,
  file_unreachable,
  file_not_regular,
  file_unreadable,
  file_read_only,
  read_failed,
  pack_folder,
  pack_no_format_byte,
  pack_short,
  packs_none,
  packs_unlisted,
  packs_too_many,
  pack_name,
  pack_number,
  pack_twice,
  packs_gap,
  template_short,
  header_too_long,
  header_empty,
  header_mode,
  header_line_missing,
  header_line_long,
  header_line_short,
  list_too_long,
  format_list_empty,
  format_list_count_range,
  format_list_count,
  format_list_short,
  format_list_codes,
  format_list_extra,
  settings_empty,
  settings_path_nul,
  settings_path_separator,
  settings_path_not_folder,
  settings_path_elsewhere,
  settings_range_no_place,
  settings_start_above_stop,
  settings_range_no_pack,
  settings_range_not_scanners,
  info_short,
  info_count_bytes,
  info_count_range,
  info_length,
  info_count,
  info_codes,
  info_header_template,
  info_entry_template,
  info_field,
  overview_empty,
  overview_short,
  overview_header_template,
  overview_count_byte,
  overview_range,
  overview_length,
  overview_too_long,
  overview_gap,
  overview_block_differs,
  overview_block_zeros,
  overview_block_no_pack,
  output_is_another_file,
  output_hard_links,
  output_held,
  output_missing,
};

struct CodeInfo {
  Code code;
  const char* name;            // the stable code, as the JSON output and discset(1) give it
  std::optional<Level> plain;  // in a plain check; none: only --ready reports it
  Level ready;                 // under --ready
  const char* meaning;         // one line of discset(1)
};

const CodeInfo& code_info(Code code);

// Every code, in the order of the enumeration.
const std::vector<CodeInfo>& all_codes();
