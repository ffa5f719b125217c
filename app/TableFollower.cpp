/*
 * Refreshes the table once a second so that changes made elsewhere show up, and reports a repeated
 * failure only once.
 */
#include "TableFollower.h"

#include "Boxes.h"
#include "Dataset.h"
#include "ErrorGuard.h"

#include <QApplication>

namespace {
constexpr int IntervalMs = 1000;
} // namespace

TableFollower::TableFollower(Dataset* table, QObject* parent) : QObject(parent), Table(table)
{
    connect(&Timer, &QTimer::timeout, this, &TableFollower::Tick);
    Timer.start(IntervalMs);
}

void TableFollower::Tick()
{
    // The tick is skipped, not queued, so rows do not change beneath an open dialog.
    if (QApplication::activeModalWidget())
        return;
    try {
        Table->refresh();
        // A success forgets the last error, so the same one is reported again if it returns.
        Reported.clear();
    }
    catch (const std::exception& e) {
        QString text = WithFullStop(QString::fromUtf8(e.what()));
        if (text == Reported)
            return;
        Reported = text;
        Boxes::ShowError(text);
    }
}
