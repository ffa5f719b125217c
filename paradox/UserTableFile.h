#pragma once

#include "paradox/UserTablePlan.h"

#include <string>
#include <vector>

// Creates the user table in the empty file `path` as `plan` says and stores
// every row in one transaction. The file's durability is the caller's business:
// nothing else sees it until it is synced and checked.
void writeUserTable(const std::string& path, const UserTablePlan& plan,
                    const std::vector<std::vector<ParadoxValue>>& rows);

// Reads the file back through a connection of its own and compares it row by
// row and value by value with `rows`; also checks the dataset would accept its
// schema, naming the dataset as `componentName` if not. Throws ConversionError
// naming the first record that differs.
void verifyUserTable(const std::string& path, const UserTablePlan& plan,
                     const std::vector<std::vector<ParadoxValue>>& rows, const std::string& shownName,
                     const std::string& componentName);
