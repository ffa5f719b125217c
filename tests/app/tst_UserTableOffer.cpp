// The offer at start-up to convert a Paradox user table left by the earlier version.
#include "tests/app/AppTestSupport.h"
#include "app/widgets/DataGrid.h"
#include "tests/common/ParadoxFixture.h"
#include "app/forms/formAyarMain.h"

#include <QComboBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

QString question(const QString& keptAs)
{
    return QStringLiteral("user.db önceki sürümün Paradox tablosu. Yeni biçime dönüştürülsün mü? "
                          "Eski dosya %1 adıyla saklanır.")
        .arg(keptAs);
}

const QString Question = question(QStringLiteral("user.db.paradox"));

// A working directory whose user.db is a Paradox table with these keys.
struct ParadoxSite {
    explicit ParadoxSite(const std::vector<std::string>& codes)
    {
        std::filesystem::remove(place.Dir / "user.db");
        PxTableSpec layout(userFields(), {});
        for (const std::string& code : codes)
            layout.Rows.push_back({code, std::string("ftp\xFE"), std::string("m")});
        writeParadoxTable(place.Dir / "user.db", layout);
        Original = ::fileBytes(place.Dir / "user.db");
    }
    std::string Bytes(const std::string& name) const { return ::fileBytes(place.Dir / name); }
    // The user table's files; the settings file the window makes is not counted.
    std::set<std::string> userFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(place.Dir.path()))
            if (entry.path().filename().string().starts_with("user"))
                names.insert(entry.path().filename().string());
        return names;
    }

    Workplace place;
    std::string Original;
};

QStringList gridCodes(TfrmAyarMain& window)
{
    auto* grid = onItsPage<DataGrid>(window, QStringLiteral("DBGrid1"));
    QStringList codes;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        codes << grid->model()->index(row, 0).data().toString();
    return codes;
}

} // namespace

