#include "userdb/TableStore.h"

#include "userdb/DatabaseError.h"
#include "platform/TrustedPath.h"

namespace {

// X'0041': the SQL literal of a BLOB, so the operator can find the row with any SQL tool.
std::string blobLiteral(const sqlite::Statement& select, int column)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string literal = "X'";
    for (unsigned char byte : select.columnView(column)) {
        literal += digits[byte >> 4];
        literal += digits[byte & 0x0F];
    }
    return literal + "'";
}

// The table file the name leads to. A link another user planted in a shared working folder
// is refused as the settings file's is; SQLite then opens the file itself, never a link put
// in its place meanwhile. Anything but a regular file is refused before SQLite sees it,
// whoever opens the table: SQLite would wait for ever on a FIFO planted under the name.
std::string openableTableFile(const std::string& file)
{
    TrustedPath trusted = followTrustedLinks(file);
    std::string refusal = trusted.Refusal.empty() ? notAFileReason(trusted.Path) : trusted.Refusal;
    if (!refusal.empty())
        throw DatabaseError("Kullanıcı tablosu " + file + " açılmadı: " + refusal);
    return trusted.Path;
}

// The connection's busy timeout is zero while this lives, then what it was.
class NoWait {
public:
    NoWait(const sqlite::Connection& db, int restoreMs) : Db(db), RestoreMs(restoreMs)
    {
        Db.setBusyTimeout(0);
    }
    ~NoWait() { Db.setBusyTimeout(RestoreMs); }
    NoWait(const NoWait&) = delete;
    NoWait& operator=(const NoWait&) = delete;

private:
    const sqlite::Connection& Db;
    int RestoreMs;
};

} // namespace

TableStore::TableStore(const std::string& file, const std::string& table, int busyTimeoutMs,
                       const std::string& componentName, const std::vector<std::string>& expectedFields)
    // The transfer program may hold the file for a moment, also while the schema is read.
    : Db(openableTableFile(file), sqlite::OpenReadWrite | sqlite::OpenNoFollow, busyTimeoutMs),
      Columns(readTableSchema(Db, table, componentName, expectedFields)), ComponentName(componentName),
      BusyTimeoutMs(busyTimeoutMs), FileName(file), Opened(fileIdentity(file))
{
}

TableStore::AtName TableStore::atItsName() const
{
    std::optional<FileIdentity> now = fileIdentity(FileName);
    if (!now)
        return AtName::Nothing;
    return now == Opened ? AtName::Opened : AtName::Another;
}

std::string TableStore::allColumns() const
{
    std::string list;
    for (const Field& field : Columns.Fields)
        list += (list.empty() ? "" : ", ") + sqlite::quoteName(field.Name);
    return list;
}

std::size_t TableStore::loadKeys(KeyList& keys, std::optional<std::string_view> after,
                                 std::size_t limit) const
{
    // BINARY whatever the column says: the order must match the in-memory one. With
    // the key's own index in that order, each read starts where the last one ended.
    const std::string order = " ORDER BY " + keyColumn() + " COLLATE BINARY LIMIT ?";
    std::optional<sqlite::Statement>& select = after ? SelectNextKeys : SelectFirstKeys;
    if (!select)
        select.emplace(Db, "SELECT " + keyColumn() + " FROM " + quotedTable() +
                               (after ? " WHERE " + keyColumn() + " > ? COLLATE BINARY" : std::string()) +
                               order);
    sqlite::ResetOnExit done(*select);
    int parameter = 1;
    if (after)
        select->bind(parameter++, std::string(*after));
    select->bindInt(parameter, static_cast<std::int64_t>(limit));
    std::size_t count = 0;
    while (select->step()) {
        if (select->columnType(0) != sqlite::ValueType::Text)
            refuseKey(*select);
        keys.append(select->columnView(0));
        ++count;
    }
    return count;
}

