#pragma once

#include "paradox/ParadoxTable.h"

#include <cstddef>
#include <string>
#include <vector>

// How a Paradox user table becomes the SQLite user table: the statement that
// creates it and where each of its columns takes its values from.
struct UserTablePlan {
    std::string Table;                // as named in the shipped definition
    std::string CreateSql;            // the shipped definition, sizes widened, extra columns added
    std::vector<std::string> Columns; // the three user fields first, then the others in Paradox order
    std::vector<std::size_t> Source;  // per column, its field in the Paradox table
    std::size_t UserFieldCount = 0;   // the leading columns that hold the three user fields

    // The value column `column` stores for `source`, the value of its field (Source[column]):
    // the user fields as text, never NULL.
    ParadoxValue storedValue(const ParadoxValue& source, std::size_t column) const;
};

// Finds the three user fields by name in any letter case, widens their sizes to
// the Paradox ones where those are larger, and carries every other field as an
// extra column. Refuses a table that lacks one of them, or whose key is empty or
// repeated in any record, naming the records ("<shownName> aktarılamaz: ...").
UserTablePlan planUserTable(const ParadoxTable& table, const std::string& shownName);

// The definition of the user table the product ships (users/user.sql).
const std::string& shippedUserTableSql();
