#include "app/look/AppTitle.h"

#include <QCoreApplication>

#include <algorithm>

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
