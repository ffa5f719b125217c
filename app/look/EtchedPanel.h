#pragma once

#include <QFrame>

// The etched box around the fields of a settings page: a dark line with a light one
// beside it. Each line is a filled strip, so at a scale of 1.5 or 2 the strips of a
// corner end on the same device pixel and no corner shows a notch, as drawn lines do.
class EtchedPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};
