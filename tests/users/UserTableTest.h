#pragma once

#include "Dataset.h"
#include "TempWorkDir.h"
#include "UserDb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every test gets its own working directory holding an empty "user.db".
class UserTableTest : public ::testing::Test {
protected:
    UserTableTest() { CreateUserTable(Dir / "user.db"); }

    void AddCodes(const std::vector<std::string>& codes)
    {
        std::vector<UserRow> rows;
        for (const std::string& code : codes)
            rows.push_back({code, "ftp-" + code, "msg-" + code});
        AddUsers(Dir / "user.db", rows);
    }

    std::vector<std::string> StoredCodes() const
    {
        std::vector<std::string> codes;
        for (const UserRow& row : StoredUsers(Dir / "user.db"))
            codes.push_back(row.EdiKodu);
        return codes;
    }

    // What the grid shows, top to bottom.
    static std::vector<std::string> ShownCodes(const Dataset& table)
    {
        std::vector<std::string> codes;
        for (std::size_t row = 0; row < table.rowCount(); ++row)
            codes.push_back(table.rowValue(row, "EDIKODU"));
        return codes;
    }

    static void Fill(Dataset& table, const UserRow& row)
    {
        table.setFieldValue("EDIKODU", row.EdiKodu);
        table.setFieldValue("EDISIFRESI", row.EdiSifresi);
        table.setFieldValue("MESAJSIFRESI", row.MesajSifresi);
    }

    TempWorkDir Dir;
};

// The message of the DatabaseError that `action` raises; "" when it raises none.
template <typename Action> std::string ErrorOf(Action&& action)
{
    try {
        action();
    }
    catch (const DatabaseError& e) {
        return e.what();
    }
    return "";
}
