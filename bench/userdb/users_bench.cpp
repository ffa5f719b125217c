// The user table at 100 and 100,000 rows: opening and walking it, and storing
// and deleting one row, whose cost must not grow with the table.
#include "bench/common/UserTables.h"
#include "userdb/Dataset.h"
#include "userdb/UserLogins.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

void enterTable(int rows)
{
    static UserTables tables;
    std::filesystem::current_path(tables.folder(rows));
}

// An odd code, so it lands in the middle of the table and half the key list moves.
std::string middleCode(int rows) { return userCode(rows | 1); }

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

// The gateway page's "Kullanıcı" each time the page is shown: its list (the first codes) and
// one completion of a typed prefix, against reading every code as the page once did. The page
// may stall the GUI thread for at most 100 ms.
void BM_GatewayUserList(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = userCodesStartingWith("user.db", "TableUser", {}, 50).size();
        shown += userCodesStartingWith("user.db", "TableUser", "U00499", 50).size();
    }
    state.counters["codes"] = static_cast<double>(shown);
    state.counters["peak_kB"] = static_cast<double>(peakKb());
}

void BM_EveryUserCode(benchmark::State& state)
{
    int rows = static_cast<int>(state.range(0));
    enterTable(rows);
    std::size_t read = 0;
    for (auto _ : state)
        read = userCodes("user.db", "TableUser").size();
    state.counters["codes"] = static_cast<double>(read);
    state.counters["peak_kB"] = static_cast<double>(peakKb());
}

BENCHMARK(BM_OpenAndWalk)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatewayUserList)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryUserCode)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkReadingPasswords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostNewRow)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostEdit)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delete)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
