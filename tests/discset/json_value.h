// SPDX-License-Identifier: MIT
// A small JSON reader for the tests of discset's --json output.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// One JSON value. Strings hold bytes: discset writes every byte as the code point of its value,
// so each \u00XX comes back as that byte.
struct Json {
  enum Kind { null, boolean, number, string, array, object } kind = null;
  bool b = false;
  std::int64_t n = 0;
  std::string s;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // The member of an object; throws when there is none.
  const Json& operator[](const std::string& key) const;
  // The item of an array; throws when there is none.
  const Json& operator[](std::size_t i) const;
  bool has(const std::string& key) const { return members.count(key) != 0; }
};

// Parses a whole document; throws std::runtime_error on anything that is not JSON.
Json parse_json(const std::string& text);
