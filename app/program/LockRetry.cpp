#include "app/program/LockRetry.h"

#include "app/program/ErrorGuard.h"

#include <QApplication>
#include <QEvent>
#include <QStatusBar>
#include <QWidget>

namespace {
// A writer keeping the convention holds the lock only briefly; looking again this soon
// costs nothing.
constexpr int RetryMs = 20;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

LockRetry::LockRetry(QWidget* window, QStatusBar* bar, QString text, std::function<bool()> attempt,
                     std::function<void()> done, std::function<void()> gaveUp, std::chrono::milliseconds longest)
    : QObject(window), Window(window), Bar(bar), Attempt(std::move(attempt)), Done(std::move(done)),
      GaveUp(std::move(gaveUp)), Longest(longest)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Bar->showMessage(text);
    qApp->installEventFilter(this);
    Waited.start();
    connect(&Retry, &QTimer::timeout, this, &LockRetry::tryAgain);
    Retry.start(RetryMs);
}

LockRetry::~LockRetry() { finish(); }

// The operator's input to the window is dropped, not kept for later: a click on "Kaydet"
// would otherwise save again once this one ends.
bool LockRetry::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return isInput(event->type()) && widget && widget->window() == Window;
}

void LockRetry::finish()
{
    if (Finished)
        return;
    Finished = true;
    Retry.stop();
    qApp->removeEventFilter(this);
    Bar->clearMessage();
    QApplication::restoreOverrideCursor();
}

void LockRetry::tryAgain()
{
    Retry.stop(); // nothing runs again while an attempt or its outcome is shown
    std::exception_ptr failed;
    bool succeeded = false;
    try {
        succeeded = Attempt();
    }
    catch (...) {
        failed = std::current_exception();
    }
    if (!failed && !succeeded && Waited.elapsed() < Longest.count()) {
        Retry.start();
        return;
    }
    // Over before the outcome shows: its box comes up without the busy cursor.
    finish();
    deleteLater();
    if (failed)
        reportException(failed);
    else
        guarded(succeeded ? Done : GaveUp);
}
