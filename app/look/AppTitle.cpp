#include "app/look/AppTitle.h"

#include "platform/FileSystem.h"
#include "platform/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString titleFromExecutableName(const QString& path)
{
    qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    name = name.left(name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle() { return QCoreApplication::applicationName(); }

// The application name also names the program to the window system (its taskbar entry).
void setApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

QString settingsFilePath()
{
    // The program of a Windows installation lies where only administrators write; the site's
    // files are in the data folder its installer named.
    if (const std::optional<std::string> data = installedDataFolder()) {
        const QDir folder(QString::fromStdString(*data));
        return QDir::toNativeSeparators(folder.filePath(QStringLiteral("VelnorSet.ini")));
    }
    // The running executable itself, not argv[0] or the working directory; the separators the
    // operator knows, since messages show this path.
    QString program = QString::fromStdString(executablePath());
    QString dir =
        program.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(program).absolutePath();
    return QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("VelnorSet.ini")));
}
