#include "paradox/UserTablePlan.h"

#include "paradox/ConversionError.h"
#include "paradox/RecordKeys.h"
#include "userdb/Sqlite.h"
#include "userdb/UserFields.h"
#include "UserTableSql.h"

#include <charconv>
#include <cmath>
#include <regex>
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

[[noreturn]] void refuse(const std::string& text) { throw ConversionError(text); }

const std::string& keyName() { return UserTableFields.front(); }

std::string tableNameIn(const std::string& sql)
{
    std::smatch m;
    static const std::regex create(R"re(CREATE\s+TABLE\s+"?([A-Za-z_][A-Za-z0-9_]*)"?)re", std::regex::icase);
    if (!std::regex_search(sql, m, create))
        throw ConversionError("user.sql: CREATE TABLE bulunamadı");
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

// Records named in a refusal: the first few and how many in all.
struct RowList {
    static constexpr std::size_t Shown = 10;
    std::vector<std::size_t> First;
    std::size_t Count = 0;

    void add(std::size_t row)
    {
        if (First.size() < Shown)
            First.push_back(row);
        ++Count;
    }
    std::string text() const
    {
        std::string list;
        for (std::size_t i = 0; i < First.size(); ++i)
            list += (i ? ", " : "") + std::to_string(First[i]);
        if (Count > Shown)
            list += ", … (" + std::to_string(Count) + " kayıt)";
        return list;
    }
};

// Every record's key as stored, one after another in one string: a table of many
// small records must not cost a string per record.
struct StoredKeys {
    std::string Text;
    std::vector<std::size_t> Ends; // per record, where its key ends in Text

    std::string_view of(std::size_t row) const
    {
        std::size_t begin = row ? Ends[row - 1] : 0;
        return std::string_view(Text).substr(begin, Ends[row] - begin);
    }
};

StoredKeys storedKeys(const UserTablePlan& plan, const ParadoxTable& table)
{
    StoredKeys keys;
    keys.Ends.reserve(table.rowCount());
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        keys.Text += plan.storedValue(table.value(r, plan.Source[0]), 0).Bytes;
        keys.Ends.push_back(keys.Text.size());
    }
    return keys;
}

// The records (from 1) of each key held by more than one, each group in record order,
// the groups in the order their key is first seen again.
std::vector<RowList> repeatedKeys(const StoredKeys& keys)
{
    std::vector<std::uint32_t> order(keys.Ends.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = static_cast<std::uint32_t>(r);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys.of(a) < keys.of(b); });
    std::vector<RowList> groups;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        while (j < order.size() && keys.of(order[j]) == keys.of(order[i]))
            ++j;
        if (j - i > 1 && !keys.of(order[i]).empty()) {
            groups.emplace_back();
            for (std::size_t k = i; k < j; ++k)
                groups.back().add(order[k] + 1);
        }
        i = j;
    }
    std::sort(groups.begin(), groups.end(),
              [](const RowList& a, const RowList& b) { return a.First[1] < b.First[1]; });
    return groups;
}

void checkKeys(const UserTablePlan& plan, const ParadoxTable& table, const std::string& shown)
{
    // Every key once through a hash of them; only a table it finds flawed has its keys copied
    // and sorted, to name the records.
    if (!RecordKeys(plan, table).flawed())
        return;
    StoredKeys keys = storedKeys(plan, table);
    RowList empty;
    for (std::size_t r = 0; r < keys.Ends.size(); ++r)
        if (keys.of(r).empty())
            empty.add(r + 1);
    std::vector<RowList> repeated = repeatedKeys(keys);
    std::string why;
    if (empty.Count)
        why += " " + keyName() + " alanı boş olan kayıtlar: " + empty.text() + ".";
    if (!repeated.empty()) {
        why += " Aynı " + keyName() + " birden çok kayıtta:";
        for (std::size_t i = 0; i < repeated.size() && i < 10; ++i)
            why += std::string(i ? ";" : "") + " \"" + std::string(keys.of(repeated[i].First[0] - 1)) +
                   "\" (kayıt " + repeated[i].text() + ")";
        why += repeated.size() > 10 ? "; …" : "";
        why += ".";
    }
    if (!why.empty())
        refuse(shown + " aktarılamaz:" + why);
}

// A number as the fewest digits that read back as the same double (0.3, not
// 0.29999999999999999): written out in full from 0.00001 up to 10^17, so a whole number
// shows no fraction and no exponent, and with an exponent beyond. Zero has no sign.
std::string numberText(const ParadoxValue& v)
{
    if (v.Type == ParadoxValue::Kind::Integer)
        return std::to_string(v.Integer);
    const double number = v.Real == 0 ? 0.0 : v.Real;
    const double size = std::fabs(number);
    const bool inFull = number == 0 || (size >= 1e-5 && size < 1e17);
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, number,
                             inFull ? std::chars_format::fixed : std::chars_format::scientific).ptr;
    return std::string(text, end);
}

} // namespace

const std::string& shippedUserTableSql()
{
    static const std::string sql = UserTableSql;
    return sql;
}

ParadoxValue UserTablePlan::storedValue(const ParadoxValue& v, std::size_t column) const
{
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
