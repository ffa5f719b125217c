#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class KeyList;
class TableStore;

// Where the dataset stands among its stored rows: the current row, the begin and
// end marks, and the current row's values once they have been read.
class RowCursor {
public:
    // Into the key list; nothing when the table is empty or closed.
    std::optional<std::size_t> row() const { return Current; }
    bool bof() const { return BofMark; }
    bool eof() const { return EofMark; }

    // On the first of rowCount rows, at the beginning; at both ends when there are none.
    void reset(std::size_t rowCount);
    // A move: an empty table stands at both ends, whatever the move. True when the
    // row or a mark changed, which is what observers are told of.
    bool moveTo(std::optional<std::size_t> row, bool bof, bool eof, bool tableEmpty);
    // The list changed under the cursor (a row stored or deleted): stand on `row`
    // and read its values afresh when asked.
    void placeAt(std::optional<std::size_t> row);
    void setMarks(bool bof, bool eof);

    // The current row's values in field order, read with one keyed SELECT when first
    // asked for. A row another program deleted meanwhile still shows its key.
    const std::vector<std::string>& values(const TableStore& store, const KeyList& keys) const;
    // Values just read for the current row, so they need not be read again.
    void keep(std::vector<std::string> values) { Loaded = std::move(values); }

private:
    std::optional<std::size_t> Current;
    bool BofMark = true;
    bool EofMark = true;
    mutable std::optional<std::vector<std::string>> Loaded;
};
