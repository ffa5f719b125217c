#include "app/forms/formAyarMain.h"
#include "app/look/FormStyle.h"
#include "app/widgets/HintMarks.h"
#include "tests/app/AppTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// The hints beside the settings boxes: as the operator types, for values read from the file,
// counted in the status bar and on the pages' tabs, and never in the way of a save.

namespace {

QLineEdit* boxNamed(QWidget& window, const char* name)
{
    auto* box = onItsPage<QLineEdit>(window, QString::fromLatin1(name));
    if (!box)
        qFatal("no box %s", name);
    return box;
}

QString description(QLineEdit* box)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<no interface>");
}

// What the status bar says of the hints; empty when it says nothing.
QString hintCount(const QWidget& window)
{
    auto* count = window.findChild<QLabel*>(QStringLiteral("HintCount"));
    return count && !count->isHidden() ? count->text() : QString();
}

// The pages whose tabs carry a mark, by their captions.
QStringList markedTabs(const QWidget& window)
{
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* marks = tabs->tabBar()->findChild<TabMarks*>();
    QStringList marked;
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (marks->marked(tab))
            marked << tabs->tabText(tab);
    return marked;
}

// The start values with a wrong port, a directory without its "/" and two header values
// outside level A.
QByteArray fileWithHints()
{
    return "[Settings]\r\nFTPSunucuIp=192.168.10.11\r\nFTPSunucuIp_GW2=192.168.10.12\r\n"
           "FTPSunucuIp_GW3=192.168.10.13\r\nFTPSunucuIp_GW4=0.0.0.0\r\nFTPSunucuIp_GW5=192.168.10.15\r\n"
           "FTPSunucuPort=2l\r\nAlinacakDizin=inbox\r\nGonderilecekDizin=outbox/\r\n[Message]\r\n"
           "MessageCounter=10000\r\nSyntaxIdentifier=UNOA\r\nSyntaxVersionNumber=1\r\n"
           "MessageVersionNumber=d\r\nMessageReleaseNumber=d98\r\nControllingAgency=UN\r\n"
           "OutgoingFileCounter=101\r\nIncomingFileCounter=101\r\n";
}

const QString PortHint = QStringLiteral("'l' rakam değil; port yalnız rakamlardan oluşur");

} // namespace

