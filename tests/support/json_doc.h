// SPDX-License-Identifier: MIT
// discset's --json documents read strictly: one JSON document by the rules of RFC 8259, every
// object's keys distinct, and its strings holding the bytes that discset wrote as code points.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::json;

// Parses a whole document; throws std::runtime_error on anything that is not one strict JSON
// document (a bad escape, a leading zero, a key twice in one object, text after it).
Json parse_json(const std::string& text);

// The bytes of a JSON string whose code points are 0 to 255, one byte each (as discset writes
// every byte of a name or a field); throws for any other value.
std::string bytes_of(const Json& value);
