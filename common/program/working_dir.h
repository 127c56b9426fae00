// The two folders of the working directory as the three programs name them: every path they
// use is one of these prefixes followed by an upper-case DOS name.
#pragma once

#include <string>

inline const std::string UtilsPrefix = "utils\\";
inline const std::string DataPrefix = "data\\";
