#pragma once

#include "userdb/Field.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sqlite {
class Connection;
}

// What the table's own schema says about its columns, read when the table opens,
// so the table, not this program, decides sizes, required fields and the key.
struct TableSchema {
    std::string TableName;
    std::vector<Field> Fields; // in the table's column order
    std::size_t KeyIndex = 0;  // into Fields

    const Field& keyField() const { return Fields[KeyIndex]; }
    // ASCII letters match without regard to case, as SQLite matches column names.
    const Field* find(std::string_view name) const;
    std::size_t indexOf(const Field& field) const { return static_cast<std::size_t>(&field - Fields.data()); }
};

// Reads the columns of `table`. The engine's message when the file is not a
// database or has no such table; "<component>: Field '<name>' not found" for a
// missing field of `expected`; a DatabaseError when the key is not one text field.
TableSchema readTableSchema(const sqlite::Connection& db, const std::string& table,
                            const std::string& componentName, const std::vector<std::string>& expected);

// The n of VARCHAR(n), CHAR(n), NVARCHAR(n) and the like; 0 for anything else.
std::size_t declaredSize(std::string_view declaredType);
