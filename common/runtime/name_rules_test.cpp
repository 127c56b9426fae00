// SPDX-License-Identifier: MIT
// The name rules: the 8.3 form and DOS wildcards, case folding, directory parts.
#include "runtime/name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kLowerCase = "abcdefghijklmnopqrstuvwxyz";
const std::string kUpperCase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A byte as the name rules fold it, by the table of the two alphabets: every other byte (the
// digits and signs, and 128 to 255, Latin-1's letters among them) stays as it is.
char folded(char c) {
  std::size_t letter = kLowerCase.find(c);
  return letter == std::string::npos ? c : kUpperCase[letter];
}

std::string byte_name(int b) {
  return "byte " + std::to_string(b);
}

// Every byte: the 26 lower-case letters become their upper-case ones, and nothing else changes.
TEST(NameRules, CaseFoldingOfEveryByte) {
  EXPECT_EQ(upper_case(kLowerCase), kUpperCase);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(byte_name(b));
    const char c = static_cast<char>(b);
    const bool letter = kLowerCase.find(c) != std::string::npos;
    EXPECT_EQ(upper_case(c), folded(c));
    EXPECT_EQ(upper_case(std::string("x") + c), std::string("X") + folded(c));
    EXPECT_EQ(has_lower_case(std::string("A1") + c), letter);
  }
}

// Two names that differ in one byte sort as their folded bytes do, taken from 0 to 255, and are
// the same name exactly when those are the same byte; a name before a longer one it begins.
TEST(NameRules, ComparingIgnoringCaseOverEveryPairOfBytes) {
  int faults = 0;
  for (int a = 0; a < 256 && faults < 10; ++a) {
    for (int b = 0; b < 256 && faults < 10; ++b) {
      const std::string x = std::string("IMG") + static_cast<char>(a) + "1";
      const std::string y = std::string("IMG") + static_cast<char>(b) + "1";
      const int fa = static_cast<unsigned char>(folded(static_cast<char>(a)));
      const int fb = static_cast<unsigned char>(folded(static_cast<char>(b)));
      const int want = fa < fb ? -1 : fa > fb ? 1 : 0;
      const int got = compare_ignoring_case(x, y);
      if ((got < 0 ? -1 : got > 0 ? 1 : 0) != want || same_ignoring_case(x, y) != (want == 0)) {
        ADD_FAILURE() << byte_name(a) << " against " << byte_name(b) << ": compare gives " << got
                      << ", expected the sign of " << want;
        ++faults;
      }
    }
  }
  EXPECT_LT(compare_ignoring_case("img", "IMG0"), 0);
  EXPECT_GT(compare_ignoring_case("IMG0", "img"), 0);
  EXPECT_FALSE(same_ignoring_case("IMG", "IMG0"));
}

// A pattern's character matches a name's character of every byte (but the dot and the two
// wildcards) exactly when the two fold to one byte; '?' and '*' match each of them.
TEST(NameRules, WildcardMatchOverEveryPairOfBytes) {
  auto plain = [](int b) { return b != 0 && b != '.' && b != '?' && b != '*'; };
  int faults = 0;
  for (int p = 1; p < 256 && faults < 10; ++p) {
    if (!plain(p)) continue;
    const std::string name_p = std::string("IMG") + static_cast<char>(p) + ".PCD";
    if (!dos_wildcard_match("IMG?.PCD", name_p) || !dos_wildcard_match("IMG*.*", name_p)) {
      ADD_FAILURE() << "'?' or '*' does not match " << byte_name(p);
      ++faults;
    }
    for (int n = 1; n < 256 && faults < 10; ++n) {
      if (!plain(n)) continue;
      const std::string pattern =
          std::string("IMG") + static_cast<char>(p) + ".PC" + static_cast<char>(p);
      const std::string name =
          std::string("IMG") + static_cast<char>(n) + ".PC" + static_cast<char>(n);
      const bool want = folded(static_cast<char>(p)) == folded(static_cast<char>(n));
      if (dos_wildcard_match(pattern, name) != want) {
        ADD_FAILURE() << "pattern " << byte_name(p) << " against name " << byte_name(n)
                      << (want ? ": no match" : ": a match");
        ++faults;
      }
    }
  }
}

// A byte in a name never changes its form but the dot: nine characters are too many for a name
// part, unless the ninth is the dot that begins an empty extension.
TEST(NameRules, DosNameFormOfEveryByte) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(byte_name(b));
    const char c = static_cast<char>(b);
    EXPECT_TRUE(is_dos_name(std::string("ABCDEFG") + c));
    EXPECT_EQ(is_dos_name(std::string("ABCDEFGH") + c), c == '.');
    EXPECT_EQ(is_dos_name(std::string("A.BC") + c), c != '.');
  }
}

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
