#pragma once

#include "app/widgets/DataSource.h"

#include <QWidget>

#include <array>

class QToolButton;

// First, prior, next and last over a dataset. The first two are off while the
// dataset stands at its beginning, the last two while it stands at its end.
class DataNavigator : public QWidget, public DataLink {
    Q_OBJECT
public:
    explicit DataNavigator(QWidget* parent = nullptr);

    enum Button { First, Prior, Next, Last };
    QToolButton* buttonAt(Button which) const { return Buttons[which]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activeChanged() override { updateButtons(); }
    void stateChanged() override { updateButtons(); }
    void rowsChanged() override { updateButtons(); }
    void scrolled() override { updateButtons(); }
    void updateButtons();
    void press(Button which);

    std::array<QToolButton*, 4> Buttons{};
};
