// The user table at 100 and 100,000 rows: opening and walking it, and storing
// and deleting one row, whose cost must not grow with the table.
#include "userdb/Dataset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

std::string codeNumber(int n)
{
    char code[16];
    std::snprintf(code, sizeof code, "U%07d", n);
    return code;
}

void createTable(const std::filesystem::path& file, int rows)
{
    std::ifstream schema(VELNOR_USER_SQL);
    std::ostringstream sql;
    sql << schema.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db, sql.str());
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO user VALUES (?, 'ftp-password', 'msg-password')", -1, &insert,
                       nullptr);
    for (int i = 0; i < rows; ++i) {
        std::string code = codeNumber(2 * i);
        sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Tables of users with the codes U0000000, U0000002, ..., one directory per size,
// made once in a temporary directory that goes away with the process.
class Tables {
public:
    Tables() : Previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create " + pattern);
        Root = pattern;
    }
    ~Tables()
    {
        std::error_code ignored;
        std::filesystem::current_path(Previous, ignored);
        std::filesystem::remove_all(Root, ignored);
    }

    // Makes the table of `rows` users the working directory's "user.db".
    void enter(int rows)
    {
        std::filesystem::path dir = Root / std::to_string(rows);
        if (!std::filesystem::exists(dir)) {
            std::filesystem::create_directory(dir);
            createTable(dir / "user.db", rows);
        }
        std::filesystem::current_path(dir);
    }

private:
    std::filesystem::path Previous;
    std::filesystem::path Root;
};

void enterTable(int rows)
{
    static Tables tables;
    tables.enter(rows);
}

// An odd code, so it lands in the middle of the table and half the key list moves.
std::string middleCode(int rows) { return codeNumber(rows | 1); }

void fill(Dataset& table, const std::string& code)
{
    table.setFieldValue("EDIKODU", code);
    table.setFieldValue("EDISIFRESI", "new-ftp-password");
    table.setFieldValue("MESAJSIFRESI", "new-msg-password");
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_OpenAndWalk(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    long held = 0;
    for (auto _ : state) {
        long before = residentKb();
        Dataset table("TableUser", "user.db");
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            benchmark::DoNotOptimize(table.FieldAsString("EDIKODU"));
        held = residentKb() - before;
    }
    state.counters["rows"] = rows;
    state.counters["open_table_kB"] = static_cast<double>(held);
    state.counters["peak_rss_kB"] = static_cast<double>(peakKb());
}

// The grid needs only the key; the dialog reads a whole row, one keyed SELECT each.
void BM_WalkReadingPasswords(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    Dataset table("TableUser", "user.db");
    table.Open();
    for (auto _ : state)
        for (table.First(); !table.Eof(); table.Next())
            benchmark::DoNotOptimize(table.FieldAsString("EDISIFRESI"));
    state.counters["rows"] = rows;
}

void BM_PostNewRow(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    Dataset table("TableUser", "user.db");
    table.Open();
    for (auto _ : state) {
        state.PauseTiming();
        table.Append();
        fill(table, middleCode(rows));
        state.ResumeTiming();
        table.Post();
        state.PauseTiming();
        table.Delete();
        state.ResumeTiming();
    }
}

void BM_PostEdit(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    Dataset table("TableUser", "user.db");
    table.Open();
    table.moveTo(static_cast<std::size_t>(rows / 2));
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        table.Edit();
        table.setFieldValue("MESAJSIFRESI", (flip = !flip) ? "a" : "b");
        state.ResumeTiming();
        table.Post();
    }
}

void BM_Delete(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    Dataset table("TableUser", "user.db");
    table.Open();
    for (auto _ : state) {
        state.PauseTiming();
        table.Append();
        fill(table, middleCode(rows));
        table.Post();
        state.ResumeTiming();
        table.Delete();
    }
}

} // namespace

BENCHMARK(BM_OpenAndWalk)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkReadingPasswords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostNewRow)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostEdit)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delete)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
