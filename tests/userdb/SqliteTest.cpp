// The one wrapper over SQLite, for the dataset and the conversion alike: every kind of value
// comes back as it was bound and in its own storage class, and a refusal carries the engine's
// words and code.
#include "userdb/Sqlite.h"
#include "userdb/DatabaseError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

using sqlite::ValueType;

// One value to send through the database: how to bind it, the storage class it must come back in,
// and the comparison that proves it unchanged.
struct Kept {
    const char* Name;
    std::function<void(sqlite::Statement&)> Bind; // parameter 1
    ValueType Type;
    std::function<bool(const sqlite::Statement&)> Same; // column 0
};

void PrintTo(const Kept& kept, std::ostream* out) { *out << kept.Name; }

// The length is given because a plain literal would stop at the NUL and leave only "a".
const std::string TextWithNul("a\0b", 3);
const std::string Bytes("\x00\xFF\x01", 3);

// The empty cases bind a default string_view, whose data pointer is null. SQLite's own bind calls
// turn a null pointer into NULL, so the wrapper has to keep these as an empty Text or Blob. The
// smallest 64-bit integer shows that nothing is narrowed on the way, and 0.1 must return as
// exactly the same double.
const Kept KeptValues[] = {
    {"TextWithNul", [](auto& s) { s.bind(1, TextWithNul); }, ValueType::Text,
     [](auto& s) { return s.columnView(0) == TextWithNul; }},
    {"EmptyText", [](auto& s) { s.bind(1, std::string_view()); }, ValueType::Text,
     [](auto& s) { return s.columnView(0).empty(); }},
    {"Blob", [](auto& s) { s.bindBlob(1, Bytes); }, ValueType::Blob,
     [](auto& s) { return s.columnBlob(0) == Bytes; }},
    {"EmptyBlob", [](auto& s) { s.bindBlob(1, std::string_view()); }, ValueType::Blob,
     [](auto& s) { return s.columnBlob(0).empty(); }},
    {"Integer", [](auto& s) { s.bindInt(1, std::numeric_limits<std::int64_t>::min()); }, ValueType::Integer,
     [](auto& s) { return s.columnInt64(0) == std::numeric_limits<std::int64_t>::min(); }},
    {"Real", [](auto& s) { s.bindDouble(1, 0.1); }, ValueType::Real,
     [](auto& s) { return s.columnDouble(0) == 0.1; }},
    {"Null", [](auto& s) { s.bindNull(1); }, ValueType::Null, [](auto& s) { return s.columnIsNull(0); }},
};

class SqliteValue : public ::testing::TestWithParam<Kept> {};

TEST_P(SqliteValue, ComesBackAsBoundInItsOwnStorageClass)
{
    sqlite::Connection db(":memory:", sqlite::OpenReadWrite | sqlite::OpenCreate);
    db.execute("CREATE TABLE t (v)"); // no affinity: nothing is converted
    sqlite::Statement insert(db, "INSERT INTO t VALUES (?)");
    GetParam().Bind(insert);
    insert.step();

    // Read back from the file's bytes, as the conversion checks a new table.
    sqlite::Connection copy(":memory:", sqlite::OpenReadWrite);
    // The second connection starts empty and gets only the image, so what it reads cannot come
    // from the first connection's state.
    copy.loadImage(db.image());
    sqlite::Statement select(copy, "SELECT v FROM t");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnType(0), GetParam().Type);
    EXPECT_TRUE(GetParam().Same(select));
    // A second step finds no row: exactly one value was stored.
    EXPECT_FALSE(select.step());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteValue, ::testing::ValuesIn(KeptValues),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Sqlite, ExecuteRunsEveryStatementAndARefusalSaysTheEnginesWords)
{
    sqlite::Connection db(":memory:", sqlite::OpenReadWrite | sqlite::OpenCreate);
    db.execute("CREATE TABLE t (v); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)");
    sqlite::Statement count(db, "SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt(0), 2);
    // Ends the read that the stepped SELECT holds open before more statements run on this
    // connection.
    count.reset();

    try {
        // The first INSERT is valid, so the error must come from a later statement in the same
        // text.
        db.execute("INSERT INTO t VALUES (3); INSERT INTO missing VALUES (4)");
        FAIL() << "no error";
    }
    catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "no such table: missing");
        EXPECT_EQ(e.resultCode(), 1); // SQLITE_ERROR
        EXPECT_FALSE(e.busy());
    }
}

// An extended SQLite code carries its primary code in the low byte: 517 is 2 * 256 + 5 and 262 is
// 256 + 6, so both are busy. 3850 is 15 * 256 + 10, and its primary code 10 is an I/O error, so it
// is not.
TEST(Sqlite, BusyMeansAnotherConnectionHeldTheFileAlsoInAnExtendedCode)
{
    struct Code {
        int Value;
        bool Busy;
    };
    // SQLITE_BUSY, SQLITE_LOCKED, SQLITE_BUSY_SNAPSHOT, SQLITE_LOCKED_SHAREDCACHE, SQLITE_ERROR,
    // SQLITE_IOERR_LOCK, the layer's own errors
    for (Code code : {Code{5, true}, Code{6, true}, Code{517, true}, Code{262, true}, Code{1, false},
                      Code{3850, false}, Code{0, false}})
        EXPECT_EQ(DatabaseError("text", code.Value).busy(), code.Busy) << code.Value;
}

} // namespace
