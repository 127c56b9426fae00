// SPDX-License-Identifier: MIT
// The programs' rules for file names, without the host: case folding, the DOS 8.3 form and its
// wildcards, and the separators that split a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A name as the name rules fold its case: 'a' to 'z' become 'A' to 'Z', every other byte stays.
char upper_case(char c);
std::string upper_case(std::string_view name);

// Below zero when a sorts before b by their upper-case forms, zero when they are the same name
// but for case.
int compare_ignoring_case(std::string_view a, std::string_view b);

// Whether a and b are the same name but for case (the lengths are compared first: most entries
// of a large directory differ from a name there).
bool same_ignoring_case(std::string_view a, std::string_view b);

// Whether a name holds a letter 'a' to 'z'.
bool has_lower_case(std::string_view name);

// Whether a directory entry's name has the DOS 8.3 form (one dot at most, parts of 8 and 3).
bool is_dos_name(std::string_view name);

// Whether an 8.3 name matches an 8.3 pattern: '?' is any one character or nothing at the end of
// its part, '*' the rest of its part; case is ignored.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// The name with every '\' turned into '/'.
std::string host_separators(std::string_view name);

// The names between the separators ('\' and '/') of a program's name, empty ones left out.
std::vector<std::string> name_components(std::string_view name);

// Everything up to and including the last separator ('\' or '/'); empty when there is none.
std::string directory_part(std::string_view path);
