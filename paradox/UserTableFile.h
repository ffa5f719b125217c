#pragma once

#include "paradox/ParadoxTable.h"
#include "paradox/UserTablePlan.h"
#include "userdb/Sqlite.h"

#include <string>
#include <string_view>
#include <vector>

// Writes the user table as `plan` says, with every row, into the empty `file`, in one
// transaction after the schema's, so the file's first page with the conversion's mark
// (isConversionCopy) is written first. Memory stays within SQLite's page cache however many
// records there are; where the file goes, and who may see it meanwhile, is the caller's.
void writeUserTable(sqlite::PageFile& file, const UserTablePlan& plan, const ParadoxTable& table);

// True for the first bytes of a file buildUserTable wrote, or of one still empty: what a
// sweep of leftover working copies may take. A Paradox table never is one.
bool isConversionCopy(std::string_view firstBytes);

// Reads the table in `file`, as read back from the disk, through a connection of its own and
// compares it row by row and value by value with the records of `table`; also checks the
// dataset would accept its schema, naming the dataset as `componentName` if not. Throws
// ConversionError naming the first record that differs.
void verifyUserTable(sqlite::PageFile& file, const UserTablePlan& plan, const ParadoxTable& table,
                     const std::string& shownName, const std::string& componentName);