class tst_UserTableOffer : public QObject {
    Q_OBJECT

private slots:
    void tamamConvertsAndTheUsersPageWorksAtOnce()
    {
        ParadoxSite site({"TR02", "TR01",
                          "\xC7"
                          "AY"}); // Ç in the table's code page
        BoxRecorder boxes;
        boxes.Answers << true;

        TfrmAyarMain window(site.place.files());
        CheckedGrid checkedGrid(window);

        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[0].kind, Boxes::Kind::Confirmation);
        QCOMPARE(boxes.Shown[0].title, QStringLiteral("Onay"));
        QCOMPARE(boxes.Shown[0].text, Question);
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Information);
        QCOMPARE(boxes.Shown[1].text,
                 QStringLiteral("3 kullanıcı aktarıldı. Eski dosya user.db.paradox adıyla saklandı."));
        QVERIFY(shownTable(window).active());
        QCOMPARE(gridCodes(window), (QStringList{"TR01", "TR02",
                                                 "\xC3\x87"
                                                 "AY"}));
        QCOMPARE(shownTable(window).FieldAsString("EDISIFRESI"), std::string("ftpş"));
        QCOMPARE(site.Bytes("user.db.paradox"), site.Original);
    }

    // Names taken by earlier conversions' originals are left alone, and both boxes name
    // the one the original really goes to.
    void theBoxesNameTheFileTheOriginalIsKeptAs_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("keptAs");
        QTest::newRow("free") << QStringList{} << QStringLiteral("user.db.paradox");
        QTest::newRow("taken once") << QStringList{"user.db.paradox"} << QStringLiteral("user.db.paradox.1");
        QTest::newRow("taken twice") << QStringList{"user.db.paradox", "user.db.paradox.1"}
                                     << QStringLiteral("user.db.paradox.2");
    }

    void theBoxesNameTheFileTheOriginalIsKeptAs()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, keptAs);
        ParadoxSite site({"TR01"});
        for (const QString& name : taken)
            setFileBytes(QString::fromStdString(site.place.path(name.toStdString())), "an earlier original");
        BoxRecorder boxes;
        boxes.Answers << true;

        TfrmAyarMain window(site.place.files());

        QCOMPARE(boxes.texts(),
                 (QStringList{question(keptAs),
                              QStringLiteral("1 kullanıcı aktarıldı. Eski dosya %1 adıyla saklandı.").arg(keptAs)}));
        QCOMPARE(site.Bytes(keptAs.toStdString()), site.Original);
        for (const QString& name : taken)
            QCOMPARE(site.Bytes(name.toStdString()), std::string("an earlier original"));
    }

    void vazgecLeavesTheTableClosedAndAsksNothingMore()
    {
        ParadoxSite site({"TR01"});
        BoxRecorder boxes;
        boxes.Answers << false;

        TfrmAyarMain window(site.place.files());
        CheckedGrid checkedGrid(window);

        QCOMPARE(boxes.texts(), QStringList{Question});
        QVERIFY(!shownTable(window).active());
        QVERIFY(gridCodes(window).isEmpty());
        QCOMPARE(site.Bytes("user.db"), site.Original);
        QCOMPARE(site.userFiles(), (std::set<std::string>{"user.db"}));
    }

    void aFailedConversionSaysWhyAndLeavesTheTableAsItWas()
    {
        ParadoxSite site({"TR01", "TR02", "TR01"});
        BoxRecorder boxes;
        boxes.Answers << true;

        TfrmAyarMain window(site.place.files());
        CheckedGrid checkedGrid(window);

        QCOMPARE(boxes.Shown.size(), 2);
        QCOMPARE(boxes.Shown[1].kind, Boxes::Kind::Error);
        QCOMPARE(
            boxes.Shown[1].text,
            QStringLiteral("user.db aktarılamaz: Aynı EDIKODU birden çok kayıtta: \"TR01\" (kayıt 1, 3)."));
        QVERIFY(!shownTable(window).active());
        QCOMPARE(site.Bytes("user.db"), site.Original);
        QCOMPARE(site.userFiles(), (std::set<std::string>{"user.db"}));
    }

    // Anyone who may write in a shared folder can plant these under the table's name;
    // opening a FIFO for reading would wait for a writer before any window showed.
    void aNameThatIsNoFileIsReportedAndTheWindowStillOpens_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << true
                              << QStringLiteral("Kullanıcı tablosu user.db açılmadı: bir adlandırılmış kanal "
                                                "(FIFO), sıradan bir dosya değil");
        QTest::newRow("folder") << false
                                << QStringLiteral("Kullanıcı tablosu user.db açılmadı: bir klasör, sıradan bir "
                                                  "dosya değil");
    }
    void aNameThatIsNoFileIsReportedAndTheWindowStillOpens()
    {
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        Workplace place;
        const std::filesystem::path table = place.Dir / "user.db";
        std::filesystem::remove(table);
        if (fifo)
            QCOMPARE(::mkfifo(table.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(table);
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());
        window.show();
        CheckedGrid checkedGrid(window);

        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(boxes.Shown[0].kind, Boxes::Kind::Error);
        QVERIFY2(boxes.Shown[0].text.startsWith(reason), qPrintable(boxes.Shown[0].text));
        QVERIFY(window.isVisible());
        QVERIFY(!shownTable(window).active());
        // The gateway page reads the users for its choice each time it is shown: none here.
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        pages->setCurrentIndex(MainPages::Gateways);
        auto* choice = onItsPage<QComboBox>(window, QStringLiteral("ComboBox1"));
        QVERIFY(choice);
        QCOMPARE(choice->count(), 1);
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(std::filesystem::status(table).type(),
                 fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }

    void workingCopiesLeftByAKilledConversionAreRemovedAtStart()
    {
        Workplace place({{"A", "1", "1"}});
        // A conversion's copy carries its mark: an SQLite file whose application id is "VLNC".
        const std::filesystem::path left = place.Dir / "user.db.converting-Ab3xY9";
        executeSql(left, "PRAGMA application_id=1447841347; CREATE TABLE user(EDIKODU TEXT);");
        // Look-alikes of other programs or of other names stay, and so does a file of the very
        // name without the mark (an original someone renamed there).
        const std::vector<std::string> others = {"user.db.converting-Ab3xY", "user.db.converting-Ab3xY9.bak",
                                                 "users.db.converting-Ab3xY9"};
        for (const std::string& other : others)
            std::filesystem::copy_file(left, place.Dir / other);
        std::ofstream(place.Dir / "user.db.converting-Zq7Rt2") << "a Paradox original";
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());

        QVERIFY(!std::filesystem::exists(left));
        for (const std::string& other : others)
            QVERIFY2(std::filesystem::exists(place.Dir / other), other.c_str());
        QVERIFY(std::filesystem::exists(place.Dir / "user.db.converting-Zq7Rt2"));
        QVERIFY(boxes.Shown.isEmpty());
        QVERIFY(shownTable(window).active());
    }

    void anSqliteTableOpensWithoutAnyQuestion()
    {
        Workplace place({{"A", "1", "1"}});
        BoxRecorder boxes;

        TfrmAyarMain window(place.files());
        CheckedGrid checkedGrid(window);

        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(gridCodes(window), QStringList{"A"});
    }
};

QTEST_MAIN(tst_UserTableOffer)
#include "tst_UserTableOffer.moc"
