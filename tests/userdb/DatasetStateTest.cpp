// Every operation in every state: the resulting state, current row, marks, rows
// shown and stored, and the error text. A failed operation must change nothing.
#include "tests/userdb/UserTableTest.h"

#include <functional>
#include <map>

namespace {

// Crosses five starting situations with eleven operations and checks everything visible after each
// pair. For a case, reach() brings a fresh table into the starting situation, the operation is
// looked up by name in Operations and run under errorOf, and then state, current row, marks, rows
// shown, field value and stored codes are compared. Since all of this is compared for the failing
// cases too, they also prove that a refused operation moved nothing.
enum class Start { Closed, Empty, Rows, Inserting, Editing };
// A null pointer rather than "", because an open table without a current row really does return
// "".
const char* const Closed = nullptr; // FieldAsString must fail: the table is closed

// One line of the table below: the starting point and operation first, then the full outcome. The
// fields are filled by position, so a new one in the middle shifts the meaning of every line.
struct Case {
    Start From;
    // Must be a key of Operations; it also becomes part of the test name.
    std::string Operation;
    DatasetState State;
    // Zero-based and counting the pending row: a new row after A, B, C is row 3.
    int Row; // -1: no current row
    // Set by reaching for an end, not by standing on it: Prior from B lands on A with Bof false,
    // while First gives the same row with Bof true.
    bool Bof, Eof;
    // The star is put before the code, so a new row with no code yet is just "*" and B being
    // edited is "*B".
    std::vector<std::string> Shown; // "*" marks the pending row
    const char* Value;              // FieldAsString("EDIKODU")
    // Read from the file, so a pending row is missing here while Shown has it.
    std::vector<std::string> Stored;
    // Empty when the operation must succeed.
    std::string Error;
};

// Maps the operation names in Cases to calls. From Inserting, a move first drops the unchanged new
// row and returns to B, so Prior ends on A at row 0 and Next on C at row 2. Delete there only
// drops the new row: B is current again and the file keeps A, B, C. From Editing, Delete removes
// the stored B, and C moves up to row 1.
const std::map<std::string, std::function<void(Dataset&)>> Operations = {
    {"Open", [](Dataset& t) { t.Open(); }},     {"Close", [](Dataset& t) { t.Close(); }},
    {"First", [](Dataset& t) { t.First(); }},   {"Prior", [](Dataset& t) { t.Prior(); }},
    {"Next", [](Dataset& t) { t.Next(); }},     {"Last", [](Dataset& t) { t.Last(); }},
    {"Append", [](Dataset& t) { t.Append(); }}, {"Edit", [](Dataset& t) { t.Edit(); }},
    {"Post", [](Dataset& t) { t.Post(); }},     {"Cancel", [](Dataset& t) { t.Cancel(); }},
    {"Delete", [](Dataset& t) { t.Delete(); }},
};

// These texts stand before Cases because it copies them during static initialisation, which
// follows the order of definition within a file.
const std::string ClosedError = "TableUser: Cannot perform this operation on a closed dataset";
// Post gives this on a closed table too, not the closed-dataset text; Cancel outside a pending row
// is no error at all.
const std::string NotEditing = "TableUser: Dataset not in edit or insert mode";
// Only Delete gives this. Edit on an empty table starts a new row instead, and the moves do
// nothing.
const std::string EmptyError = "TableUser: Cannot perform this operation on an empty dataset";
// Serves both as the rows reach() stores and as the expected lists. Three rows, so that from B
// there is one to move to on either side.
const std::vector<std::string> ABC = {"A", "B", "C"};
const std::vector<std::string> None;
using S = DatasetState;

// clang-format off
const Case Cases[] = {
    {Start::Closed, "Open",   S::Browse, 0,  true,  false, ABC,  "A",    ABC, ""},
    {Start::Closed, "Close",  S::Closed, -1, true,  true,  None, Closed, ABC, ""},
    {Start::Closed, "First",  S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Prior",  S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Next",   S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Last",   S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Append", S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Edit",   S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},
    {Start::Closed, "Post",   S::Closed, -1, true,  true,  None, Closed, ABC, NotEditing},
    {Start::Closed, "Cancel", S::Closed, -1, true,  true,  None, Closed, ABC, ""},
    {Start::Closed, "Delete", S::Closed, -1, true,  true,  None, Closed, ABC, ClosedError},

    {Start::Empty, "Open",   S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Close",  S::Closed, -1, true,  true, None,  Closed, None, ""},
    {Start::Empty, "First",  S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Prior",  S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Next",   S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Last",   S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Append", S::Insert, 0,  false, true, {"*"}, "",     None, ""},
    {Start::Empty, "Edit",   S::Insert, 0,  false, true, {"*"}, "",     None, ""},
    {Start::Empty, "Post",   S::Browse, -1, true,  true, None,  "",     None, NotEditing},
    {Start::Empty, "Cancel", S::Browse, -1, true,  true, None,  "",     None, ""},
    {Start::Empty, "Delete", S::Browse, -1, true,  true, None,  "",     None, EmptyError},

    // browsing A, B, C with B current
    {Start::Rows, "Open",   S::Browse, 1,  false, false, ABC,                  "B",    ABC,        ""},
    {Start::Rows, "Close",  S::Closed, -1, true,  true,  None,                 Closed, ABC,        ""},
    {Start::Rows, "First",  S::Browse, 0,  true,  false, ABC,                  "A",    ABC,        ""},
    {Start::Rows, "Prior",  S::Browse, 0,  false, false, ABC,                  "A",    ABC,        ""},
    {Start::Rows, "Next",   S::Browse, 2,  false, false, ABC,                  "C",    ABC,        ""},
    {Start::Rows, "Last",   S::Browse, 2,  false, true,  ABC,                  "C",    ABC,        ""},
    {Start::Rows, "Append", S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC,        ""},
    {Start::Rows, "Edit",   S::Edit,   1,  false, false, {"A", "*B", "C"},     "B",    ABC,        ""},
    {Start::Rows, "Post",   S::Browse, 1,  false, false, ABC,                  "B",    ABC,        NotEditing},
    {Start::Rows, "Cancel", S::Browse, 1,  false, false, ABC,                  "B",    ABC,        ""},
    {Start::Rows, "Delete", S::Browse, 1,  false, false, {"A", "C"},           "C",    {"A", "C"}, ""},

    // an unchanged new row appended while B was current
    {Start::Inserting, "Open",   S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC, ""},
    {Start::Inserting, "Close",  S::Closed, -1, true,  true,  None,                 Closed, ABC, ""},
    {Start::Inserting, "First",  S::Browse, 0,  true,  false, ABC,                  "A",    ABC, ""},
    {Start::Inserting, "Prior",  S::Browse, 0,  false, false, ABC,                  "A",    ABC, ""},
    {Start::Inserting, "Next",   S::Browse, 2,  false, false, ABC,                  "C",    ABC, ""},
    {Start::Inserting, "Last",   S::Browse, 2,  false, true,  ABC,                  "C",    ABC, ""},
    {Start::Inserting, "Append", S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC, ""},
    {Start::Inserting, "Edit",   S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC, ""},
    {Start::Inserting, "Post",   S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC,
     "Field 'EDIKODU' must have a value"},
    {Start::Inserting, "Cancel", S::Browse, 1,  false, false, ABC,                  "B",    ABC, ""},
    {Start::Inserting, "Delete", S::Browse, 1,  false, false, ABC,                  "B",    ABC, ""},

    // B in edit state, unchanged
    {Start::Editing, "Open",   S::Edit,   1,  false, false, {"A", "*B", "C"},     "B",    ABC,        ""},
    {Start::Editing, "Close",  S::Closed, -1, true,  true,  None,                 Closed, ABC,        ""},
    {Start::Editing, "First",  S::Browse, 0,  true,  false, ABC,                  "A",    ABC,        ""},
    {Start::Editing, "Prior",  S::Browse, 0,  false, false, ABC,                  "A",    ABC,        ""},
    {Start::Editing, "Next",   S::Browse, 2,  false, false, ABC,                  "C",    ABC,        ""},
    {Start::Editing, "Last",   S::Browse, 2,  false, true,  ABC,                  "C",    ABC,        ""},
    {Start::Editing, "Append", S::Insert, 3,  false, true,  {"A", "B", "C", "*"}, "",     ABC,        ""},
    {Start::Editing, "Edit",   S::Edit,   1,  false, false, {"A", "*B", "C"},     "B",    ABC,        ""},
    {Start::Editing, "Post",   S::Browse, 1,  false, false, ABC,                  "B",    ABC,        ""},
    {Start::Editing, "Cancel", S::Browse, 1,  false, false, ABC,                  "B",    ABC,        ""},
    {Start::Editing, "Delete", S::Browse, 1,  false, false, {"A", "C"},           "C",    {"A", "C"}, ""},
};
// clang-format on

std::string startName(Start start)
{
    // Must list the names in the order of Start, because the enum value is used as the index
    // below.
    const char* names[] = {"Closed", "Empty", "Rows", "Inserting", "Editing"};
    return names[static_cast<int>(start)];
}

void PrintTo(const Case& c, std::ostream* out) { *out << startName(c.From) << " " << c.Operation; }

class DatasetStateTest : public UserTableTest, public ::testing::WithParamInterface<Case> {
protected:
    // Builds the starting situation step by step and returns as soon as it is reached, so the
    // order of the checks matters.
    void reach(Start start)
    {
        // A closed table has rows in its file too, so Open from there finds A, B, C.
        if (start != Start::Empty)
            addCodes(ABC);
        if (start == Start::Closed)
            return;
        Table.Open();
        if (start == Start::Empty)
            return;
        // From A, current after opening, to B, which clears the start mark; this is where Rows
        // stops.
        Table.Next();
        // The new row is left untouched, which is why a move or Close drops it without an error.
        if (start == Start::Inserting)
            Table.Append();
        if (start == Start::Editing)
            Table.Edit();
    }

    // Adds the star to the row the dataset reports as pending, so one comparison checks both the
    // codes and which row is pending.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> shown = shownCodes(Table);
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (Table.isPendingRow(row))
                shown[row] = "*" + shown[row];
        return shown;
    }

    // A new fixture object is made for each test, so no state carries over from one case to the
    // next.
    Dataset Table{"TableUser", "user.db"};
};

TEST_P(DatasetStateTest, OperationGivesStateRowMarksAndError)
{
    const Case& c = GetParam();
    reach(c.From);

    // errorOf gives an empty string when nothing is thrown, so successful cases are checked by the
    // same line.
    EXPECT_EQ(errorOf([&] { Operations.at(c.Operation)(Table); }), c.Error);

    EXPECT_EQ(Table.State(), c.State);
    // The negative marker is turned into nullopt before the cast, which would otherwise make it a
    // huge row number.
    EXPECT_EQ(Table.currentRow(), c.Row < 0 ? std::nullopt : std::optional<std::size_t>(c.Row));
    EXPECT_EQ(Table.Bof(), c.Bof);
    EXPECT_EQ(Table.Eof(), c.Eof);
    EXPECT_EQ(shown(), c.Shown);
    // Compares the pointer with null, not the text with "": an empty table expects "", a closed
    // one expects the call to fail because no field is known.
    if (c.Value)
        EXPECT_EQ(Table.FieldAsString("EDIKODU"), c.Value);
    else
        EXPECT_EQ(errorOf([&] { Table.FieldAsString("EDIKODU"); }), "TableUser: Field 'EDIKODU' not found");
    // Shows that only Post and Delete may touch the file; here it changes just for the deletes of
    // B.
    EXPECT_EQ(storedCodes(), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(AllStates, DatasetStateTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Each pair of start and operation occurs once in Cases, which keeps
                             // names such as Rows_Delete unique, as GoogleTest requires.
                             return startName(info.param.From) + "_" + info.param.Operation;
                         });

} // namespace
