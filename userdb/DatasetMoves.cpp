// The moves of the current row: the navigator's four buttons and a click in the grid.
#include "userdb/Dataset.h"

#include <stdexcept>

// Bof/Eof: a move sets the mark of the end it reached, or found it could not pass,
// and clears the other.

void Dataset::First()
{
    checkActive();
    resolve();
    moveCursor(Keys.empty() ? std::nullopt : std::optional<std::size_t>(0), true, false);
}

void Dataset::Last()
{
    checkActive();
    resolve();
    readKeysTold(true);
    moveCursor(Keys.empty() ? std::nullopt : std::optional<std::size_t>(Keys.size() - 1), false, true);
}

void Dataset::Next()
{
    checkActive();
    resolve();
    std::optional<std::size_t> current = Cursor.row();
    if (current && *current + 1 == Keys.size())
        readKeysTold(false);
    if (current && *current + 1 < Keys.size())
        moveCursor(*current + 1, false, false);
    else
        moveCursor(current, false, true);
}

void Dataset::Prior()
{
    checkActive();
    resolve();
    std::optional<std::size_t> current = Cursor.row();
    if (current && *current > 0)
        moveCursor(*current - 1, false, false);
    else
        moveCursor(current, true, false);
}

void Dataset::moveTo(std::size_t row)
{
    checkActive();
    if (row >= rowCount())
        throw std::out_of_range(name() + ": no row " + std::to_string(row));
    if (isShownAsCurrent(row))
        return;
    // Storing the pending row may shift the rows: follow the clicked row by its key.
    std::string key = Keys[row];
    resolve();
    moveCursor(Keys.find(key), false, false);
}

void Dataset::moveCursor(std::optional<std::size_t> row, bool bof, bool eof)
{
    if (Cursor.moveTo(row, bof, eof, Keys.empty()))
        notify([](DatasetObserver& o) { o.scrolled(); });
}
