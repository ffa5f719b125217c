// The cost of one key press in the users grid at 100, 100,000 and 1,000,000 rows:
// the move of the current row, the grid's notifications and the repaint they
// cause. It must not grow with the table. Under callgrind,
//   valgrind --tool=callgrind --toggle-collect='*pressKey*' bench_grid_keys
// counts the instructions of the key presses alone, independent of the machine's load.
#include "app/widgets/DataGrid.h"
#include "app/widgets/DataSource.h"
#include "bench/common/UserTables.h"
#include "userdb/Dataset.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

// Kept out of line so callgrind can count it alone.
[[gnu::noinline]] void pressKey(DataGrid& grid, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QApplication::processEvents(); // the repaint the move asks for
}

void BM_GridKey(benchmark::State& state)
{
    static UserTables tables;
    int rows = static_cast<int>(state.range(0));
    Dataset table("TableUser", (tables.folder(rows) / "user.db").string());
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
