/*
 * Prepares and inspects the SQLite user table that tests run against. Each public function opens a
 * connection of its own and closes it before returning, so nothing but the file itself carries
 * over between calls. The table has to exist, for instance through createUserTable, before
 * addUsers or storedUsers can prepare their statements. SQLite errors become std::runtime_error,
 * and the owning handles release statement and connection on every way out.
 */
#include "tests/common/UserDb.h"

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

void check(sqlite3* db, int rc)
{
    // SQLITE_ROW and SQLITE_DONE are the normal results of sqlite3_step, so they pass just as
    // SQLITE_OK does.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

Handle open(const std::filesystem::path& path, int flags)
{
    sqlite3* db = nullptr;
    // SQLite takes UTF-8 names everywhere; on Windows a path's own characters are UTF-16.
    const std::u8string name = path.u8string();
    int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, flags, nullptr);
    // Owned before the check, because SQLite usually hands back a connection even when opening
    // fails; it supplies the message and must still be closed.
    Handle handle(db, &sqlite3_close);
    check(db, rc);
    return handle;
}

Statement prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
    return Statement(stmt, &sqlite3_finalize);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string text(sqlite3_stmt* stmt, int column)
{
    auto value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // A NULL column gives a null pointer and becomes "". The byte count keeps text with an
    // embedded NUL whole.
    return value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : "";
}

} // namespace

void executeSql(const std::filesystem::path& path, const std::string& sql)
{
    Handle db = open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    check(db.get(), sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

void createUserTable(const std::filesystem::path& path) { executeSql(path, readFile(VELNOR_USER_SQL)); }

void addUsers(const std::filesystem::path& path, const std::vector<UserRow>& rows)
{
    Handle db = open(path, SQLITE_OPEN_READWRITE);
    // If a later step throws, closing the connection rolls the open transaction back, so either
    // all rows are stored or none.
    check(db.get(), sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr));
    Statement insert =
        prepare(db.get(), "INSERT INTO user (EDIKODU, EDISIFRESI, MESAJSIFRESI) VALUES (?, ?, ?)");
    for (const UserRow& row : rows) {
        const std::string* values[] = {&row.EdiKodu, &row.EdiSifresi, &row.MesajSifresi};
        for (int i = 0; i < 3; ++i)
            check(db.get(), sqlite3_bind_text(insert.get(), i + 1, values[i]->data(),
                                              static_cast<int>(values[i]->size()), SQLITE_TRANSIENT));
        check(db.get(), sqlite3_step(insert.get()));
        // A statement that has been stepped must be reset before new values can be bound for the
        // next row.
        sqlite3_reset(insert.get());
    }
    check(db.get(), sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr));
}

std::vector<UserRow> storedUsers(const std::filesystem::path& path)
{
    Handle db = open(path, SQLITE_OPEN_READONLY);
    Statement select =
        prepare(db.get(), "SELECT EDIKODU, EDISIFRESI, MESAJSIFRESI FROM user ORDER BY EDIKODU");
    std::vector<UserRow> rows;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        rows.push_back({text(select.get(), 0), text(select.get(), 1), text(select.get(), 2)});
    // The loop also ends on an error; without this check a partial list would pass for the whole
    // table.
    check(db.get(), rc);
    return rows;
}

std::string queryText(const std::filesystem::path& path, const std::string& sql)
{
    Handle db = open(path, SQLITE_OPEN_READONLY);
    Statement select = prepare(db.get(), sql.c_str());
    int rc = sqlite3_step(select.get());
    check(db.get(), rc);
    return rc == SQLITE_ROW ? text(select.get(), 0) : "";
}
