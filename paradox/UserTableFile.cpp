#include "paradox/UserTableFile.h"

#include "paradox/ConversionError.h"
#include "paradox/RecordKeys.h"
#include "userdb/Sqlite.h"
#include "userdb/TableSchema.h"
#include "userdb/UserFields.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

void bindValue(sqlite::Statement& statement, int index, const ParadoxValue& v)
{
    switch (v.Type) {
    case ParadoxValue::Kind::Null:
        statement.bindNull(index);
        break;
    case ParadoxValue::Kind::Integer:
        statement.bindInt(index, v.Integer);
        break;
    case ParadoxValue::Kind::Real:
        statement.bindDouble(index, v.Real);
        break;
    case ParadoxValue::Kind::Text:
        statement.bind(index, v.Bytes);
        break;
    case ParadoxValue::Kind::Blob:
        statement.bindBlob(index, v.Bytes);
        break;
    }
}

// The value as SQLite holds it, its storage class included, equals `v`.
bool matches(const sqlite::Statement& statement, int column, const ParadoxValue& v)
{
    sqlite::ValueType type = statement.columnType(column);
    switch (v.Type) {
    case ParadoxValue::Kind::Null:
        return type == sqlite::ValueType::Null;
    case ParadoxValue::Kind::Integer:
        return type == sqlite::ValueType::Integer && statement.columnInt64(column) == v.Integer;
    case ParadoxValue::Kind::Real:
        // SQLite keeps no NaN: it stores NULL in its place.
        if (std::isnan(v.Real))
            return type == sqlite::ValueType::Null;
        return type == sqlite::ValueType::Real && statement.columnDouble(column) == v.Real;
    case ParadoxValue::Kind::Text:
        return type == sqlite::ValueType::Text && statement.columnView(column) == v.Bytes;
    case ParadoxValue::Kind::Blob:
        return type == sqlite::ValueType::Blob && statement.columnBlob(column) == v.Bytes;
    }
    return false;
}

// The SQLite header's application id (bytes 68 to 71, big-endian) of a table the conversion
// wrote: "VLNC".
constexpr std::uint32_t ConversionMark = 0x564C4E43;
constexpr std::string_view SqliteStart("SQLite format 3\0", 16);
constexpr std::size_t ApplicationIdAt = 68;

std::string columnList(const UserTablePlan& plan)
{
    std::string list;
    for (const std::string& c : plan.Columns)
        list += (list.empty() ? "" : ", ") + sqlite::quoteName(c);
    return list;
}

// Fills the empty database open as `db` with the table and every row, in one transaction
// after the one that writes the schema: the file's first page, with the conversion's mark,
// is written before any row is.
void fillUserTable(sqlite::Connection& db, const UserTablePlan& plan, const ParadoxTable& table)
{
    db.execute("PRAGMA journal_mode=OFF;");
    db.execute("PRAGMA application_id=" + std::to_string(ConversionMark) + ";");
    db.execute(plan.CreateSql);
    std::string marks;
    for (std::size_t i = 0; i < plan.Columns.size(); ++i)
        marks += i ? ", ?" : "?";
    db.execute("BEGIN");
    sqlite::Statement insert(db, "INSERT INTO " + sqlite::quoteName(plan.Table) + " (" + columnList(plan) +
                                     ") VALUES (" + marks + ")");
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        std::vector<ParadoxValue> row = table.row(r);
        for (std::size_t c = 0; c < plan.Columns.size(); ++c)
            bindValue(insert, static_cast<int>(c + 1), plan.storedValue(row[plan.Source[c]], c));
        insert.step();
        insert.reset();
    }
    db.execute("COMMIT");
}

void verifyTable(const sqlite::Connection& db, const UserTablePlan& plan, const ParadoxTable& table,
                 const std::string& shown, const std::string& componentName)
{
    auto differs = [&](const std::string& where) {
        throw ConversionError(shown + " aktarılamadı: yeni tablo geri okunduğunda " + where +
                              " yazılandan farklı çıktı.");
    };
    readTableSchema(db, plan.Table, componentName, UserTableFields);
    // Rows are matched to records by the key, the one column the table is sure to hold
    // under that name: a Paradox field may be called rowid, oid or _rowid_.
    const RecordKeys records(plan, table);
    std::vector<bool> seen(table.rowCount());
    sqlite::Statement select(db, "SELECT " + columnList(plan) + " FROM " + sqlite::quoteName(plan.Table));
    while (select.step()) {
        const std::size_t r = select.columnType(0) == sqlite::ValueType::Text ? records.find(select.columnView(0))
                                                                              : RecordKeys::None;
        if (r == RecordKeys::None)
            differs("bir kaydın " + plan.Columns[0] + " alanı");
        if (seen[r])
            differs("kayıt sayısı");
        seen[r] = true;
        std::vector<ParadoxValue> row = table.row(r);
        for (std::size_t c = 0; c < plan.Columns.size(); ++c)
            if (!matches(select, static_cast<int>(c), plan.storedValue(row[plan.Source[c]], c)))
                differs(std::to_string(r + 1) + ". kayıt, " + plan.Columns[c] + " alanı");
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end())
        differs("kayıt sayısı");
}

} // namespace

void writeUserTable(sqlite::PageFile& file, const UserTablePlan& plan, const ParadoxTable& table)
{
    sqlite::Connection db(file, sqlite::OpenReadWrite);
    // What a stop leaves is a copy swept as a whole, so no journal; SQLite's page cache is
    // all the memory the table costs.
    db.execute("PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=OFF; PRAGMA cache_size=-16384;");
    fillUserTable(db, plan, table);
}

bool isConversionCopy(std::string_view start)
{
    if (start.empty())
        return true;
    if (start.size() < ApplicationIdAt + 4 || !start.starts_with(SqliteStart))
        return false;
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < 4; ++i)
        id = id << 8 | static_cast<unsigned char>(start[ApplicationIdAt + i]);
    return id == ConversionMark;
}

void verifyUserTable(sqlite::PageFile& file, const UserTablePlan& plan, const ParadoxTable& table,
                     const std::string& shown, const std::string& componentName)
{
    sqlite::Connection db(file, sqlite::OpenReadOnly);
    verifyTable(db, plan, table, shown, componentName);
}
