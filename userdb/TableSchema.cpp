#include "userdb/TableSchema.h"

#include "text/AsciiText.h"
#include "userdb/DatabaseError.h"
#include "userdb/Sqlite.h"

#include <algorithm>
#include <charconv>

namespace {

// SQLite's affinity rules: INT wins over the text markers, so "POINT" is numeric.
bool hasTextAffinity(std::string_view declaredType)
{
    std::string type = upperAscii(declaredType);
    if (type.find("INT") != std::string::npos)
        return false;
    return type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
           type.find("TEXT") != std::string::npos;
}

// Preparing a statement on the table yields the engine's own message for a file
// that is not a database and for a missing table; table_info stays silent on both.
void checkTableReadable(const sqlite::Connection& db, const std::string& table)
{
    sqlite::Statement probe(db, "SELECT * FROM " + sqlite::quoteName(table) + " LIMIT 0");
}

} // namespace

const Field* TableSchema::find(std::string_view name) const
{
    auto found = std::ranges::find_if(Fields, [&](const Field& f) { return sameAsciiName(f.Name, name); });
    return found == Fields.end() ? nullptr : &*found;
}

std::size_t declaredSize(std::string_view declaredType)
{
    std::string type = upperAscii(declaredType);
    std::size_t open = type.find('(');
    std::size_t close = type.find(')', open);
    if (open == std::string::npos || close == std::string::npos || type.find("CHAR") > open)
        return 0;
    std::string_view digits(type.data() + open + 1, close - open - 1);
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    std::size_t size = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    return ec == std::errc() && end == digits.data() + digits.size() ? size : 0;
}

TableSchema readTableSchema(const sqlite::Connection& db, const std::string& table,
                            const std::string& componentName, const std::vector<std::string>& expected)
{
    checkTableReadable(db, table);
    TableSchema schema{table, {}, 0};
    std::vector<std::size_t> keyColumns;
    bool textKey = true;
    sqlite::Statement info(db, "PRAGMA table_info(" + sqlite::quoteName(table) + ")");
    while (info.step()) {
        // cid, name, type, notnull, dflt_value, pk. The key always needs a value; a
        // NOT NULL column with a default does not: left empty, it takes the default.
        std::string type = info.columnText(2);
        bool key = info.columnInt(5) > 0;
        bool required = key || (info.columnInt(3) != 0 && info.columnIsNull(4));
        if (key) {
            keyColumns.push_back(schema.Fields.size());
            textKey = textKey && hasTextAffinity(type);
        }
        schema.Fields.push_back({info.columnText(1), declaredSize(type), required, key});
    }
    for (const std::string& name : expected)
        if (!schema.find(name))
            throw DatabaseError(componentName + ": Field '" + name + "' not found");
    // Rows are addressed, and kept in order in memory, by one text key.
    if (keyColumns.size() != 1 || !textKey)
        throw DatabaseError(componentName + ": Table '" + table +
                            "' needs one text field as its primary key");
    schema.KeyIndex = keyColumns.front();
    return schema;
}
