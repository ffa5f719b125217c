#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the settings file may have changed on disk. The transfer program writes
// it in place or replaces it by a rename; a rename ends the watch on the old file, so
// the folder is watched as well and the file's path is watched again whenever a file
// is back at it. A writer's several steps (truncate, write, rename) give one Changed
// once they have settled for a moment.
class SettingsFileWatch : public QObject {
    Q_OBJECT
public:
    explicit SettingsFileWatch(const QString& path, QObject* parent = nullptr);

signals:
    void changed();

private:
    void touched();
    void watchFile();

    QString Path;
    QFileSystemWatcher Watcher;
    QTimer Settle;
};
