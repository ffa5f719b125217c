#include "app/widgets/DataGrid.h"

#include "app/program/ErrorGuard.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <exception>
#include <map>

namespace {

enum class Indicator { None, Current, Editing, Inserting };

// The row indicator's marks, drawn rather than taken from a font that may lack them,
// at the screen's scale so that they are not scaled when painted.
QPixmap indicatorPixmap(Indicator kind, qreal scale)
{
    const int side = static_cast<int>(std::lround(9 * scale));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 9.0, side / 9.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (kind == Indicator::Current) {
        const QPointF tip[] = {{2, 0.5}, {7, 4.5}, {2, 8.5}};
        p.drawPolygon(tip, 3);
    }
    else if (kind == Indicator::Editing) {
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(QPointF(4.5, 0.5), QPointF(4.5, 8.5));
        p.drawLine(QPointF(2.5, 0.5), QPointF(6.5, 0.5));
        p.drawLine(QPointF(2.5, 8.5), QPointF(6.5, 8.5));
    }
    else if (kind == Indicator::Inserting) {
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(QPointF(4.5, 0.5), QPointF(4.5, 8.5));
        p.drawLine(QPointF(0.8, 2.5), QPointF(8.2, 6.5));
        p.drawLine(QPointF(0.8, 6.5), QPointF(8.2, 2.5));
    }
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// The kind of mark a row's indicator shows, asked of the model by the header.
constexpr int IndicatorRole = Qt::UserRole;

// Paints the row indicator's marks itself, at their own size at any scale: a picture
// handed to the header as a decoration is stretched to the style's icon size whenever
// the screen's scale is above 1, and is then clipped by the narrow column.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        auto kind =
            static_cast<Indicator>(model()->headerData(logicalIndex, orientation(), IndicatorRole).toInt());
        if (kind == Indicator::None)
            return;
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap& mark = Marks[{static_cast<int>(kind), scale}];
        if (mark.isNull())
            mark = indicatorPixmap(kind, scale);
        QRect at = QStyle::alignedRect(layoutDirection(), Qt::AlignVCenter, QSize(9, 9), label);
        painter->save();
        painter->setClipRect(rect);
        painter->drawPixmap(at.topLeft(), mark);
        painter->restore();
    }

private:
    mutable std::map<std::pair<int, qreal>, QPixmap> Marks; // drawn once per kind and scale
};

} // namespace

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(DataGrid* grid) : QAbstractTableModel(grid), Grid(grid) {}

    std::string Field;
    QString Title;

    int rowCount(const QModelIndex& parent) const override
    {
        Dataset* data = Grid->dataset();
        return parent.isValid() || !data || !data->active() ? 0 : static_cast<int>(data->rowCount());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }

    // Never throws: nothing guards a paint. A row the dataset cannot serve (the file
    // held or changed by another program) shows empty until the next read.
    QVariant data(const QModelIndex& index, int role) const override
    {
        Dataset* data = Grid->dataset();
        if (role != Qt::DisplayRole || !index.isValid() || !data)
            return {};
        auto row = static_cast<std::size_t>(index.row());
        if (row >= data->rowCount())
            return {};
        try {
            return QString::fromStdString(data->rowValue(row, Field));
        }
        catch (const std::exception&) {
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return role == Qt::DisplayRole ? QVariant(Title) : QVariant();
        if (role != IndicatorRole)
            return {};
        return static_cast<int>(indicatorFor(static_cast<std::size_t>(section)));
    }

    // The grid's view scrolled to the last row read: read on.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        Dataset* data = Grid->dataset();
        return !parent.isValid() && data && data->active() && !data->allRowsRead() &&
               data->State() == DatasetState::Browse;
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (canFetchMore(parent))
            guarded([this] { Grid->dataset()->readMoreRows(); });
    }

    void reset()
    {
        beginResetModel();
        Marked = markedRow();
        endResetModel();
    }
    // The dataset has added the rows already; they come after every row shown,
    // so no index the view holds moves.
    void rowsAdded(int first)
    {
        int last = rowCount({}) - 1;
        if (last < first)
            return;
        beginInsertRows({}, first, last);
        endInsertRows();
    }
    void rowValueChanged(int row) { emit dataChanged(index(row, 0), index(row, 0)); }
    // The row that lost the indicator's mark and the row that has it now. The
    // header is not told of a change of its data: that makes the whole grid lay
    // out and repaint; the two sections are repainted instead.
    std::pair<std::optional<int>, std::optional<int>> moveMark()
    {
        std::optional<int> was = Marked;
        Marked = markedRow();
        return {was, Marked};
    }

