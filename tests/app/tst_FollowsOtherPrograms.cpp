// The window beside the transfer program, which advances the counters in the settings
// file and may change users while the window is open.
#include "tests/app/AppTestSupport.h"
#include "tests/common/HeldLock.h"
#include "app/widgets/DataEdit.h"
#include "app/widgets/DataGrid.h"
#include "app/look/FormStyle.h"
#include "app/program/SettingsFileWatch.h"
#include "app/program/TableFollower.h"
#include "app/forms/formAyarMain.h"
#include "app/forms/formKullaniciGir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

QLineEdit* boxNamed(QWidget& window, const char* name)
{
    auto* box = onItsPage<QLineEdit>(window, QString::fromLatin1(name));
    if (!box)
        qFatal("no box %s", name);
    return box;
}

QStringList counters(QWidget& window)
{
    return {boxNamed(window, "EditMessageCounter")->text(),
            boxNamed(window, "EditOutgoingFileCounter")->text(),
            boxNamed(window, "EditIncomingFileCounter")->text()};
}

// The file as the transfer program leaves it: other counters, and other text values that
// the window must not take over while the operator may be editing them.
QByteArray fileWithCounters(int message, int outgoing, int incoming, const QString& inbox = "/other/")
{
    return QStringLiteral("[Settings]\r\nFTPSunucuIp=10.7.7.7\r\nAlinacakDizin=%4\r\n[Message]\r\n"
                          "MessageCounter=%1\r\nSyntaxIdentifier=UNOX\r\nOutgoingFileCounter=%2\r\n"
                          "IncomingFileCounter=%3\r\n")
        .arg(message)
        .arg(outgoing)
        .arg(incoming)
        .arg(inbox)
        .toLatin1();
}

// Written to a temporary file beside it, then renamed over it: a new file at the path.
void replaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".writer");
    setFileBytes(temporary, bytes);
    // filesystem's rename replaces an existing file on Windows too, as the C library's does not.
    std::error_code error;
    std::filesystem::rename(temporary.toStdU16String(), path.toStdU16String(), error);
    QVERIFY2(!error, error.message().c_str());
}

// Opened, truncated and written again: the same file.
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

DataGrid* Grid(QWidget& window) { return onItsPage<DataGrid>(window, QStringLiteral("DBGrid1")); }

// What the grid shows, top to bottom, with the row it marks as current after a "*".
QStringList gridRows(QWidget& window)
{
    DataGrid* grid = Grid(window);
    QStringList rows;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QString code = grid->model()->index(row, 0).data().toString();
        bool marked = grid->currentIndex().row() == row && grid->selectionModel()->isRowSelected(row);
        rows << (marked ? QStringLiteral("*") + code : code);
    }
    return rows;
}

// Returns once the window's table follower has looked at the table again: what has not
// shown by then is being held back.
void letTheFollowerLook(QWidget& window)
{
    QSignalSpy looked(window.findChild<TableFollower*>()->findChild<QTimer*>(), &QTimer::timeout);
    QVERIFY(looked.wait());
}

// Answers the real boxes as they come up, with their default button ("TAMAM", OK); before
// answering the first, runs Meanwhile, while the box is up.
struct BoxAnswers {
    std::function<void()> Meanwhile;
    QStringList Texts;

    void watch()
    {
        QTimer::singleShot(10, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                watch();
                return;
            }
            Texts << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            if (Texts.size() == 1 && Meanwhile)
                Meanwhile();
            QAbstractButton* answer = box->defaultButton() ? box->defaultButton() : box->buttons().first();
            answer->click();
            watch();
        });
    }
};

using Users = std::vector<UserRow>;

} // namespace

