#include "app/program/SettingsFileWatch.h"

#include <QFileInfo>

namespace {
// Long enough for a writer's steps to end, short enough that the window follows within a second.
constexpr int SettleMs = 150;
// The longest a change waits for the writer to pause; with reading, the boxes stay within half a second.
constexpr int LongestMs = 300;
// A file found locked is tried again this soon: a writer keeping the convention holds it only briefly.
constexpr int RetryMs = 50;
} // namespace

SettingsFileWatch::SettingsFileWatch(const QString& path, QObject* parent)
    : QObject(parent), Path(QFileInfo(path).absoluteFilePath())
{
    Settle.setSingleShot(true);
    Settle.setInterval(SettleMs);
    Longest.setSingleShot(true);
    Longest.setInterval(LongestMs);
    Retry.setSingleShot(true);
    Retry.setInterval(RetryMs);
    connect(&Settle, &QTimer::timeout, this, &SettingsFileWatch::settled);
    connect(&Longest, &QTimer::timeout, this, &SettingsFileWatch::settled);
    connect(&Retry, &QTimer::timeout, this, &SettingsFileWatch::settled);
    connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &SettingsFileWatch::touched);
    connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &SettingsFileWatch::touched);
    Watcher.addPath(QFileInfo(Path).absolutePath());
    watchFile();
}

void SettingsFileWatch::followAgainLater() { Retry.start(); }

void SettingsFileWatch::touched()
{
    watchFile();
    Settle.start();
    if (!Longest.isActive())
        Longest.start();
}

void SettingsFileWatch::settled()
{
    Settle.stop();
    Longest.stop();
    Retry.stop();
    emit changed();
}

// Watched afresh each time: after a rename the path names another file than the one the
// old watch follows, even while that one still exists somewhere.
void SettingsFileWatch::watchFile()
{
    if (Watcher.files().contains(Path))
        Watcher.removePath(Path);
    if (QFileInfo(Path).isFile())
        Watcher.addPath(Path);
}
