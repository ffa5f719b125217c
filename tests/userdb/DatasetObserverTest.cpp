// What the grid, navigator and edit boxes are told, and the typing they hand over.
#include "tests/userdb/RecordingObserver.h"
#include "tests/userdb/UserTableTest.h"

#include <functional>

namespace {

using Events = std::vector<std::string>;

// Before brings the table into the state the case needs, and what it causes to be told is thrown
// away; Expected covers Operation alone.
struct Told {
    const char* Name;
    std::function<void(Dataset&)> Before; // on an open table of A, B with A current
    std::function<void(Dataset&)> Operation;
    Events Expected; // in the order told
};

// An operation that changes nothing tells nothing: setting the same value is silent, and so is
// Next after Last, because Eof is already set. A field is reported by its own spelling,
// EDISIFRESI, even when set as "edisifresi". Post asks for outstanding typing before anything
// else, so a Post that then fails has told UpdateRecord and no more.
const Told Cases[] = {
    {"Open", [](Dataset& t) { t.Close(); }, [](Dataset& t) { t.Open(); }, {"Active"}},
    {"Close", [](Dataset&) {}, [](Dataset& t) { t.Close(); }, {"Active"}},
    {"Next", [](Dataset&) {}, [](Dataset& t) { t.Next(); }, {"Scrolled"}},
    {"PriorAtTheBeginning", [](Dataset&) {}, [](Dataset& t) { t.Prior(); }, {}},
    {"NextAtTheEnd", [](Dataset& t) { t.Last(); }, [](Dataset& t) { t.Next(); }, {}},
    {"PriorFromTheEnd", [](Dataset& t) { t.Last(); }, [](Dataset& t) { t.Prior(); }, {"Scrolled"}},
    {"Click", [](Dataset&) {}, [](Dataset& t) { t.moveTo(1); }, {"Scrolled"}},
    {"Append", [](Dataset&) {}, [](Dataset& t) { t.Append(); }, {"State", "Rows"}},
    {"Edit", [](Dataset&) {}, [](Dataset& t) { t.Edit(); }, {"State"}},
    {"SetField",
     [](Dataset& t) { t.Edit(); },
     [](Dataset& t) { t.setFieldValue("edisifresi", "x"); },
     {"Field EDISIFRESI"}},
    {"SetSameValue", [](Dataset& t) { t.Edit(); }, [](Dataset& t) { t.setFieldValue("EDIKODU", "A"); }, {}},
    {"Post",
     [](Dataset& t) {
         t.Edit();
         t.setFieldValue("EDISIFRESI", "x");
     },
     [](Dataset& t) { t.Post(); },
     {"UpdateRecord", "State", "Rows"}},
    {"CancelEdit",
     [](Dataset& t) {
         // Changing this field is what makes Cancel report it, since its old value comes back.
         t.Edit();
         t.setFieldValue("MESAJSIFRESI", "x");
     },
     [](Dataset& t) { t.Cancel(); },
     {"State", "Field MESAJSIFRESI", "Scrolled"}},
    {"CancelInsert", [](Dataset& t) { t.Append(); }, [](Dataset& t) { t.Cancel(); }, {"State", "Rows"}},
    {"Delete", [](Dataset&) {}, [](Dataset& t) { t.Delete(); }, {"Rows"}},
    {"FailedPost", [](Dataset& t) { t.Append(); }, [](Dataset& t) { t.Post(); }, {"UpdateRecord"}},
};

void PrintTo(const Told& c, std::ostream* out) { *out << c.Name; }

class ObserverTold : public UserTableTest, public ::testing::WithParamInterface<Told> {};

TEST_P(ObserverTold, ObserverIsToldWhatChanged)
{
    addCodes({"A", "B"});
    Dataset table("TableUser", "user.db");
    RecordingObserver observer;
    table.addObserver(&observer);
    table.Open();
    GetParam().Before(table);
    // Drops what Open and Before caused to be told.
    observer.Events.clear();

    // errorOf catches the exception of the failing Post, so the events told up to then can still
    // be compared.
    errorOf([&] { GetParam().Operation(table); });

    EXPECT_EQ(observer.Events, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, ObserverTold, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Told>& info) { return info.param.Name; });

// An edit box that passes on its text only when asked.
class EditBox : public DatasetObserver {
public:
    EditBox(Dataset& table, std::string field) : Table(table), FieldName(std::move(field)) {}
    // Post calls this before it leaves the editing state, so setFieldValue can still take the
    // text.
    void updateRecord() override { Table.setFieldValue(FieldName, Typed); }
    std::string Typed;

private:
    Dataset& Table;
    std::string FieldName;
};

class DatasetObserverTest : public UserTableTest {};

// Typed text is unknown to the table until it asks for it. Both Post and a move must ask before
// deciding whether there is anything to store, or the row would look unmodified and the typing
// would be lost.
TEST_F(DatasetObserverTest, TypingNotYetHandedOverIsStored)
{
    addCodes({"A", "B"});
    Dataset table("TableUser", "user.db");
    EditBox box(table, "MESAJSIFRESI");
    table.addObserver(&box);
    table.Open();

    table.Edit();
    box.Typed = "typed before Ka&ydet";
    table.Post();
    // Post returned the table to browsing, so a second edit has to be started.
    table.Edit();
    box.Typed = "typed before a move";
    table.Next();

    // Row 0 is A, the row that was edited, although Next has moved on to B.
    EXPECT_EQ(storedUsers(Dir / "user.db")[0].MesajSifresi, "typed before a move");
}

TEST_F(DatasetObserverTest, RemovedObserversAreNotTold)
{
    addCodes({"A", "B"});
    Dataset table("TableUser", "user.db");
    RecordingObserver kept, removed;

    // An observer that leaves while being told does not disturb the others.
    struct Leaving : DatasetObserver {
        Dataset* Table;
        // Runs while the table is going through its observers, so the list changes in the middle
        // of a notification.
        void activeChanged() override { Table->removeObserver(this); }
    } leaving;
    leaving.Table = &table;

    // The leaving observer comes first on purpose: its removal could shift those behind it, and
    // kept, the last one, must still be told exactly once.
    table.addObserver(&leaving);
    table.addObserver(&removed);
    table.addObserver(&kept);
    table.removeObserver(&removed);
    table.Open();

    EXPECT_TRUE(removed.Events.empty());
    EXPECT_EQ(kept.Events, (Events{"Active"}));
}

// A widget that goes away while the others are being told (its window closes in a
// handler) must not be called afterwards, not even for the same notification.
TEST_F(DatasetObserverTest, ObserverRemovedByAnotherDuringANotificationIsNotTold)
{
    addCodes({"A", "B"});
    Dataset table("TableUser", "user.db");
    RecordingObserver first, victim;
    struct Remover : DatasetObserver {
        Dataset* Table = nullptr;
        DatasetObserver* Victim = nullptr;
        // Runs on both Next calls, so the second one asks for the removal of an observer that is
        // already gone, which must do no harm.
        void scrolled() override { Table->removeObserver(Victim); }
    } remover;
    remover.Table = &table;
    remover.Victim = &victim;

    // The order matters: remover acts before victim's turn comes, so victim must be passed over
    // within the very notification that was already under way.
    table.addObserver(&first);
    table.addObserver(&remover);
    table.addObserver(&victim);
    table.Open();
    first.Events.clear();
    victim.Events.clear();
    // The first Next goes from A to B without setting Eof, which leaves the second one a mark to
    // change.
    table.Next();
    table.Next();

    // The second Next moves nothing but reaches the end mark: told again.
    EXPECT_EQ(first.Events, (Events{"Scrolled", "Scrolled"}));
    EXPECT_TRUE(victim.Events.empty());
}

} // namespace
