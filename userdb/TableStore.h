#pragma once

#include "platform/FileSystem.h"
#include "userdb/KeyList.h"
#include "userdb/Sqlite.h"
#include "userdb/TableSchema.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The SQL side of the dataset: one connection to the table file, and one
// statement per read, store or delete. Values travel only as bound parameters.
// A row's values are text in the schema's field order; empty text stands for NULL.
class TableStore {
public:
    // Opens an existing file read-write, never creating it, and reads its schema. A name
    // that holds no regular file (a FIFO, a folder, a device) is refused without waiting.
    TableStore(const std::string& file, const std::string& table, int busyTimeoutMs,
               const std::string& componentName, const std::vector<std::string>& expectedFields);

    const TableSchema& schema() const { return Columns; }

    // What the file's name holds now: once another file was put there (a backup put back
    // by a rename) or none is, this connection still reads and writes the old one.
    enum class AtName { Opened, Another, Nothing };
    AtName atItsName() const;

    // Appends to `keys` up to `limit` keys that follow `after` (from the first when
    // there is none), in byte order; returns how many came. Refuses a key that is not text.
    std::size_t loadKeys(KeyList& keys, std::optional<std::string_view> after, std::size_t limit) const;
    // Refuses a table holding a key that is not text anywhere, without reading every key.
    void checkKeysAreText() const;
    // PRAGMA data_version: another value once another connection has committed to the
    // file. Nothing while another program holds the file: asked on a timer, it does not
    // wait for the lock but lets the caller look again later.
    std::optional<long long> dataVersion() const;
    // Nothing when no row has this key.
    std::optional<std::vector<std::string>> loadRow(const std::string& key) const;
    // Empty values are left out, so the column takes its default.
    void insert(const std::vector<std::string>& values);
    // Sets the given fields of the row `key`; an empty value stores NULL.
    // False when no row has this key any more.
    bool update(const std::string& key, const std::vector<std::pair<std::size_t, std::string>>& changes);
    // False when no row has this key any more.
    bool remove(const std::string& key);

private:
    std::string allColumns() const;
    [[noreturn]] void refuseKey(const sqlite::Statement& select) const;
    std::string keyColumn() const { return sqlite::quoteName(Columns.keyField().Name); }
    std::string quotedTable() const { return sqlite::quoteName(Columns.TableName); }

    sqlite::Connection Db; // declared first: outlives the statements below
    TableSchema Columns;
    std::string ComponentName;
    int BusyTimeoutMs;
    std::string FileName;
    std::optional<FileIdentity> Opened;
    mutable std::optional<sqlite::Statement> SelectRow; // prepared once; the grid asks often
    mutable std::optional<sqlite::Statement> SelectFirstKeys, SelectNextKeys;
    mutable std::optional<sqlite::Statement> Version;
};