private:
    std::optional<int> markedRow() const
    {
        Dataset* data = Grid->dataset();
        auto row = data && data->active() ? data->currentRow() : std::nullopt;
        return row ? std::optional<int>(static_cast<int>(*row)) : std::nullopt;
    }

    Indicator indicatorFor(std::size_t row) const
    {
        Dataset* data = Grid->dataset();
        if (!data || data->currentRow() != row)
            return Indicator::None;
        switch (data->State()) {
        case DatasetState::Insert:
            return Indicator::Inserting;
        case DatasetState::Edit:
            return Indicator::Editing;
        default:
            return Indicator::Current;
        }
    }

    DataGrid* Grid;
    std::optional<int> Marked; // the row whose indicator shows a mark
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), Model(new GridModel(this))
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(Model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setFixedWidth(13);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    // The selected row stays marked while another control has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumn(const std::string& field, const QString& title, int width)
{
    Model->Field = field;
    Model->Title = title;
    reload();
    setColumnWidth(0, width);
}

// After a reset the header reads every indicator afresh; only the view's own
// current row has to follow.
void DataGrid::reload()
{
    Model->reset();
    selectCurrentRow();
}

void DataGrid::followCurrentRow()
{
    selectCurrentRow();
    repaintIndicators();
}

// Costs the same in a table of any size: only the two rows concerned are touched.
void DataGrid::repaintIndicators()
{
    auto [was, now] = Model->moveMark();
    QHeaderView* header = verticalHeader();
    for (std::optional<int> row : {was, now}) {
        if (row && *row < header->count())
            header->viewport()->update(0, header->sectionViewportPosition(*row), header->viewport()->width(),
                                       header->sectionSize(*row));
    }
}

void DataGrid::selectCurrentRow()
{
    Dataset* data = dataset();
    auto row = data && data->active() ? data->currentRow() : std::nullopt;
    Following = true;
    if (row) {
        QModelIndex index = Model->index(static_cast<int>(*row), 0);
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    else {
        selectionModel()->clear();
    }
    Following = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Dataset* data = dataset();
    if (Following || !data || !current.isValid())
        return;
    auto row = static_cast<std::size_t>(current.row());
    if (data->currentRow() != row)
        guarded([&] { data->moveTo(row); });
    // A refused move (a pending row that cannot be stored) leaves the dataset where it was.
    if (data->currentRow() != row)
        followCurrentRow();
}

// A click or key marks its row after the view has asked the dataset to move there; when
// the dataset refused, the dataset's row is marked again, so the two never disagree.
void DataGrid::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    QTableView::setSelection(rect, command);
    Dataset* data = dataset();
    auto row = data && data->active() ? data->currentRow() : std::nullopt;
    if (!row || Following)
        return;
    const QModelIndexList marked = selectionModel()->selectedRows();
    if (marked.size() != 1 || marked.first().row() != static_cast<int>(*row))
        followCurrentRow();
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

// A new row nobody typed into is dropped when the operator moves on to another
// control of this window; not when a dialog of ours takes the focus to fill it in.
void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    Dataset* data = dataset();
    QWidget* next = QApplication::focusWidget();
    bool sameWindow = next && next->window() == window();
    if (data && sameWindow && data->State() == DatasetState::Insert && !data->modified())
        guarded([&] { data->Cancel(); });
}

void DataGrid::activeChanged() { reload(); }
void DataGrid::rowsChanged() { reload(); }
void DataGrid::stateChanged() { repaintIndicators(); }
void DataGrid::scrolled() { followCurrentRow(); }
void DataGrid::rowsAdded(std::size_t first) { Model->rowsAdded(static_cast<int>(first)); }

void DataGrid::fieldChanged(const std::string& field)
{
    Dataset* data = dataset();
    if (field == Model->Field && data && data->currentRow())
        Model->rowValueChanged(static_cast<int>(*data->currentRow()));
}
