// Storing, refusing and deleting rows, as the file shows them afterwards.
#include "tests/userdb/UserTableTest.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// The base constructor creates the file before Table is built, and Table starts closed, so a test
// can add rows first and then open it.
class DatasetStoreTest : public UserTableTest {
protected:
    Dataset Table{"TableUser", "user.db"};
};

// A key to add among B, D and F, and the zero-based row it must end on: C sorts between B and D,
// so its row is 1.
struct Placement {
    std::string Code;
    std::size_t Row;
};

// GoogleTest finds this overload through the argument's namespace and prints "C at 1" for a
// failing case.
void PrintTo(const Placement& p, std::ostream* out) { *out << p.Code << " at " << p.Row; }

class NewRowPlacement : public DatasetStoreTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(NewRowPlacement, StoredRowTakesItsKeyPlaceAndStaysCurrent)
{
    addCodes({"B", "D", "F"});
    Table.Open();
    Table.Append();
    // The stored rows are 0 to 2, so the pending one is row 3 whatever key it is about to get.
    EXPECT_EQ(Table.currentRow(), 3u); // shown last while pending
    fill(Table, {GetParam().Code, "p", "m"});
    // Posting moves the row to its key's place and the current row goes with it: C goes from row 3
    // to row 1.
    Table.Post();

    EXPECT_EQ(Table.State(), DatasetState::Browse);
    EXPECT_EQ(Table.currentRow(), GetParam().Row);
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), GetParam().Code);
    EXPECT_EQ(Table.FieldAsString("MESAJSIFRESI"), "m");
    // Standing on the first or last row is not yet Bof or Eof: A on row 0 and Z on row 3 must give
    // false for both.
    EXPECT_FALSE(Table.Bof());
    EXPECT_FALSE(Table.Eof());
    EXPECT_EQ(shownCodes(Table), storedCodes());
}

INSTANTIATE_TEST_SUITE_P(Keys, NewRowPlacement,
                         ::testing::Values(Placement{"A", 0}, Placement{"C", 1}, Placement{"Z", 3}));

TEST_F(DatasetStoreTest, ShownOrderIsTheEngineOrderForAnyText)
{
    addCodes({"b", "M"});
    Table.Open();
    // The keys arrive unsorted and mix case, digits, trailing blanks and multi-byte letters. "z"
    // comes after "z " and must still be placed before it; "10" sorts before "9" because keys
    // compare as text.
    for (std::string code : {"Ç", "a", "10", "9", "İSTANBUL", "Z", "z ", "z", "ÇA"}) {
        Table.Append();
        fill(Table, {code, "p", "m"});
        Table.Post();
    }
    EXPECT_EQ(shownCodes(Table), storedCodes());
    // A second dataset loads the file afresh, so the order built up by single inserts must equal
    // the order of a full read.
    Dataset reopened("TableUser", "user.db");
    reopened.Open();
    EXPECT_EQ(shownCodes(reopened), shownCodes(Table));
}

TEST_F(DatasetStoreTest, ChangedKeyMovesTheRowAndKeepsItCurrent)
{
    addCodes({"A", "C", "E"});
    Table.Open();
    // Opening leaves the first row current, so this edits A.
    Table.Edit();
    Table.setFieldValue("EDIKODU", "F");
    Table.Post();
    EXPECT_EQ(shownCodes(Table), (std::vector<std::string>{"C", "E", "F"}));
    // With A gone from row 0, C and E move up to rows 0 and 1, and F lands on row 2.
    EXPECT_EQ(Table.currentRow(), 2u);
    // The passwords made for A under the key F show that the row itself was renamed, not replaced
    // by a new one.
    EXPECT_EQ(storedUsers(Dir / "user.db").back(), (UserRow{"F", "ftp-A", "msg-A"}));
}

