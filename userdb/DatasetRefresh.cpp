// Following rows that another program added, changed or deleted while the table is open.
#include "userdb/Dataset.h"

#include "userdb/TableStore.h"

#include <algorithm>

bool Dataset::refresh()
{
    if (!active())
        return true;
    if (editing())
        return false;
    std::optional<long long> version = Storage->dataVersion();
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
    while (!allRead && (fresh.size() < Keys.size() || (current && fresh.last() < *current)));
    return fresh;
}

// A mark stays only while it is still true: rows added after the last one take the
// table off its end.
void Dataset::followKeys(KeyList fresh, bool allRead)
{
    std::optional<std::size_t> was = Cursor.row();
    std::optional<std::size_t> now;
    if (!fresh.empty())
        now = was ? std::min(fresh.position(Keys[*was]), fresh.size() - 1) : 0;
    bool sameRows = fresh == Keys;
    bool bof = fresh.empty() || (Cursor.bof() && now == 0);
    bool eof = fresh.empty() || (Cursor.eof() && allRead && now == fresh.size() - 1);
    bool marksChanged = bof != Cursor.bof() || eof != Cursor.eof();
    Keys = std::move(fresh);
    AllKeysRead = allRead;
    Cursor.placeAt(now); // its values are read afresh: another program may have changed them
    Cursor.setMarks(bof, eof);
    if (!sameRows || now != was) {
        notify([](DatasetObserver& o) { o.rowsChanged(); });
        return;
    }
    for (const Field& field : fields())
        notify([&](DatasetObserver& o) { o.fieldChanged(field.Name); });
    if (marksChanged)
        notify([](DatasetObserver& o) { o.scrolled(); });
}
