/*
 * Tracks a position, two end marks and a lazily read copy of the current row. Changing the
 * position drops the copy, and values fetches it again by key through the store.
 */
#include "userdb/RowCursor.h"

#include "userdb/KeyList.h"
#include "userdb/TableStore.h"

void RowCursor::reset(std::size_t rowCount)
{
    Current = rowCount == 0 ? std::nullopt : std::optional<std::size_t>(0);
    BofMark = true;
    EofMark = rowCount == 0;
    Loaded.reset();
}

bool RowCursor::moveTo(std::optional<std::size_t> row, bool bof, bool eof, bool tableEmpty)
{
    bof = bof || tableEmpty;
    eof = eof || tableEmpty;
    bool moved = row != Current;
    bool changed = moved || bof != BofMark || eof != EofMark;
    // Marks can change while the row stays, and the values already read then remain usable.
    if (moved)
        Loaded.reset();
    Current = row;
    BofMark = bof;
    EofMark = eof;
    return changed;
}

void RowCursor::placeAt(std::optional<std::size_t> row)
{
    Current = row;
    Loaded.reset();
}

void RowCursor::setMarks(bool bof, bool eof)
{
    BofMark = bof;
    EofMark = eof;
}

const std::vector<std::string>& RowCursor::values(const TableStore& store, const KeyList& keys) const
{
    if (!Loaded) {
        // A current row is required here, since Current is dereferenced without a test.
        std::string key = keys[*Current];
        std::optional<std::vector<std::string>> row = store.loadRow(key);
        if (!row) {
            row.emplace(store.schema().Fields.size());
            (*row)[store.schema().KeyIndex] = key;
        }
        Loaded = std::move(row);
    }
    return *Loaded;
}
