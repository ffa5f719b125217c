#include "tests/app/AppTestSupport.h"
#include "app/widgets/DataEdit.h"
#include "app/widgets/DataGrid.h"
#include "app/widgets/DataNavigator.h"
#include "app/widgets/DataSource.h"
#include "app/look/FormStyle.h"
#include "app/forms/formAyarMain.h"
#include "app/forms/formKullaniciGir.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QPushButton* buttonNamed(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)
               ?: onItsPage<QPushButton>(window, QString::fromLatin1(name));
}

DataEdit* editNamed(QWidget& dialog, const char* name)
{
    return dialog.findChild<DataEdit*>(QString::fromLatin1(name));
}

// The dialog is modal: what the operator does in it runs once it is up, from the event loop.
// Returns after the dialog has gone; Acted tells whether the steps ran at all.
struct DialogSession {
    std::function<void(TfrmKullaniciGir&)> Steps;
    bool Acted = false;

    void run(const std::function<void()>& open)
    {
        QTimer::singleShot(0, [this] { act(); });
        open();
    }
    void act()
    {
        auto* dialog = qobject_cast<TfrmKullaniciGir*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, [this] { act(); });
            return;
        }
        Acted = true;
        Steps(*dialog);
        // Whatever the steps left open is closed through "&Kapat", so the test never hangs.
        if (dialog->isVisible())
            buttonNamed(*dialog, "BitBtn2")->click();
    }
};

void typeInto(TfrmKullaniciGir& dialog, const char* box, const QString& text)
{
    DataEdit* edit = editNamed(dialog, box);
    edit->setFocus();
    // keyClicks knows ASCII only; Turkish letters go as key events carrying their text.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void fillAndSave(TfrmKullaniciGir& dialog, const QString& code, const QString& ftp, const QString& message)
{
    for (auto [box, text] : {std::pair{"DBEdit1", code}, {"DBEdit2", ftp}, {"DBEdit3", message}}) {
        editNamed(dialog, box)->selectAll();
        typeInto(dialog, box, text);
    }
    buttonNamed(dialog, "BitBtn1")->click();
}

using Users = std::vector<UserRow>;

} // namespace

