// Following rows that another program added, changed or deleted while the table is open.
#include "Dataset.h"

#include "TableStore.h"

#include <algorithm>

bool Dataset::Refresh()
{
    if (!Active())
        return true;
    if (editing())
        return false;
    std::optional<long long> version = Storage->DataVersion();
    if (!version)
        return false;
    if (version == SeenVersion)
        return true;
    bool allRead = false;
    KeyList fresh = readKeysAgain(allRead);
    SeenVersion = version;
    followKeys(std::move(fresh), allRead);
    return true;
}

// As many keys as were read before, and on through the current row's key, so the
// current row is found again and the rows the grid showed are still there.
KeyList Dataset::readKeysAgain(bool& allRead) const
{
    std::optional<std::string> current;
    if (Cursor.row())
        current = Keys[*Cursor.row()];
    KeyList fresh;
    do
        allRead = readBatch(fresh);
    while (!allRead && (fresh.Size() < Keys.Size() || (current && fresh.Last() < *current)));
    return fresh;
}

// A mark stays only while it is still true: rows added after the last one take the
// table off its end.
void Dataset::followKeys(KeyList fresh, bool allRead)
{
    std::optional<std::size_t> was = Cursor.row();
    std::optional<std::size_t> now;
    if (!fresh.Empty())
        now = was ? std::min(fresh.Position(Keys[*was]), fresh.Size() - 1) : 0;
    bool sameRows = fresh == Keys;
    bool bof = fresh.Empty() || (Cursor.bof() && now == 0);
    bool eof = fresh.Empty() || (Cursor.eof() && allRead && now == fresh.Size() - 1);
    bool marksChanged = bof != Cursor.bof() || eof != Cursor.eof();
    Keys = std::move(fresh);
    AllKeysRead = allRead;
    Cursor.placeAt(now); // its values are read afresh: another program may have changed them
    Cursor.setMarks(bof, eof);
    if (!sameRows || now != was) {
        notify([](DatasetObserver& o) { o.RowsChanged(); });
        return;
    }
    for (const Field& field : Fields())
        notify([&](DatasetObserver& o) { o.FieldChanged(field.Name); });
    if (marksChanged)
        notify([](DatasetObserver& o) { o.Scrolled(); });
}
