// SPDX-License-Identifier: MIT
// Fuzz target: the DOS wildcard match and the directory search against a reference, and name
// resolution on a small tree made from the input.
//
// Input: byte 0 a pattern length and byte 1 a name length (each below 16), then the pattern and
// the name; then the tree: a count byte (below 8) of entries, each a parent byte (the top or an
// earlier directory), a kind byte (even: file, odd: directory) and a name (a length byte below
// 4, then one byte per character, which picks one of a A b B .); then the name to resolve: a
// count byte (1 to 3) of components, each a separator byte (from 224 on: the component is "..",
// from 240 on ".") and a name as above.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "runtime/dir_search.h"
#include "runtime/host_path.h"
#include "runtime/name_rules.h"

namespace {

// --- the 8.3 rules, a second time ------------------------------------------------------------

constexpr int kPad = 256;  // stands where a part has no more characters; no character equals it

int upper_code(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? u - 32 : u;
}

// Splits an 8.3 name into its two parts as fixed rows of 8 and 3 cells, the unused ones kPad;
// false when the name has not that form.
bool fixed_parts(std::string_view name, std::vector<int>& base, std::vector<int>& ext) {
  std::size_t dots = 0;
  for (char c : name) dots += c == '.';
  if (dots > 1) return false;
  std::size_t dot = name.find('.');
  std::string_view b = name.substr(0, dot);
  std::string_view e = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (b.empty() || b.size() > 8 || e.size() > 3) return false;
  base.assign(8, kPad);
  ext.assign(3, kPad);
  for (std::size_t i = 0; i < b.size(); ++i) base[i] = upper_code(b[i]);
  for (std::size_t i = 0; i < e.size(); ++i) ext[i] = upper_code(e[i]);
  return true;
}

// '*' stands for '?' in every cell from it to the end of its part.
void widen_stars(std::vector<int>& part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '*') {
      for (std::size_t j = i; j < part.size(); ++j) part[j] = '?';
    }
  }
}

bool reference_match(std::string_view pattern, std::string_view name) {
  std::vector<int> pb, pe, nb, ne;
  if (!fixed_parts(pattern, pb, pe) || !fixed_parts(name, nb, ne)) return false;
  widen_stars(pb);
  widen_stars(pe);
  for (std::size_t i = 0; i < 8; ++i) {
    if (pb[i] != '?' && pb[i] != nb[i]) return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (pe[i] != '?' && pe[i] != ne[i]) return false;
  }
  return true;
}

std::string upper_text(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(upper_code(c));
  return out;
}

void check_wildcards(const std::string& pattern, const std::string& name) {
  std::vector<int> b, e;
  FUZZ_CHECK(is_dos_name(name) == fixed_parts(name, b, e),
             "is_dos_name(\"" + shown(name) + "\") disagrees with the 8.3 form");
  bool expected = reference_match(pattern, name);
  FUZZ_CHECK(dos_wildcard_match(pattern, name) == expected,
             "\"" + shown(pattern) + "\" " + (expected ? "matches" : "does not match") + " \"" +
                 shown(name) + "\" by the rules, dos_wildcard_match says otherwise");
}

// The directory search in a directory that holds the one name finds it exactly when the pattern
// matches it, in upper case.
void check_search(const std::string& pattern, const std::string& name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
      pattern.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
    return;
  }
  std::string dir = fuzz_dir() + "/search";
  fresh_dir(dir);
  write_file(dir + "/" + name, "x");
  DirSearch search;
  int result = find_first(dir + "/" + pattern, 63, search);
  bool expected = reference_match(pattern, name);
  FUZZ_CHECK((result == 0) == expected, "the search for \"" + shown(pattern) + "\" " +
                                            (result == 0 ? "found" : "did not find") + " \"" +
                                            shown(name) + "\"");
  if (result == 0) {
    FUZZ_CHECK(search.name == upper_text(name),
               "the search gave \"" + shown(search.name) + "\" for \"" + shown(name) + "\"");
    FUZZ_CHECK(find_next(search) == 18, "a second entry where there is one");
  }
}

// --- name resolution on a tree -------------------------------------------------------------

struct Entry {
  int parent;  // -1 for the top
  bool directory;
  std::string name;
  std::string path;  // from the top, '/' between
};

