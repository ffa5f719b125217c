#include "userdb/Sqlite.h"

#include "userdb/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>

namespace sqlite {

static_assert(OpenReadOnly == SQLITE_OPEN_READONLY && OpenReadWrite == SQLITE_OPEN_READWRITE &&
              OpenCreate == SQLITE_OPEN_CREATE && OpenNoFollow == SQLITE_OPEN_NOFOLLOW);
static_assert(int(ValueType::Integer) == SQLITE_INTEGER && int(ValueType::Real) == SQLITE_FLOAT &&
              int(ValueType::Text) == SQLITE_TEXT && int(ValueType::Blob) == SQLITE_BLOB &&
              int(ValueType::Null) == SQLITE_NULL);

void check(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DatabaseError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

bool busy(int resultCode)
{
    int primary = resultCode & 0xff; // an extended code carries its primary code in the low byte
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Connection::Connection(const std::string& path, int flags, int busyTimeoutMs)
{
    int rc = sqlite3_open_v2(path.c_str(), &Db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(Db, busyTimeoutMs);
    if (rc != SQLITE_OK) {
        // The handle exists even when opening fails; it carries the message.
        std::string message = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(rc);
        sqlite3_close(Db);
        throw DatabaseError(message, rc);
    }
}

Connection::~Connection() { sqlite3_close(Db); }

void Connection::setBusyTimeout(int milliseconds) const noexcept { sqlite3_busy_timeout(Db, milliseconds); }

void Connection::execute(const std::string& sql)
{
    char* message = nullptr;
    int rc = sqlite3_exec(Db, sql.c_str(), nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DatabaseError(text.empty() ? sqlite3_errstr(rc) : text, rc);
}

long long Connection::changes() const { return sqlite3_changes64(Db); }

std::string Connection::image() const
{
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(Db, "main", &size, 0);
    if (!bytes)
        throw DatabaseError(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return image;
}

void Connection::loadImage(std::string_view bytes)
{
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
    if (!copy)
        throw DatabaseError(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
    std::copy(bytes.begin(), bytes.end(), copy);
    check(Db, sqlite3_deserialize(Db, "main", copy, sqlite3_int64(bytes.size()), sqlite3_int64(bytes.size()),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY));
}

Statement::Statement(const Connection& db, std::string_view sql) : Db(db.handle())
{
    check(Db, sqlite3_prepare_v2(Db, sql.data(), static_cast<int>(sql.size()), &Stmt, nullptr));
}

Statement::~Statement() { sqlite3_finalize(Stmt); }

namespace {

// SQLite takes a null pointer for NULL, and an empty view may have one.
const char* dataOf(std::string_view bytes) { return bytes.data() ? bytes.data() : ""; }

} // namespace

void Statement::bind(int index, std::string_view text)
{
    check(Db, sqlite3_bind_text64(Stmt, index, dataOf(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    check(Db, sqlite3_bind_blob64(Stmt, index, dataOf(bytes), bytes.size(), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index) { check(Db, sqlite3_bind_null(Stmt, index)); }

void Statement::bindInt(int index, std::int64_t value) { check(Db, sqlite3_bind_int64(Stmt, index, value)); }

void Statement::bindDouble(int index, double value) { check(Db, sqlite3_bind_double(Stmt, index, value)); }

bool Statement::step()
{
    int rc = sqlite3_step(Stmt);
    check(Db, rc);
    return rc == SQLITE_ROW;
}

std::string_view Statement::columnView(int column) const
{
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, column));
    if (!text)
        return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(Stmt, column)));
}

std::string_view Statement::columnBlob(int column) const
{
    const void* bytes = sqlite3_column_blob(Stmt, column);
    if (!bytes)
        return {};
    return std::string_view(static_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(Stmt, column)));
}

int Statement::columnInt(int column) const { return sqlite3_column_int(Stmt, column); }

long long Statement::columnInt64(int column) const { return sqlite3_column_int64(Stmt, column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(Stmt, column); }

bool Statement::columnIsNull(int column) const { return columnType(column) == ValueType::Null; }

ValueType Statement::columnType(int column) const { return ValueType(sqlite3_column_type(Stmt, column)); }

void Statement::reset() noexcept
{
    sqlite3_reset(Stmt); // repeats the last step's error, which step() has raised already
    sqlite3_clear_bindings(Stmt);
}

std::string quoteName(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace sqlite