class tst_FollowsOtherPrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationStyle(); }

    // Two writes in a row: after a rename the new file must be watched in turn.
    void counterBoxesFollowTheFileAndEditsStay_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("rename, then rename") << "rename"
                                             << "rename";
        QTest::newRow("rename, then in place") << "rename"
                                               << "in place";
        QTest::newRow("in place, then in place") << "in place"
                                                 << "in place";
        QTest::newRow("in place, then rename") << "in place"
                                               << "rename";
    }
    void counterBoxesFollowTheFileAndEditsStay()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(10000, 101, 101, "/start/"));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        window.show();
        boxNamed(window, "EditFTPSunucuIp")->setText(QStringLiteral("typed, not saved"));
        QCOMPARE(counters(window), (QStringList{"10000", "101", "101"}));

        auto write = [&](const QString& how, const QByteArray& bytes) {
            if (how == QLatin1String("rename"))
                replaceByRename(place.settingsPath(), bytes);
            else
                rewriteInPlace(place.settingsPath(), bytes);
        };
        write(first, fileWithCounters(10001, 102, 101));
        QTRY_COMPARE(counters(window), (QStringList{"10001", "102", "101"}));
        write(second, fileWithCounters(10002, 102, 103));
        QTRY_COMPARE(counters(window), (QStringList{"10002", "102", "103"}));

        QCOMPARE(boxNamed(window, "EditFTPSunucuIp")->text(), QStringLiteral("typed, not saved"));
        QCOMPARE(boxNamed(window, "EditTCGBAlinacakDosya")->text(), QStringLiteral("/start/"));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // The counters' page is made when first shown; what the file said meanwhile is what it shows.
    void counterBoxesFollowTheFileBeforeTheirPageIsShown()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(10000, 101, 101));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("EditMessageCounter")));
        QSignalSpy followed(window.findChild<SettingsFileWatch*>(), &SettingsFileWatch::changed);
        replaceByRename(place.settingsPath(), fileWithCounters(10001, 102, 103));
        QTRY_VERIFY(followed.count() > 0);
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("EditMessageCounter")));
        QCOMPARE(counters(window), (QStringList{"10001", "102", "103"}));
    }

    // A file that goes away is not brought back by following it, and the counters last
    // read stay on show rather than the start values.
    void vanishedFileKeepsTheCountersAndIsNotCreated()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        QSignalSpy followed(window.findChild<SettingsFileWatch*>(), &SettingsFileWatch::changed);
        QVERIFY(QFile::remove(place.settingsPath()));
        setFileBytes(place.path("elsewhere.txt").c_str(), "a neighbour's file");
        QTRY_VERIFY(followed.count() > 0);
        QCOMPARE(counters(window), (QStringList{"20000", "300", "400"}));
        QVERIFY(!QFile::exists(place.settingsPath()));

        // and it is followed again once it is back
        replaceByRename(place.settingsPath(), fileWithCounters(20001, 300, 400));
        QTRY_COMPARE(counters(window), (QStringList{"20001", "300", "400"}));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // Rows another program adds and deletes show by themselves; the current row stays
    // current by its code although its place in the list moved.
    void gridPicksUpAddedAndDeletedRowsAndKeepsTheCurrentRow()
    {
        Workplace place({{"A", "1", "1"}, {"C", "3", "3"}, {"E", "5", "5"}});
        const auto db = place.Dir / "user.db";
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        shownTable(window).Next();
        QCOMPARE(gridRows(window), (QStringList{"A", "*C", "E"}));

        executeSql(db, "INSERT INTO user VALUES ('B', '2', '2'); DELETE FROM user WHERE EDIKODU = 'E'");
        QTRY_COMPARE(gridRows(window), (QStringList{"A", "B", "*C"}));
        executeSql(db, "DELETE FROM user WHERE EDIKODU = 'A'");
        QTRY_COMPARE(gridRows(window), (QStringList{"B", "*C"}));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A writer that never pauses long enough for the window's settle time (70 renames a
    // second in the field) still has its counters shown while it goes on.
    void counterBoxesFollowAWriterThatNeverPauses()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(10000, 101, 101));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QLineEdit* box = boxNamed(window, "EditMessageCounter");
        int written = 10000;
        QTimer writer;
        connect(&writer, &QTimer::timeout, [&] {
            replaceByRename(place.settingsPath(), fileWithCounters(++written, 101, 101));
        });
        writer.start(20);

        QTRY_VERIFY(box->text().toInt() > 10000);
        QVERIFY(writer.isActive());
        QVERIFY(box->text().toInt() <= written);
        QVERIFY(boxes.Shown.isEmpty());
    }

    // The file was advanced and the boxes have not followed yet when "Ka&ydet" is pressed:
    // the save reads the counters again, so a file that then vanishes is made anew with
    // the newest, never with a number the transfer program has used already.
    void aSaveReadsTheCountersAgainBeforeItMightRecreateTheFile()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(30000, 101, 101));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        auto* save = window.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        replaceByRename(place.settingsPath(), fileWithCounters(30676, 101, 101)); // no event loop: not followed
        boxes.Answers << true << true << true; // the information box takes an answer as well

        save->click();
        QVERIFY(QFile::remove(place.settingsPath()));
        save->click();

        QCOMPARE(boxes.texts(), (QStringList{"Bilgiler kaydedilsin mi?", "Bilgiler kaydedildi...",
                                             "Bilgiler kaydedilsin mi?", "Bilgiler kaydedildi..."}));
        QVERIFY(fileBytes(place.settingsPath()).contains("\r\nMessageCounter=30676\r\n"));
    }

    // A writer keeping the lock: the window comes up at once with what the file holds and
    // says it read it without the lock, and reads the counters again once it is free.
    void startUpDoesNotWaitOutAKeptLockAndSaysSo()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        HeldLock holder(QFile::encodeName(place.settingsPath()).toStdString());
        QVERIFY(holder.locked());
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());

        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Ayar dosyası %1 başka bir programda kilitliydi; beklenmeden "
                                            "okundu. O program dosyayı tam o sırada değiştiriyorduysa "
                                            "kaydetmeden önce değerleri denetleyin.")
                                 .arg(place.settingsPath())});
        QCOMPARE(counters(window), (QStringList{"20000", "300", "400"}));
        QVERIFY(holder.rewrite(fileWithCounters(20001, 300, 400).toStdString()));
        holder.release();
        QTRY_COMPARE(counters(window), (QStringList{"20001", "300", "400"}));
    }

    // The lock is held by this very thread: a follow that waited for it would wait its
    // whole time out, and then read a file being written.
    void followingNeverWaitsForTheLockAndTriesAgainUntilItIsFree()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QSignalSpy followed(window.findChild<SettingsFileWatch*>(), &SettingsFileWatch::changed);
        {
            HeldLock holder(QFile::encodeName(place.settingsPath()).toStdString());
            QVERIFY(holder.locked());
            QVERIFY(holder.rewrite(fileWithCounters(20001, 300, 400).toStdString()));
            QTRY_VERIFY(followed.count() > 0);
            QCOMPARE(counters(window), (QStringList{"20000", "300", "400"}));
            followed.clear();
            QTRY_VERIFY(followed.count() > 0); // again, with no change to the file
            QCOMPARE(counters(window), (QStringList{"20000", "300", "400"}));
        }
        QTRY_COMPARE(counters(window), (QStringList{"20001", "300", "400"}));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // The save's handler ends at once; the wait runs from a timer, so nothing else of the
    // window (the following of the counters, a timer here) runs inside the handler, and the
    // operator sees the busy cursor and the status line until the lock is free.
    void aSaveThatWaitsForTheLockRunsNothingInsideItsHandler()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        auto* bar = window.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
        HeldLock holder(QFile::encodeName(place.settingsPath()).toStdString());
        QVERIFY(holder.locked());
        QVERIFY(holder.rewrite(fileWithCounters(20001, 300, 400).toStdString()));
        bool inHandler = true, ranInHandler = false;
        QTimer::singleShot(0, [&] { ranInHandler = inHandler; });
        boxes.Answers << true;

        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        inHandler = false;

        QVERIFY(!ranInHandler);
        QCOMPARE(bar->currentMessage(),
                 QStringLiteral("Ayar dosyası başka bir programda kilitli; kaydetmek için bekleniyor..."));
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        QCOMPARE(boxes.texts(), QStringList{"Bilgiler kaydedilsin mi?"});
        // A second click while it waits starts no second save.
        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(boxes.texts(), QStringList{"Bilgiler kaydedilsin mi?"});
        holder.release();

        QTRY_COMPARE(boxes.texts(), (QStringList{"Bilgiler kaydedilsin mi?", "Bilgiler kaydedildi..."}));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(bar->currentMessage(), QString());
        // Saved over what the other program wrote while it held the lock.
        QVERIFY(fileBytes(place.settingsPath()).contains("\r\nMessageCounter=20001\r\n"));
    }

    // A lock kept past the wait: the save is refused, and said so once.
    void aSaveRefusedAfterTheWaitSaysSo()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        HeldLock holder(QFile::encodeName(place.settingsPath()).toStdString());
        QVERIFY(holder.locked());
        boxes.Answers << true;

        window.BitBtn1Click();

        QTRY_COMPARE_WITH_TIMEOUT(boxes.Shown.size(), 2, 20000);
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Error);
        QCOMPARE(boxes.Shown[1].text, QStringLiteral("Unable to write to %1: başka bir program dosyayı kilitli "
                                                     "tutuyor; hiçbir şey kaydedilmedi.")
                                          .arg(place.settingsPath()));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(fileBytes(place.settingsPath()), fileWithCounters(20000, 300, 400));
    }

    // A backup restored by a rename: the grid shows the file now at the name, the current
    // row kept by its code, and a new user is stored there, not in the file moved aside.
    void gridFollowsAUserDbReplacedByRename()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows: SQLite opens user.db without delete sharing, so no program can rename it away "
              "while the window has it open; the case cannot arise there");
