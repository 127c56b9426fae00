// SPDX-License-Identifier: MIT
// A working directory for whole runs of all three programs, made from the sample data.
#pragma once

#include <string>

#include "fault_run.h"
#include "sample_data.h"
#include "support/files.h"
#include "support/layouts.h"
#include "support/process.h"

// utils/ with the sample's templates and header description, data/ with packs 1 to count.
inline Tree sample_tree(unsigned count, std::size_t pack_size = sample::kPackSize) {
  Tree tree;
  tree["utils/"] = "";
  tree["data/"] = "";
  tree["utils/HEADER.ORG"] = sample::header_template();
  tree["utils/FILES116.ORG"] = sample::entry_template();
  tree["utils/HDR.DAT"] = sample::overview_template();
  tree["utils/HEADER.DAT"] = sample::header_description(false);
  for (unsigned n = 1; n <= count; ++n) {
    tree["data/" + sample::pack_name(n)] = expected::sample_pack(n, pack_size);
  }
  return tree;
}

// Three sample packs with every template, the settings "data\", 1, 3, and earlier output files
// whose bytes hold a carriage return and an Esc (keys, were they read as input).
inline Tree sample_working_dir() {
  Tree tree = sample_tree(3);
  tree["utils/FORMAT.DAT"] = "an earlier format list\r\n";
  tree["utils/TRALMOK.INI"] = crlf_lines({"data\\", "1", "3"});
  tree["data/OVERVIEW.PCD"] = pattern_bytes(3000, 11);
  tree["data/INFO.PCD"] = pattern_bytes(300, 200);
  return tree;
}
