// "Bağlantıyı Dene" on the page "Gateway Adresleri": the boxes as they stand, the window
// alive while a silent gateway is waited for, each gateway's result beside its box as it
// comes, and one line per gateway in a window copied whole.
#include "tests/app/AppTestSupport.h"
#include "app/forms/formAyarMain.h"
#include "app/look/FormStyle.h"
#include "tests/common/FtpServer.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QComboBox>
#include <QCompleter>
#include <QStringListModel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <filesystem>

namespace {

// Drives the settings window's gateway check through its real widgets, with servers on loopback
// addresses standing in for the gateways. Each test builds a Workplace holding the user table and
// settings file, then a BoxRecorder, then the window on those files, so message boxes raised
// during construction are recorded too. The first test follows one check from click to copied
// results; the others cover the user list that supplies the login: a row deleted meanwhile, a
// table of 20000 codes, and a missing table file.
const std::string Password = "s3cr3t-Pass";

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 for a paint and 0 for other events; returning false passes the event on, so the
        // widget still paints itself.
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Replaces the whole text at once without key events, so textEdited is not emitted. Looking the
// box up through onItsPage lets one helper reach boxes on different pages.
void type(QWidget& window, const char* box, const QString& text)
{
    onItsPage<QLineEdit>(window, QString::fromLatin1(box))->setText(text);
}

} // namespace