std::string small_name(ByteReader& in) {
  static const char letters[] = "aAbB.";
  std::string name;
  int length = in.byte() % 4;
  if (length == 0) length = 1;
  for (int i = 0; i < length; ++i) name += letters[in.byte() % 5];
  if (name == "." || name == "..") name = "a";
  return name;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
  return upper_text(a) == upper_text(b);
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> out;
  std::string part;
  for (char c : path + "/") {
    if (c == '/' || c == '\\') {
      if (!part.empty()) out.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The entry of a directory that a component names: the exact name, else the case-insensitive
// match that sorts first byte-wise; -1 when none.
int entry_for(const std::vector<Entry>& tree, int parent, const std::string& component) {
  int best = -1;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const Entry& e = tree[i];
    if (e.parent != parent || !same_ignoring_case(e.name, component)) continue;
    if (e.name == component) return static_cast<int>(i);
    if (best < 0 || e.name < tree[best].name) best = static_cast<int>(i);
  }
  return best;
}

void check_resolution(ByteReader& in) {
  std::string top = fuzz_dir() + "/tree";
  fresh_dir(top);
  std::vector<Entry> tree;
  int count = in.byte() % 8;
  for (int i = 0; i < count; ++i) {
    std::vector<int> dirs;
    for (std::size_t j = 0; j < tree.size(); ++j) {
      if (tree[j].directory) dirs.push_back(static_cast<int>(j));
    }
    int pick = in.byte() % (dirs.size() + 1);
    Entry e;
    e.parent = pick == 0 ? -1 : dirs[pick - 1];
    e.directory = in.byte() % 2 == 1;
    e.name = small_name(in);
    e.path = (e.parent < 0 ? "" : tree[e.parent].path + "/") + e.name;
    int same = entry_for(tree, e.parent, e.name);
    if (same >= 0 && tree[same].name == e.name) continue;  // already there
    std::string host = top + "/" + e.path;
    if (e.directory) {
      if (mkdir(host.c_str(), 0755) != 0) continue;
    } else {
      write_file(host, "f");
    }
    tree.push_back(e);
  }

  std::string query;
  int parts = in.byte() % 3 + 1;
  for (int i = 0; i < parts; ++i) {
    int separator = in.byte();
    if (i > 0) query += separator % 3 == 0 ? "\\" : separator % 3 == 1 ? "/" : "//";
    std::string name = small_name(in);
    query += separator >= 240 ? "." : separator >= 224 ? ".." : name;
  }

  // What the name should resolve to, one component at a time: "." is the directory itself and
  // ".." its parent, as the host has them.
  std::vector<std::string> asked = components(query), expected;
  bool exists = false, parent_missing = false;
  int dir = -1;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    bool last = i + 1 == asked.size();
    if (!parent_missing && (asked[i] == "." || asked[i] == "..")) {
      if (asked[i] == ".." && dir < 0) return;  // out of the tree, into what it does not know
      if (asked[i] == "..") dir = tree[dir].parent;
      expected.push_back(asked[i]);
      exists = last;
      continue;
    }
    int found = parent_missing ? -1 : entry_for(tree, dir, asked[i]);
    expected.push_back(found < 0 ? asked[i] : tree[found].name);
    if (found < 0) {
      if (!last) parent_missing = true;
    } else if (last) {
      exists = true;
    } else if (!tree[found].directory) {
      parent_missing = true;
    } else {
      dir = found;
    }
  }

  HostPath host;
  {
    InDirectory here(top);
    host = find_host_path(query);
  }
  std::vector<std::string> got = components(host.path);
  std::string said = "\"" + query + "\" resolved to \"" + host.path + "\"";
  FUZZ_CHECK(got.size() == asked.size(), said + ": a different number of components");
  for (std::size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(same_ignoring_case(got[i], asked[i]), said + ": a name that does not match");
  }
  FUZZ_CHECK(got == expected, said + ", expected \"" + joined(expected) + "\"");
  FUZZ_CHECK(host.exists == exists, said + (exists ? ", which exists, " : ", not there, ") +
                                        "but exists says " + (host.exists ? "yes" : "no"));
  FUZZ_CHECK(host.parent_missing == parent_missing,
             said + ": parent_missing says " + (host.parent_missing ? "yes" : "no"));
  if (exists) {
    struct stat st;
    FUZZ_CHECK(stat((top + "/" + host.path).c_str(), &st) == 0, said + ": it is not there");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256) return -1;
  ByteReader in(data, size);
  int pattern_length = in.byte() % 16;
  int name_length = in.byte() % 16;
  std::string pattern = in.take(pattern_length);
  std::string name = in.take(name_length);
  check_wildcards(pattern, name);
  check_search(pattern, name);
  check_resolution(in);
  return 0;
}
