// The navigator's marks, clicks in the grid, and what a move does to a pending row.
#include "tests/userdb/UserTableTest.h"

#include <functional>

namespace {

// The table is only named here, not opened, so each test can add its rows first and have Open find
// them.
class DatasetMoveTest : public UserTableTest {
protected:
    Dataset Table{"TableUser", "user.db"};
};

// Row, Bof and Eof are what must hold after the operation, not before it.
struct Step {
    const char* Operation;
    int Row;
    bool Bof, Eof;
};

// The steps run on one table, so each starts where the one before ended. The number of a click
// follows the six letters of "MoveTo": "MoveTo2" calls moveTo(2).
void walk(Dataset& table, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        std::string operation = step.Operation;
        if (operation == "First")
            table.First();
        else if (operation == "Prior")
            table.Prior();
        else if (operation == "Next")
            table.Next();
        else if (operation == "Last")
            table.Last();
        else if (operation.starts_with("MoveTo"))
            table.moveTo(std::stoul(operation.substr(6)));
        SCOPED_TRACE(operation);
        // Comparing with a filled optional makes a table without a current row fail as well.
        EXPECT_EQ(table.currentRow(), std::optional<std::size_t>(step.Row));
        EXPECT_EQ(table.Bof(), step.Bof);
        EXPECT_EQ(table.Eof(), step.Eof);
    }
}

// The marks tell how a row was reached, not where it lies. Last sets Eof on row 2, but a click on
// that same row leaves both marks clear, and only a further Next would find the end.
TEST_F(DatasetMoveTest, MarksFollowTheNavigatorRules)
{
    addCodes({"A", "B", "C"});
    Table.Open();
    EXPECT_TRUE(Table.Bof());
    EXPECT_FALSE(Table.Eof());
    walk(Table, {
                    {"Prior", 0, true, false}, // found no earlier row
                    {"Next", 1, false, false},
                    {"Last", 2, false, true},
                    {"Next", 2, false, true}, // found no further row
                    {"Prior", 1, false, false},
                    {"MoveTo2", 2, false, false}, // a click is a move like any other
                    {"First", 0, true, false},
                    {"MoveTo0", 0, true, false}, // a click on the current row moves nothing
                });
}

// The row stays 0 throughout; only the marks change places, Next setting Eof and clearing Bof, and
// Prior doing the reverse.
TEST_F(DatasetMoveTest, SingleRowReachesEachEndByStepping)
{
    addCodes({"A"});
    Table.Open();
    walk(Table, {{"Next", 0, false, true}, {"Prior", 0, true, false}, {"Last", 0, false, true}});
}

// Rows A, C, E with C current; a pending row D (new) or C (edited) is modified.
struct Resolution {
    // Pend leaves a modified row behind and Move is the operation that has to resolve it.
    // CurrentCode is empty where the move ends on a new blank row; after a Close it is not looked
    // at.
    const char* Name;
    std::function<void(Dataset&)> Pend;
    std::function<void(Dataset&)> Move;
    std::vector<std::string> Stored;
    std::string CurrentCode;
    DatasetState State;
};

// All three fields are filled so that the row can be stored; without EDISIFRESI the move itself
// would fail.
void appendD(Dataset& t)
{
    t.Append();
    t.setFieldValue("EDIKODU", "D");
    t.setFieldValue("EDISIFRESI", "ftp-D");
    t.setFieldValue("MESAJSIFRESI", "msg-D");
}

// Changing the key also changes the row's place: A, C, E becomes A, E, F, and the current row goes
// from index 1 to 2. Prior must therefore reach E; counted from the old place it would reach A.
void renameCToF(Dataset& t)
{
    t.Edit();
    t.setFieldValue("EDIKODU", "F");
}

const std::vector<std::string> ACDE = {"A", "C", "D", "E"};
const std::vector<std::string> AEF = {"A", "E", "F"};

