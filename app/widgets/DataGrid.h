#pragma once

#include "app/widgets/DataSource.h"

#include <QTableView>

class GridModel;

// A read-only grid over a dataset: one column for the one field shown (setColumn), a row indicator,
// whole-row selection. Clicks, arrows and page keys move the dataset's current row;
// rows change only through the dataset.
class DataGrid : public QTableView, public DataLink {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The one field shown, its column title and width in pixels.
    void setColumn(const std::string& field, const QString& title, int width);

signals:
    // Any double-click, also on an empty grid, where there is no cell to click.
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

private:
    void activeChanged() override;
    void stateChanged() override;
    void rowsChanged() override;
    void scrolled() override;
    void rowsAdded(std::size_t first) override;
    void fieldChanged(const std::string& field) override;
    void reload();
    void followCurrentRow();
    void selectCurrentRow();
    void repaintIndicators();

    GridModel* Model;
    bool Following = false; // true while the view is being moved to the dataset's row
};
