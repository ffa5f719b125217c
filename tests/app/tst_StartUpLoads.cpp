// What showing the main window loads: no image-format plugin (our pictures and the
// style's are read with the built-in PNG reader), and not the FTP library with its TLS
// libraries, which only trying a gateway needs. Its own process, so no other test has
// loaded them first.
#include "tests/app/AppTestSupport.h"
#include "app/look/FormStyle.h"
#include "app/forms/formAyarMain.h"

#include <QTest>

#include <link.h>

namespace {

QStringList loadedLibraries()
{
    QStringList paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            static_cast<QStringList*>(list)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &paths);
    return paths;
}

} // namespace

class tst_StartUpLoads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installApplicationStyle(); }

    void showingTheWindowLoadsNoImagePluginNorTheFtpLibrary()
    {
        Workplace place;
        BoxRecorder boxes;
        TfrmAyarMain window(place.files());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab(); // every control painted once, group-box frame and banner included
        QStringList unwanted;
        for (const QString& path : loadedLibraries())
            if (path.contains(QLatin1String("/imageformats/")) || path.contains(QLatin1String("libcurl")))
                unwanted << path;
        QCOMPARE(unwanted, QStringList());
    }
};

QTEST_MAIN(tst_StartUpLoads)
#include "tst_StartUpLoads.moc"
