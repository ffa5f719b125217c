#include "app/program/LockWaitShown.h"

#include <QApplication>
#include <QStatusBar>

namespace {
// Between two tries of the lock: long enough to paint, short enough not to delay the lock.
constexpr int PaintMs = 5;
} // namespace

LockWaitShown::LockWaitShown(QStatusBar* bar, QString text) : Bar(bar), Text(std::move(text)) {}

LockWaitShown::~LockWaitShown()
{
    if (!Shown)
        return;
    Bar->clearMessage();
    QApplication::restoreOverrideCursor();
}

LockWait LockWaitShown::lockWait()
{
    LockWait wait;
    wait.Meanwhile = [this] { whileWaiting(); };
    return wait;
}

void LockWaitShown::whileWaiting()
{
    if (!Shown) {
        Shown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Bar->showMessage(Text);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, PaintMs);
}
