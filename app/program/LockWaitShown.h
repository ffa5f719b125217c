#pragma once

#include "platform/FileSystem.h"

#include <QString>

class QStatusBar;

// While a save waits for another program's lock on the settings file: the busy cursor
// and a line in the status bar, shown once the wait begins, and the window kept
// painting meanwhile (the operator's clicks and keys wait). Gone with the object.
class LockWaitShown {
public:
    LockWaitShown(QStatusBar* bar, QString text);
    ~LockWaitShown();
    LockWaitShown(const LockWaitShown&) = delete;
    LockWaitShown& operator=(const LockWaitShown&) = delete;

    // The wait of a save: a few seconds, showing this meanwhile.
    LockWait lockWait();

private:
    void whileWaiting();

    QStatusBar* Bar;
    QString Text;
    bool Shown = false;
};
