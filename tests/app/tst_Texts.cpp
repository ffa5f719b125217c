#include "app/look/AppTitle.h"
#include "app/program/ErrorGuard.h"

#include <QTest>

class tst_Texts : public QObject {
    Q_OBJECT
private slots:
    void fullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to write to /x/VelnorSet.ini"
                                << "Unable to write to /x/VelnorSet.ini.";
        QTest::newRow("digit") << "code 42"
                               << "code 42.";
        QTest::newRow("question") << "Sure?"
                                  << "Sure?.";
        QTest::newRow("turkish letter") << "Geçersiz değer ş"
                                        << "Geçersiz değer ş.";
        QTest::newRow("quote") << "Field 'EDIKODU' not found'"
                               << "Field 'EDIKODU' not found'";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("ellipsis") << "Bilgiler kaydedildi..."
                                  << "Bilgiler kaydedildi...";
        QTest::newRow("blank") << "ends in blank "
                               << "ends in blank ";
        QTest::newRow("bang") << "Stop!"
                              << "Stop!";
        QTest::newRow("paren") << "(x)"
                               << "(x)";
        QTest::newRow("slash") << "path/"
                               << "path/.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(text), shown);
    }

    void title_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("title");
        QTest::newRow("windows upper case") << "C:\\Velnor\\VELNORSET.EXE"
                                            << "Velnorset";
        QTest::newRow("unix") << "/opt/velnor/VelnorSet"
                              << "Velnorset";
        QTest::newRow("first dot") << "/a.b/MY.Prog.exe"
                                   << "My";
        QTest::newRow("first letter kept") << "/bin/velnorSet"
                                           << "velnorset";
        QTest::newRow("no dot") << "VELNOR"
                                << "Velnor";
    }
    void title()
    {
        QFETCH(QString, executable);
        QFETCH(QString, title);
        QCOMPARE(titleFromExecutableName(executable), title);
    }
};

QTEST_GUILESS_MAIN(tst_Texts)
#include "tst_Texts.moc"
