// The cost of one key press in the users grid at 100, 100,000 and 1,000,000 rows:
// the move of the current row, the grid's notifications and the repaint they
// cause. It must not grow with the table. Under callgrind,
//   valgrind --tool=callgrind --toggle-collect='*pressKey*' bench_grid_keys
// counts the instructions of the key presses alone, independent of the machine's load.
#include "app/widgets/DataGrid.h"
#include "app/widgets/DataSource.h"
#include "userdb/Dataset.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void createTable(const std::filesystem::path& file, int rows)
{
    std::ifstream schema(VELNOR_USER_SQL);
    std::ostringstream sql;
    sql << schema.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db, sql.str());
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(rows) + ") INSERT INTO user SELECT printf('U%07d', i), 'p', 'm' FROM n");
    sqlite3_close(db);
}

// A temporary directory per table size, gone with the process.
class Tables {
public:
    Tables()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnor-grid-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create " + pattern);
        Root = pattern;
    }
    ~Tables()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    std::string enter(int rows)
    {
        std::filesystem::path dir = Root / std::to_string(rows);
        if (!std::filesystem::exists(dir)) {
            std::filesystem::create_directory(dir);
            createTable(dir / "user.db", rows);
        }
        return (dir / "user.db").string();
    }

private:
    std::filesystem::path Root;
};

// Kept out of line so callgrind can count it alone.
[[gnu::noinline]] void pressKey(DataGrid& grid, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QApplication::processEvents(); // the repaint the move asks for
}

void BM_GridKey(benchmark::State& state)
{
    static Tables tables;
    int rows = static_cast<int>(state.range(0));
    Dataset table("TableUser", tables.enter(rows));
    DataSource source(&table);
    DataGrid grid;
    grid.resize(241, 177);
    grid.setDataSource(&source);
    grid.setColumn("EDIKODU", QStringLiteral("EDI Kodu"), 190);
    grid.show();
    table.Open();
    QApplication::processEvents();
    // Down and up in turn a few rows below the top: the rows on screen stay the same.
    int step = 0;
    for (auto _ : state)
        pressKey(grid, (step++ / 3) % 2 ? Qt::Key_Up : Qt::Key_Down);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GridKey)->Arg(100)->Arg(100000)->Arg(1000000)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
