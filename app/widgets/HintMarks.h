#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QTabBar;

// A box's hint: a small icon in the box's own trailing place, so no control moves, with the
// reason as its tooltip and as the box's accessible description, which screen readers read
// after the box's name. A note (a value that works as meant) gets a quieter icon. An empty
// reason takes the hint away.
void showBoxHint(QLineEdit* box, const QString& reason, bool note = false);

// The hint a box shows; empty when none.
QString boxHint(const QLineEdit* box);

// A small mark in the top right corner of a page's tab while one of its boxes has a hint,
// laid over the tab bar so no tab widens or moves; the tab's tooltip says why.
class TabMarks : public QObject {
    Q_OBJECT
public:
    explicit TabMarks(QTabBar* bar);

    void setMark(int tab, const QString& tip); // an empty tip takes the mark away
    bool marked(int tab) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTabBar* Bar;
    std::vector<QLabel*> Marks; // by tab; nothing until a tab is first marked
};
