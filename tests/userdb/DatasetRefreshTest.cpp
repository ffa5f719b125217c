// Rows another program adds, changes or deletes while the table is open, as the
// dataset shows them after refresh.
#include "tests/userdb/RecordingObserver.h"
#include "tests/userdb/UserTableTest.h"

#include <functional>
#include <set>

namespace {

using Events = std::set<std::string>;
using Codes = std::vector<std::string>;

// Runs outside changes through Dataset::refresh and checks what the dataset shows and announces.
// The parameterised test stores rows, opens the table, moves the dataset, lets SQL change the
// file, clears the recorded events and only then refreshes, so the events compared come from the
// refresh alone. The single tests after it cover what that pattern can't hold: a pending row that
// makes refresh hold off, the end mark, a closed table and a key that refresh refuses.
struct Outside {
    const char* Name;
    Codes Stored;                         // before the table opens
    std::function<void(Dataset&)> Before; // where the dataset stands
    std::string Sql;                      // run by another connection
    // Must be in key order, since the test also compares the shown rows with the stored ones.
    Codes Shown;                          // afterwards, top to bottom
    // Empty when no row is left, which also skips the password comparison at the end of the test.
    std::string Current;                  // the current row's code afterwards
    // A set, so repeats of one notification count once and their order is lost.
    Events Told;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Outside& c, std::ostream* out) { *out << c.Name; }

// Expected when only a value in the current row changed: one event per column, though the SQL
// touched just EDISIFRESI, and no "Rows". Defined before Cases, which copies it during static
// initialisation.
const Events EveryField{"Field EDIKODU", "Field EDISIFRESI", "Field MESAJSIFRESI"};

// When the current key is gone, the first key after it becomes current: with A, C, E and C
// deleted, that is E; with C renamed to D, it is D. If nothing follows, as when E is deleted, the
// new last row C is current.
const Outside Cases[] = {
    {"RowAddedBeforeTheCurrentOne",
     {"A", "C", "E"},
     [](Dataset& t) { t.Next(); },
     "INSERT INTO user VALUES ('B', 'p', 'm')",
     {"A", "B", "C", "E"},
     "C",
     {"Rows"}},
    {"RowAddedAfterTheLastOne",
     {"A", "C"},
     [](Dataset& t) { t.Last(); },
     "INSERT INTO user VALUES ('Z', 'p', 'm')",
     {"A", "C", "Z"},
     "C",
     {"Rows"}},
    {"OtherRowDeleted",
     {"A", "C", "E"},
     [](Dataset& t) { t.Last(); },
     "DELETE FROM user WHERE EDIKODU = 'A'",
     {"C", "E"},
     "E",
     {"Rows"}},
    {"CurrentRowDeletedTheNextTakesItsPlace",
     {"A", "C", "E"},
     [](Dataset& t) { t.Next(); },
     "DELETE FROM user WHERE EDIKODU = 'C'",
     {"A", "E"},
     "E",
     {"Rows"}},
    {"LastRowDeletedWhileCurrent",
     {"A", "C", "E"},
     [](Dataset& t) { t.Last(); },
     "DELETE FROM user WHERE EDIKODU = 'E'",
     {"A", "C"},
     "C",
     {"Rows"}},
    {"CurrentKeyRenamed",
     {"A", "C", "E"},
     [](Dataset& t) { t.Next(); },
     "UPDATE user SET EDIKODU = 'D' WHERE EDIKODU = 'C'",
     {"A", "D", "E"},
     "D",
     {"Rows"}},
    {"EveryRowDeleted", {"A", "C"}, [](Dataset&) {}, "DELETE FROM user", {}, "", {"Rows"}},
    {"FirstRowsIntoAnEmptyTable",
     {},
     [](Dataset&) {},
     "INSERT INTO user VALUES ('B', 'p', 'm'), ('A', 'p', 'm')",
     {"A", "B"},
     "A",
     {"Rows"}},
    {"PasswordOfTheCurrentRowChanged",
     {"A", "C"},
     [](Dataset& t) { t.Next(); },
     "UPDATE user SET EDISIFRESI = 'new' WHERE EDIKODU = 'C'",
     {"A", "C"},
     "C",
     EveryField},
    {"NothingChanged", {"A", "C"}, [](Dataset& t) { t.Next(); }, "", {"A", "C"}, "C", {}},
    {"OnlyOurOwnStore",
     {"A"},
     [](Dataset& t) {
         // The row goes in through the dataset's own Post, so the following refresh finds nothing
         // new and Told stays empty.
         t.Append();
         t.setFieldValue("EDIKODU", "B");
         t.setFieldValue("EDISIFRESI", "p");
         t.setFieldValue("MESAJSIFRESI", "m");
         t.Post();
     },
     "",
     {"A", "B"},
     "B",
     {}},
};

class OutsideChange : public UserTableTest, public ::testing::WithParamInterface<Outside> {};

// Dataset position and SQL both come from the case, so a new situation needs only a new entry in
// Cases.
TEST_P(OutsideChange, RefreshShowsItAndKeepsTheCurrentRowByItsKey)
{
    const Outside& c = GetParam();
    addCodes(c.Stored);
    Dataset table("TableUser", "user.db");
    RecordingObserver observer;
    table.addObserver(&observer);
    table.Open();
    c.Before(table);
    // Cases without SQL check that a refresh with nothing to pick up stays silent.
    if (!c.Sql.empty())
        executeSql(Dir / "user.db", c.Sql);
    // Drops what Open, the moves in Before and a Post of our own have recorded.
    observer.Events.clear();

    // True means the refresh was carried out, not that something changed: NothingChanged expects
    // it too.
    EXPECT_TRUE(table.refresh());

    EXPECT_EQ(shownCodes(table), c.Shown);
    // Ties the list to the file itself, so a mistake in the expected codes can't hide a difference
    // between the two.
    EXPECT_EQ(shownCodes(table), storedCodes());
    EXPECT_EQ(table.FieldAsString("EDIKODU"), c.Current);
    // Which notifications a refresh gives; the order among them is not what this pins down.
    EXPECT_EQ(Events(observer.Events.begin(), observer.Events.end()), c.Told);
    // Without a current row there is no key to look up.
    if (!c.Current.empty()) {
        // The code alone would match even if the row kept old values; after the password change
        // this must read "new" on both sides.
        EXPECT_EQ(
            table.FieldAsString("EDISIFRESI"),
            queryText(Dir / "user.db", "SELECT EDISIFRESI FROM user WHERE EDIKODU = '" + c.Current + "'"));
    }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, OutsideChange, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Outside>& info) { return info.param.Name; });

