// Another file put at the name "user.db" while the table is open, as restoring a backup or
// putting back the original of a conversion does: a rename over the open file.
#include "tests/userdb/UserTableTest.h"

#include <filesystem>
#include <functional>

namespace {

using Codes = std::vector<std::string>;

class ReplacedFile : public UserTableTest {
protected:
    // The open table's file moves aside as "user.db.old"; a table with these rows takes its name.
    void replaceByRename(const Codes& codes)
    {
        const auto backup = Dir / "backup.db";
        createUserTable(backup);
        std::vector<UserRow> rows;
        for (const std::string& code : codes)
            rows.push_back({code, "new-" + code, "new-" + code});
        addUsers(backup, rows);
        std::filesystem::rename(Dir / "user.db", Dir / "user.db.old");
        std::filesystem::rename(backup, Dir / "user.db");
    }

    static Codes codesIn(const std::filesystem::path& file)
    {
        Codes codes;
        for (const UserRow& row : storedUsers(file))
            codes.push_back(row.EdiKodu);
        return codes;
    }

    Dataset Table{"TableUser", "user.db"};
};

TEST_F(ReplacedFile, RefreshShowsTheNewFileAndKeepsTheCurrentRowByItsKey)
{
    addCodes({"A", "C", "E"});
    Table.Open();
    Table.Next();

    replaceByRename({"B", "C", "D"});
    ASSERT_TRUE(Table.refresh());

    EXPECT_EQ(shownCodes(Table), (Codes{"B", "C", "D"}));
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "C");
    EXPECT_EQ(Table.FieldAsString("EDISIFRESI"), "new-C");
}

// Each write reaches the file that now has the name, never the one moved aside, also when
// the rename came while the row was pending and no refresh ran since.
TEST_F(ReplacedFile, WritesGoToTheFileNowAtTheName)
{
    const struct {
        const char* Name;
        std::function<void(Dataset&)> Start; // before the rename
        std::function<void(Dataset&)> Finish;
        Codes Stored; // in the file now at the name
    } cases[] = {
        {"a new row", [](Dataset& t) { t.Append(); fill(t, {"Z", "p", "m"}); }, [](Dataset& t) { t.Post(); },
         Codes{"B", "C", "Z"}},
        {"an edited key", [](Dataset& t) { t.Next(); t.Edit(); t.setFieldValue("EDIKODU", "Y"); },
         [](Dataset& t) { t.Post(); }, Codes{"B", "Y"}},
        {"a delete", [](Dataset& t) { t.Next(); }, [](Dataset& t) { t.Delete(); }, Codes{"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Dir / "user.db");
        std::filesystem::remove(Dir / "user.db.old");
        createUserTable(Dir / "user.db");
        addCodes({"A", "C"});
        Dataset table("TableUser", "user.db");
        table.Open();
        c.Start(table);

        replaceByRename({"B", "C"});
        c.Finish(table);

        EXPECT_EQ(codesIn(Dir / "user.db"), c.Stored);
        EXPECT_EQ(codesIn(Dir / "user.db.old"), (Codes{"A", "C"}));
        EXPECT_EQ(table.State(), DatasetState::Browse);
    }
}

TEST_F(ReplacedFile, AnEditedRowTheNewFileLacksIsReportedAndStaysPending)
{
    addCodes({"A", "C"});
    Table.Open();
    Table.Edit(); // on A
    Table.setFieldValue("EDISIFRESI", "typed");

    replaceByRename({"B", "C"});

    EXPECT_EQ(errorOf([&] { Table.Post(); }),
              "TableUser: 'A' satırı artık tabloda yok; başka bir program sildi");
    EXPECT_EQ(Table.State(), DatasetState::Edit);
    EXPECT_EQ(Table.FieldAsString("EDISIFRESI"), "typed");
    EXPECT_EQ(storedUsers(Dir / "user.db.old")[0].EdiSifresi, "ftp-A");
    EXPECT_EQ(codesIn(Dir / "user.db"), (Codes{"B", "C"}));
}

// While the name holds nothing (between the steps of a replace) the table waits; a name
// that holds no table closes it with the reason rather than showing the old file's rows.
TEST_F(ReplacedFile, TheNameHoldingNothingOrNoTable)
{
    addCodes({"A"});
    Table.Open();
    std::filesystem::rename(Dir / "user.db", Dir / "user.db.old");

    EXPECT_FALSE(Table.refresh());
    EXPECT_NE(errorOf([&] {
                  Table.Append();
                  fill(Table, {"Z", "p", "m"});
                  Table.Post();
              }),
              "");
    EXPECT_EQ(codesIn(Dir / "user.db.old"), (Codes{"A"}));
    Table.Cancel();

    writeBytes((Dir / "user.db").string(), "not a table at all, as a Paradox original is not");
    EXPECT_NE(errorOf([&] { Table.refresh(); }), "");
    EXPECT_FALSE(Table.active());
    EXPECT_EQ(codesIn(Dir / "user.db.old"), (Codes{"A"}));
}

} // namespace
