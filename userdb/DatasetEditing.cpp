// The pending row: starting it (Append, Edit), filling it, and its three ways out,
// side by side: stored (Post), dropped (Cancel), or either when resolved before a move.
// Delete is here too, since it may end a pending row.
#include "userdb/Dataset.h"

#include "text/UnicodeText.h"
#include "userdb/TableStore.h"

#include <algorithm>

void Dataset::Append()
{
    checkActive();
    resolve();
    startInsert();
}

void Dataset::startInsert()
{
    Pending.startEmpty(fields().size());
    CurrentState = DatasetState::Insert;
    Cursor.setMarks(false, true); // the new row is shown last
    notify([](DatasetObserver& o) { o.stateChanged(); });
    notify([](DatasetObserver& o) { o.rowsChanged(); });
}

void Dataset::Edit()
{
    checkActive();
    if (editing())
        return;
    if (Keys.empty()) {
        startInsert();
        return;
    }
    // Read afresh: the transfer program may have changed the row since it was shown.
    std::string key = Keys[*Cursor.row()];
    std::optional<std::vector<std::string>> row = Storage->loadRow(key);
    if (!row)
        failGone(key);
    Cursor.keep(*row);
    Pending.startFrom(std::move(*row));
    CurrentState = DatasetState::Edit;
    notify([](DatasetObserver& o) { o.stateChanged(); });
}

void Dataset::setFieldValue(const std::string& field, const std::string& value)
{
    checkEditing();
    const Field& target = fieldNamed(field);
    if (target.Size != 0 && UnicodeText::utf8Length(value) > target.Size)
        fail("Field '" + target.Name + "' holds at most " + std::to_string(target.Size) + " characters");
    if (Pending.set(Storage->schema().indexOf(target), value))
        notify([&](DatasetObserver& o) { o.fieldChanged(target.Name); });
}

void Dataset::Post()
{
    checkEditing();
    notify([](DatasetObserver& o) { o.updateRecord(); });
    store();
}

void Dataset::Cancel()
{
    if (editing())
        drop();
}

// Before a move or Append.
void Dataset::resolve()
{
    if (!editing())
        return;
    notify([](DatasetObserver& o) { o.updateRecord(); });
    if (Pending.modified())
        store();
    else
        drop();
}

void Dataset::store()
{
    checkRequired();
    followReplacedFile();
    finishStore(CurrentState == DatasetState::Insert ? storeNewRow() : storeChanges());
}

void Dataset::drop()
{
    bool inserting = CurrentState == DatasetState::Insert;
    std::vector<std::string> restored;
    for (std::size_t i : Pending.changedFields())
        restored.push_back(fields()[i].Name);
    bool bof = Cursor.bof(), eof = Cursor.eof();
    endPending();
    notify([](DatasetObserver& o) { o.stateChanged(); });
    if (inserting) {
        notify([](DatasetObserver& o) { o.rowsChanged(); });
        return;
    }
    for (const std::string& name : restored)
        notify([&](DatasetObserver& o) { o.fieldChanged(name); });
    if (bof != Cursor.bof() || eof != Cursor.eof())
        notify([](DatasetObserver& o) { o.scrolled(); });
}

// The focus goes to the field before the message.
void Dataset::checkRequired() const
{
    const Field* missing = Pending.missingRequired(fields());
    if (!missing)
        return;
    offerFocus(Observers, missing->Name);
    throw DatabaseError("Field '" + missing->Name + "' must have a value");
}

std::size_t Dataset::storeNewRow()
{
    Storage->insert(Pending.values());
    return placeKey(Pending.value(Storage->schema().KeyIndex));
}

// Writes only the changed fields, so columns this program does not show, and
// values another program changed meanwhile, are left as they are.
std::size_t Dataset::storeChanges()
{
    std::size_t current = *Cursor.row();
    std::string key = Keys[current];
    std::vector<std::pair<std::size_t, std::string>> changes = Pending.changes();
    if (!changes.empty() && !Storage->update(key, changes))
        failGone(key);
    const std::string& newKey = Pending.value(Storage->schema().KeyIndex);
    if (newKey == key)
        return current;
    Keys.erase(current);
    return placeKey(newKey);
}

void Dataset::finishStore(std::size_t row)
{
    Cursor.placeAt(row);
    endPending();
    notify([](DatasetObserver& o) { o.stateChanged(); });
    notify([](DatasetObserver& o) { o.rowsChanged(); });
}

// Storing, dropping or deleting a row clears both marks, save on an empty table.
void Dataset::endPending()
{
    Pending.clear();
    CurrentState = DatasetState::Browse;
    Cursor.setMarks(Keys.empty(), Keys.empty());
}

void Dataset::Delete()
{
    checkActive();
    if (CurrentState == DatasetState::Insert) {
        drop();
        return;
    }
    if (Keys.empty())
        fail("Cannot perform this operation on an empty dataset");
    std::string key = Keys[*Cursor.row()];
    // The row asked about is deleted from the file now at the name, or reported gone.
    if (followReplacedFile() && (Keys.empty() || Keys[*Cursor.row()] != key))
        failGone(key);
    std::size_t index = *Cursor.row();
    bool removed = Storage->remove(key);
    // Gone either way: keep the list true to the table, then say what happened.
    removeFromList(index);
    if (!removed)
        failGone(key);
}

// The row after the deleted one becomes current, or the one before it at the end.
void Dataset::removeFromList(std::size_t index)
{
    bool wasEditing = editing();
    Keys.erase(index);
    // The row after the last one read is on file still: read it, so it can be current.
    if (index == Keys.size())
        readKeys();
    Cursor.placeAt(Keys.empty() ? std::nullopt
                                : std::optional<std::size_t>(std::min(index, Keys.size() - 1)));
    endPending();
    if (wasEditing)
        notify([](DatasetObserver& o) { o.stateChanged(); });
    notify([](DatasetObserver& o) { o.rowsChanged(); });
}
