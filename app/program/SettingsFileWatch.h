#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the settings file may have changed on disk. The transfer program writes
// it in place or replaces it by a rename; a rename ends the watch on the old file, so
// the folder is watched as well and the file's path is watched again whenever a file
// is back at it. A writer's several steps (truncate, write, rename) give one Changed
// once they have settled for a moment; a writer that never pauses still gives one at
// least every 0.3 s, so that what the window shows never falls far behind.
class SettingsFileWatch : public QObject {
    Q_OBJECT
public:
    explicit SettingsFileWatch(const QString& path, QObject* parent = nullptr);

    // The change could not be read now (another program holds the file): Changed comes
    // again in a moment, whether or not the file changes meanwhile.
    void followAgainLater();

signals:
    void changed();

private:
    void touched();
    void settled();
    void watchFile();

    QString Path;
    QFileSystemWatcher Watcher;
    QTimer Settle;  // restarted by every change
    QTimer Longest; // started by the first change after Changed, never restarted
    QTimer Retry;   // after a follow that found the file locked
};
