#include "userdb/UserLogins.h"

#include "userdb/KeyList.h"
#include "userdb/TableStore.h"
#include "userdb/UserFields.h"

#include <filesystem>
#include <limits>

namespace {

constexpr int BusyTimeoutMs = 3000; // the transfer program may hold the file for a moment

TableStore openTable(const std::string& tableFile, const std::string& componentName)
{
    std::string table = std::filesystem::path(tableFile).stem().string();
    return TableStore(tableFile, table, BusyTimeoutMs, componentName, UserTableFields);
}

} // namespace

std::vector<std::string> userCodes(const std::string& tableFile, const std::string& componentName)
{
    TableStore store = openTable(tableFile, componentName);
    KeyList keys;
    store.loadKeys(keys, std::nullopt, std::numeric_limits<int>::max());
    std::vector<std::string> codes;
    codes.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        codes.push_back(keys[i]);
    return codes;
}

std::optional<UserLogin> findUserLogin(const std::string& tableFile, const std::string& componentName,
                                       const std::string& code)
{
    TableStore store = openTable(tableFile, componentName);
    std::optional<std::vector<std::string>> row = store.loadRow(code);
    if (!row)
        return std::nullopt;
    const TableSchema& schema = store.schema();
    return UserLogin{code, (*row)[schema.indexOf(*schema.find("EDISIFRESI"))]};
}
