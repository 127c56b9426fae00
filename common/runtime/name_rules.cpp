// SPDX-License-Identifier: MIT
// The programs' rules for file names, without the host.
#include "runtime/name_rules.h"

#include <algorithm>

namespace {

// Splits an 8.3 name into its name part and extension; false when it has not that form.
bool split_dos_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  // Eight, a dot and three at most: a longer name, as most of a large directory's may be, is
  // refused before it is searched for dots.
  if (name.size() > 12) return false;
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    if (name.find('.', dot + 1) != std::string_view::npos) return false;
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
  return !base.empty() && base.size() <= 8 && ext.size() <= 3;
}

bool part_match(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;  // only '?' may stand for nothing at the end of a part
      continue;
    }
    if (p != '?' && upper_case(p) != upper_case(part[i])) return false;
  }
  return part.size() <= pattern.size();
}

}  // namespace

char upper_case(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_case(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = upper_case(c);
  return out;
}

int compare_ignoring_case(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(upper_case(a[i]));
    unsigned char y = static_cast<unsigned char>(upper_case(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compare_ignoring_case(a, b) == 0;
}

bool has_lower_case(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool is_dos_name(std::string_view name) {
  std::string_view base, ext;
  return split_dos_name(name, base, ext);
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  if (!split_dos_name(pattern, pbase, pext) || !split_dos_name(name, nbase, next)) return false;
  return part_match(pbase, nbase) && part_match(pext, next);
}

std::string host_separators(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::vector<std::string> name_components(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string directory_part(std::string_view path) {
  std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  return std::string(path.substr(0, last + 1));
}
