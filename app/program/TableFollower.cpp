#include "app/program/TableFollower.h"

#include "app/program/Boxes.h"
#include "userdb/Dataset.h"
#include "app/program/ErrorGuard.h"

#include <QApplication>

namespace {
constexpr int IntervalMs = 1000;
} // namespace

// The timer is a child so that whoever holds the window can tell when the table was looked at.
TableFollower::TableFollower(Dataset* table, QObject* parent) : QObject(parent), Table(table), Timer(this)
{
    connect(&Timer, &QTimer::timeout, this, &TableFollower::tick);
    Timer.start(IntervalMs);
}

void TableFollower::tick()
{
    if (QApplication::activeModalWidget())
        return;
    try {
        Table->refresh();
        Reported.clear();
    }
    catch (const std::exception& e) {
        QString text = withFullStop(QString::fromUtf8(e.what()));
        if (text == Reported)
            return;
        Reported = text;
        Boxes::showError(text);
    }
}
