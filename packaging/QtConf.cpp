// Writes the qt.conf built into the installed program: Qt reads a built-in one before any qt.conf
// beside the executable, so no file in the program's folder can move where Qt looks for plugins,
// translations or anything else. It names every path as the Qt library linked here has it built
// in: a qt.conf that named none would have Qt take them relative to the program's folder.
// usage: velnor_qt_conf OUTPUT
#include <QFile>
#include <QLibraryInfo>

#include <cstdio>
#include <utility>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: velnor_qt_conf OUTPUT\n", stderr);
        return 2;
    }
    const std::pair<const char*, QLibraryInfo::LibraryPath> paths[] = {
        {"Prefix", QLibraryInfo::PrefixPath},
        {"Documentation", QLibraryInfo::DocumentationPath},
        {"Headers", QLibraryInfo::HeadersPath},
        {"Libraries", QLibraryInfo::LibrariesPath},
        {"LibraryExecutables", QLibraryInfo::LibraryExecutablesPath},
        {"Binaries", QLibraryInfo::BinariesPath},
        {"Plugins", QLibraryInfo::PluginsPath},
        {"QmlImports", QLibraryInfo::QmlImportsPath},
        {"ArchData", QLibraryInfo::ArchDataPath},
        {"Data", QLibraryInfo::DataPath},
        {"Translations", QLibraryInfo::TranslationsPath},
        {"Examples", QLibraryInfo::ExamplesPath},
        {"Tests", QLibraryInfo::TestsPath},
        {"Settings", QLibraryInfo::SettingsPath},
    };
    QByteArray text = "[Paths]\n";
    for (const auto& [key, path] : paths)
        text += QByteArray(key) + '=' + QLibraryInfo::path(path).toUtf8() + '\n';
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush()) {
        std::fprintf(stderr, "velnor_qt_conf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