class DatasetRefreshTest : public UserTableTest {};

// A row being added or edited is resolved first; only then do the other program's rows show.
TEST_F(DatasetRefreshTest, PendingRowWaitsUntilItIsStored)
{
    addCodes({"A", "C"});
    Dataset table("TableUser", "user.db");
    table.Open();
    table.Append();
    table.setFieldValue("EDIKODU", "Z");
    // One row appears and one goes, so a refresh that ran too early would show in the list either
    // way.
    executeSql(Dir / "user.db",
               "INSERT INTO user VALUES ('B', 'p', 'm'); DELETE FROM user WHERE EDIKODU = 'A'");

    // False tells the caller that the refresh was held off; the pending row and its typed code
    // must survive it.
    EXPECT_FALSE(table.refresh());
    EXPECT_EQ(table.State(), DatasetState::Insert);
    // A is still listed although the file no longer has it, and B is not listed yet.
    EXPECT_EQ(shownCodes(table), (Codes{"A", "C", "Z"}));
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "Z");

    // Post refuses a row with an empty required field, so the other two are filled first.
    table.setFieldValue("EDISIFRESI", "p");
    table.setFieldValue("MESAJSIFRESI", "m");
    table.Post();
    EXPECT_TRUE(table.refresh());
    // Z is now an ordinary stored row and is found again by its key.
    EXPECT_EQ(shownCodes(table), (Codes{"B", "C", "Z"}));
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "Z");
}

TEST_F(DatasetRefreshTest, EditedRowWaitsUntilItIsDropped)
{
    addCodes({"A", "C"});
    Dataset table("TableUser", "user.db");
    table.Open();
    // Nothing is typed: the edit state alone is enough to hold the refresh off.
    table.Edit();
    executeSql(Dir / "user.db", "INSERT INTO user VALUES ('B', 'p', 'm')");

    EXPECT_FALSE(table.refresh());
    EXPECT_EQ(table.State(), DatasetState::Edit);
    EXPECT_EQ(shownCodes(table), (Codes{"A", "C"}));

    table.Cancel();
    EXPECT_TRUE(table.refresh());
    EXPECT_EQ(shownCodes(table), (Codes{"A", "B", "C"}));
    // B came in after A, so the current row keeps its place.
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "A");
}

// Rows added after the last one take the table off its end, so "next" and "last" work again.
TEST_F(DatasetRefreshTest, EndMarkGoesWhenRowsComeAfterTheCurrentOne)
{
    addCodes({"A"});
    Dataset table("TableUser", "user.db");
    table.Open();
    // Sets the end mark explicitly; the test is about losing it again.
    table.Last();
    ASSERT_TRUE(table.Eof());
    executeSql(Dir / "user.db", "INSERT INTO user VALUES ('B', 'p', 'm')");
    table.refresh();
    EXPECT_FALSE(table.Eof());
    table.Next();
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "B");
}

TEST_F(DatasetRefreshTest, ClosedTableHasNothingToFollow)
{
    Dataset table("TableUser", "user.db");
    EXPECT_TRUE(table.refresh());
    EXPECT_FALSE(table.active());
}

// Refused like at open: list and table never disagree.
TEST_F(DatasetRefreshTest, KeyStoredAsBlobMeanwhileIsReportedAndTheListStays)
{
    addCodes({"A"});
    Dataset table("TableUser", "user.db");
    table.Open();
    // SQLite keeps a blob literal as a blob even in a text column, so this puts in a key that
    // can't be read as text.
    executeSql(Dir / "user.db", "INSERT INTO user VALUES (X'0041', 'blobkey', 'm')");
    EXPECT_EQ(
        errorOf([&] { table.refresh(); }),
        "TableUser: 'user' tablosunun EDIKODU değeri X'0041' olan satırı bu değeri metin olarak değil ikili "
        "veri olarak saklıyor; o satırı başka bir programla düzeltin");
    EXPECT_EQ(shownCodes(table), Codes{"A"});
    // The failed refresh leaves the table open and browsing with its former rows.
    EXPECT_EQ(table.State(), DatasetState::Browse);
}

} // namespace
