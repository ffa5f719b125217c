/*
 * Builds four arrow buttons and turns clicks and keys into moves of the bound dataset's current
 * row. Both inputs meet in press, which asks the dataset to move; the dataset's notices come back
 * through the link's overrides to updateButtons, which sets what is enabled. That enabled state is
 * also what press reads to decide whether a move is possible.
 */
#include "app/widgets/DataNavigator.h"

#include "app/look/Artwork.h"
#include "app/program/ErrorGuard.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// A bar beside the arrow marks the buttons that go to either end. Drawn at the scale
// it is shown; the icon greys it when the button is off.
void drawGlyph(QPainter& p, DataNavigator::Button which)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    bool back = which == DataNavigator::First || which == DataNavigator::Prior;
    bool toEnd = which == DataNavigator::First || which == DataNavigator::Last;
    if (back) {
        const QPointF arrow[] = {{5, 8}, {11, 3}, {11, 13}};
        p.drawPolygon(arrow, 3);
        if (toEnd)
            p.drawRect(QRectF(3, 3, 2, 10));
    }
    else {
        const QPointF arrow[] = {{11, 8}, {5, 3}, {5, 13}};
        p.drawPolygon(arrow, 3);
        if (toEnd)
            p.drawRect(QRectF(11, 3, 2, 10));
    }
}

} // namespace

DataNavigator::DataNavigator(QWidget* parent) : QWidget(parent)
{
    // In the order of the Button enum, since the loop uses one index for the hint, the Button
    // value and the place in Buttons.
    const char* hints[] = {"İlk kayıt", "Önceki kayıt", "Sonraki kayıt", "Son kayıt"};
    for (int i = 0; i < 4; ++i) {
        auto which = static_cast<Button>(i);
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("NavButton%1").arg(i));
        button->setIcon(drawnIcon({16, 16}, [which](QPainter& p) { drawGlyph(p, which); }));
        button->setToolTip(QString::fromUtf8(hints[i]));
        button->setAccessibleName(button->toolTip()); // the glyph says nothing to a screen reader
        // Clicking a button leaves the keyboard focus where it was; the navigator itself takes
        // focus by Tab and handles the keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(which == Prior || which == Next);
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
        Buttons[i] = button;
    }
    setFocusPolicy(Qt::TabFocus);
    updateButtons();
}

void DataNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        // Each right edge comes from the full width, so rounding leaves no gap at the end: 102
        // pixels give edges at 25, 51, 76 and 102.
        int right = width() * (i + 1) / 4;
        Buttons[i]->setGeometry(x, 0, right - x, height());
        x = right;
    }
}

void DataNavigator::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        press(First);
        break;
    case Qt::Key_Left:
        press(Prior);
        break;
    case Qt::Key_Right:
        press(Next);
        break;
    case Qt::Key_End:
        press(Last);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DataNavigator::press(Button which)
{
    Dataset* data = dataset();
    // Keys get here whatever the button's state, so it is checked too; the dataset can be null
    // under an enabled button, because a data source that goes clears the link without a notice.
    if (!data || !Buttons[which]->isEnabled())
        return;
    guarded([&] {
        switch (which) {
        case First:
            data->First();
            break;
        case Prior:
            data->Prior();
            break;
        case Next:
            data->Next();
            break;
        case Last:
            data->Last();
            break;
        }
    });
}

void DataNavigator::updateButtons()
{
    Dataset* data = dataset();
    // Bof and Eof are asked only of an active dataset; with an inactive one or none, all four
    // buttons go off.
    bool active = data && data->active();
    bool up = active && !data->Bof();
    bool down = active && !data->Eof();
    Buttons[First]->setEnabled(up);
    Buttons[Prior]->setEnabled(up);
    Buttons[Next]->setEnabled(down);
    Buttons[Last]->setEnabled(down);
}
