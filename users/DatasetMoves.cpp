// The moves of the current row: the navigator's four buttons and a click in the grid.
#include "Dataset.h"

#include <stdexcept>

// Bof/Eof: a move sets the mark of the end it reached, or found it could not pass,
// and clears the other.

void Dataset::First()
{
    CheckActive();
    Resolve();
    SetCurrent(Keys.Empty() ? std::nullopt : std::optional<std::size_t>(0), true, false);
}

void Dataset::Last()
{
    CheckActive();
    Resolve();
    SetCurrent(Keys.Empty() ? std::nullopt : std::optional<std::size_t>(Keys.Size() - 1), false, true);
}

void Dataset::Next()
{
    CheckActive();
    Resolve();
    if (Current && *Current + 1 < Keys.Size())
        SetCurrent(*Current + 1, false, false);
    else
        SetCurrent(Current, false, true);
}

void Dataset::Prior()
{
    CheckActive();
    Resolve();
    if (Current && *Current > 0)
        SetCurrent(*Current - 1, false, false);
    else
        SetCurrent(Current, true, false);
}

void Dataset::MoveTo(std::size_t row)
{
    CheckActive();
    if (row >= RowCount())
        throw std::out_of_range(Name() + ": no row " + std::to_string(row));
    if (IsPendingRow(row) || (CurrentState == DatasetState::Browse && row == Current))
        return;
    // Storing the pending row may shift the rows: follow the clicked row by its key.
    std::string key = Keys[row];
    Resolve();
    SetCurrent(Keys.Find(key), false, false);
}

// Before a move or Append: store the pending row if it was modified, else drop it.
void Dataset::Resolve()
{
    if (!Editing())
        return;
    Notify([](DatasetObserver& o) { o.UpdateRecord(); });
    if (Modified())
        Store();
    else
        Drop();
}
