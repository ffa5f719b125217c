/*
 * Drives the TfrmAyarMain window as an operator would and compares what its boxes show with the
 * bytes of the settings file. The usual path is to put a file into a fresh Workplace, start a
 * BoxRecorder, build the window, edit boxes, queue an answer, click BitBtn1, then check the file
 * and the recorded messages. The order matters: boxes are filled while the window is constructed,
 * so the file and the recorder must be there first, and an answer must be queued before the click
 * that asks for it. Fixture is the shared starting content; tests alter copies of it, not the
 * constant itself.
 */
#include "tests/app/AppTestSupport.h"
#include "app/look/FormStyle.h"
#include "app/forms/formAyarMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read once during static initialisation, before main runs. It stays a byte array rather than text
// so that comparisons with it also catch a changed line ending or code page byte. VELNOR_TEST_DATA
// has to be a string literal, since it is joined to the file name at compile time.
const QByteArray Fixture = [] {
    QFile file(QStringLiteral(VELNOR_TEST_DATA "/VelnorSet.fixture.ini"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}();

// Does not return null: a name that leads to no box ends the whole test program with that name in
// the message. The lookup goes through onItsPage because a plain findChild finds nothing on a page
// that has not been made yet.
QLineEdit* boxNamed(QWidget& window, const char* name)
{
    auto* box = onItsPage<QLineEdit>(window, QString::fromLatin1(name));
    if (!box)
        qFatal("no box %s", name);
    return box;
}

// The click runs synchronously, including the question that BoxRecorder answers, so the file and
// the recorded messages can be checked on the next line. It needs no visible window, which is why
// most tests never call show().
void click(QWidget& window, const char* button)
{
    window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

} // namespace

// Every test function builds its own Workplace, so none depends on a file another one left. A slot
// ending in _data supplies rows, and Qt Test runs the slot of the same name without that ending
// once per row.
class tst_MainWindowSettings : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the windows are built with the application style already
    // in place.
    void initTestCase() { installApplicationStyle(); }

    // The control names do not always resemble the keys: EditTCGBAlinacakDosya shows AlinacakDizin
    // and EditFTPSunucudakiAdi shows GonderilecekDizin. These rows pin that pairing, so a swapped
    // pair fails here.
    void fixtureShowsInTheRightBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("GW1") << "EditFTPSunucuIp"
                             << "10.1.1.1";
        QTest::newRow("GW2") << "EditFTPSunucuIp_GW2"
                             << "10.1.1.2";
        QTest::newRow("GW3") << "EditFTPSunucuIp_GW3"
                             << "10.1.1.3";
        QTest::newRow("GW4") << "EditFTPSunucuIp_GW4"
                             << "10.1.1.4";
        QTest::newRow("GW5") << "EditFTPSunucuIp_GW5"
                             << "10.1.1.5";
        QTest::newRow("port") << "EditFTPSunucuPort"
                              << "2121";
        QTest::newRow("inbox") << "EditTCGBAlinacakDosya"
                               << "/gelen/CUSRES";
        QTest::newRow("outbox, Turkish letters") << "EditFTPSunucudakiAdi"
                                                 << "/gönderilen/İş";
        // The sign has to survive: -5 is shown as it stands, not replaced by the start value
        // 10000.
        QTest::newRow("message counter, signed") << "EditMessageCounter"
                                                 << "-5";
        QTest::newRow("syntax id") << "EditSyntaxIdentifier"
                                   << "UNOC";
        QTest::newRow("syntax version") << "EditSyntaxVersionNumber"
                                        << "3";
        QTest::newRow("message version") << "EditMessageVersionNumber"
                                         << "D";
        QTest::newRow("release") << "EditMessageReleaseNumber"
                                 << "D96B";
        QTest::newRow("agency") << "EditControllingAgency"
                                << "UN";
        QTest::newRow("outgoing, hex") << "EditOutgoingFileCounter"
                                       << "31";
        QTest::newRow("incoming") << "EditIncomingFileCounter"
                                  << "77";
    }
    void fixtureShowsInTheRightBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        // Declared after the window on purpose: locals are destroyed in reverse order, so this
        // object goes while the window it was given still exists.
        CheckedGrid checkedGrid(window);
        QCOMPARE(boxNamed(window, box.toLatin1().constData())->text(), text);
        // A readable, complete file must open without a single message.
        QVERIFY(boxes.Shown.isEmpty());
        QVERIFY(shownTable(window).active());
    }

    // No file is put in place first, so the one checked here was created by constructing the
    // window, before any save.
    void firstStartCreatesTheFileAndShowsStartValues()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        QVERIFY(fileBytes(place.settingsPath()).startsWith("[Settings]\r\nFTPSunucuIp="));
        // These are start values, chosen by the program when no file exists. They differ from the
        // fixture's -5, 31, 77 and 2121, so a test can tell which source a box was filled from.
        QCOMPARE(boxNamed(window, "EditMessageCounter")->text(), QStringLiteral("10000"));
        QCOMPARE(boxNamed(window, "EditOutgoingFileCounter")->text(), QStringLiteral("101"));
        QCOMPARE(boxNamed(window, "EditIncomingFileCounter")->text(), QStringLiteral("101"));
        QCOMPARE(boxNamed(window, "EditFTPSunucuPort")->text(), QStringLiteral("21"));
    }

    // The transfer program advances a counter while the window is open; saving
    // writes the thirteen boxes into the file as it is then and leaves the counters.
    void saveWritesTheThirteenKeysAndLeavesCounters()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // The window was filled from a file that said 77. A save that wrote its own counter back
        // would turn 78 into 77 again and fail the byte comparison below.
        QByteArray advanced =
            fileBytes(place.settingsPath()).replace("IncomingFileCounter=77", "IncomingFileCounter=78");
        setFileBytes(place.settingsPath(), advanced);
        boxNamed(window, "EditFTPSunucuIp_GW2")->setText(QStringLiteral("172.16.0.2"));
        // The blanks at both ends must not be lost. The expected file therefore holds the value in
        // quotes, with ş as the single byte 0xfe.
        boxNamed(window, "EditTCGBAlinacakDosya")->setText(QStringLiteral(" /gelen/ş "));
        boxNamed(window, "EditControllingAgency")->setText(QStringLiteral("UN/ECE"));
        boxNamed(window, "EditMessageCounter")->setText(QStringLiteral("1")); // read-only box, never read
        boxes.Answers << true;
        click(window, "BitBtn1");

        // Built from the advanced bytes, not from Fixture, so the comparison also covers the
        // counter at 78 and the content that the save must leave alone.
        QByteArray expected = advanced;
        expected.replace("FTPSunucuIp_GW2=10.1.1.2", "FTPSunucuIp_GW2=172.16.0.2")
            .replace("AlinacakDizin=/gelen/CUSRES", "AlinacakDizin=\" /gelen/\xfe \"")
            .replace("ControllingAgency=UN\r\n", "ControllingAgency=UN/ECE\r\n");
        QCOMPARE(fileBytes(place.settingsPath()), expected);
        // One click gives two boxes in a fixed order: the question first, then the outcome.
        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[0].kind, Boxes::Kind::Confirmation);
        QCOMPARE(boxes.Shown[0].title, QStringLiteral("Onay"));
        QCOMPARE(boxes.Shown[0].text, QStringLiteral("Bilgiler kaydedilsin mi?"));
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Information);
        QCOMPARE(boxes.Shown[1].text, QStringLiteral("Bilgiler kaydedildi..."));
    }

    // Answering false stops the save after the question, so no outcome box follows. The address is
    // edited first so that there is a change that could wrongly reach the file.
    void vazgecLeavesTheFileByteIdentical()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        boxNamed(window, "EditFTPSunucuIp")->setText(QStringLiteral("1.2.3.4"));
        boxes.Answers << false;
        click(window, "BitBtn1");
        QCOMPARE(fileBytes(place.settingsPath()), Fixture);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bilgiler kaydedilsin mi?")});
    }

    // Start values for the counters would hand the transfer program numbers it already used.
    void fileDeletedWhileOpenIsRecreatedWithTheCountersShown()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // Removed only after the window has read it, so the boxes hold the values from here on. A
        // normal save leaves the counters in the file alone; with no file left, they have to come
        // from the window.
        QFile::remove(place.settingsPath());
        boxes.Answers << true;
        click(window, "BitBtn1");
        QByteArray saved = fileBytes(place.settingsPath());
        QVERIFY(saved.startsWith("[Settings]\r\nFTPSunucuIp=10.1.1.1\r\n"));
        QVERIFY(saved.contains("\r\nFTPSunucuIp_GW4=10.1.1.4\r\n"));
        // One byte per Turkish letter, as in Windows-1254: ö is 0xf6, İ is 0xdd and ş is 0xfe. The
        // n after \xf6 is no hex digit, so the escape ends there.
        QVERIFY(saved.contains("\r\nGonderilecekDizin=/g\xf6nderilen/\xdd\xfe\r\n"));
        QVERIFY(saved.contains("\r\n[Message]\r\nMessageCounter=-5\r\n"));
        // The fixture's 31 and 77 are expected; start values would show up as 101 in both places.
        QVERIFY(saved.contains("\r\nOutgoingFileCounter=31\r\nIncomingFileCounter=77\r\n"));
        QCOMPARE(boxes.texts().last(), QStringLiteral("Bilgiler kaydedildi..."));
    }

    void readOnlyFileIsReportedAndEditsStay()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // The permission is taken away after the window has opened, so the failure appears at the
        // save and not at the start.
        chmod(place.settingsPath().toLocal8Bit().constData(), 0444);
        boxNamed(window, "EditFTPSunucuIp_GW5")->setText(QStringLiteral("10.9.9.9"));
        boxes.Answers << true;
        click(window, "BitBtn1");
        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Error);
        QCOMPARE(boxes.Shown[1].text,
                 QStringLiteral("Unable to write to %1: dosya salt okunur.").arg(place.settingsPath()));
        // The refused save must not reload or clear the boxes, because the second attempt below
        // relies on the edit still being there.
        QCOMPARE(boxNamed(window, "EditFTPSunucuIp_GW5")->text(), QStringLiteral("10.9.9.9"));
        QCOMPARE(fileBytes(place.settingsPath()), Fixture);
        // The operator makes the file writable and tries again.
        chmod(place.settingsPath().toLocal8Bit().constData(), 0644);
        // BitBtn1 asks its question anew at each click, so the second attempt needs an answer of
        // its own.
        boxes.Answers << true;
        click(window, "BitBtn1");
        QVERIFY(fileBytes(place.settingsPath()).contains("FTPSunucuIp_GW5=10.9.9.9\r\n"));
    }

    void emptiedAddressSavesEmptyAndReadsBackEmpty()
    {
        Workplace place;
        BoxRecorder boxes;
        {
            // The inner scope destroys this window before the next one is built, so the second
            // window can only know the empty address from the file.
            TfrmAyarMain window(place.files());
            CheckedGrid checkedGrid(window);
            boxNamed(window, "EditFTPSunucuIp_GW3")->clear();
            boxes.Answers << true;
            click(window, "BitBtn1");
        }
        // The key stays with nothing after the equals sign. It is neither dropped from the file
        // nor given another value.
        QVERIFY(fileBytes(place.settingsPath()).contains("\r\nFTPSunucuIp_GW3=\r\n"));
        TfrmAyarMain again(place.files());
        // QString comparison treats a null string and an empty one as equal, so QString() matches
        // an emptied box.
        QCOMPARE(boxNamed(again, "EditFTPSunucuIp_GW3")->text(), QString());
    }

    void textTheFileCannotHoldIsRefusedNamingTheBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // The caption the message must quote, which is what the operator sees beside the box, not
        // the control's object name.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cyrillic") << "EditFTPSunucuIp_GW3"
                                  << "10.0.0.Ж"
                                  << "\"GW3\""
                                  << "\"Ж\" (U+0416)";
        // The emoji takes two UTF-16 units in a QString but must be reported as the one code point
        // U+1F600, not as two surrogates.
        QTest::newRow("emoji") << "EditSyntaxIdentifier"
                               << "UN😀"
                               << "\"Syntax Identifier\""
                               << "U+1F600";
        // Written out unchecked, this text would put a line of its own, MessageCounter=1, into the
        // file.
        QTest::newRow("line break") << "EditFTPSunucudakiAdi"
                                    << "out\nMessageCounter=1"
                                    << "\"Gönderilecek Dizin (CUSDEC)\""
                                    << "satır sonu";
        // The NUL is joined on as a QChar because a plain C string would end at it. Positions in
        // the message count from 1, so after the two characters of "21" it is the third.
        QTest::newRow("NUL") << "EditFTPSunucuPort" << QStringLiteral("21") + QChar(0) + QStringLiteral("21")
                             << "\"Port\""
                             << "3. karakteri NUL (U+0000)";
    }
    void textTheFileCannotHoldIsRefusedNamingTheBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QFETCH(QString, reason);
        Workplace place;
        setFileBytes(place.settingsPath(), Fixture);
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // A valid edit beside the bad one. The save must be refused as a whole: if this address
        // reached the file before the bad box was found, the comparison with Fixture would fail.
        boxNamed(window, "EditFTPSunucuIp")->setText(QStringLiteral("10.7.7.7"));
        boxNamed(window, box.toLatin1().constData())->setText(text);
        boxes.Answers << true;
        click(window, "BitBtn1");
        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Error);
        QVERIFY2(boxes.Shown[1].text.contains(named), qPrintable(boxes.Shown[1].text));
        QVERIFY2(boxes.Shown[1].text.contains(reason), qPrintable(boxes.Shown[1].text));
        QCOMPARE(fileBytes(place.settingsPath()), Fixture);
        // The rejected text stays in its box, so the operator can correct it instead of typing it
        // again.
        QCOMPARE(boxNamed(window, box.toLatin1().constData())->text(), text);
    }

    // A NUL byte that a hand edit left in the file shows as nothing in its box; saving
    // must name it, not call it a line break.
    void nulFromTheFileIsNamedAtSave()
    {
        Workplace place;
        // The length is passed because the constructor would otherwise stop at the NUL: 16 bytes
        // up to the first "21", one NUL and two more digits make 19. The literal is split since
        // \021 would be read as one octal escape. Fixture is const, so the replacement works on a
        // copy.
        setFileBytes(place.settingsPath(),
                     QByteArray(Fixture).replace("FTPSunucuPort=2121", QByteArray("FTPSunucuPort=21\0"
                                                                                  "21",
                                                                                  19)));
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        QCOMPARE(boxNamed(window, "EditFTPSunucuPort")->text(),
                 QStringLiteral("21") + QChar(0) + QStringLiteral("21"));
        // Nothing was edited, so the refusal comes purely from what the file itself held.
        boxes.Answers << true;
        click(window, "BitBtn1");
        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[1].text,
                 QStringLiteral("\"Port\" kutusunun 3. karakteri NUL (U+0000); ayar dosyası bunu saklayamaz, "
                                "kutunun metnini yeniden yazın."));
    }

    // The boxes take 2047 characters, the longest value the file reads back whole.
    void longestValueSavesAndReadsBack()
    {
        Workplace place;
        BoxRecorder boxes;
        QString longest;
        // Repeats four characters, 511 times and three more, so the text ends in "aşİ". The
        // letters outside ASCII take more than one byte in UTF-8, so a limit counted in such bytes
        // would cut the value short.
        for (int i = 0; i < 2047; ++i)
            longest += QStringLiteral("aşİ9")[i % 4];
        {
            TfrmAyarMain window(place.files());
            CheckedGrid checkedGrid(window);
            // The extra x is character 2048, and the box must drop it at once rather than leave it
            // to the save.
            boxNamed(window, "EditTCGBAlinacakDosya")->setText(longest + QStringLiteral("x"));
            QCOMPARE(boxNamed(window, "EditTCGBAlinacakDosya")->text(), longest);
            boxes.Answers << true;
            click(window, "BitBtn1");
            QCOMPARE(boxes.texts().last(), QStringLiteral("Bilgiler kaydedildi..."));
        }
        TfrmAyarMain again(place.files());
        QCOMPARE(boxNamed(again, "EditTCGBAlinacakDosya")->text(), longest);
    }

    // The file holds more than the program reads: the operator is told at start which box
    // shows a shortened value, before a save can put it in the long one's place. A box
    // on a page not shown yet is named as well.
    void aValueLongerThanTheProgramReadsIsNamedAtStart_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("told");
        // Far beyond the limit: the message must give the true length of 1048576, so counting may
        // not stop where reading does.
        QTest::newRow("1 MiB inbox") << QByteArray("[Settings]\r\nAlinacakDizin=") + QByteArray(1048576, 'd')
                                     << "EditTCGBAlinacakDosya"
                                     << "Alınacak Dizin (CUSRES) değeri ayar dosyasında 1048576 karakter; kutuda "
                                        "ilk 2047 karakteri var ve kaydedince dosyaya bu kısaltılmış değer "
                                        "yazılır.";
        // The smallest value that is too long: 2048 characters against a limit of 2047.
        QTest::newRow("GW3, one too many") << QByteArray("[Settings]\r\nFTPSunucuIp_GW3=") + QByteArray(2048, '3')
                                           << "EditFTPSunucuIp_GW3"
                                           << "GW3 değeri ayar dosyasında 2048 karakter; kutuda ilk 2047 "
                                              "karakteri var ve kaydedince dosyaya bu kısaltılmış değer yazılır.";
    }
    void aValueLongerThanTheProgramReadsIsNamedAtStart()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, box);
        QFETCH(QString, told);
        Workplace place;
        setFileBytes(place.settingsPath(), entry + "\r\n");
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());

        // Exactly one message: the keys absent from this short file are not worth a word to the
        // operator. No button is clicked, so the message comes from building the window.
        QCOMPARE(boxes.texts(), QStringList{told});
        QCOMPARE(boxNamed(window, box.toLatin1().constData())->text().size(), 2047);
    }

    // A name that is no readable file: the window opens with the start values and the
    // users page, the operator is told why once, and a save is refused with the reason.
    void unusableFileIsToldAtStartAndSaveRefused_data()
    {
        QTest::addColumn<QString>("kind");
        // The same words must appear in the message at start and again in the refused save.
        QTest::addColumn<QString>("reason");
#ifndef Q_OS_WIN // no named pipes in a folder there
        QTest::newRow("FIFO") << "fifo"
                              << "bir adlandırılmış kanal (FIFO), sıradan bir dosya değil";
#endif
        QTest::newRow("directory") << "directory"
                                   << "bir klasör, sıradan bir dosya değil";
    }
    void unusableFileIsToldAtStartAndSaveRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Workplace place;
        // The POSIX calls below take bytes, so the path is converted to the encoding Qt uses for
        // file names.
        const QByteArray path = QFile::encodeName(place.settingsPath());
