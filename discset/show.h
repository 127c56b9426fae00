// SPDX-License-Identifier: MIT
// discset show: the files that the three programs write, by named fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report.h"
#include "working_dir.h"

// The files show knows, by the programs' names.
extern const std::vector<std::string> ShownFiles;  // "utils\FORMAT.DAT", ...

// The program's name of a file named on the command line (FORMAT.DAT, utils/FORMAT.DAT, any
// case, either separator), or nothing when show does not know it.
std::optional<std::string> shown_file_of(const std::string& argument);

// The named files (all that are present when none is named), in the working directory; the
// overview file's slots are compared with the packs of the search, which the report's writing
// reads as it goes.
ShowReport show_working_dir(const std::string& directory, const std::vector<std::string>& files,
                            const PackSearch& packs);
