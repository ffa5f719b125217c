// A required field left empty is refused before anything reaches the engine.
#include "tests/userdb/RecordingObserver.h"
#include "tests/userdb/UserTableTest.h"

namespace {

// Empties one required field of a new or edited row and checks that Post refuses it. The fixture
// stores a row and then adds triggers that abort any insert or update, so a Post that got as far
// as the engine would give a different error text. Three observers show how the focus offer
// travels: in order of registration, until one of them takes it. The row must stay pending with
// the emptied value.
struct EmptyField {
    bool Inserting;
    std::string Field;
};

void PrintTo(const EmptyField& c, std::ostream* out)
{
    *out << (c.Inserting ? "insert " : "edit ") << c.Field;
}

class RequiredFieldTest : public UserTableTest, public ::testing::WithParamInterface<EmptyField> {
protected:
    RequiredFieldTest()
    {
        // Has to come before the triggers, which would abort this insert as well.
        addCodes({"A"});
        // Any statement that reached the engine would fail with this text instead.
        executeSql(
            Dir / "user.db",
            "CREATE TRIGGER no_insert BEFORE INSERT ON user BEGIN SELECT RAISE(ABORT, 'reached'); END;"
            "CREATE TRIGGER no_update BEFORE UPDATE ON user BEGIN SELECT RAISE(ABORT, 'reached'); END;");
    }
    Dataset Table{"TableUser", "user.db"};
};

TEST_P(RequiredFieldTest, RefusedWithoutPrefixAfterOfferingTheFocus)
{
    const EmptyField& c = GetParam();
    // An observer built with true takes the focus when offered; grid declines, so the offer goes
    // on to dialog and stops there.
    RecordingObserver grid, dialog(true), later(true);
    Table.addObserver(&grid);
    Table.addObserver(&dialog);
    Table.addObserver(&later);
    Table.Open();
    if (c.Inserting) {
        Table.Append();
        // All fields get a value first, so the one emptied below is the only reason for a refusal.
        fill(Table, {"B", "p", "m"});
    }
    else {
        Table.Edit();
    }
    Table.setFieldValue(c.Field, "");

    // Unlike other dataset errors, this text doesn't start with "TableUser: ".
    EXPECT_EQ(errorOf([&] { Table.Post(); }), "Field '" + c.Field + "' must have a value");

    EXPECT_EQ(grid.FocusOffers, std::vector<std::string>{c.Field});
    EXPECT_EQ(dialog.FocusOffers, std::vector<std::string>{c.Field});
    EXPECT_TRUE(later.FocusOffers.empty()); // the dialog took it
    EXPECT_EQ(Table.State(), c.Inserting ? DatasetState::Insert : DatasetState::Edit);
    EXPECT_TRUE(Table.modified());
    // The refused value is not replaced by the stored one.
    EXPECT_EQ(Table.FieldAsString(c.Field), "");
}

INSTANTIATE_TEST_SUITE_P(Fields, RequiredFieldTest,
                         ::testing::Values(EmptyField{true, "EDIKODU"}, EmptyField{true, "EDISIFRESI"},
                                           EmptyField{true, "MESAJSIFRESI"}, EmptyField{false, "EDIKODU"},
                                           EmptyField{false, "EDISIFRESI"},
                                           EmptyField{false, "MESAJSIFRESI"}),
                         [](const ::testing::TestParamInfo<EmptyField>& info) {
                             // Insert or edit plus the field name keeps the six test names
                             // distinct.
                             return std::string(info.param.Inserting ? "Insert_" : "Edit_") +
                                    info.param.Field;
                         });

} // namespace
