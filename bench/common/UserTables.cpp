/*
 * Makes user tables for benchmarks, one per row count, and remembers their folders so that a size
 * is filled only once per object. The code format in userCode and in the SQL must stay the same.
 */
#include "bench/common/UserTables.h"

#include "tests/common/UserDb.h"

#include <cstdio>

std::string userCode(int n)
{
    char code[16];
    std::snprintf(code, sizeof code, "U%07d", n);
    return code;
}

const std::filesystem::path& UserTables::folder(int rows)
{
    auto made = Made.find(rows);
    if (made != Made.end())
        return made->second;
    std::filesystem::path dir = Root.fsPath() / std::to_string(rows);
    std::filesystem::create_directory(dir);
    createUserTable(dir / "user.db");
    // The engine counts the rows itself: a million in a moment.
    const std::string count = std::to_string(rows);
    // For 3 rows, i runs 0, 1, 2 and gives U0000000, U0000002 and U0000004; for 0 rows the first
    // SELECT yields nothing.
    executeSql(dir / "user.db", "WITH RECURSIVE n(i) AS (SELECT 0 WHERE 0 < " + count +
                                    " UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + count +
                                    ") INSERT INTO user SELECT printf('U%07d', 2 * i), 'ftp-password', "
                                    "'msg-password' FROM n");
    // Recorded only after the table is filled; later inserts into the map leave the returned
    // reference valid.
    return Made.emplace(rows, dir).first->second;
}
