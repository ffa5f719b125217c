// Another program holding the file: a short lock delays a store, a long one
// fails it with the engine's message and loses nothing.
#include "tests/userdb/UserTableTest.h"

#include <sqlite3.h>

#include <atomic>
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

// Tells when a connection first waits out another's lock: SQLite's busy timeout sleeps
// through the default VFS, which this stands in for while it lives.
class BusyWatch {
public:
    BusyWatch() : Real(sqlite3_vfs_find(nullptr)), Vfs(*Real), Waiting(Waited.get_future())
    {
        Vfs.zName = "busy-watch";
        Vfs.pNext = nullptr;
        Vfs.xSleep = &BusyWatch::sleep;
        Current = this;
        sqlite3_vfs_register(&Vfs, 1);
    }
    ~BusyWatch()
    {
        sqlite3_vfs_unregister(&Vfs);
        Current = nullptr;
    }
    // False when no connection waited for a lock within a time no healthy run comes near.
    bool someoneWaited() { return Waiting.wait_for(std::chrono::seconds(20)) == std::future_status::ready; }

private:
    static int sleep(sqlite3_vfs*, int microseconds)
    {
        if (!Current->Told.test_and_set())
            Current->Waited.set_value();
        return Current->Real->xSleep(Current->Real, microseconds);
    }

    static inline BusyWatch* Current = nullptr;
    sqlite3_vfs* Real;
    sqlite3_vfs Vfs;
    std::atomic_flag Told;
    std::promise<void> Waited;
    std::future<void> Waiting;
};

class DatasetLockTest : public UserTableTest {};

TEST_F(DatasetLockTest, ShortLockDelaysTheStore)
{
    BusyWatch watch; // before the table, which must not outlive it
    Dataset table("TableUser", "user.db", 10000);
    table.Open();
    table.Append();
    fill(table, {"A", "p", "m"});

    std::promise<void> locked;
    bool storeWaited = false;
    std::thread other([&] {
        WriteLock lock(Dir / "user.db");
        locked.set_value();
        storeWaited = watch.someoneWaited();
    });
    locked.get_future().wait();
    table.Post();
    other.join();

    EXPECT_TRUE(storeWaited) << "the store never met the lock";
    EXPECT_EQ(table.State(), DatasetState::Browse);
    EXPECT_EQ(storedUsers(Dir / "user.db"), (std::vector<UserRow>{{"A", "p", "m"}}));
}

// Reading the schema at open waits like any store does.
TEST_F(DatasetLockTest, ExclusiveLockWhileTheTableOpensDelaysTheOpen)
{
    addCodes({"A", "B"});
    BusyWatch watch;
    Dataset table("TableUser", "user.db", 10000);
    std::promise<void> locked;
    bool openWaited = false;
    std::thread other([&] {
        WriteLock lock(Dir / "user.db", "BEGIN EXCLUSIVE");
        locked.set_value();
        openWaited = watch.someoneWaited();
    });
    locked.get_future().wait();
    std::string error = errorOf([&] { table.Open(); });
    other.join();

    EXPECT_TRUE(openWaited) << "the open never met the lock";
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
