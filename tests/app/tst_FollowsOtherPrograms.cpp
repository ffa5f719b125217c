// The window beside the transfer program, which advances the counters in the settings
// file and may change users while the window is open.
#include "AppTestSupport.h"
#include "FormStyle.h"
#include "formAyarMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

namespace {

QLineEdit* Box(QWidget& window, const char* name)
{
    auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!box)
        qFatal("no box %s", name);
    return box;
}

QStringList Counters(QWidget& window)
{
    return {Box(window, "EditMessageCounter")->text(), Box(window, "EditOutgoingFileCounter")->text(),
            Box(window, "EditIncomingFileCounter")->text()};
}

// The file as the transfer program leaves it: other counters, and other text values that
// the window must not take over while the operator may be editing them.
QByteArray FileWithCounters(int message, int outgoing, int incoming, const QString& inbox = "/other/")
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
void ReplaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".writer");
    SetFileBytes(temporary, bytes);
    QVERIFY(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0);
}

// Opened, truncated and written again: the same file.
void RewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_FollowsOtherPrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallApplicationStyle(); }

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
        SetFileBytes(place.SettingsPath(), FileWithCounters(10000, 101, 101, "/start/"));
        BoxRecorder boxes;
        TfrmAyarMain window(place.SettingsPath());
        window.show();
        Box(window, "EditFTPSunucuIp")->setText(QStringLiteral("typed, not saved"));
        QCOMPARE(Counters(window), (QStringList{"10000", "101", "101"}));

        auto write = [&](const QString& how, const QByteArray& bytes) {
            if (how == QLatin1String("rename"))
                ReplaceByRename(place.SettingsPath(), bytes);
            else
                RewriteInPlace(place.SettingsPath(), bytes);
        };
        write(first, FileWithCounters(10001, 102, 101));
        QTRY_COMPARE(Counters(window), (QStringList{"10001", "102", "101"}));
        write(second, FileWithCounters(10002, 102, 103));
        QTRY_COMPARE(Counters(window), (QStringList{"10002", "102", "103"}));

        QCOMPARE(Box(window, "EditFTPSunucuIp")->text(), QStringLiteral("typed, not saved"));
        QCOMPARE(Box(window, "EditTCGBAlinacakDosya")->text(), QStringLiteral("/start/"));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A file that goes away is not brought back by following it, and the counters last
    // read stay on show rather than the start values.
    void vanishedFileKeepsTheCountersAndIsNotCreated()
    {
        Workplace place;
        SetFileBytes(place.SettingsPath(), FileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.SettingsPath());
        QVERIFY(QFile::remove(place.SettingsPath()));
        SetFileBytes(place.Path("elsewhere.txt").c_str(), "a neighbour's file");
        QTest::qWait(600);
        QCOMPARE(Counters(window), (QStringList{"20000", "300", "400"}));
        QVERIFY(!QFile::exists(place.SettingsPath()));

        // and it is followed again once it is back
        ReplaceByRename(place.SettingsPath(), FileWithCounters(20001, 300, 400));
        QTRY_COMPARE(Counters(window), (QStringList{"20001", "300", "400"}));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A file that vanished is saved anew with the counters followed last, not those read
    // when the window opened.
    void vanishedFileIsSavedWithTheCountersFollowedLast()
    {
        Workplace place;
        SetFileBytes(place.SettingsPath(), FileWithCounters(20000, 300, 400));
        BoxRecorder boxes;
        TfrmAyarMain window(place.SettingsPath());
        window.show();
        RewriteInPlace(place.SettingsPath(), FileWithCounters(20005, 301, 402));
        QTRY_COMPARE(Counters(window), (QStringList{"20005", "301", "402"}));
        QVERIFY(QFile::remove(place.SettingsPath()));
        boxes.Answers << true;
        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(boxes.Texts().last(), QStringLiteral("Bilgiler kaydedildi..."));
        const QByteArray saved = FileBytes(place.SettingsPath());
        QVERIFY(saved.contains("\r\n[Message]\r\nMessageCounter=20005\r\n"));
        QVERIFY(saved.contains("\r\nOutgoingFileCounter=301\r\nIncomingFileCounter=402\r\n"));
        QVERIFY(saved.contains("\r\nAlinacakDizin=/other/\r\n")); // the boxes, as typed or followed
    }
};

QTEST_MAIN(tst_FollowsOtherPrograms)
#include "tst_FollowsOtherPrograms.moc"
