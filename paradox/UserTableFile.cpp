#include "paradox/UserTableFile.h"

#include "paradox/ConversionError.h"
#include "userdb/DatabaseError.h"
#include "userdb/Sqlite.h"
#include "userdb/TableSchema.h"
#include "userdb/UserFields.h"

#include <sqlite3.h>

namespace {

// A prepared statement for values of every kind; the dataset's wrapper binds text only.
class ValueStatement {
public:
    ValueStatement(const sqlite::Connection& db, const std::string& sql) : Db(db.handle())
    {
        sqlite::check(Db, sqlite3_prepare_v2(Db, sql.c_str(), -1, &Stmt, nullptr));
    }
    ~ValueStatement() { sqlite3_finalize(Stmt); }
    ValueStatement(const ValueStatement&) = delete;
    ValueStatement& operator=(const ValueStatement&) = delete;

    void bind(int index, const ParadoxValue& v)
    {
        switch (v.Type) {
        case ParadoxValue::Kind::Null:
            sqlite::check(Db, sqlite3_bind_null(Stmt, index));
            break;
        case ParadoxValue::Kind::Integer:
            sqlite::check(Db, sqlite3_bind_int64(Stmt, index, v.Integer));
            break;
        case ParadoxValue::Kind::Real:
            sqlite::check(Db, sqlite3_bind_double(Stmt, index, v.Real));
            break;
        case ParadoxValue::Kind::Text:
            sqlite::check(Db, sqlite3_bind_text64(Stmt, index, v.Bytes.data(), v.Bytes.size(), SQLITE_STATIC,
                                                  SQLITE_UTF8));
            break;
        case ParadoxValue::Kind::Blob:
            sqlite::check(Db,
                          sqlite3_bind_blob64(Stmt, index, v.Bytes.data(), v.Bytes.size(), SQLITE_STATIC));
            break;
        }
    }
    bool step()
    {
        int rc = sqlite3_step(Stmt);
        sqlite::check(Db, rc);
        return rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(Stmt); }
    bool matches(int column, const ParadoxValue& v) const
    {
        int type = sqlite3_column_type(Stmt, column);
        auto bytes = [&] {
            const void* data = type == SQLITE_BLOB
                                   ? sqlite3_column_blob(Stmt, column)
                                   : static_cast<const void*>(sqlite3_column_text(Stmt, column));
            auto size = static_cast<std::size_t>(sqlite3_column_bytes(Stmt, column));
            return std::string(static_cast<const char*>(data ? data : ""), size);
        };
        switch (v.Type) {
        case ParadoxValue::Kind::Null:
            return type == SQLITE_NULL;
        case ParadoxValue::Kind::Integer:
            return type == SQLITE_INTEGER && sqlite3_column_int64(Stmt, column) == v.Integer;
        case ParadoxValue::Kind::Real:
            return type == SQLITE_FLOAT && sqlite3_column_double(Stmt, column) == v.Real;
        case ParadoxValue::Kind::Text:
            return type == SQLITE_TEXT && bytes() == v.Bytes;
        case ParadoxValue::Kind::Blob:
            return type == SQLITE_BLOB && bytes() == v.Bytes;
        }
        return false;
    }

private:
    sqlite3* Db;
    sqlite3_stmt* Stmt = nullptr;
};

void execute(const sqlite::Connection& db, const std::string& sql)
{
    char* message = nullptr;
    int rc = sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DatabaseError(text.empty() ? sqlite3_errstr(rc) : text, rc);
}

std::string columnList(const UserTablePlan& plan)
{
    std::string list;
    for (const std::string& c : plan.Columns)
        list += (list.empty() ? "" : ", ") + sqlite::quoteName(c);
    return list;
}

} // namespace

std::string buildUserTable(const UserTablePlan& plan, const ParadoxTable& table)
{
    sqlite::Connection db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    execute(db, "PRAGMA journal_mode=OFF;");
    execute(db, plan.CreateSql);
    std::string marks;
    for (std::size_t i = 0; i < plan.Columns.size(); ++i)
        marks += i ? ", ?" : "?";
    execute(db, "BEGIN");
    ValueStatement insert(db, "INSERT INTO " + sqlite::quoteName(plan.Table) + " (" + columnList(plan) +
                                  ") VALUES (" + marks + ")");
    std::vector<ParadoxValue> values(plan.Columns.size());
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        std::vector<ParadoxValue> row = table.row(r);
        // Bound without a copy: the values stay alive until the row is stored.
        for (std::size_t c = 0; c < plan.Columns.size(); ++c) {
            values[c] = plan.storedValue(row[plan.Source[c]], c);
            insert.bind(static_cast<int>(c + 1), values[c]);
        }
        insert.step();
        insert.reset();
    }
    execute(db, "COMMIT");
    return db.image();
}

void verifyUserTable(std::string_view file, const UserTablePlan& plan,
                     const ParadoxTable& table, const std::string& shown,
                     const std::string& componentName)
{
    auto differs = [&](const std::string& where) {
        throw ConversionError(shown + " aktarılamadı: yeni tablo geri okunduğunda " + where +
                              " yazılandan farklı çıktı.");
    };
    sqlite::Connection db(":memory:", SQLITE_OPEN_READWRITE);
    db.loadImage(file);
    readTableSchema(db, plan.Table, componentName, UserTableFields);
    ValueStatement select(db, "SELECT " + columnList(plan) + " FROM " + sqlite::quoteName(plan.Table) +
                                  " ORDER BY rowid");
    std::size_t r = 0;
    for (; select.step(); ++r) {
        if (r == table.rowCount())
            differs("kayıt sayısı");
        std::vector<ParadoxValue> row = table.row(r);
        for (std::size_t c = 0; c < plan.Columns.size(); ++c)
            if (!select.matches(static_cast<int>(c), plan.storedValue(row[plan.Source[c]], c)))
                differs(std::to_string(r + 1) + ". kayıt, " + plan.Columns[c] + " alanı");
    }
    if (r != table.rowCount())
        differs("kayıt sayısı");
}