class tst_SettingHints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationStyle(); }

    void startValuesShowNoHintOnlyThePlaceholderNote()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        showEveryPage(window);
        QCOMPARE(hintCount(window), QString());
        QCOMPARE(markedTabs(window), QStringList());
        QCOMPARE(boxHint(boxNamed(window, "EditFTPSunucuPort")), QString());
        QCOMPARE(description(boxNamed(window, "EditFTPSunucuPort")), QString());
        QCOMPARE(boxHint(boxNamed(window, "EditFTPSunucuIp_GW4")),
                 QStringLiteral("yer tutucu adres; bu gateway denenmez"));
        QVERIFY(boxes.Shown.isEmpty());
    }

    void typingShowsAndClearsTheHint()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QLineEdit* port = boxNamed(window, "EditFTPSunucuPort");
        window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        port->setFocus();
        port->end(false);
        QTest::keyClick(port, Qt::Key_L);
        QCOMPARE(port->text(), QStringLiteral("21l"));
        QCOMPARE(boxHint(port), PortHint);
        QCOMPARE(port->toolTip(), PortHint);
        QCOMPARE(description(port), PortHint);
        QCOMPARE(hintCount(window), QStringLiteral("1 kutuda uyarı var"));
        QCOMPARE(markedTabs(window), QStringList{QStringLiteral("Gateway Adresleri")});

        QTest::keyClick(port, Qt::Key_Backspace);
        QCOMPARE(port->text(), QStringLiteral("21"));
        QCOMPARE(boxHint(port), QString());
        QCOMPARE(port->toolTip(), QString());
        QCOMPARE(description(port), QString());
        QCOMPARE(hintCount(window), QString());
        QCOMPARE(markedTabs(window), QStringList());
    }

    // A rule that reads another box: the level of the syntax identifier decides the characters.
    void aHintFollowsTheBoxItDependsOn()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        QLineEdit* version = boxNamed(window, "EditMessageVersionNumber");
        version->setText(QStringLiteral("d"));
        QCOMPARE(boxHint(version), QString()); // UNOB has lower case
        boxNamed(window, "EditSyntaxIdentifier")->setText(QStringLiteral("UNOA"));
        QCOMPARE(boxHint(version),
                 QStringLiteral("'d' UNOA karakterlerinde yok: küçük harfler UNOB ile gelir"));
        QCOMPARE(description(version), boxHint(version));
    }

    // Values read from the file count before their pages are ever shown, and their boxes carry
    // the hints once they are.
    void statusBarAndTabsCountTheFilesHints()
    {
        Workplace place;
        setFileBytes(place.settingsPath(), fileWithHints());
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("EditFTPSunucuPort"))); // page not built yet
        QCOMPARE(hintCount(window), QStringLiteral("4 kutuda uyarı var"));
        QCOMPARE(markedTabs(window), (QStringList{QStringLiteral("Ayarlar"), QStringLiteral("Mesaj Ayarları"),
                                                  QStringLiteral("Gateway Adresleri")}));
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QCOMPARE(tabs->tabToolTip(2), QStringLiteral("Bu sayfada 2 kutuda uyarı var"));
        QCOMPARE(boxHint(boxNamed(window, "EditFTPSunucuPort")), PortHint);
        QCOMPARE(boxHint(boxNamed(window, "EditMessageReleaseNumber")),
                 QStringLiteral("'d' UNOA karakterlerinde yok: küçük harfler UNOB ile gelir"));

        boxNamed(window, "EditTCGBAlinacakDosya")->setText(QStringLiteral("inbox/"));
        QCOMPARE(hintCount(window), QStringLiteral("3 kutuda uyarı var"));
        QCOMPARE(markedTabs(window),
                 (QStringList{QStringLiteral("Mesaj Ayarları"), QStringLiteral("Gateway Adresleri")}));
        QCOMPARE(tabs->tabToolTip(0), QString());
        QVERIFY(boxes.Shown.isEmpty());
    }

    // A hint stops nothing: the value is saved as typed after the question as it always was.
    void saveStoresAHintedValueAfterTheSameQuestion()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        QLineEdit* port = boxNamed(window, "EditFTPSunucuPort");
        port->setText(QStringLiteral("2l"));
        QCOMPARE(boxHint(port), PortHint);
        boxes.Answers << true;
        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[0].kind, Boxes::Kind::Confirmation);
        QCOMPARE(boxes.Shown[0].title, QStringLiteral("Onay"));
        QCOMPARE(boxes.Shown[0].text, QStringLiteral("Bilgiler kaydedilsin mi?"));
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Information);
        QCOMPARE(boxes.Shown[1].text, QStringLiteral("Bilgiler kaydedildi..."));
        QVERIFY(fileBytes(place.settingsPath()).contains("\r\nFTPSunucuPort=2l\r\n"));
        QCOMPARE(boxHint(port), PortHint); // still shown after the save
    }

    // The counters change under the window; their hints follow what the boxes show.
    void counterHintFollowsTheFile()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        QLineEdit* counter = boxNamed(window, "EditOutgoingFileCounter");
        QCOMPARE(boxHint(counter), QString());
        setFileBytes(
            place.settingsPath(),
            fileBytes(place.settingsPath()).replace("OutgoingFileCounter=101", "OutgoingFileCounter=-7"));
        QTRY_COMPARE_WITH_TIMEOUT(counter->text(), QStringLiteral("-7"), 20000);
        QCOMPARE(boxHint(counter),
                 QStringLiteral("sayaç eksi (-7): 32 bit sınırını aşıp başa dönmüş olabilir"));
        QCOMPARE(hintCount(window), QStringLiteral("1 kutuda uyarı var"));
    }
};

QTEST_MAIN(tst_SettingHints)
#include "tst_SettingHints.moc"
