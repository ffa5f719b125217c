// Another program holding the file: a short lock delays a store, a long one
// fails it with the engine's message and loses nothing.
#include "tests/userdb/UserTableTest.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace {

// A second connection that holds the write lock while it lives; BEGIN EXCLUSIVE
// keeps out readers as well.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& path, const char* begin = "BEGIN IMMEDIATE")
    {
        const std::u8string name = path.u8string();
        sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &Db, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(Db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(Db));
    }
    ~WriteLock()
    {
        sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(Db);
    }

private:
    sqlite3* Db = nullptr;
};

class DatasetLockTest : public UserTableTest {};

TEST_F(DatasetLockTest, ShortLockDelaysTheStore)
{
    Dataset table("TableUser", "user.db", 10000);
    table.Open();
    table.Append();
    fill(table, {"A", "p", "m"});

    std::promise<void> locked;
    std::thread other([&] {
        WriteLock lock(Dir / "user.db");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    locked.get_future().wait();
    table.Post();
    other.join();

    EXPECT_EQ(table.State(), DatasetState::Browse);
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"A", "p", "m"}}));
}

// Reading the schema at open waits like any store does.
TEST_F(DatasetLockTest, ExclusiveLockWhileTheTableOpensDelaysTheOpen)
{
    addCodes({"A", "B"});
    Dataset table("TableUser", "user.db", 10000);
    std::promise<void> locked;
    std::thread other([&] {
        WriteLock lock(Dir / "user.db", "BEGIN EXCLUSIVE");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    locked.get_future().wait();
    std::string error = errorOf([&] { table.Open(); });
    other.join();

    EXPECT_EQ(error, "");
    EXPECT_EQ(table.State(), DatasetState::Browse);
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(table.FieldAsString("EDISIFRESI"), "ftp-A");
}

TEST_F(DatasetLockTest, LockOutlastingTheTimeoutFailsAndKeepsEverything)
{
    addCodes({"OLD"});
    Dataset table("TableUser", "user.db", 100);
    table.Open();
    auto lock = std::make_unique<WriteLock>(Dir / "user.db");

    EXPECT_EQ(errorOf([&] { table.Delete(); }), "database is locked");
    EXPECT_EQ(shownCodes(table), std::vector<std::string>{"OLD"});

    table.Append();
    fill(table, {"NEW", "p", "m"});
    EXPECT_EQ(errorOf([&] { table.Post(); }), "database is locked");
    EXPECT_EQ(table.State(), DatasetState::Insert);
    EXPECT_EQ(table.FieldAsString("EDIKODU"), "NEW");
    EXPECT_EQ(table.FieldAsString("MESAJSIFRESI"), "m");

    lock.reset();
    table.Post();
    EXPECT_EQ(storedUsers(Dir / "user.db"),
              (std::vector<UserRow>{{"NEW", "p", "m"}, {"OLD", "ftp-OLD", "msg-OLD"}}));
}

// The engine's result code travels with its message, so a caller can ask "held by
// another program?" without matching the words; the layer's own errors carry none.
struct Refusal {
    const char* Name;
    std::function<void(Dataset&, const std::filesystem::path&)> Act; // on an open table of OLD
    int ResultCode;
    bool Busy;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.Name; }

class RefusalCode : public DatasetLockTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalCode, ErrorCarriesTheEngineResultCode)
{
    addCodes({"OLD"});
    Dataset table("TableUser", "user.db", 100);
    table.Open();
    std::optional<DatabaseError> error;
    try {
        GetParam().Act(table, Dir / "user.db");
    }
    catch (const DatabaseError& e) {
        error = e;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->resultCode(), GetParam().ResultCode) << error->what();
    EXPECT_EQ(error->busy(), GetParam().Busy) << error->what();
}

const Refusal Refusals[] = {
    {"HeldForWriting",
     [](Dataset& t, const std::filesystem::path& db) {
         WriteLock lock(db);
         t.Delete();
     },
     SQLITE_BUSY, true},
    {"HeldExclusively",
     [](Dataset& t, const std::filesystem::path& db) {
         WriteLock lock(db, "BEGIN EXCLUSIVE");
         t.FieldAsString("EDISIFRESI"); // values are read when first asked for
     },
     SQLITE_BUSY, true},
    {"DuplicateKey",
     [](Dataset& t, const std::filesystem::path&) {
         t.Append();
         t.setFieldValue("EDIKODU", "OLD");
         t.setFieldValue("EDISIFRESI", "p");
         t.setFieldValue("MESAJSIFRESI", "m");
         t.Post();
     },
     SQLITE_CONSTRAINT, false},
    {"RequiredFieldEmpty",
     [](Dataset& t, const std::filesystem::path&) {
         t.Append();
         t.Post();
     },
     0, false},
    {"Closed",
     [](Dataset& t, const std::filesystem::path&) {
         t.Close();
         t.First();
     },
     0, false},
};

INSTANTIATE_TEST_SUITE_P(Operations, RefusalCode, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

// The check on a timer must not freeze the window while another program holds the
// file: it says it could not look, and looks again later.
TEST_F(DatasetLockTest, RefreshWhileAnotherProgramHoldsTheFileWaitsForLater)
{
    addCodes({"A"});
    Dataset table("TableUser", "user.db", 60000);
    table.Open();
    addCodes({"B"});
    {
        WriteLock lock(Dir / "user.db", "BEGIN EXCLUSIVE");
        EXPECT_FALSE(table.refresh());
        EXPECT_EQ(shownCodes(table), std::vector<std::string>{"A"});
    }
    EXPECT_TRUE(table.refresh());
    EXPECT_EQ(shownCodes(table), (std::vector<std::string>{"A", "B"}));
}

} // namespace
