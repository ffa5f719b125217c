#pragma once

#include "paradox/ParadoxTable.h"
#include "paradox/UserTablePlan.h"

#include <string>
#include <string_view>
#include <vector>

// The bytes of an SQLite file holding the user table as `plan` says, with every row,
// built in memory: where the file goes, and who may see it meanwhile, is the caller's.
// Its header carries the conversion's mark (isConversionCopy).
std::string buildUserTable(const UserTablePlan& plan, const ParadoxTable& table);

// True for the first bytes of a file buildUserTable wrote, or of one still empty: what a
// sweep of leftover working copies may take. A Paradox table never is one.
bool isConversionCopy(std::string_view firstBytes);

// Reads the bytes of a file, as read back from the disk, through a connection of its
// own and compares them row by row and value by value with the records of `table`; also checks the
// dataset would accept its schema, naming the dataset as `componentName` if not. Throws
// ConversionError naming the first record that differs.
void verifyUserTable(std::string_view file, const UserTablePlan& plan,
                     const ParadoxTable& table, const std::string& shownName,
                     const std::string& componentName);
