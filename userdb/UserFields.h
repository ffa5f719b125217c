#pragma once

#include <string>
#include <vector>

// The fields of the user table that the program uses; the table may hold others.
inline const std::vector<std::string> UserTableFields = {"EDIKODU", "EDISIFRESI", "MESAJSIFRESI"};
