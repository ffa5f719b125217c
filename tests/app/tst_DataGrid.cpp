// What the users grid tells its view and repaints: one word when the table opens,
// only the two rows concerned when the current row moves, and more rows read as
// the operator scrolls to the end.
#include "tests/app/AppTestSupport.h"
#include "app/widgets/DataGrid.h"
#include "app/widgets/DataSource.h"
#include "app/look/FormStyle.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

namespace {

std::vector<UserRow> codes(int count)
{
    std::vector<UserRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"U" + std::to_string(1000 + i), "f", "m"});
    return rows;
}

// Collects the areas a widget repaints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Every notification a model can send its views, by name.
class ModelSignals {
public:
    explicit ModelSignals(QAbstractItemModel* model)
    {
        watch(model, &QAbstractItemModel::modelReset, "reset");
        watch(model, &QAbstractItemModel::headerDataChanged, "header");
        watch(model, &QAbstractItemModel::dataChanged, "data");
        watch(model, &QAbstractItemModel::rowsInserted, "inserted");
        watch(model, &QAbstractItemModel::rowsRemoved, "removed");
        watch(model, &QAbstractItemModel::layoutChanged, "layout");
    }
    QStringList Heard;

private:
    template <typename Signal> void watch(QAbstractItemModel* model, Signal signal, const char* name)
    {
        QObject::connect(model, signal, model, [this, name] { Heard << QString::fromLatin1(name); });
    }
};

struct Grid {
    explicit Grid(int rows) : Table("TableUser", "user.db")
    {
        addUsers(Place.Dir / "user.db", codes(rows));
        View.resize(241, 177);
        View.setDataSource(&Source);
        View.setColumn("EDIKODU", QStringLiteral("EDI Kodu"), 190);
    }
    void show()
    {
        View.show();
        View.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&View));
        View.setFocus();
        QCoreApplication::processEvents();
    }
    // The viewport rectangle of a row, in the grid's viewport and in the header's.
    QRect rowRect(int row) const
    {
        return {0, View.rowViewportPosition(row), View.viewport()->width(), View.rowHeight(row)};
    }
    QRect headerRect(int row) const
    {
        QHeaderView* header = View.verticalHeader();
        return {0, header->sectionViewportPosition(row), header->width(), header->sectionSize(row)};
    }

    Workplace Place;
    Dataset Table;
    DataSource Source{&Table};
    DataGrid View;
};

} // namespace

class tst_DataGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationStyle(); }

    void openingTellsTheViewOnce_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("more than one read") << 600;
    }
    void openingTellsTheViewOnce()
    {
        QFETCH(int, rows);
        Grid grid(rows);
        ModelSignals heard(grid.View.model());
        grid.Table.Open();
        QCOMPARE(heard.Heard, QStringList{QStringLiteral("reset")});
        QCOMPARE(grid.View.currentIndex().row(), rows ? 0 : -1);

        heard.Heard.clear();
        grid.Table.Close();
        QCOMPARE(heard.Heard, QStringList{QStringLiteral("reset")});
    }

    void aMoveRepaintsOnlyTheOldAndTheNewCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("down") << int(Qt::Key_Down) << 2 << 3;
        QTest::newRow("up") << int(Qt::Key_Up) << 2 << 1;
    }
    void aMoveRepaintsOnlyTheOldAndTheNewCurrentRow()
    {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        Grid grid(40);
        grid.Table.Open();
        grid.show();
        for (int i = 0; i < from; ++i)
            grid.Table.Next();
        QCoreApplication::processEvents();
        ModelSignals heard(grid.View.model());
        PaintRecorder cells(grid.View.viewport());
        PaintRecorder marks(grid.View.verticalHeader()->viewport());

        // The paints the window still owes from being shown: until a pass of the event loop
        // paints nothing more.
        do {
            cells.Painted = marks.Painted = QRegion();
            QCoreApplication::processEvents();
        } while (!cells.Painted.isEmpty() || !marks.Painted.isEmpty());
        QTest::keyClick(&grid.View, static_cast<Qt::Key>(key));
        QCoreApplication::processEvents();

        QCOMPARE(grid.Table.currentRow(), std::optional<std::size_t>(to));
        // The view is told nothing: the move is the selection's, the marks are repainted.
        QCOMPARE(heard.Heard, QStringList());
        QVERIFY(!cells.Painted.isEmpty());
        QCOMPARE(cells.Painted - grid.rowRect(from) - grid.rowRect(to), QRegion());
        QCOMPARE(marks.Painted - grid.headerRect(from) - grid.headerRect(to), QRegion());
        QVERIFY(!marks.Painted.isEmpty());
    }

    // The mark is drawn on the current row only, the same size at every scale of the
    // screen and whole inside its narrow column. Run again at QT_SCALE_FACTOR 1.5 and 2.
    void indicatorMarksOnlyTheCurrentRowAtItsSize()
    {
        Grid grid(5);
        grid.Table.Open();
        grid.Table.Next();
        grid.Table.Next();
        grid.View.show();
        QHeaderView* header = grid.View.verticalHeader();
        const qreal scale = header->devicePixelRatioF();
        QPixmap picture(header->size() * scale);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::white);
        header->render(&picture);
        const QImage image = picture.toImage();
        for (int row = 0; row < 5; ++row) {
            QRect section(0, header->sectionViewportPosition(row), header->width(), header->sectionSize(row));
            QRect dark; // in logical pixels
            for (int y = qCeil(section.top() * scale); y < qFloor((section.bottom() + 1) * scale); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 60)
                        dark |= QRect(qFloor(x / scale), qFloor(y / scale), 1, 1);
            if (row != 2) {
                QVERIFY2(dark.isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
                continue;
            }
            // The triangle is five pixels wide and eight high, with room on its right.
            QVERIFY2(qAbs(dark.width() - 5) <= 1 && qAbs(dark.height() - 8) <= 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(dark.width()).arg(dark.height())));
            QVERIFY(dark.right() < section.right() - 1);
        }
    }

    void scrollingToTheEndReadsMoreRows()
    {
        Grid grid(600);
        grid.Table.Open();
        grid.show();
        const int first = grid.View.model()->rowCount();
        QVERIFY(first < 600); // not every key at open
        for (int i = 0; i < 10 && grid.View.model()->rowCount() < 600; ++i) {
            grid.View.scrollToBottom();
            QCoreApplication::processEvents();
        }
        QCOMPARE(grid.View.model()->rowCount(), 600);
        QCOMPARE(grid.View.model()->index(599, 0).data().toString(), QStringLiteral("U1599"));
        QCOMPARE(grid.View.currentIndex().row(), 0); // reading on moves nothing
        QCOMPARE(grid.Table.currentRow(), std::optional<std::size_t>(0));
    }

    void lastReadsEveryRowAndFollows()
    {
        Grid grid(600);
        grid.Table.Open();
        grid.show();
        grid.Table.Last();
        QCOMPARE(grid.View.model()->rowCount(), 600);
        QCOMPARE(grid.View.currentIndex().row(), 599);
        QCOMPARE(grid.View.currentIndex().data().toString(), QStringLiteral("U1599"));
    }
};

QTEST_MAIN(tst_DataGrid)
#include "tst_DataGrid.moc"
