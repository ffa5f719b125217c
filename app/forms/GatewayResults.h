#pragma once

#include <QObject>
#include <QStringList>

#include <array>

class QDialog;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// Where the gateway check's results are shown: beside each address on the page as each
// gateway finishes (an icon and a short word; the whole line in the tooltip and for screen
// readers), and, once all are in, in the window "Gateway Sonuçları", whose text is copied
// whole by "Kopyala" or Ctrl+C for a message to a gateway's operator. A click on a
// gateway's word opens that window again.
class GatewayResults : public QObject {
public:
    // The five buttons beside GW1 to GW5's boxes; `owner` is the main window.
    GatewayResults(const std::array<QToolButton*, 5>& rows, QWidget* owner);

    // A check starts: the gateways with an address are being tried, the others cleared.
    void started(const std::array<bool, 5>& tried);
    // One gateway's result (GatewayResult's outcome) and its line.
    void gatewayFinished(int index, int outcome, const QString& line);
    // All lines are in: the window shows them.
    void finished(const QStringList& lines);

    QDialog* window() const { return Window; }

private:
    void showRow(int index, int icon, const QString& word, const QString& line);
    void makeWindow(QWidget* owner);
    void copyAll();

    std::array<QToolButton*, 5> Rows;
    QDialog* Window = nullptr;
    QPlainTextEdit* Lines = nullptr;
};
