#include "AppTitle.h"

#include <QCoreApplication>
#include <QDir>

QString TitleFromExecutableName(const QString& path)
{
    qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    name = name.left(name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

// The application name also names the program to the window system (its taskbar entry).
void SetApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

QString SettingsFilePath()
{
    // applicationDirPath resolves the running executable itself, not argv[0] or the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VelnorSet.ini"));
}
