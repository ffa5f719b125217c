#pragma once

#include <string>

// The window's component name of the user table; a converted table that would not
// open there is refused in its words.
inline constexpr char UserTableComponentName[] = "TableUser";

// Before the user table is opened at start-up: a table left by the earlier
// version is a Paradox table, which the program offers to convert. True when the
// table is to be opened now (it is no Paradox table, or it was converted); false
// when the operator declined, so the table stays closed as if it were missing.
// A failed conversion throws with its reason and leaves the file as it was. Working
// copies that killed conversions left beside the table are removed first.
bool offerUserTableConversion(const std::string& tableFile);
