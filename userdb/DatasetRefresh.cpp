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
    switch (Storage->atItsName()) {
    case TableStore::AtName::Nothing:
        return false; // between the steps of a replace, or gone: writes are refused meanwhile
    case TableStore::AtName::Another:
        return followReplacedTable();
    case TableStore::AtName::Opened:
        break;
    }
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

// The rows of a file that is no longer the table are not shown as if they were: when
// what the name holds now does not open, the table closes, and the reason is told. A new
// file another program holds is looked at again later.
bool Dataset::followReplacedTable()
{
    try {
        followReplacedFile();
        return true;
    }
    catch (const DatabaseError& e) {
        if (e.busy())
            return false;
        Close();
        throw;
    }
}

// The table's name holds another file than the one open: that one is opened in its place,
// so nothing is written to a file that is no longer the table. Throws, keeping the old one
// open but unwritten, when the name holds no table that opens. A row being edited must be
// in the new file too; a pending row stays pending, to be stored in the new file.
bool Dataset::followReplacedFile()
{
    if (Storage->atItsName() == TableStore::AtName::Opened)
        return false;
    std::unique_ptr<TableStore> store = openStore();
    if (CurrentState == DatasetState::Edit && !store->loadRow(Keys[*Cursor.row()]))
        failGone(Keys[*Cursor.row()]);
    SeenVersion = store->dataVersion();
    Storage = std::move(store);
    bool allRead = false;
    KeyList fresh = readKeysAgain(allRead);
    if (editing())
        keepPendingOver(std::move(fresh), allRead);
    else
        followKeys(std::move(fresh), allRead);
    return true;
}

// The pending row keeps its place and its marks: an edited row by its key, which the new
// file holds; under a new row, the row to go back to on Cancel.
void Dataset::keepPendingOver(KeyList fresh, bool allRead)
{
    std::optional<std::size_t> now;
    if (Cursor.row() && !fresh.empty())
        now = std::min(fresh.position(Keys[*Cursor.row()]), fresh.size() - 1);
    bool bof = Cursor.bof(), eof = Cursor.eof();
    Keys = std::move(fresh);
    AllKeysRead = allRead;
    Cursor.placeAt(now);
    Cursor.setMarks(bof, eof);
    notify([](DatasetObserver& o) { o.rowsChanged(); });
}
