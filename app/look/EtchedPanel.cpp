#include "app/look/EtchedPanel.h"

#include <QPainter>

namespace {

// One pixel wide along the inside of `box`.
void outline(QPainter& p, const QRect& box, const QColor& colour)
{
    p.fillRect(QRect(box.left(), box.top(), box.width(), 1), colour);
    p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), colour);
    p.fillRect(QRect(box.left(), box.top(), 1, box.height()), colour);
    p.fillRect(QRect(box.right(), box.top(), 1, box.height()), colour);
}

} // namespace

void EtchedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    outline(p, rect().adjusted(1, 1, 0, 0), light);
    // The outer light lines run the whole length, to the corners of the dark ones.
    p.fillRect(QRect(0, height() - 1, width(), 1), light);
    p.fillRect(QRect(width() - 1, 0, 1, height()), light);
    outline(p, rect().adjusted(0, 0, -1, -1), palette().color(QPalette::Dark));
}
