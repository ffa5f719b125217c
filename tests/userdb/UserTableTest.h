#pragma once

#include "userdb/Dataset.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every test gets its own working directory holding an empty "user.db".
class UserTableTest : public ::testing::Test {
protected:
    UserTableTest() { createUserTable(Dir / "user.db"); }

    void addCodes(const std::vector<std::string>& codes)
    {
        std::vector<UserRow> rows;
        for (const std::string& code : codes)
            rows.push_back({code, "ftp-" + code, "msg-" + code});
        addUsers(Dir / "user.db", rows);
    }

    std::vector<std::string> storedCodes() const
    {
        std::vector<std::string> codes;
        for (const UserRow& row : storedUsers(Dir / "user.db"))
            codes.push_back(row.EdiKodu);
        return codes;
    }

    // What the grid shows, top to bottom.
    static std::vector<std::string> shownCodes(const Dataset& table)
    {
        std::vector<std::string> codes;
        for (std::size_t row = 0; row < table.rowCount(); ++row)
            codes.push_back(table.rowValue(row, "EDIKODU"));
        return codes;
    }

    static void fill(Dataset& table, const UserRow& row)
    {
        table.setFieldValue("EDIKODU", row.EdiKodu);
        table.setFieldValue("EDISIFRESI", row.EdiSifresi);
        table.setFieldValue("MESAJSIFRESI", row.MesajSifresi);
    }

    TempWorkDir Dir;
};

// The message of the DatabaseError that `action` raises; "" when it raises none.
template <typename Action> std::string errorOf(Action&& action)
{
    try {
        action();
    }
    catch (const DatabaseError& e) {
        return e.what();
    }
    return "";
}
