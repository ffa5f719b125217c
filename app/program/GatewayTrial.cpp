/*
 * Runs one gateway check at a time on a worker thread. The worker signals each gateway's result as
 * it comes; when it ends, collect joins it on this object's thread and announces the whole.
 */
#include "app/program/GatewayTrial.h"

#include <QThread>

GatewayTrial::GatewayTrial(QObject* parent) : QObject(parent) {}

GatewayTrial::~GatewayTrial()
{
    if (!Worker)
        return;
    Stop.request_stop();
    // The worker writes Results and emits through this object, so it must end before either goes.
    Worker->wait();
}

void GatewayTrial::start(GatewayCheckRequest request, GatewayLimits limits)
{
    if (Worker)
        return;
    Stop = std::stop_source();
    // Told from the gateways' own threads: the signal reaches the window queued.
    auto report = [this](std::size_t index, const GatewayResult& result) {
        emit gatewayFinished(static_cast<int>(index), result.Result, QString::fromStdString(resultLine(result)));
    };
    Worker.reset(QThread::create([this, request = std::move(request), limits, stop = Stop.get_token(), report] {
        Results = checkGateways(request, limits, stop, report);
    }));
    connect(Worker.get(), &QThread::finished, this, &GatewayTrial::collect);
    Worker->start();
}

void GatewayTrial::collect()
{
    Worker->wait(); // finished is told just before the thread has ended
    // Cleared before finished is emitted, so a slot may start the next check at once.
    Worker.reset();
    QStringList lines;
    for (const GatewayResult& result : Results)
        lines << QString::fromStdString(resultLine(result));
    emit finished(lines, allPassed(Results));
}