TEST_F(DatasetStoreTest, EditOnEmptyTableStoresTheFirstUser)
{
    Table.Open();
    // There is no row to edit, so Edit() begins a new one and the state is Insert, not Edit.
    Table.Edit();
    EXPECT_EQ(Table.State(), DatasetState::Insert);
    fill(Table, {"FIRST", "p", "m"});
    Table.Post();
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"FIRST", "p", "m"}}));
    EXPECT_EQ(Table.currentRow(), 0u);
}

TEST_F(DatasetStoreTest, CancelRestoresTheEditedValues)
{
    addCodes({"A"});
    Table.Open();
    Table.Edit();
    Table.setFieldValue("EDISIFRESI", "typed");
    // Cancel brings back the value read from the file and clears the modified mark; nothing was
    // posted, so the file still holds the old row.
    Table.Cancel();
    EXPECT_EQ(Table.FieldAsString("EDISIFRESI"), "ftp-A");
    EXPECT_FALSE(Table.modified());
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"A", "ftp-A", "msg-A"}}));
}

TEST_F(DatasetStoreTest, DuplicateKeyIsRefusedByTheEngineAndTheRowStaysPending)
{
    addCodes({"A", "B"});
    Table.Open();
    Table.Append();
    fill(Table, {"B", "p", "m"});
    EXPECT_EQ(errorOf([&] { Table.Post(); }), "UNIQUE constraint failed: user.EDIKODU");
    EXPECT_EQ(Table.State(), DatasetState::Insert);
    EXPECT_EQ(Table.FieldAsString("EDISIFRESI"), "p");
    // B shows twice: the stored row at 1 and the refused one, still pending, at 2.
    EXPECT_EQ(shownCodes(Table), (std::vector<std::string>{"A", "B", "B"}));

    Table.setFieldValue("EDIKODU", "C"); // the operator corrects it
    // Only the key was typed again; "p" and "m" must still be in the pending row for this second
    // Post to store them.
    Table.Post();
    EXPECT_EQ(storedUsers(Dir / "user.db").back(), (UserRow{"C", "p", "m"}));
}

TEST_F(DatasetStoreTest, RenamingOntoAnExistingKeyIsRefused)
{
    addCodes({"A", "B"});
    Table.Open();
    Table.Last();
    Table.Edit();
    Table.setFieldValue("EDIKODU", "A");
    EXPECT_EQ(errorOf([&] { Table.Post(); }), "UNIQUE constraint failed: user.EDIKODU");
    EXPECT_EQ(Table.State(), DatasetState::Edit);
    // The refused row keeps its old place although its key field now reads A.
    EXPECT_EQ(Table.currentRow(), 1u);
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(DatasetStoreTest, SqlTextInValuesIsStoredAsTyped)
{
    addCodes({"KEEP"});
    // Pasted into a statement's text, these quotes would end the literal and let the rest run as
    // SQL; the key holds one too, so finding the row again is tested as well.
    const UserRow tricky{"x'); DROP TABLE user;--", "' OR '1'='1", "\"; DELETE FROM user; --"};
    Table.Open();
    Table.Append();
    fill(Table, tricky);
    Table.Post();
    Table.Edit();
    // The question mark is SQLite's parameter sign and must also be stored as plain text.
    Table.setFieldValue("EDISIFRESI", "a'b\"c?d");
    Table.Post();
    UserRow edited = tricky;
    edited.EdiSifresi = "a'b\"c?d";
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"KEEP", "ftp-KEEP", "msg-KEEP"}, edited}));

    // The row is looked up by the key with the quote in it, and KEEP must survive.
    Table.Delete();
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"KEEP"}));
}

