/*
 * Shows the progress and outcome of a gateway check in two places: a button per gateway and one
 * results window. A check runs through started, then gatewayFinished for single gateways, then
 * finished with all the lines. The window's text box is the shared state: a button click opens the
 * window only if it holds text, and copying takes its whole content. The window is made once and
 * then only hidden and shown again.
 */
#include "app/forms/GatewayResults.h"

#include "gateways/GatewayCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Must differ from every GatewayResult outcome, because both go through the same switches in
// iconOf and wordOf.
constexpr int Running = -1; // beside GatewayResult's outcomes: not in yet

// Anything other than passed, failed or running gets the neutral information icon, matching the
// "denenmedi" of wordOf.
QStyle::StandardPixmap iconOf(int outcome)
{
    switch (outcome) {
    case GatewayResult::Passed:
        return QStyle::SP_DialogApplyButton;
    case GatewayResult::Failed:
        return QStyle::SP_MessageBoxCritical;
    case Running:
        return QStyle::SP_BrowserReload;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QString wordOf(int outcome)
{
    switch (outcome) {
    case GatewayResult::Passed:
        return QStringLiteral("başarılı");
    case GatewayResult::Failed:
        return QStringLiteral("başarısız");
    case Running:
        return QStringLiteral("deneniyor…");
    default:
        return QStringLiteral("denenmedi");
    }
}

} // namespace

GatewayResults::GatewayResults(const std::array<QToolButton*, 5>& rows, QWidget* owner) : QObject(owner), Rows(rows)
{
    makeWindow(owner);
    for (int i = 0; i < 5; ++i) {
        QToolButton* row = Rows[static_cast<std::size_t>(i)];
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setAutoRaise(true);
        // Keeps the result buttons out of the Tab order and leaves the focus where it was when one
        // is clicked.
        row->setFocusPolicy(Qt::NoFocus);
        row->setAccessibleName(QStringLiteral("GW%1 sonucu").arg(i + 1));
        // A row stays hidden until started or gatewayFinished has something to show in it.
        row->hide();
        connect(row, &QToolButton::clicked, this, [this] {
            if (Lines->toPlainText().isEmpty())
                return; // the check is still under way
            Window->show();
            Window->raise();
            Window->activateWindow();
        });
    }
}

void GatewayResults::makeWindow(QWidget* owner)
{
    // The owner is the parent, so Qt deletes the window with it and no destructor is needed here.
    Window = new QDialog(owner);
    Window->setObjectName(QStringLiteral("GatewayResultsWindow"));
    Window->setWindowTitle(QStringLiteral("Gateway Sonuçları"));
    Lines = new QPlainTextEdit(Window);
    Lines->setObjectName(QStringLiteral("GatewayResultLines"));
    Lines->setReadOnly(true);
    Lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Lines->setAccessibleName(QStringLiteral("Gateway sonuçları"));
    auto* copy = new QPushButton(QStringLiteral("&Kopyala"), Window);
    copy->setObjectName(QStringLiteral("CopyResults"));
    auto* close = new QPushButton(QStringLiteral("Ka&pat"), Window);
    // Enter closes the window, as the text box takes no focus that could swallow the key.
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &GatewayResults::copyAll);
    connect(close, &QPushButton::clicked, Window, &QDialog::close);
    // The whole text, whatever is selected: what is pasted into a message must not miss a line.
    auto* copyKeys = new QShortcut(QKeySequence::Copy, Window);
    // The shortcut works whichever control of this window has the focus, but not in the main
    // window.
    copyKeys->setContext(Qt::WindowShortcut);
    connect(copyKeys, &QShortcut::activated, this, &GatewayResults::copyAll);
    Lines->setContextMenuPolicy(Qt::NoContextMenu);
    Lines->setFocusPolicy(Qt::NoFocus); // its own Ctrl+C would copy only a selection
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(Window);
    layout->addWidget(Lines);
    layout->addLayout(buttons);
    Window->resize(640, 240);
}

void GatewayResults::copyAll() { QApplication::clipboard()->setText(Lines->toPlainText()); }

// The parameter icon is an outcome or Running, which iconOf turns into a picture; it is not a
// pixmap number. The index is not checked here, so callers must pass 0 to 4.
void GatewayResults::showRow(int index, int icon, const QString& word, const QString& line)
{
    QToolButton* row = Rows[static_cast<std::size_t>(index)];
    row->setIcon(row->style()->standardIcon(iconOf(icon)));
    row->setText(word);
    row->setToolTip(line);
    // While a gateway is running there is no line yet, so a screen reader is given the short word
    // instead of nothing.
    row->setAccessibleDescription(line.isEmpty() ? word : line);
    row->show();
}

void GatewayResults::started(const std::array<bool, 5>& tried)
{
    // Takes the previous check's window off the screen while new results come in.
    Window->hide();
    for (int i = 0; i < 5; ++i) {
        if (tried[static_cast<std::size_t>(i)])
            showRow(i, Running, wordOf(Running), {});
        else
            Rows[static_cast<std::size_t>(i)]->hide();
    }
}

void GatewayResults::gatewayFinished(int index, int outcome, const QString& line)
{
    // The index comes from the caller and is used on a fixed array, so one outside 0 to 4 is
    // ignored.
    if (index < 0 || index >= 5)
        return;
    if (outcome == GatewayResult::NotTried)
        Rows[static_cast<std::size_t>(index)]->hide(); // the placeholder address: its box's note says why
    else
        showRow(index, outcome, wordOf(outcome), line);
}

void GatewayResults::finished(const QStringList& lines)
{
    Lines->setPlainText(lines.join(QLatin1Char('\n')));
    // The window is not modal, so the main window stays usable beside it. Raising and activating
    // also bring it forward when it was already open behind another window.
    Window->show();
    Window->raise();
    Window->activateWindow();
}
