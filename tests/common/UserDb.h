#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Test support for everything that needs a user table file; it uses the sqlite3
// C API directly, never the dataset under test.

struct UserRow {
    std::string EdiKodu;
    std::string EdiSifresi;
    std::string MesajSifresi;
    bool operator==(const UserRow&) const = default;
};

// Creates an empty user table at `path` from users/user.sql, as the product ships it.
void createUserTable(const std::filesystem::path& path);

// Adds rows with bound parameters, in one transaction.
void addUsers(const std::filesystem::path& path, const std::vector<UserRow>& rows);

// The stored rows in key order, read through a connection of their own.
std::vector<UserRow> storedUsers(const std::filesystem::path& path);

// The first column of the first row that `sql` yields; "" for none or NULL.
std::string queryText(const std::filesystem::path& path, const std::string& sql);

// Runs statements on the file, creating it when missing (odd tables, triggers).
void executeSql(const std::filesystem::path& path, const std::string& sql);
