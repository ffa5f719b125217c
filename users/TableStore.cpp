/*
 * Reads and changes the rows of one SQLite table, building each statement from the column names
 * found in its schema and binding the values as parameters. Rows travel as strings in the order of
 * Columns.Fields. An empty string counts as no value: an insert leaves the column out and an
 * update sets it to NULL. The single-row select is prepared once and reused, while the other
 * statements are prepared on each call.
 */
#include "TableStore.h"

#include <sqlite3.h>

TableStore::TableStore(const std::string& file, const std::string& table, int busyTimeoutMs,
                       const std::string& componentName, const std::vector<std::string>& expectedFields)
    : Db(file, SQLITE_OPEN_READWRITE), Columns(ReadTableSchema(Db, table, componentName, expectedFields))
{
    // The transfer program may hold the file for a moment; a store waits for it.
    Db.setBusyTimeout(busyTimeoutMs);
}

std::string TableStore::allColumns() const
{
    std::string list;
    for (const Field& field : Columns.Fields)
        list += (list.empty() ? "" : ", ") + sqlite::quoteName(field.Name);
    return list;
}

// Rows reach the list in ascending byte order, which the binary search in KeyList relies on.
KeyList TableStore::LoadKeys() const
{
    // BINARY whatever the column says: the order must match the in-memory one.
    sqlite::Statement select(Db, "SELECT " + keyColumn() + " FROM " + table() + " ORDER BY " + keyColumn() +
                                     " COLLATE BINARY");
    KeyList keys;
    while (select.step())
        keys.Append(select.columnView(0));
    return keys;
}

std::optional<std::vector<std::string>> TableStore::LoadRow(const std::string& key) const
{
    if (!SelectRow)
        SelectRow.emplace(Db,
                          "SELECT " + allColumns() + " FROM " + table() + " WHERE " + keyColumn() + " = ?");
    // The kept statement has to be reset on every way out, including the early return, before it
    // can be bound again.
    sqlite::ResetOnExit done(*SelectRow);
    SelectRow->bind(1, key);
    if (!SelectRow->step())
        return std::nullopt;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < Columns.Fields.size(); ++i)
        values.push_back(SelectRow->columnText(static_cast<int>(i)));
    return values;
}

// Expects values in field order and no more of them than there are fields. For columns a, b, c and
// the values 7, empty, x, the statement names a and c with two marks, and 7 and x become
// parameters 1 and 2.
void TableStore::Insert(const std::vector<std::string>& values)
{
    std::string names, marks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        names += (names.empty() ? "" : ", ") + sqlite::quoteName(Columns.Fields[i].Name);
        marks += marks.empty() ? "?" : ", ?";
    }
    // SQL does not accept an empty column list, so a row with no values at all needs its own form.
    std::string sql = names.empty() ? "INSERT INTO " + table() + " DEFAULT VALUES"
                                    : "INSERT INTO " + table() + " (" + names + ") VALUES (" + marks + ")";
    sqlite::Statement insert(Db, sql);
    int parameter = 1;
    for (const std::string& value : values)
        if (!value.empty())
            insert.bind(parameter++, value);
    insert.step();
}

// Needs at least one change, since SET cannot be empty. The key is the one the row has before the
// update, even if the key column is among the changes. Returns false when no row matched.
bool TableStore::Update(const std::string& key,
                        const std::vector<std::pair<std::size_t, std::string>>& changes)
{
    std::string assignments;
    for (const auto& change : changes)
        assignments +=
            (assignments.empty() ? "" : ", ") + sqlite::quoteName(Columns.Fields[change.first].Name) + " = ?";
    sqlite::Statement update(Db,
                             "UPDATE " + table() + " SET " + assignments + " WHERE " + keyColumn() + " = ?");
    int parameter = 1;
    for (const auto& change : changes) {
        if (change.second.empty())
            update.bindNull(parameter++);
        else
            update.bind(parameter++, change.second);
    }
    // The key's mark comes last: after two changes it is parameter 3.
    update.bind(parameter, key);
    update.step();
    return Db.changes() > 0;
}

bool TableStore::Remove(const std::string& key)
{
    sqlite::Statement remove(Db, "DELETE FROM " + table() + " WHERE " + keyColumn() + " = ?");
    remove.bind(1, key);
    remove.step();
    return Db.changes() > 0;
}
