/*
 * Shows hints in two independent places: as an icon action inside a line edit, and as a small
 * label laid over a tab. A box's hint is kept wholly on the box, in an action found again by its
 * object name, so no list of boxes is needed. Tab marks are kept by index in TabMarks, which
 * watches the bar's events and moves them whenever the tabs may have shifted. Both are made at the
 * first hint and afterwards only hidden or shown.
 */
#include "app/widgets/HintMarks.h"

#include "app/look/Artwork.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QTabBar>

namespace {

const char* const HintActionName = "velnorHint";
const char* const NoteProperty = "velnorNote";

const QColor HintFill(0xF2, 0xB0, 0x1E);
const QColor HintLine(0x8A, 0x5A, 0x00);

// An amber triangle with "!", the sign people know from road and system warnings.
void drawHint(QPainter& p)
{
    p.setPen(QPen(HintLine, 1));
    p.setBrush(HintFill);
    p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14.5}, {1, 14.5}}));
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 6), QPointF(8, 9.8));
    p.drawPoint(QPointF(8, 12.3));
}

// A blue circle with "i": something to know, nothing wrong.
void drawNote(QPainter& p)
{
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1));
    p.setBrush(QColor(0x3B, 0x7D, 0xD8));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
    p.drawPoint(QPointF(8, 4.8));
}

// The corner of a tab, folded down in the hint's colour.
void drawTabCorner(QPainter& p, qreal size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(HintLine);
    p.drawPolygon(QPolygonF({{0, 0}, {size, 0}, {size, size}}));
    p.setBrush(HintFill);
    // Drawn over the darker triangle and 1.6 short of its slanted edge, so a strip of the line
    // colour stays visible along the fold.
    p.drawPolygon(QPolygonF({{1.6, 0}, {size, 0}, {size, size - 1.6}}));
}

QAction* hintAction(const QLineEdit* box)
{
    for (QAction* action : box->actions())
        if (action->objectName() == QLatin1String(HintActionName))
            return action;
    return nullptr;
}

} // namespace

void showBoxHint(QLineEdit* box, const QString& reason, bool note)
{
    QAction* action = hintAction(box);
    // A box that has had no hint gets no action just to be told it has none.
    if (!action && reason.isEmpty())
        return;
    if (!action) {
        action = box->addAction(QIcon(), QLineEdit::TrailingPosition);
        action->setObjectName(QLatin1String(HintActionName));
    }
    // The null icon test is needed for a new action: its unset property reads as false, which
    // would pass for an amber hint already drawn. An empty reason keeps the old icon, ready for
    // the next hint.
    if (!reason.isEmpty() && (action->icon().isNull() || action->property(NoteProperty).toBool() != note)) {
        action->setIcon(drawnIcon({16, 16}, note ? drawNote : drawHint));
        action->setProperty(NoteProperty, note);
    }
    // Only on a change: each new description is an event to every screen reader listening.
    if (box->accessibleDescription() != reason) {
        action->setText(reason); // names the icon to a screen reader
        action->setToolTip(reason);
        box->setToolTip(reason);
        box->setAccessibleDescription(reason);
    }
    action->setVisible(!reason.isEmpty());
}

QString boxHint(const QLineEdit* box)
{
    const QAction* action = hintAction(box);
    // A cleared hint leaves its action on the box, so finding one is not enough; this flag is the
    // action's own and does not depend on the box being on screen.
    return action && action->isVisible() ? action->toolTip() : QString();
}

TabMarks::TabMarks(QTabBar* bar) : QObject(bar), Bar(bar) { Bar->installEventFilter(this); }

void TabMarks::setMark(int tab, const QString& tip)
{
    if (Bar->tabToolTip(tab) != tip)
        Bar->setTabToolTip(tab, tip);
    // The tab index must not be negative. Marking tab 2 first grows the list to three entries,
    // with 0 and 1 left null.
    if (static_cast<std::size_t>(tab) >= Marks.size())
        Marks.resize(tab + 1, nullptr);
    QLabel*& mark = Marks[tab];
    if (!mark && tip.isEmpty())
        return;
    if (!mark) {
        constexpr int Size = 7;
        // The bar is the parent and deletes the label; Marks only points to it.
        mark = new QLabel(Bar);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents); // the tab's tooltip shows through it
        mark->setFixedSize(Size, Size);
        mark->setPixmap(drawnIcon({Size, Size}, [](QPainter& p) {
                            drawTabCorner(p, Size);
                        }).pixmap(QSize(Size, Size), Bar->devicePixelRatioF()));
    }
    mark->setVisible(!tip.isEmpty());
    place();
}

bool TabMarks::marked(int tab) const
{
    // Asks isHidden, not isVisible, so a mark counts even while the window or the bar is not
    // shown.
    return static_cast<std::size_t>(tab) < Marks.size() && Marks[tab] && !Marks[tab]->isHidden();
}

bool TabMarks::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and still reaches the bar.
    if (watched == Bar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                           event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

// In the tab's own top right corner, inside its frame line.
void TabMarks::place()
{
    for (std::size_t tab = 0; tab < Marks.size(); ++tab) {
        if (!Marks[tab])
            continue;
        QRect rect = Bar->tabRect(static_cast<int>(tab));
        // For a tab 100 pixels wide at x = 0, right() is 99, so a mark 7 wide starts at 91 and
        // leaves two pixels free beside it.
        Marks[tab]->move(rect.right() - Marks[tab]->width() - 1, rect.top() + 2);
        Marks[tab]->raise();
    }
}
