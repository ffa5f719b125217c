#include "paradox/UserTablePlan.h"

#include "paradox/ConversionError.h"
#include "userdb/Sqlite.h"
#include "userdb/UserFields.h"
#include "UserTableSql.h"

#include <cstdio>
#include <regex>
#include <unordered_map>

namespace {

[[noreturn]] void refuse(const std::string& text) { throw ConversionError(text); }

const std::string& keyName() { return UserTableFields.front(); }

std::string tableNameIn(const std::string& sql)
{
    std::smatch m;
    static const std::regex create(R"re(CREATE\s+TABLE\s+"?([A-Za-z_][A-Za-z0-9_]*)"?)re", std::regex::icase);
    if (!std::regex_search(sql, m, create))
        throw ConversionError("user.sql: CREATE TABLE not found");
    return m[1];
}

// Paradox text fields hold one byte per character, so their length is a size in characters.
std::string widened(std::string sql, const std::string& name, int paradoxLength)
{
    std::regex declared("(\\b" + name + "\\s+[A-Za-z]*CHAR\\s*\\(\\s*)([0-9]+)(\\s*\\))", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(sql, m, declared) || std::stoi(m[2]) >= paradoxLength)
        return sql;
    return std::string(m.prefix()) + std::string(m[1]) + std::to_string(paradoxLength) + std::string(m[3]) +
           std::string(m.suffix());
}

std::string withExtraColumns(std::string sql, const std::string& columns)
{
    std::size_t close = sql.rfind(')');
    if (close == std::string::npos)
        throw ConversionError("user.sql: no column list");
    return sql.insert(close, columns);
}

std::string rowList(const std::vector<std::size_t>& rows)
{
    constexpr std::size_t shown = 10;
    std::string list;
    for (std::size_t i = 0; i < rows.size() && i < shown; ++i)
        list += (i ? ", " : "") + std::to_string(rows[i]);
    if (rows.size() > shown)
        list += ", … (" + std::to_string(rows.size()) + " kayıt)";
    return list;
}

void checkKeys(const UserTablePlan& plan, const ParadoxTable& table, const std::string& shown)
{
    std::vector<std::size_t> empty;
    std::unordered_map<std::string, std::size_t> firstRow;
    std::vector<std::pair<std::string, std::vector<std::size_t>>> repeated;
    std::unordered_map<std::string, std::size_t> repeatedIndex;
    firstRow.reserve(table.Rows.size());
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        std::string key = plan.storedValue(table.Rows[r], 0).Bytes;
        if (key.empty()) {
            empty.push_back(r + 1);
            continue;
        }
        auto [at, fresh] = firstRow.emplace(key, r + 1);
        if (fresh)
            continue;
        auto [group, newGroup] = repeatedIndex.emplace(key, repeated.size());
        if (newGroup)
            repeated.push_back({key, {at->second}});
        repeated[group->second].second.push_back(r + 1);
    }
    std::string why;
    if (!empty.empty())
        why += " " + keyName() + " alanı boş olan kayıtlar: " + rowList(empty) + ".";
    if (!repeated.empty()) {
        why += " Aynı " + keyName() + " birden çok kayıtta:";
        for (std::size_t i = 0; i < repeated.size() && i < 10; ++i)
            why += std::string(i ? ";" : "") + " \"" + repeated[i].first + "\" (kayıt " +
                   rowList(repeated[i].second) + ")";
        why += repeated.size() > 10 ? "; …" : "";
        why += ".";
    }
    if (!why.empty())
        refuse(shown + " aktarılamaz:" + why);
}

std::string numberText(const ParadoxValue& v)
{
    if (v.Type == ParadoxValue::Kind::Integer)
        return std::to_string(v.Integer);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v.Real);
    return text;
}

} // namespace

const std::string& shippedUserTableSql()
{
    static const std::string sql = UserTableSql;
    return sql;
}

ParadoxValue UserTablePlan::storedValue(const std::vector<ParadoxValue>& row, std::size_t column) const
{
    const ParadoxValue& v = row[Source[column]];
    if (column >= UserFieldCount)
        return v;
    switch (v.Type) {
    case ParadoxValue::Kind::Null:
        return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, {}};
    case ParadoxValue::Kind::Integer:
    case ParadoxValue::Kind::Real:
        return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, numberText(v)};
    default:
        return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, v.Bytes};
    }
}

UserTablePlan planUserTable(const ParadoxTable& table, const std::string& shown)
{
    UserTablePlan plan;
    std::string sql = shippedUserTableSql();
    plan.Table = tableNameIn(sql);
    std::vector<bool> used(table.Fields.size());
    for (const std::string& name : UserTableFields) {
        std::size_t index = table.fieldIndex(name);
        if (index == table.Fields.size())
            refuse(shown + " içinde " + name + " alanı yok; kullanıcı tablosu olarak aktarılamaz.");
        used[index] = true;
        plan.Columns.push_back(name);
        plan.Source.push_back(index);
        if (table.Fields[index].isText())
            sql = widened(sql, name, table.Fields[index].Length);
    }
    plan.UserFieldCount = plan.Columns.size();
    std::string extra;
    for (std::size_t i = 0; i < table.Fields.size(); ++i) {
        if (used[i])
            continue;
        const ParadoxField& f = table.Fields[i];
        extra += ",\n    " + sqlite::quoteName(f.Name) + " " + f.SqlType;
        plan.Columns.push_back(f.Name);
        plan.Source.push_back(i);
    }
    plan.CreateSql = withExtraColumns(sql, extra.empty() ? "" : extra + "\n");
    checkKeys(plan, table, shown);
    return plan;
}