class tst_GatewayButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationStyle(); }

    void triesTheUnsavedBoxesAndStaysResponsiveWhileAGatewayIsSilent()
    {
        Workplace place({{"EDI01", Password, "m"}, {"EDI02", "other", "m"}});
        // Address, port and directories here differ from what is typed below, so the expected GW1
        // line can only come from the boxes. The same bytes are compared again at the end.
        const QByteArray saved = "[Settings]\r\nFTPSunucuIp=10.255.255.1\r\nFTPSunucuIp_GW2=\r\nFTPSunucuIp_GW3=\r\n"
                                 "FTPSunucuIp_GW4=\r\nFTPSunucuIp_GW5=\r\nFTPSunucuPort=21\r\n"
                                 "AlinacakDizin=eski/\r\nGonderilecekDizin=eski/\r\n";
        setFileBytes(place.settingsPath(), saved);
        TempDir root;
        // These match the typed "gelen/" and "/giden/" and stay empty, which is why GW1's line
        // says "boş" for both.
        std::filesystem::create_directory(root.fsPath() / "gelen");
        std::filesystem::create_directory(root.fsPath() / "giden");
        FtpServer server(root.path(), "EDI01", Password);
        // Takes the FTP server's port on another loopback address, because the single port box
        // serves both gateways.
        SilentServer silent("127.0.0.3", server.port());
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString port = QString::number(server.port());
        type(window, "EditFTPSunucuIp", QStringLiteral("127.0.0.1"));
        type(window, "EditFTPSunucuIp_GW3", QStringLiteral("127.0.0.3"));
        type(window, "EditFTPSunucuPort", port);
        type(window, "EditTCGBAlinacakDosya", QStringLiteral("gelen/"));
        type(window, "EditFTPSunucudakiAdi", QStringLiteral("/giden/"));
        auto* users = onItsPage<QComboBox>(window, QStringLiteral("ComboBox1"));
        QCOMPARE(users->count(), 3); // none, and the table's two
        users->setCurrentIndex(users->findText(QStringLiteral("EDI01")));
        auto* button = onItsPage<QPushButton>(window, QStringLiteral("Button1"));

        button->click();
        silent.awaitConnection(); // the check is under way, waiting for GW3's greeting

        // Disabled button, override cursor and status text together mark a running check; all
        // three are checked again as undone once the results are up.
        QVERIFY(!button->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(window.findChild<QStatusBar*>()->currentMessage(),
                 QStringLiteral("Gateway bağlantıları deneniyor..."));
        PaintCount paints(&window);
        // update() only schedules a paint. It is delivered when QTRY_VERIFY runs the event loop,
        // so a check blocking this thread would hold it back.
        window.update();
        QTRY_VERIFY(paints.Paints > 0);
        QVERIFY(boxes.Shown.isEmpty());

        // GW1's result is beside its box while GW3 is still waited for.
        auto* gw1 = onItsPage<QToolButton>(window, QStringLiteral("ResultGW1"));
        auto* gw3 = onItsPage<QToolButton>(window, QStringLiteral("ResultGW3"));
        QTRY_COMPARE_WITH_TIMEOUT(gw1->text(), QStringLiteral("başarılı"), 10000);
        // The first result must not end the check: the button stays disabled until the last
        // gateway is done.
        QVERIFY(!button->isEnabled());
        QCOMPARE(gw3->text(), QStringLiteral("deneniyor…"));
        const QString gw1Line = "GW1 127.0.0.1:" + port +
                                ": başarılı: bağlantı, karşılama, giriş (EDI01), alınacak dizin (gelen/, boş), "
                                "gönderilecek dizin (/giden/, boş)";
        QCOMPARE(gw1->toolTip(), gw1Line);
        QCOMPARE(gw1->accessibleDescription(), gw1Line);
        QVERIFY(!gw1->icon().isNull());
        QVERIFY(onItsPage<QToolButton>(window, QStringLiteral("ResultGW2"))->isHidden()); // no address

        auto* results = window.findChild<QDialog*>(QStringLiteral("GatewayResultsWindow"));
        // The long limit leaves room for GW3's greeting to run into its timeout.
        QTRY_VERIFY_WITH_TIMEOUT(results->isVisible(), 20000);
        // One line per gateway in order, blank addresses included, so lines[2] is GW3's.
        const QStringList lines = {gw1Line, QStringLiteral("GW2 adres boş, denenmedi"),
                                   "GW3 127.0.0.3:" + port + ": karşılama gelmedi: zaman aşımı",
                                   QStringLiteral("GW4 adres boş, denenmedi"),
                                   QStringLiteral("GW5 adres boş, denenmedi")};
        QCOMPARE(gw3->text(), QStringLiteral("başarısız"));
        QCOMPARE(gw3->toolTip(), lines[2]);
        QVERIFY(boxes.Shown.isEmpty());

        // Copied whole, by the button and by Ctrl+C, whatever is selected.
        QApplication::clipboard()->clear();
        results->findChild<QPushButton*>(QStringLiteral("CopyResults"))->click();
        QCOMPARE(QApplication::clipboard()->text().split(QLatin1Char('\n')), lines);
        // Emptied again so that the text found after Ctrl+C cannot be what the button left there.
        QApplication::clipboard()->clear();
        results->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(results));
        QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().split(QLatin1Char('\n')), lines);
        QVERIFY(!QApplication::clipboard()->text().contains(QString::fromStdString(Password)));
        QVERIFY(button->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window.findChild<QStatusBar*>()->currentMessage().isEmpty());
        QCOMPARE(fileBytes(place.settingsPath()), saved); // tried, not saved
    }

    void aUserDeletedSinceTheListWasReadIsNamed()
    {
        Workplace place({{"EDI01", Password, "m"}});
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        auto* users = onItsPage<QComboBox>(window, QStringLiteral("ComboBox1"));
        // Index 0 is the entry for no user, so 1 is EDI01, the table's only row.
        users->setCurrentIndex(1);
        // Deleted after the list was filled, so the combo box still offers EDI01 when the button
        // is pressed.
        executeSql(place.Dir / "user.db", "DELETE FROM user");

        onItsPage<QPushButton>(window, QStringLiteral("Button1"))->click();

        QCOMPARE(boxes.texts(), QStringList({QStringLiteral("EDI01 EDI kodu kullanıcı tablosunda yok")}));
        // Only the entry for no user is left, so the list has been refreshed from the table.
        QCOMPARE(users->count(), 1);
    }

    // The list offers the first codes; any other is typed, completed from the table as it is
    // typed, and used for the login.
    void aLargeTableIsNotListedWholeYetEveryCodeCanBeChosen()
    {
        std::vector<UserRow> rows;
        // Padded to five digits, 7 becomes EDI00007, so the codes sort as text in numeric order.
        for (int i = 0; i < 20000; ++i)
            rows.push_back({QStringLiteral("EDI%1").arg(i, 5, 10, QLatin1Char('0')).toStdString(), "p", "m"});
        Workplace place(rows);
        // With all five addresses empty there is no gateway to wait for; what matters here is
        // whether the typed user is accepted.
        setFileBytes(place.settingsPath(), "[Settings]\r\nFTPSunucuIp=\r\nFTPSunucuIp_GW2=\r\nFTPSunucuIp_GW3=\r\n"
                                           "FTPSunucuIp_GW4=\r\nFTPSunucuIp_GW5=\r\n");
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* users = onItsPage<QComboBox>(window, QStringLiteral("ComboBox1"));

        // At most 50 codes plus "(yok)".
        QVERIFY(users->count() <= 51);
        QCOMPARE(users->itemText(0), QStringLiteral("(yok)"));
        QCOMPARE(users->itemText(1), QStringLiteral("EDI00000"));

        users->lineEdit()->clear();
        // Sent as key presses because completion has to react to typing. The prefix fits exactly
        // ten codes, EDI19990 to EDI19999; EDI01999 does not begin with it.
        QTest::keyClicks(users->lineEdit(), QStringLiteral("EDI1999"));
        auto* offered = qobject_cast<QStringListModel*>(users->completer()->model());
        QVERIFY(offered);
        QStringList expected;
        for (int i = 19990; i < 20000; ++i)
            expected << QStringLiteral("EDI%1").arg(i);
        QCOMPARE(offered->stringList(), expected);

        // Completes EDI19999, the table's last code and far beyond those listed.
        QTest::keyClicks(users->lineEdit(), QStringLiteral("9"));
        onItsPage<QPushButton>(window, QStringLiteral("Button1"))->click();

        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QDialog*>(QStringLiteral("GatewayResultsWindow"))->isVisible(), 20000);
        QVERIFY(boxes.Shown.isEmpty()); // no "EDI19999 EDI kodu kullanıcı tablosunda yok"
    }

    void aTableThatCannotBeReadOffersNoUserAndNoSecondBox()
    {
        Workplace place;
        // Removed before the window is built, so the window never sees a readable table.
        std::filesystem::remove(place.Dir / "user.db");
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        // Taken before the combo box's page is asked for; an unchanged list afterwards shows that
        // reaching that page raised no further box.
        const QStringList atStart = boxes.texts(); // the users page's own word on the table

        auto* users = onItsPage<QComboBox>(window, QStringLiteral("ComboBox1"));

        QCOMPARE(users->count(), 1);
        QCOMPARE(boxes.texts(), atStart);
    }
};

QTEST_MAIN(tst_GatewayButton)
#include "tst_GatewayButton.moc"