// The key's index orders NULL and numbers before all text and BLOBs after it, so
// the first and the last key tell whether any key is not text.
void TableStore::checkKeysAreText() const
{
    for (const char* direction : {"", " DESC"}) {
        sqlite::Statement select(Db, "SELECT " + keyColumn() + " FROM " + quotedTable() + " ORDER BY " +
                                         keyColumn() + direction + " LIMIT 1");
        if (select.step() && select.columnType(0) != sqlite::ValueType::Text)
            refuseKey(select);
    }
}

// A key another program stored as a BLOB or NULL cannot be shown as text and still
// address its row: X'41' and 'A' are different keys to the engine, and X'0041' holds
// a NUL. Refusing the table keeps the list from ever disagreeing with it.
void TableStore::refuseKey(const sqlite::Statement& select) const
{
    std::string prefix = ComponentName + ": '" + Columns.TableName + "' tablosunun ";
    const std::string& name = Columns.keyField().Name;
    std::string advice = "; o satırı başka bir programla düzeltin";
    if (select.columnType(0) == sqlite::ValueType::Blob)
        throw DatabaseError(prefix + name + " değeri " + blobLiteral(select, 0) +
                            " olan satırı bu değeri metin olarak değil ikili veri olarak saklıyor" + advice);
    // A NULL key can only be in a table with row ids: those name the row.
    sqlite::Statement rowid(Db, "SELECT rowid FROM " + quotedTable() + " WHERE " + keyColumn() + " IS NULL");
    rowid.step();
    throw DatabaseError(prefix + "rowid'i " + rowid.columnText(0) + " olan satırında " + name + " yok (NULL)" +
                        advice);
}

std::optional<long long> TableStore::dataVersion() const
{
    if (!Version)
        Version.emplace(Db, "PRAGMA data_version");
    sqlite::ResetOnExit done(*Version);
    NoWait probe(Db, BusyTimeoutMs);
    try {
        Version->step();
    }
    catch (const DatabaseError& e) {
        if (e.busy())
            return std::nullopt;
        throw;
    }
    return Version->columnInt64(0);
}

std::optional<std::vector<std::string>> TableStore::loadRow(const std::string& key) const
{
    if (!SelectRow)
        SelectRow.emplace(Db, "SELECT " + allColumns() + " FROM " + quotedTable() + " WHERE " + keyColumn() +
                                  " = ?");
    sqlite::ResetOnExit done(*SelectRow);
    SelectRow->bind(1, key);
    if (!SelectRow->step())
        return std::nullopt;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < Columns.Fields.size(); ++i)
        values.push_back(SelectRow->columnText(static_cast<int>(i)));
    return values;
}

void TableStore::insert(const std::vector<std::string>& values)
{
    std::string names, marks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        names += (names.empty() ? "" : ", ") + sqlite::quoteName(Columns.Fields[i].Name);
        marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = names.empty()
                          ? "INSERT INTO " + quotedTable() + " DEFAULT VALUES"
                          : "INSERT INTO " + quotedTable() + " (" + names + ") VALUES (" + marks + ")";
    sqlite::Statement insert(Db, sql);
    int parameter = 1;
    for (const std::string& value : values)
        if (!value.empty())
            insert.bind(parameter++, value);
    insert.step();
}

bool TableStore::update(const std::string& key,
                        const std::vector<std::pair<std::size_t, std::string>>& changes)
{
    std::string assignments;
    for (const auto& change : changes)
        assignments +=
            (assignments.empty() ? "" : ", ") + sqlite::quoteName(Columns.Fields[change.first].Name) + " = ?";
    sqlite::Statement update(Db, "UPDATE " + quotedTable() + " SET " + assignments + " WHERE " + keyColumn() +
                                     " = ?");
    int parameter = 1;
    for (const auto& change : changes) {
        if (change.second.empty())
            update.bindNull(parameter++);
        else
            update.bind(parameter++, change.second);
    }
    update.bind(parameter, key);
    update.step();
    return Db.changes() > 0;
}

bool TableStore::remove(const std::string& key)
{
    sqlite::Statement remove(Db, "DELETE FROM " + quotedTable() + " WHERE " + keyColumn() + " = ?");
    remove.bind(1, key);
    remove.step();
    return Db.changes() > 0;
}
