#pragma once

#include "gateways/GatewayCheck.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <stop_token>

class QThread;

// Runs the gateway check off the GUI thread, so the window goes on repainting and
// answering while a silent gateway is waited for; tells the window of each gateway as it
// finishes, and when all are in. One check at a time.
class GatewayTrial : public QObject {
    Q_OBJECT
public:
    explicit GatewayTrial(QObject* parent = nullptr);
    // A check under way is stopped and waited for: each step hears the stop within a moment.
    ~GatewayTrial() override;

    bool running() const { return Worker != nullptr; }
    void start(GatewayCheckRequest request, GatewayLimits limits = {});

signals:
    // One gateway's result (index 0 for GW1) and its line, as soon as it is in.
    void gatewayFinished(int index, int outcome, const QString& line);
    // One line per gateway, GW1 to GW5.
    void finished(const QStringList& lines, bool allPassed);

private:
    void collect();

    std::unique_ptr<QThread> Worker;
    std::stop_source Stop;
    std::vector<GatewayResult> Results; // written by the worker, read once it has ended
};
