/*
 * Answers each question about the user table through a TableStore opened for that call and closed
 * on return, so two calls may see different contents. Key lists come from loadKeys and a login
 * from loadRow; a DatabaseError from the store passes through to the caller.
 */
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
    // The table is named after its file, without folder or last extension: data/USERS.db gives
    // USERS.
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

// The key order is BINARY, so the codes that start with the prefix follow it in one run.
std::vector<std::string> userCodesStartingWith(const std::string& tableFile, const std::string& componentName,
                                               const std::string& prefix, std::size_t limit)
{
    TableStore store = openTable(tableFile, componentName);
    std::vector<std::string> codes;
    // loadKeys returns only keys greater than the prefix, so a code equal to it needs this lookup;
    // it sorts before the longer ones and so goes in first.
    if (!prefix.empty() && limit > 0 && store.loadRow(prefix))
        codes.push_back(prefix);
    KeyList keys;
    store.loadKeys(keys, prefix.empty() ? std::nullopt : std::optional<std::string_view>(prefix), limit);
    for (std::size_t i = 0; i < keys.size() && codes.size() < limit; ++i) {
        std::string code = keys[i];
        if (!code.starts_with(prefix))
            break;
        codes.push_back(std::move(code));
    }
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
    // find cannot give null here: opening the store throws when a field of UserTableFields is
    // missing.
    return UserLogin{code, (*row)[schema.indexOf(*schema.find("EDISIFRESI"))]};
}
