// SPDX-License-Identifier: MIT
// The name rules: the 8.3 form and DOS wildcards, case folding, directory parts.
#include "runtime/name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameRules, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"IMG????.PCD", "IMG0001.PCD", true},
      {"IMG????.PCD", "IMG12.PCD", true},  // '?' stands for nothing at the end of its part
      {"IMG????.PCD", "IMG.PCD", true},
      {"IMG????.PCD", "IMG00001.PCD", false},
      {"IMG????.PCD", "img0001.pcd", true},
      {"IMG????.PCD", "IMG0001.PCDX", false},
      {"IMG????.PCD", "A.B.PCD", false},
      {"IMG????.PCD", "IMGABCDEF.PCD", false},  // a name part of 9 characters
      {"IMG????.PCD", "IMG0001", false},
      {"IMG????.PCD", "IMG0001.PC", false},
      {"IMG????.PCD", "XMG0001.PCD", false},
      {"IMG????.PCD", "IMG0001.PCE", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},  // '?' is nothing only at the end of its part
      {"IMG*.PCD", "IMG.PCD", true},
      {"IMG*.PCD", "IMGABCDE.PCD", true},
      {"IMG*.PCD", "IM.PCD", false},
      {"I*G.PCD", "IXYZ.PCD", true},  // what follows '*' in its part is not looked at
      {"*.PCD", "ABCDEFGH.PCD", true},
      {"*.PCD", "A.PCX", false},
      {"*.PCD", "A", false},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*.*", "A.B.C", false},
      {"*.*", "ABCDEFGHI", false},
      {"*", "README", true},
      {"*", "A.PCD", false},  // no extension in the pattern: names without one
      {"*.?", "X", true},
      {"*.?", "X.AB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match);
  }
}

TEST(NameRules, DosNameForm) {
  struct Case {
    const char* name;
    bool dos;
  };
  const Case cases[] = {
      {"IMG0001.PCD", true},  {"A", true},          {"ABCDEFGH.ABC", true},
      {"README.", true},      {"ABCDEFGHI", false}, {"A.ABCD", false},
      {"A.B.C", false},       {".PCD", false},      {"", false},
      {"ABCDEFGHI.A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_dos_name(c.name), c.dos);
  }
}

TEST(NameRules, DirectoryPart) {
  struct Case {
    const char* path;
    const char* part;
  };
  const Case cases[] = {
      {"utils\\FORMAT.DAT", "utils\\"},
      {"a/b\\c", "a/b\\"},
      {"a\\b/c", "a\\b/"},
      {"NAME.DAT", ""},
      {"/x", "/"},
      {"data\\", "data\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(directory_part(c.path), c.part);
  }
}

}  // namespace