#ifdef Q_OS_WIN
        // Only the directory row exists on Windows, so there is no kind to choose between.
        QVERIFY(QDir().mkdir(place.settingsPath()));
#else
        // Both calls return 0 on success, and QCOMPARE leaves the test if the name could not be
        // made. Opening a FIFO for reading normally waits for a writer, so a window that simply
        // opened this name would hang.
        QCOMPARE(kind == QStringLiteral("fifo") ? mkfifo(path.constData(), 0600)
                                                : mkdir(path.constData(), 0700),
                 0);
#endif
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // Both texts go into one arg() call, which fills the markers in a single pass; a percent
        // sign in the path is then not taken for a marker.
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Ayar dosyası %1 kullanılmıyor: %2. Değerler başlangıç "
                                            "değerleriyle okundu; kaydetmeye izin verilmez.")
                                 .arg(place.settingsPath(), reason)});
        // The start value; the fixture has UNOC here.
        QCOMPARE(boxNamed(window, "EditSyntaxIdentifier")->text(), QStringLiteral("UNOB"));
        QCOMPARE(boxNamed(window, "EditIncomingFileCounter")->text(), QStringLiteral("101"));
        QVERIFY(shownTable(window).active());

        boxes.Answers << true;
        click(window, "BitBtn1");
        QCOMPARE(boxes.texts().last(),
                 QStringLiteral("Unable to write to %1: %2.").arg(place.settingsPath(), reason));
        // The refused save must not have replaced the FIFO or directory with an ordinary file. The
        // word struct is needed because stat is also the name of the function called next.
        struct stat st {};
        QCOMPARE(stat(path.constData(), &st), 0);
        QVERIFY(kind == QStringLiteral("fifo") ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }

    // A file a text editor saved as UTF-8: Turkish letters come back as typed, a character
    // the code page lacks is told at start, and the save keeps the file in UTF-8.
    void utf8FileIsReadAndSavedAsUtf8()
    {
        Workplace place;
        // U+FEFF becomes the three bytes EF BB BF in UTF-8, the mark an editor may put at the
        // start of such a file.
        setFileBytes(place.settingsPath(), QStringLiteral("\uFEFF[Settings]\r\nAlinacakDizin=/gelen/İş\r\n"
                                                          "FTPSunucuIp_GW3=10.0.0.Ж\r\n")
                                               .toUtf8());
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        QCOMPARE(boxNamed(window, "EditTCGBAlinacakDosya")->text(), QStringLiteral("/gelen/İş"));
        QCOMPARE(boxNamed(window, "EditFTPSunucuIp_GW3")->text(), QStringLiteral("10.0.0.?"));
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("FTPSunucuIp_GW3 değeri Türkçe kod sayfasında (Windows-1254) "
                                            "olmayan \"Ж\" (U+0416) karakterini içeriyor; bu karakter "
                                            "soru işareti olarak okunur.")});
        QVERIFY(shownTable(window).active());

        boxNamed(window, "EditFTPSunucuIp_GW3")->setText(QStringLiteral("10.0.0.3"));
        // This key is not in the file yet, so the save has to add it as well as change an existing
        // one.
        boxNamed(window, "EditFTPSunucudakiAdi")->setText(QStringLiteral("/gönderilen/Ğ"));
        boxes.Answers << true;
        click(window, "BitBtn1");
        const QByteArray bytes = fileBytes(place.settingsPath());
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF[Settings]\r\n"));
        // Skips the three bytes of the mark, so the text begins at [Settings].
        const QString saved = QString::fromUtf8(bytes.mid(3));
        // Keys already in the file keep their order and place; only the value of FTPSunucuIp_GW3
        // changes.
        QVERIFY2(saved.startsWith(
                     QStringLiteral("[Settings]\r\nAlinacakDizin=/gelen/İş\r\nFTPSunucuIp_GW3=10.0.0.3\r\n")),
                 qPrintable(saved));
        QVERIFY(saved.contains(QStringLiteral("\r\nGonderilecekDizin=/gönderilen/Ğ\r\n")));
        // The added key belongs in the section that is there, not under a second [Settings]
        // heading.
        QCOMPARE(saved.count(QStringLiteral("[Settings]")), 1);
    }

    // A settings file that cannot be created leaves the settings boxes empty; the window
    // opens and the user table, which does not depend on the file, is opened all the same.
    void startUpSettingsErrorLeavesTheBoxesEmptyAndOpensTheTable()
    {
        Workplace place;
        const QString path = QString::fromStdString(place.path("no-such-directory/VelnorSet.ini"));
        BoxRecorder boxes;
        // Only the settings path is unusable; the user table keeps its usual name.
        TfrmAyarMain window(SiteFiles{path.toStdString(), UserTableName});
        CheckedGrid checkedGrid(window);
#ifdef Q_OS_WIN // the system's own words for a missing folder
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Unable to write to %1: Path not found.").arg(path)});
#else
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Unable to write to %1: %2 klasöründe dosya oluşturulamıyor: "
                                            "No such file or directory.")
                                 .arg(path, QString::fromStdString(place.path("no-such-directory")))});