// SQLite as built for the program overwrites what a delete frees, as Debian's library does.
TEST_F(DatasetStoreTest, ADeletedUsersPasswordsDoNotStayInTheFile)
{
    addCodes({"KEEP"});
    Table.Open();
    Table.Append();
    fill(Table, {"GONE", "ftp-secret-4711", "msg-secret-4711"});
    Table.Post();
    Table.Delete();
    // The table is closed before the raw bytes are read, so the check sees the file as the dataset
    // leaves it.
    Table.Close();

    std::ifstream file(Dir / "user.db", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Finding the kept password proves that the file was read and holds passwords in readable
    // form; without this, an empty read would pass the next check.
    ASSERT_NE(bytes.find("ftp-KEEP"), std::string::npos);
    // Both deleted passwords end in this text, so one search covers them.
    EXPECT_EQ(bytes.find("secret-4711"), std::string::npos);
}

TEST_F(DatasetStoreTest, StoreWritesOnlyTheChangedFields)
{
    // The transfer program's own column, and its change to a field we did not touch, survive.
    executeSql(Dir / "user.db", "ALTER TABLE user ADD COLUMN NOTE TEXT DEFAULT 'theirs'");
    addCodes({"A"});
    Table.Open();
    Table.Edit();
    Table.setFieldValue("MESAJSIFRESI", "ours");
    // The change falls between Edit and Post. The dataset loaded "ftp-A" earlier, so writing back
    // every field would undo it.
    executeSql(Dir / "user.db", "UPDATE user SET EDISIFRESI = 'changed meanwhile'");
    Table.Post();
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"A", "changed meanwhile", "ours"}}));
    EXPECT_EQ(queryText(Dir / "user.db", "SELECT NOTE FROM user"), "theirs");
}

TEST_F(DatasetStoreTest, StoringARowAnotherProgramDeletedFailsAndKeepsTheChanges)
{
    addCodes({"A", "B"});
    Table.Open();
    Table.Edit();
    Table.setFieldValue("MESAJSIFRESI", "new");
    // The row disappears after editing began, so only Post can notice that no row with key A is
    // left to update.
    executeSql(Dir / "user.db", "DELETE FROM user WHERE EDIKODU = 'A'");
    EXPECT_EQ(errorOf([&] { Table.Post(); }),
              "TableUser: 'A' satırı artık tabloda yok; başka bir program sildi");
    EXPECT_EQ(Table.State(), DatasetState::Edit);
    // The typed value stays in the row, still in Edit state, so the operator does not lose it with
    // the error.
    EXPECT_EQ(Table.FieldAsString("MESAJSIFRESI"), "new");
}

TEST_F(DatasetStoreTest, EditingARowAnotherProgramDeletedIsRefused)
{
    addCodes({"A", "B"});
    Table.Open();
    executeSql(Dir / "user.db", "DELETE FROM user WHERE EDIKODU = 'A'");
    // The list still shows A, so Edit must look at the file again; it refuses before leaving
    // Browse, and nothing can be typed into a lost row.
    EXPECT_EQ(errorOf([&] { Table.Edit(); }),
              "TableUser: 'A' satırı artık tabloda yok; başka bir program sildi");
    EXPECT_EQ(Table.State(), DatasetState::Browse);
}

TEST_F(DatasetStoreTest, DeletingARowAnotherProgramDeletedReportsItAndDropsIt)
{
    addCodes({"A", "B", "C"});
    Table.Open();
    Table.Next();
    executeSql(Dir / "user.db", "DELETE FROM user WHERE EDIKODU = 'B'");
    EXPECT_EQ(errorOf([&] { Table.Delete(); }),
              "TableUser: 'B' satırı artık tabloda yok; başka bir program sildi");
    // Delete raises the error and still takes B off the list, since the file no longer has it; C
    // moves up to row 1 and becomes current.
    EXPECT_EQ(shownCodes(Table), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "C");
}

TEST_F(DatasetStoreTest, DeletingTheLastRowMakesThePreviousOneCurrent)
{
    addCodes({"A", "B"});
    Table.Open();
    Table.Last();
    Table.Delete();
    // No row follows B, so the current row falls back to the one before it.
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "A");
    Table.Delete();
    // Once the only row is deleted, Bof and Eof hold together and there is no current row at all.
    EXPECT_TRUE(Table.isEmpty());
    EXPECT_TRUE(Table.Bof());
    EXPECT_TRUE(Table.Eof());
    EXPECT_EQ(Table.currentRow(), std::nullopt);
    EXPECT_TRUE(storedCodes().empty());
}

