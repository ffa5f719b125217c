#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class Dataset;

// Rows another program adds, changes or deletes show within a couple of seconds: the
// table is asked on a timer whether its file changed, which costs one cheap statement.
// Never while a row is pending, nor while a dialog or box of ours is up (a delete
// question must not find another row current when it is answered): the refresh then
// waits for a later tick.
class TableFollower : public QObject {
    Q_OBJECT
public:
    TableFollower(Dataset* table, QObject* parent = nullptr);

private:
    void tick();

    Dataset* Table;
    QTimer Timer;
    QString Reported; // a failure is shown once, not at every tick
};
