#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII layer over the SQLite C API. Every failing call raises
// DatabaseError with the engine's own message; destructors never throw.
namespace sqlite {

// Turns a return code into DatabaseError(sqlite3_errmsg) unless it reports success.
void check(sqlite3* db, int rc);

class Connection {
public:
    // flags as for sqlite3_open_v2. The busy timeout is set before any statement
    // runs, so even reading the schema waits for another program's lock.
    Connection(const std::string& path, int flags, int busyTimeoutMs = 0);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return Db; }
    void setBusyTimeout(int milliseconds);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    long long changes() const;
    // The main database as the bytes of its file, and the reverse: the connection then
    // works on those bytes in memory, read-only. For files built or checked away from
    // their path.
    std::string image() const;
    void loadImage(std::string_view bytes);

private:
    sqlite3* Db = nullptr;
};

class Statement {
public:
    Statement(const Connection& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    void bind(int index, std::string_view text);
    void bindNull(int index);
    void bindInt(int index, std::int64_t value);
    // True while a row is available, false when done.
    bool step();
    // NULL reads as empty text.
    std::string columnText(int column) const { return std::string(columnView(column)); }
    // Valid until the next step or reset.
    std::string_view columnView(int column) const;
    int columnInt(int column) const;
    long long columnInt64(int column) const;
    bool columnIsNull(int column) const;
    // The value's own storage class, before any conversion: SQLITE_TEXT, SQLITE_BLOB, ...
    int columnType(int column) const;
    // Ends the read and drops the bindings, so no lock outlives one use.
    void reset() noexcept;

private:
    sqlite3* Db;
    sqlite3_stmt* Stmt = nullptr;
};

// Resets a statement when a use of it ends, also by an exception.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : Used(statement) {}
    ~ResetOnExit() { Used.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& Used;
};

// "name" with embedded quotes doubled, for table and column names from the schema.
std::string quoteName(std::string_view name);

} // namespace sqlite