#endif
        // Empty, unlike the case of a FIFO or directory, where the boxes show start values.
        QCOMPARE(boxNamed(window, "EditFTPSunucuIp")->text(), QString());
        QCOMPARE(boxNamed(window, "EditMessageCounter")->text(), QString());
        QVERIFY(shownTable(window).active());
    }

    void enterAsksToSaveAndEscCloses()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);
        // Key presses and focus need a window on screen, so this test shows it and waits until it
        // is exposed.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* box = boxNamed(window, "EditTCGBAlinacakDosya");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // No answer was queued, and the question stands alone in the list: without a yes, the save
        // does not go on.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bilgiler kaydedilsin mi?")});
        // Sent to the box, not the window, so it also proves that the box lets Escape through to
        // what closes the window.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(!shownTable(window).active());
    }

    // Pages are made when first shown; Save still writes what every page holds, as if
    // the operator had looked at each one.
    void pagesNeverShownAreSavedAsShown()
    {
        // Indexed by the loop's bool: element 0 is the run that visits no further page, element 1
        // the run that visits every page.
        QByteArray saved[2];
        for (bool visitEveryPage : {false, true}) {
            Workplace place;
            setFileBytes(place.settingsPath(), Fixture);
            BoxRecorder boxes;
            boxes.Answers = {true};
            TfrmAyarMain window(place.files());
            window.show();
            if (visitEveryPage)
                showEveryPage(window);
            else
                QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("EditSyntaxIdentifier")));
            // Plain findChild is enough, since this box is on the page that is shown first.
            // Fetching boxes from other pages would blur the difference between the two runs.
            window.findChild<QLineEdit*>(QStringLiteral("EditTCGBAlinacakDosya"))->setText("/in/");
            click(window, "BitBtn1");
            QCOMPARE(boxes.texts(), (QStringList{"Bilgiler kaydedilsin mi?", "Bilgiler kaydedildi..."}));
            saved[visitEveryPage] = fileBytes(place.settingsPath());
        }
        QCOMPARE(saved[false], saved[true]);
        QVERIFY(saved[false].contains("AlinacakDizin=/in/"));
    }

    // Every control is made in the window's font: none is told of a font change (and laid
    // out again), neither at start nor when its page is first shown.
    void controlsAreMadeInTheirFont()
    {
        // A local class cannot carry Q_OBJECT, and this one needs none: it only overrides a
        // virtual function and is handed to installEventFilter.
        struct FontChanges : QObject {
            QStringList Told;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // A widget is told its font while it is being made (still a bare QWidget then,
                // and empty): that costs nothing. Told later, it lays its contents out again.
                auto* widget = qobject_cast<QWidget*>(watched);
                bool bare = widget && QLatin1String(widget->metaObject()->className()) == "QWidget" &&
                            widget->findChildren<QWidget*>().isEmpty();
                // A box's popup list is its own window, which takes the box's font when it is made.
                bool popup = widget && widget->window()->windowType() == Qt::Popup;
                // Windows without a parent are left out; only controls inside another widget count
                // as told too late.
                if (event->type() == QEvent::FontChange && widget && !bare && !popup && widget->parentWidget())
                    Told << QString::fromLatin1(widget->metaObject()->className()) + " " +
                                widget->objectName();
                // Returning false passes the event on, so watching does not alter how the widgets
                // behave.
                return false;
            }
        } changes;
        Workplace place;
        BoxRecorder boxes;
        // A filter on the application object sees events for its widgets, and it must be in place
        // before the window is built to catch changes made during construction.
        qApp->installEventFilter(&changes);
        TfrmAyarMain window(place.files());
        window.show();
        showEveryPage(window);
        // Removed while the window still exists, so events from tearing it down are not counted.
        qApp->removeEventFilter(&changes);
        QCOMPARE(changes.Told, QStringList());
    }

    // Tab from the page tabs walks the page's boxes in the form's order, then the two
    // buttons, then back; the counter boxes are passed over.
    void tabWalksEachPageInTheFormsOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Puts the page tabs before a page's own controls and the two buttons after them, so a row
        // lists only what differs.
        auto walk = [](QStringList page) {
            return QStringList{QStringLiteral("PageControl1")} + page +
                   QStringList{QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2")};
        };
        QTest::newRow("Ayarlar") << 0 << walk({"EditTCGBAlinacakDosya", "EditFTPSunucudakiAdi"});
        QTest::newRow("Kullanıcılar")
            << 1 << walk({"DBGrid1", "DBNavigator1", "BitBtn3", "BitBtn4", "BitBtn5"});
        QTest::newRow("Mesaj Ayarları")
            << 2
            << walk({"EditSyntaxIdentifier", "EditSyntaxVersionNumber", "EditMessageVersionNumber",
                     "EditMessageReleaseNumber", "EditControllingAgency"});
        QTest::newRow("Gateway Adresleri")
            << 3
            << walk({"EditFTPSunucuIp", "EditFTPSunucuIp_GW2", "EditFTPSunucuIp_GW3", "EditFTPSunucuIp_GW4",
                     "EditFTPSunucuIp_GW5", "EditFTPSunucuPort", "ComboBox1", "CheckBox1", "Button1"});
        // A page with nothing to tab to: the walk goes from the tabs straight to the two buttons.
        QTest::newRow("Prg.Hk.") << 4 << walk({});
    }

    void tabWalksEachPageInTheFormsOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        // Keyboard focus exists only in an active window; without this, focusWidget() may be null.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // The page is chosen before the focus is set, so the walk starts at the tabs with that
        // page's controls in place.
        pages->setCurrentIndex(page);
        pages->setFocus();
        QStringList walked;
        // One step more than the order has names, to see the walk return to its start. For the
        // page without boxes, three names give four steps: PageControl1, BitBtn1, BitBtn2,
        // PageControl1.
        for (int step = 0; step <= order.size(); ++step) {
            QWidget* focused = QApplication::focusWidget();
            // the tab bar and the navigator's buttons are parts, named by what holds them
            while (focused && (focused->objectName().isEmpty() || focused->objectName().startsWith("qt_")) &&
                   focused->parentWidget())
                focused = focused->parentWidget();
            walked << (focused ? focused->objectName() : QStringLiteral("(none)"));
            // Goes to the widget that really has the focus, not to the named parent found above,
            // because Tab must start from there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked, order + QStringList{QStringLiteral("PageControl1")});
    }
};

// Supplies main with a QApplication, which widgets need. The generated moc file is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_MainWindowSettings)
#include "tst_MainWindowSettings.moc"