#endif
        Workplace place({{"A", "1", "1"}, {"C", "3", "3"}});
        const auto db = place.Dir / "user.db";
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        shownTable(window).Next();
        createUserTable(place.Dir / "backup.db");
        addUsers(place.Dir / "backup.db", {{"B", "2", "2"}, {"C", "3", "3"}, {"D", "4", "4"}});
        std::filesystem::rename(db, place.Dir / "user.db.old");
        std::filesystem::rename(place.Dir / "backup.db", db);

        QTRY_COMPARE(gridRows(window), (QStringList{"B", "*C", "D"}));
        shownTable(window).Append();
        shownTable(window).setFieldValue("EDIKODU", "E");
        shownTable(window).setFieldValue("EDISIFRESI", "5");
        shownTable(window).setFieldValue("MESAJSIFRESI", "5");
        shownTable(window).Post();
        QCOMPARE(storedUsers(db).size(), 4u);
        QCOMPARE(storedUsers(place.Dir / "user.db.old").size(), 2u);
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A pending row keeps the grid as it is until the row is stored or dropped.
    void gridWaitsWhileARowIsPending()
    {
        Workplace place({{"A", "1", "1"}});
        const auto db = place.Dir / "user.db";
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        shownTable(window).Append();
        executeSql(db, "INSERT INTO user VALUES ('B', '2', '2')");
        letTheFollowerLook(window);
        QCOMPARE(gridRows(window), (QStringList{"A", "*"}));
        QCOMPARE(shownTable(window).State(), DatasetState::Insert);

        shownTable(window).Cancel();
        QTRY_COMPARE(gridRows(window), (QStringList{"*A", "B"}));
    }

    // The user dialog holds its row; the other program's row shows once it is stored.
    void gridWaitsWhileTheUserDialogIsOpen()
    {
        Workplace place({{"A", "1", "1"}});
        const auto db = place.Dir / "user.db";
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QStringList whileOpen;
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmKullaniciGir*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            acted = true;
            executeSql(db, "INSERT INTO user VALUES ('B', '2', '2')");
            letTheFollowerLook(window);
            whileOpen = gridRows(window);
            for (auto [box, text] : {std::pair{"DBEdit1", "Z"}, {"DBEdit2", "p"}, {"DBEdit3", "m"}})
                QTest::keyClicks(dialog->findChild<DataEdit*>(QString::fromLatin1(box)),
                                 QString::fromLatin1(text));
            dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        onItsPage<QPushButton>(window, QStringLiteral("BitBtn3"))->click();
        QVERIFY(acted);
        QCOMPARE(whileOpen, (QStringList{"A", "*"}));
        QTRY_COMPARE(gridRows(window), (QStringList{"A", "B", "*Z"}));
        QCOMPARE(storedUsers(db).size(), 3u);
    }

    // A file that vanished is saved anew with the counters followed last, not those read
    // when the window opened.
    void vanishedFileIsSavedWithTheCountersFollowedLast()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        rewriteInPlace(place.settingsPath(), fileWithCounters(20005, 301, 402));
        QTRY_COMPARE(counters(window), (QStringList{"20005", "301", "402"}));
        QVERIFY(QFile::remove(place.settingsPath()));
        boxes.Answers << true;
        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(boxes.texts().last(), QStringLiteral("Bilgiler kaydedildi..."));
        const QByteArray saved = fileBytes(place.settingsPath());
        QVERIFY(saved.contains("\r\n[Message]\r\nMessageCounter=20005\r\n"));
        QVERIFY(saved.contains("\r\nOutgoingFileCounter=301\r\nIncomingFileCounter=402\r\n"));
        QVERIFY(saved.contains("\r\nAlinacakDizin=/other/\r\n")); // the boxes, as typed or followed
    }

    // While the delete question is up nothing moves under it: when the other program
    // deletes the row meanwhile, "TAMAM" reports that row gone rather than deleting the
    // row that would have taken its place.
    void deleteQuestionKeepsTheRowItAsksAbout()
    {
        Workplace place({{"A", "1", "1"}, {"C", "3", "3"}, {"E", "5", "5"}});
        const auto db = place.Dir / "user.db";
        TfrmAyarMain window(place.files());
        window.show();
        shownTable(window).Next();
        BoxAnswers answers;
        answers.Meanwhile = [&] {
            executeSql(db, "DELETE FROM user WHERE EDIKODU = 'C'");
            letTheFollowerLook(window);
        };
        answers.watch();
        onItsPage<QPushButton>(window, QStringLiteral("BitBtn5"))->click();
        QCOMPARE(answers.Texts.size(), 2);
        QCOMPARE(answers.Texts[0], QStringLiteral("C EDI kodunu silmek istiyor musunuz?"));
        QCOMPARE(answers.Texts[1],
                 QStringLiteral("TableUser: 'C' satırı artık tabloda yok; başka bir program sildi."));
        QCOMPARE(storedUsers(db), (Users{{"A", "1", "1"}, {"E", "5", "5"}}));
        QTRY_COMPARE(gridRows(window), (QStringList{"A", "*E"}));
    }
};

QTEST_MAIN(tst_FollowsOtherPrograms)
#include "tst_FollowsOtherPrograms.moc"