TEST_F(DatasetStoreTest, ValuesLongerThanTheFieldAreRefusedByCharacters)
{
    Table.Open();
    Table.Append();
    std::string turkish;
    for (int i = 0; i < 35; ++i)
        turkish += "Ğ"; // two bytes each
    // These 35 characters take 70 bytes; a limit counted in bytes would refuse them.
    Table.setFieldValue("EDIKODU", turkish);
    EXPECT_EQ(errorOf([&] { Table.setFieldValue("EDIKODU", turkish + "I"); }),
              "TableUser: Field 'EDIKODU' holds at most 35 characters");
    // The refused 36-character value must leave the earlier one whole, not cut to fit.
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), turkish);
}

TEST_F(DatasetStoreTest, FieldValuesAreSetOnlyWhileInsertingOrEditing)
{
    addCodes({"A"});
    Table.Open();
    // In Browse state the value is refused even though the field exists.
    EXPECT_EQ(errorOf([&] { Table.setFieldValue("EDIKODU", "B"); }),
              "TableUser: Dataset not in edit or insert mode");
    Table.Edit();
    EXPECT_EQ(errorOf([&] { Table.setFieldValue("NOSUCH", "B"); }), "TableUser: Field 'NOSUCH' not found");
    Table.setFieldValue("EDIKODU", "A");
    EXPECT_FALSE(Table.modified()); // the same value changes nothing
}

// A column the table lets go without a value: the operator who empties it gets NULL in
// the file, as the table declares, not an empty text that another program would take
// for a value.
struct Optional {
    const char* Name;
    std::function<void(Dataset&)> Clear; // on a table holding the row A, p, m
    std::string Key;                     // of the row stored
};

void PrintTo(const Optional& o, std::ostream* out) { *out << o.Name; }

// This does not build on UserTableTest because its table needs its own declaration, with
// MESAJSIFRESI allowed to be NULL.
class OptionalColumn : public ::testing::TestWithParam<Optional> {
protected:
    TempWorkDir Dir;
};

TEST_P(OptionalColumn, EmptiedValueIsStoredAsNull)
{
    executeSql("user.db", "CREATE TABLE user (EDIKODU VARCHAR(35) NOT NULL PRIMARY KEY,"
                          " EDISIFRESI VARCHAR(64) NOT NULL, MESAJSIFRESI VARCHAR(35));"
                          "INSERT INTO user VALUES ('A', 'p', 'm')");
    Dataset table("TableUser", "user.db");
    table.Open();
    GetParam().Clear(table);
    table.Post();

    // typeof gives the text "null" only for a real NULL; an empty text would give "text".
    EXPECT_EQ(queryText("user.db",
                        "SELECT typeof(MESAJSIFRESI) FROM user WHERE EDIKODU = '" + GetParam().Key + "'"),
              "null");
    EXPECT_EQ(queryText("user.db", "SELECT count(*) FROM user WHERE MESAJSIFRESI = ''"), "0");
    // The dataset shows the NULL as an empty string, so the operator sees the field as emptied.
    EXPECT_EQ(table.FieldAsString("MESAJSIFRESI"), "");
}

// One case updates a stored row, the other inserts a new one. In the second the field was set and
// then erased, so it counts as touched and must still become NULL.
const Optional OptionalCases[] = {
    {"Edit",
     [](Dataset& t) {
         t.Edit();
         t.setFieldValue("MESAJSIFRESI", "");
     },
     "A"},
    {"Append",
     [](Dataset& t) {
         t.Append();
         t.setFieldValue("EDIKODU", "B");
         t.setFieldValue("EDISIFRESI", "p");
         t.setFieldValue("MESAJSIFRESI", "typed, then erased");
         t.setFieldValue("MESAJSIFRESI", "");
     },
     "B"},
};

INSTANTIATE_TEST_SUITE_P(Stores, OptionalColumn, ::testing::ValuesIn(OptionalCases),
                         [](const ::testing::TestParamInfo<Optional>& info) { return info.param.Name; });

} // namespace