class tst_UsersPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationStyle(); }

    void addEditAndDeleteThroughTheButtons()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        const auto db = place.Dir / "user.db";

        DialogSession add{[](TfrmKullaniciGir& d) {
            QCOMPARE(d.purpose(), TfrmKullaniciGir::AddUser);
            fillAndSave(d, "TR0001", "ftp-şifre", "msg");
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QVERIFY(add.Acted);
        QCOMPARE(storedUsers(db), (Users{{"TR0001", "ftp-şifre", "msg"}}));

        DialogSession edit{[](TfrmKullaniciGir& d) {
            QCOMPARE(d.purpose(), TfrmKullaniciGir::EditUser);
            QCOMPARE(editNamed(d, "DBEdit1")->text(), QStringLiteral("TR0001"));
            editNamed(d, "DBEdit2")->selectAll();
            typeInto(d, "DBEdit2", "yeni");
            buttonNamed(d, "BitBtn1")->click();
        }};
        edit.run([&] { buttonNamed(window, "BitBtn4")->click(); });
        QCOMPARE(storedUsers(db), (Users{{"TR0001", "yeni", "msg"}}));

        boxes.Answers << false;
        buttonNamed(window, "BitBtn5")->click();
        QCOMPARE(storedUsers(db).size(), 1u);
        boxes.Answers << true;
        buttonNamed(window, "BitBtn5")->click();
        QVERIFY(storedUsers(db).empty());
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("TR0001 EDI kodunu silmek istiyor musunuz?"),
                                             QStringLiteral("TR0001 EDI kodunu silmek istiyor musunuz?")}));
        QCOMPARE(boxes.Shown[0].title, QStringLiteral("Onay"));
    }

    void newUserStaysCurrentAtItsPlaceInKeyOrder()
    {
        Workplace place({{"A", "1", "1"}, {"C", "3", "3"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        DialogSession add{[&](TfrmKullaniciGir& d) {
            // pending: shown as a new last row
            QCOMPARE(grid->model()->rowCount(), 3);
            QCOMPARE(grid->currentIndex().row(), 2);
            fillAndSave(d, "B", "2", "2");
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("B"));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(shownTable(window).FieldAsString("EDIKODU"), std::string("B"));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("EDI Kodu"));
        QCOMPARE(grid->columnWidth(0), 190);
    }

    void navigatorFollowsTheMarks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("walk");     // F first, P prior, N next, L last, C close
        QTest::addColumn<QString>("expected"); // first prior next last, 1 = enabled
        QTest::newRow("empty") << 0 << ""
                               << "0000";
        QTest::newRow("empty, next") << 0 << "N"
                                     << "0000";
        QTest::newRow("one row, opened") << 1 << ""
                                         << "0011";
        QTest::newRow("one row, next finds none") << 1 << "N"
                                                  << "1100";
        QTest::newRow("several, opened") << 3 << ""
                                         << "0011";
        QTest::newRow("several, next") << 3 << "N"
                                       << "1111";
        QTest::newRow("several, last") << 3 << "L"
                                       << "1100";
        QTest::newRow("several, last then first") << 3 << "LF"
                                                  << "0011";
        QTest::newRow("several, prior at the start") << 3 << "P"
                                                     << "0011";
        QTest::newRow("several, next past the end") << 3 << "NNN"
                                                    << "1100";
        QTest::newRow("closed") << 3 << "NC"
                                << "0000";
    }
    void navigatorFollowsTheMarks()
    {
        QFETCH(int, rows);
        QFETCH(QString, walk);
        QFETCH(QString, expected);
        Workplace place;
        Users users;
        for (int i = 0; i < rows; ++i)
            users.push_back({"U" + std::to_string(i), "p", "m"});
        addUsers(place.Dir / "user.db", users);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        auto* nav = onItsPage<DataNavigator>(window, QStringLiteral("DBNavigator1"));
        const QString order = QStringLiteral("FPNL");
        for (QChar step : walk) {
            if (step == QLatin1Char('C'))
                shownTable(window).Close();
            else
                nav->buttonAt(static_cast<DataNavigator::Button>(order.indexOf(step)))->click();
        }
        QString enabled;
        for (int b = 0; b < 4; ++b)
            enabled += nav->buttonAt(static_cast<DataNavigator::Button>(b))->isEnabled() ? '1' : '0';
        QCOMPARE(enabled, expected);
        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(nav->buttonAt(DataNavigator::First)->toolTip(), QStringLiteral("İlk kayıt"));
        QCOMPARE(nav->buttonAt(DataNavigator::Last)->toolTip(), QStringLiteral("Son kayıt"));
    }

    void missingTableLeavesTheRestOfTheWindowWorking()
    {
        Workplace place;
        QFile::remove(QString::fromStdString(place.path("user.db")));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("unable to open database file.")});
        QVERIFY(!QFile::exists(QString::fromStdString(place.path("user.db"))));
        QVERIFY(QFile::exists(place.settingsPath()));

        boxes.Shown.clear();
        DialogSession add{[&](TfrmKullaniciGir& d) {
            QCOMPARE(editNamed(d, "DBEdit1")->text(), QString());
            QVERIFY(editNamed(d, "DBEdit1")->isReadOnly());
            buttonNamed(d, "BitBtn1")->click();
            QVERIFY(d.isVisible()); // a refused store leaves the dialog open
            buttonNamed(d, "BitBtn2")->click();
            QVERIFY(!d.isVisible());
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QVERIFY(add.Acted);
        QCOMPARE(boxes.texts(),
                 (QStringList{QStringLiteral("TableUser: Cannot perform this operation on a closed dataset."),
                              QStringLiteral("TableUser: Dataset not in edit or insert mode.")}));

        boxes.Shown.clear();
        DialogSession edit{[](TfrmKullaniciGir&) {}};
        edit.run([&] { buttonNamed(window, "BitBtn4")->click(); });
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                    "TableUser: Cannot perform this operation on a closed dataset.")});

        boxes.Shown.clear();
        boxes.Answers << true;
        buttonNamed(window, "BitBtn5")->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("TableUser: Field 'EDIKODU' not found.")});
        QCOMPARE(boxes.Shown[0].kind, Boxes::Kind::Error);
    }

    void deleteOnAnEmptyTableAsksThenReports()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        boxes.Answers << true;
        buttonNamed(window, "BitBtn5")->click();
        QCOMPARE(
            boxes.texts(),
            (QStringList{QStringLiteral(" EDI kodunu silmek istiyor musunuz?"),
                         QStringLiteral("TableUser: Cannot perform this operation on an empty dataset.")}));
    }

    void requiredFieldLeftEmptyKeepsTheRowAndMovesTheFocus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ftp");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focused");
        QTest::newRow("code") << ""
                              << "p"
                              << "m"
                              << "Field 'EDIKODU' must have a value."
                              << "DBEdit1";
        QTest::newRow("ftp password") << "X"
                                      << ""
                                      << "m"
                                      << "Field 'EDISIFRESI' must have a value."
                                      << "DBEdit2";
        QTest::newRow("message password") << "X"
                                          << "p"
                                          << ""
                                          << "Field 'MESAJSIFRESI' must have a value."
                                          << "DBEdit3";
    }
    void requiredFieldLeftEmptyKeepsTheRowAndMovesTheFocus()
    {
        QFETCH(QString, code);
        QFETCH(QString, ftp);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(QString, focused);
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        QString focusAfter;
        bool stillOpen = false;
        DatasetState state = DatasetState::Closed;
        DialogSession add{[&](TfrmKullaniciGir& d) {
            typeInto(d, "DBEdit1", code);
            typeInto(d, "DBEdit2", ftp);
            typeInto(d, "DBEdit3", message);
            // away from the box that will be named
            editNamed(d, focused == QLatin1String("DBEdit1") ? "DBEdit3" : "DBEdit1")->setFocus();
            buttonNamed(d, "BitBtn1")->click();
            stillOpen = d.isVisible();
            state = shownTable(window).State();
            focusAfter = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QCOMPARE(boxes.texts(), QStringList{error});
        QVERIFY(stillOpen);
        QCOMPARE(state, DatasetState::Insert);
        QCOMPARE(focusAfter, focused);
        QVERIFY(storedUsers(place.Dir / "user.db").empty());
    }

    void duplicateCodeIsRefusedAndTheRowStaysPending()
    {
        Workplace place({{"TR1", "a", "b"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        DatasetState state = DatasetState::Closed;
        QString typed;
        DialogSession add{[&](TfrmKullaniciGir& d) {
            fillAndSave(d, "TR1", "x", "y");
            state = shownTable(window).State();
            typed = editNamed(d, "DBEdit2")->text();
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("UNIQUE constraint failed: user.EDIKODU.")});
        QCOMPARE(state, DatasetState::Insert);
        QCOMPARE(typed, QStringLiteral("x"));
        QCOMPARE(storedUsers(place.Dir / "user.db"), (Users{{"TR1", "a", "b"}}));
        QCOMPARE(shownTable(window).State(), DatasetState::Browse); // "&Kapat" dropped it afterwards
    }

    void enterSavesAndEscapeOrFrameCloseDrops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Esc") << "escape" << false;
        QTest::newRow("frame close box") << "close" << false;
        QTest::newRow("Enter on a focused Kapat") << "enter on close" << false;
    }
    void enterSavesAndEscapeOrFrameCloseDrops()
    {
        QFETCH(QString, how);
        QFETCH(bool, stored);
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        DialogSession add{[&](TfrmKullaniciGir& d) {
            for (auto [box, text] : {std::pair{"DBEdit1", "K1"}, {"DBEdit2", "p"}, {"DBEdit3", "m"}})
                typeInto(d, box, QString::fromLatin1(text));
            if (how == QLatin1String("enter"))
                QTest::keyClick(editNamed(d, "DBEdit3"), Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(editNamed(d, "DBEdit3"), Qt::Key_Escape);
            else if (how == QLatin1String("enter on close")) {
                buttonNamed(d, "BitBtn2")->setFocus();
                QTest::keyClick(buttonNamed(d, "BitBtn2"), Qt::Key_Return);
            }
            else
                d.close();
            QVERIFY(!d.isVisible());
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QCOMPARE(storedUsers(place.Dir / "user.db").size(), stored ? 1u : 0u);
        QCOMPARE(shownTable(window).State(), DatasetState::Browse);
        QVERIFY(boxes.Shown.isEmpty());
    }

    void passwordsAreMaskedOneStarPerCharacter()
    {
        Workplace place({{"TR1", "gizli", "çokgizli"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        QString ftp, message, code;
        DialogSession edit{[&](TfrmKullaniciGir& d) {
            code = editNamed(d, "DBEdit1")->displayText();
            ftp = editNamed(d, "DBEdit2")->displayText();
            message = editNamed(d, "DBEdit3")->displayText();
        }};
        edit.run([&] { buttonNamed(window, "BitBtn4")->click(); });
        QCOMPARE(code, QStringLiteral("TR1"));
        QCOMPARE(ftp, QStringLiteral("*****"));
        QCOMPARE(message, QStringLiteral("********"));
    }

    void doubleClickOnAnEmptyGridAddsTheFirstUser()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        // A double-click edits; on an empty table that starts a new row.
        DialogSession add{[](TfrmKullaniciGir& d) {
            QCOMPARE(d.purpose(), TfrmKullaniciGir::EditUser);
            fillAndSave(d, "FIRST", "p", "m");
        }};
        add.run([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(40, 30)); });
        QVERIFY(add.Acted);
        QCOMPARE(storedUsers(place.Dir / "user.db"), (Users{{"FIRST", "p", "m"}}));
    }

    // A pending new row nobody typed into goes when the operator moves on from the grid
    // to another control of the window; a row with typing in it stays.
    void untouchedNewRowIsDroppedWhenTheGridLosesTheFocus_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("untouched") << false;
        QTest::newRow("typed into") << true;
    }
    void untouchedNewRowIsDroppedWhenTheGridLosesTheFocus()
    {
        QFETCH(bool, typed);
        Workplace place({{"A", "1", "1"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        grid->setFocus();
        shownTable(window).Append();
        if (typed)
            shownTable(window).setFieldValue("EDIKODU", "B");
        buttonNamed(window, "BitBtn3")->setFocus();
        QCOMPARE(shownTable(window).State(), typed ? DatasetState::Insert : DatasetState::Browse);
        QCOMPARE(grid->model()->rowCount(), typed ? 2 : 1);
    }

    // The same rule seen from the other side: when our own dialog takes the focus to fill
    // the new row in, the row stays.
    void newRowStaysWhenTheUserDialogTakesTheFocus()
    {
        Workplace place({{"A", "1", "1"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        bool dialogActive = false;
        DatasetState whileOpen = DatasetState::Closed;
        DialogSession add{[&](TfrmKullaniciGir& d) {
            // until the grid has seen the focus go
            dialogActive =
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &d && !grid->hasFocus(); });
            whileOpen = shownTable(window).State();
            fillAndSave(d, "B", "2", "2");
        }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QVERIFY(dialogActive);
        QCOMPARE(whileOpen, DatasetState::Insert);
        QCOMPARE(storedUsers(place.Dir / "user.db"), (Users{{"A", "1", "1"}, {"B", "2", "2"}}));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A move the pending row refuses (it cannot be stored) leaves the dataset on the
    // pending row, and the grid goes back there: what is marked is what is current.
    void refusedMoveInTheGridReselectsThePendingRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ftp");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("error");
        QTest::newRow("duplicate, click") << "A"
                                          << "p"
                                          << "click"
                                          << "UNIQUE constraint failed: user.EDIKODU.";
        QTest::newRow("duplicate, arrow up") << "A"
                                             << "p"
                                             << "up"
                                             << "UNIQUE constraint failed: user.EDIKODU.";
        QTest::newRow("duplicate, letter") << "A"
                                           << "p"
                                           << "letter"
                                           << "UNIQUE constraint failed: user.EDIKODU.";
        QTest::newRow("required field empty, page up") << "Z"
                                                       << ""
                                                       << "page up"
                                                       << "Field 'EDISIFRESI' must have a value.";
    }
    void refusedMoveInTheGridReselectsThePendingRow()
    {
        QFETCH(QString, code);
        QFETCH(QString, ftp);
        QFETCH(QString, how);
        QFETCH(QString, error);
        Workplace place({{"A", "1", "1"}, {"B", "2", "2"}, {"C", "3", "3"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        grid->setFocus();
        shownTable(window).Append();
        shownTable(window).setFieldValue("EDIKODU", code.toStdString());
        shownTable(window).setFieldValue("EDISIFRESI", ftp.toStdString());
        shownTable(window).setFieldValue("MESAJSIFRESI", "m");
        QCOMPARE(grid->currentIndex().row(), 3);

        if (how == QLatin1String("click"))
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 0)).center());
        else if (how == QLatin1String("letter"))
            QTest::keyClicks(grid, QStringLiteral("B")); // the grid's search by first letters
        else
            QTest::keyClick(grid, how == QLatin1String("up") ? Qt::Key_Up : Qt::Key_PageUp);

        QCOMPARE(boxes.texts(), QStringList{error});
        QCOMPARE(shownTable(window).State(), DatasetState::Insert);
        QCOMPARE(shownTable(window).currentRow(), std::optional<std::size_t>(3));
        QCOMPARE(grid->currentIndex().row(), 3);
        const QModelIndexList selected = grid->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 3);
        QCOMPARE(storedUsers(place.Dir / "user.db").size(), 3u);
    }

    // The navigator's keys press its buttons, and only those that are on: a closed
    // table has none on, so the keys do nothing and show no error box.
    void navigatorKeysPressOnlyTheButtonsThatAreOn_data()
    {
        QTest::addColumn<bool>("tableThere");
        QTest::addColumn<QList<int>>("keyList");
        QTest::addColumn<QString>("current"); // the code then current; "" while closed
        const QList<int> all{Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_End};
        QTest::newRow("closed, every key") << false << all << "";
        QTest::newRow("open, End") << true << QList<int>{Qt::Key_End} << "U2";
        QTest::newRow("open, End Left") << true << QList<int>{Qt::Key_End, Qt::Key_Left} << "U1";
        QTest::newRow("open, Right") << true << QList<int>{Qt::Key_Right} << "U1";
        QTest::newRow("open, End Home") << true << QList<int>{Qt::Key_End, Qt::Key_Home} << "U0";
    }
    void navigatorKeysPressOnlyTheButtonsThatAreOn()
    {
        QFETCH(bool, tableThere);
        QFETCH(QList<int>, keyList);
        QFETCH(QString, current);
        Workplace place({{"U0", "p", "m"}, {"U1", "p", "m"}, {"U2", "p", "m"}});
        if (!tableThere)
            QFile::remove(QString::fromStdString(place.path("user.db")));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* nav = onItsPage<DataNavigator>(window, QStringLiteral("DBNavigator1"));
        nav->setFocus();
        boxes.Shown.clear(); // the missing table's own message at start-up
        for (int key : keyList)
            QTest::keyClick(nav, static_cast<Qt::Key>(key));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(shownTable(window).active(), tableThere);
        if (tableThere)
            QCOMPARE(QString::fromStdString(shownTable(window).FieldAsString("EDIKODU")), current);
    }

    // Start-up with a settings file that cannot be made: the failure is reported, and the
    // users page still works on its table.
    void settingsFailureAtStartStillOpensTheUserTable()
    {
        Workplace place({{"A", "1", "1"}, {"B", "2", "2"}});
        const QString settings = QString::fromStdString(place.path("gone/VelnorSet.ini"));
        BoxRecorder boxes;
        TfrmAyarMain window(SiteFiles{place.path("gone/VelnorSet.ini"), UserTableName});
        CheckedGrid checkedGrid(window);
        QCOMPARE(boxes.Shown.size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Unable to write to %1").arg(settings)));
        auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("B"));

        boxes.Shown.clear();
        DialogSession add{[](TfrmKullaniciGir& d) { fillAndSave(d, "C", "3", "3"); }};
        add.run([&] { buttonNamed(window, "BitBtn3")->click(); });
        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(storedUsers(place.Dir / "user.db").size(), 3u);
        QCOMPARE(grid->model()->rowCount(), 3);
    }

    // A paint asks for rows at any moment and nothing could show an error there: a row
    // the grid cannot serve reads empty.
    void gridShowsEmptyForARowItCannotServe_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("change");
        QTest::newRow("value from a table another program dropped") << "EDISIFRESI"
                                                                    << "drop";
        QTest::newRow("row of a table closed since") << "EDIKODU"
                                                     << "close";
    }
    void gridShowsEmptyForARowItCannotServe()
    {
        QFETCH(QString, field);
        QFETCH(QString, change);
        Workplace place({{"A", "1", "1"}, {"B", "2", "2"}});
        Dataset table("TableUser", "user.db");
        table.Open();
        DataSource source(&table);
        DataGrid grid;
        grid.setDataSource(&source);
        grid.setColumn(field.toStdString(), QStringLiteral("Sütun"), 100);
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex second = grid.model()->index(1, 0);
        QCOMPARE(second.data().toString(), field == QLatin1String("EDIKODU") ? "B" : "2");

        if (change == QLatin1String("drop"))
            executeSql(place.Dir / "user.db", "DROP TABLE user");
        else
            table.Close();
        QVariant shown;
        try {
            shown = grid.model()->data(second);
        }
        catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QVERIFY(!shown.isValid());
    }

    void savingSettingsNeitherStoresNorDropsAUser()
    {
        Workplace place({{"A", "1", "1"}, {"B", "2", "2"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        shownTable(window).Next();
        boxes.Answers << true;
        buttonNamed(window, "BitBtn1")->click();
        QCOMPARE(boxes.texts().last(), QStringLiteral("Bilgiler kaydedildi..."));
        QCOMPARE(storedUsers(place.Dir / "user.db").size(), 2u);
        QCOMPARE(shownTable(window).FieldAsString("EDIKODU"), std::string("B"));
        QCOMPARE(shownTable(window).State(), DatasetState::Browse);
    }
};

QTEST_MAIN(tst_UsersPage)
#include "tst_UsersPage.moc"
