#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QStatusBar;
class QWidget;

// Waits for another program's lock on the settings file without running the event loop
// inside a handler: the handler tries once and, when the lock is held, leaves the rest to
// this. `attempt` is tried again on a timer until it succeeds (then `done`) or `longest` has
// passed (then `gaveUp`); each runs in the guard, as a handler does, and an attempt that
// throws ends the wait there. Meanwhile the busy cursor, a line in the status bar, and the
// window takes no clicks or keys. Deletes itself when it ends; deleted with the window, it
// ends there.
class LockRetry : public QObject {
    Q_OBJECT
public:
    LockRetry(QWidget* window, QStatusBar* bar, QString text, std::function<bool()> attempt,
              std::function<void()> done, std::function<void()> gaveUp,
              std::chrono::milliseconds longest = std::chrono::seconds(5));
    ~LockRetry() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryAgain();
    void finish();

    QWidget* Window;
    QStatusBar* Bar;
    std::function<bool()> Attempt;
    std::function<void()> Done, GaveUp;
    std::chrono::milliseconds Longest;
    QElapsedTimer Waited;
    QTimer Retry;
    bool Finished = false;
};