// Rows are kept in key order, so a stored D takes index 2 between C and E. Close is the exception
// among these moves: it drops the pending row, and the file keeps A, C, E.
const Resolution Resolutions[] = {
    {"NewRowFirst", appendD, [](Dataset& t) { t.First(); }, ACDE, "A", DatasetState::Browse},
    // the stored row becomes current, and the step starts from there
    {"NewRowPrior", appendD, [](Dataset& t) { t.Prior(); }, ACDE, "C", DatasetState::Browse},
    {"NewRowNext", appendD, [](Dataset& t) { t.Next(); }, ACDE, "E", DatasetState::Browse},
    {"NewRowLast", appendD, [](Dataset& t) { t.Last(); }, ACDE, "E", DatasetState::Browse},
    {"NewRowAppend", appendD, [](Dataset& t) { t.Append(); }, ACDE, "", DatasetState::Insert},
    // E was row 2 when clicked; storing D moves it to row 3
    {"NewRowClick", appendD, [](Dataset& t) { t.moveTo(2); }, ACDE, "E", DatasetState::Browse},
    {"NewRowClose", appendD, [](Dataset& t) { t.Close(); }, {"A", "C", "E"}, "", DatasetState::Closed},
    {"EditedKeyPrior", renameCToF, [](Dataset& t) { t.Prior(); }, AEF, "E", DatasetState::Browse},
    {"EditedKeyClick", renameCToF, [](Dataset& t) { t.moveTo(0); }, AEF, "A", DatasetState::Browse},
    {"EditedKeyAppend", renameCToF, [](Dataset& t) { t.Append(); }, AEF, "", DatasetState::Insert},
};

void PrintTo(const Resolution& r, std::ostream* out) { *out << r.Name; }

class PendingRowResolution : public DatasetMoveTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(PendingRowResolution, ModifiedRowIsStoredBeforeTheMove)
{
    const Resolution& r = GetParam();
    addCodes({"A", "C", "E"});
    Table.Open();
    Table.Next();
    r.Pend(Table);
    r.Move(Table);
    EXPECT_EQ(storedCodes(), r.Stored);
    EXPECT_EQ(Table.State(), r.State);
    // A closed table has no current row whose field could be read.
    if (Table.active()) {
        EXPECT_EQ(Table.FieldAsString("EDIKODU"), r.CurrentCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, PendingRowResolution, ::testing::ValuesIn(Resolutions),
                         [](const ::testing::TestParamInfo<Resolution>& info) { return info.param.Name; });

// Only one field is edited, so the key and with it the order stay as they were: C is still stored
// row 1, its other password is untouched, and Next goes on to E.
TEST_F(DatasetMoveTest, EditedValuesAreStoredBeforeTheMove)
{
    addCodes({"A", "C", "E"});
    Table.Open();
    Table.Next();
    Table.Edit();
    Table.setFieldValue("MESAJSIFRESI", "changed");
    Table.Next();
    EXPECT_EQ(storedUsers(Dir / "user.db")[1], (UserRow{"C", "ftp-C", "changed"}));
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "E");
}

// Storing comes before moving, so a refused store must stop the move entirely. The new row stays
// current at index 2, behind A and C, with its typing kept and still marked modified, so that the
// user can complete it.
TEST_F(DatasetMoveTest, MoveFailsWhenThePendingRowCannotBeStored)
{
    addCodes({"A", "C"});
    Table.Open();
    Table.Append();
    Table.setFieldValue("EDIKODU", "B");

    EXPECT_EQ(errorOf([&] { Table.First(); }), "Field 'EDISIFRESI' must have a value");
    EXPECT_EQ(Table.State(), DatasetState::Insert);
    EXPECT_EQ(Table.currentRow(), 2u);
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "B");
    EXPECT_TRUE(Table.modified());
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"A", "C"}));
}

// Index 1 is the pending row itself, behind A at 0. Clicking it must not try to store: EDISIFRESI
// is still empty, so an attempt would throw.
TEST_F(DatasetMoveTest, ClickOnThePendingRowKeepsIt)
{
    addCodes({"A"});
    Table.Open();
    Table.Append();
    Table.setFieldValue("EDIKODU", "B");
    Table.moveTo(1);
    EXPECT_EQ(Table.State(), DatasetState::Insert);
    EXPECT_EQ(Table.FieldAsString("EDIKODU"), "B");
}

} // namespace
