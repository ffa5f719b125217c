#pragma once

#include <cstddef>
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

// Another connection held the file (SQLITE_BUSY or SQLITE_LOCKED), also as an extended code.
bool busy(int resultCode);

// How a file is opened, combined with |; the values are sqlite3_open_v2's own.
enum OpenFlag : int {
    OpenReadOnly = 0x00000001,
    OpenReadWrite = 0x00000002,
    OpenCreate = 0x00000004,
    OpenNoFollow = 0x01000000,
};

// A value's own storage class, before any conversion.
enum class ValueType { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

// A file SQLite reads and writes through the descriptor or handle its owner holds, never
// by a name: for a file in a folder others may rename things in. Failures throw.
class PageFile {
public:
    virtual ~PageFile() = default;
    // Bytes read; fewer than `size` only at the file's end.
    virtual std::size_t readAt(std::uint64_t offset, char* data, std::size_t size) = 0;
    virtual void writeAt(std::uint64_t offset, const char* data, std::size_t size) = 0;
    virtual void truncate(std::uint64_t size) = 0;
    virtual std::uint64_t size() = 0;
    virtual void sync() = 0;
};

class Connection {
public:
    // flags: OpenFlag values. The busy timeout is set before any statement
    // runs, so even reading the schema waits for another program's lock.
    Connection(const std::string& path, int flags, int busyTimeoutMs = 0);
    // The main database in `file`, which must outlive the connection. No journal is kept
    // beside it (it has no name to keep one by): set journal_mode=OFF before writing.
    Connection(PageFile& file, int flags);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return Db; }
    // Never fails on an open connection.
    void setBusyTimeout(int milliseconds) const noexcept;
    // Runs statements that return no rows, one after another.
    void execute(const std::string& sql);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    long long changes() const;
    // The main database as the bytes of its file, and the reverse: the connection then
    // works on those bytes in memory, read-only. For files built or checked away from
    // their path.
    std::string image() const;
    void loadImage(std::string_view bytes);

private:
    sqlite3* Db = nullptr;
    std::string PageFileName; // under which `file` is known to SQLite while open
};

class Statement {
public:
    Statement(const Connection& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite. Text and bytes are copied.
    void bind(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);
    void bindNull(int index);
    void bindInt(int index, std::int64_t value);
    void bindDouble(int index, double value);
    // True while a row is available, false when done.
    bool step();
    // NULL reads as empty text.
    std::string columnText(int column) const { return std::string(columnView(column)); }
    // Valid until the next step or reset.
    std::string_view columnView(int column) const;
    // A BLOB's bytes; valid until the next step or reset.
    std::string_view columnBlob(int column) const;
    int columnInt(int column) const;
    long long columnInt64(int column) const;
    double columnDouble(int column) const;
    bool columnIsNull(int column) const;
    ValueType columnType(int column) const;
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
