// Keys read a few at a time: whatever the size of a read, the operator meets the
// same rows, the same current row and the same marks as with the whole table read
// at open, and the rows shown are always the table's first rows in key order.
#include "tests/userdb/RecordingObserver.h"
#include "tests/userdb/UserTableTest.h"

#include <sstream>

namespace {

struct Script {
    const char* Name;
    std::vector<std::string> Steps; // Next, Prior, First, Last, MoveToN, Delete, Add:CODE, Rekey:CODE
};

const Script Scripts[] = {
    {"WalkForward", {"Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next"}},
    {"LastThenBack", {"Last", "Prior", "Prior", "Prior", "Prior", "Prior", "Prior", "Prior"}},
    {"NewRowPastTheRowsRead", {"Add:Z", "Next", "Prior", "First", "Next"}},
    {"NewRowAmongTheRowsRead", {"Add:AB", "Next", "Next", "Last"}},
    {"NewRowBeforeAll", {"Next", "Next", "Add:0", "Next"}},
    {"DeleteTheLastRowRead", {"Next", "Delete", "Next", "Delete", "Delete", "Prior"}},
    {"DeleteEveryRow",
     {"Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Last", "First"}},
    {"KeyChangedPastTheRowsRead", {"Rekey:Y", "Next", "First", "Next", "Next"}},
    {"KeyChangedToTheFront", {"Next", "Next", "Rekey:0", "Next", "Next"}},
    {"ClickThenStep", {"Next", "Next", "MoveTo0", "Next", "MoveTo2", "Next"}}, // clicks on rows shown
    {"LastOnAnEmptiedTail", {"Last", "Delete", "Delete", "Last", "Prior"}},
};

void PrintTo(const Script& s, std::ostream* out) { *out << s.Name; }

std::string currentCode(const Dataset& table)
{
    auto row = table.currentRow();
    return row ? table.rowValue(*row, "EDIKODU") : "(none)";
}

void perform(Dataset& table, const std::string& step)
{
    if (step == "Next")
        table.Next();
    else if (step == "Prior")
        table.Prior();
    else if (step == "First")
        table.First();
    else if (step == "Last")
        table.Last();
    else if (step.starts_with("MoveTo"))
        table.moveTo(std::stoul(step.substr(6)));
    else if (step == "Delete")
        table.Delete();
    else if (step.starts_with("Add:")) {
        table.Append();
        std::string code = step.substr(4);
        table.setFieldValue("EDIKODU", code);
        table.setFieldValue("EDISIFRESI", "f");
        table.setFieldValue("MESAJSIFRESI", "m");
        table.Post();
    }
    else if (step.starts_with("Rekey:")) {
        table.Edit();
        table.setFieldValue("EDIKODU", step.substr(6));
        table.Post();
    }
}

class ReadAhead : public UserTableTest, public ::testing::WithParamInterface<Script> {
protected:
    // After each step: the current code, the marks, and any error, as one line.
    std::vector<std::string> trace(std::size_t keysPerRead)
    {
        // Removed first: MinGW's copy_file refuses to overwrite even when told to.
        std::filesystem::remove(Dir / "user.db");
        std::filesystem::copy_file(Dir / "start.db", Dir / "user.db");
        Dataset table("TableUser", "user.db", 3000, keysPerRead);
        table.Open();
        std::vector<std::string> trace;
        for (const std::string& step : GetParam().Steps) {
            std::string error = errorOf([&] { perform(table, step); });
            std::ostringstream line;
            line << step << " -> " << currentCode(table) << (table.Bof() ? " bof" : "")
                 << (table.Eof() ? " eof" : "") << (error.empty() ? "" : " error: " + error);
            trace.push_back(line.str());
            // The rows shown are the table's first rows, in its order.
            std::vector<std::string> stored = storedCodes();
            std::vector<std::string> shown = shownCodes(table);
            EXPECT_LE(shown.size(), stored.size()) << step;
            stored.resize(std::min(stored.size(), shown.size()));
            EXPECT_EQ(shown, stored) << "after " << step << " reading " << keysPerRead << " at a time";
        }
        return trace;
    }
};

TEST_P(ReadAhead, SameRowsAndMarksWhateverTheSizeOfARead)
{
    addCodes({"A", "B", "C", "D", "E", "F", "G"});
    std::filesystem::copy_file(Dir / "user.db", Dir / "start.db");
    std::vector<std::string> whole = trace(1000);
    for (std::size_t keysPerRead : {1, 2, 3}) {
        SCOPED_TRACE("reading " + std::to_string(keysPerRead) + " keys at a time");
        EXPECT_EQ(trace(keysPerRead), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReadAhead, ::testing::ValuesIn(Scripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.Name; });

class ReadAheadOpen : public UserTableTest {};

TEST_F(ReadAheadOpen, OpenReadsOneBatchWithTheFirstRowCurrent)
{
    addCodes({"A", "B", "C", "D", "E"});
    Dataset table("TableUser", "user.db", 3000, 2);
    RecordingObserver observer;
    table.addObserver(&observer);
    table.Open();
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(currentCode(table), "A");
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_FALSE(table.allRowsRead());

    observer.Events.clear();
    table.Next();
    table.Next(); // past the rows read: the next batch comes first
    EXPECT_EQ(currentCode(table), "C");
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(observer.Events, (std::vector<std::string>{"Scrolled", "RowsAdded 2", "Scrolled"}));

    table.readMoreRows(); // the grid scrolled to its end
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(table.allRowsRead());
    EXPECT_FALSE(table.Eof()); // no move has found the end yet
}

TEST_F(ReadAheadOpen, NoRowsAreReadWhileANewRowIsPending)
{
    addCodes({"A", "B", "C"});
    Dataset table("TableUser", "user.db", 3000, 1);
    table.Open();
    table.Append();
    table.readMoreRows();
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", ""})); // the pending row stays last
}

// Another program's rows, met while only the first keys are read: the current row is
// found again by its key, the rows shown stay the table's first rows, and the end is
// not marked while rows past the ones read are left.
TEST_F(ReadAheadOpen, RefreshReadsAgainThroughTheCurrentRow)
{
    addCodes({"A", "C", "E", "G", "I"});
    Dataset table("TableUser", "user.db", 3000, 2);
    table.Open();
    table.Next();
    table.Next(); // E, four keys read
    executeSql(Dir / "user.db", "INSERT INTO user VALUES ('B', 'p', 'm'), ('D', 'p', 'm'), ('K', 'p', 'm')");
    EXPECT_TRUE(table.refresh());
    EXPECT_EQ(currentCode(table), "E");
    std::vector<std::string> shown = shownCodes(table);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
              (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_FALSE(table.allRowsRead());
    EXPECT_FALSE(table.Eof());

    table.Last();
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B", "C", "D", "E", "G", "I", "K"}));
    EXPECT_EQ(currentCode(table), "K");
}

} // namespace
