// Inserting, editing, storing, dropping and deleting rows.
#include "Dataset.h"

#include "TableStore.h"
#include "Utf8.h"

#include <algorithm>

void Dataset::FailGone(const std::string& key) const
{
    Fail("Row '" + key + "' is no longer in the table; another program deleted it");
}

void Dataset::Append()
{
    CheckActive();
    Resolve();
    StartInsert();
}

void Dataset::StartInsert()
{
    Pending.assign(Fields().size(), std::string());
    Changed.assign(Fields().size(), false);
    CurrentState = DatasetState::Insert;
    BofMark = false; // the new row is shown last
    EofMark = true;
    Notify([](DatasetObserver& o) { o.StateChanged(); });
    Notify([](DatasetObserver& o) { o.RowsChanged(); });
}

void Dataset::Edit()
{
    CheckActive();
    if (Editing())
        return;
    if (Keys.Empty()) {
        StartInsert();
        return;
    }
    // Read afresh: the transfer program may have changed the row since it was shown.
    std::optional<std::vector<std::string>> row = Table->LoadRow(Keys[*Current]);
    if (!row)
        FailGone(Keys[*Current]);
    Loaded = *row;
    Pending = std::move(*row);
    Changed.assign(Pending.size(), false);
    CurrentState = DatasetState::Edit;
    Notify([](DatasetObserver& o) { o.StateChanged(); });
}

void Dataset::SetFieldValue(const std::string& field, const std::string& value)
{
    CheckEditing();
    const Field& target = FieldNamed(field);
    if (target.Size != 0 && Utf8Length(value) > target.Size)
        Fail("Field '" + target.Name + "' holds at most " + std::to_string(target.Size) + " characters");
    std::size_t index = Table->Schema().IndexOf(target);
    if (Pending[index] == value)
        return;
    Pending[index] = value;
    Changed[index] = true;
    Notify([&](DatasetObserver& o) { o.FieldChanged(target.Name); });
}

void Dataset::Post()
{
    CheckEditing();
    Notify([](DatasetObserver& o) { o.UpdateRecord(); });
    Store();
}

void Dataset::Store()
{
    CheckRequired();
    FinishStore(CurrentState == DatasetState::Insert ? StoreNewRow() : StoreChanges());
}

// Empty text counts as no value. The focus goes to the field before the message.
void Dataset::CheckRequired() const
{
    for (std::size_t i = 0; i < Pending.size(); ++i) {
        const Field& field = Fields()[i];
        if (!field.Required || !Pending[i].empty())
            continue;
        std::vector<DatasetObserver*> asked = Observers;
        for (DatasetObserver* observer : asked)
            if (observer->FocusField(field.Name))
                break;
        throw DatabaseError("Field '" + field.Name + "' must have a value");
    }
}

std::size_t Dataset::StoreNewRow()
{
    Table->Insert(Pending);
    return Keys.Place(Pending[Table->Schema().KeyIndex]);
}

// Writes only the changed fields, so columns this program does not show, and
// values another program changed meanwhile, are left as they are.
std::size_t Dataset::StoreChanges()
{
    std::size_t keyIndex = Table->Schema().KeyIndex;
    std::string key = Keys[*Current];
    std::vector<std::pair<std::size_t, std::string>> changes;
    for (std::size_t i = 0; i < Pending.size(); ++i)
        if (Changed[i])
            changes.emplace_back(i, Pending[i]);
    if (!changes.empty() && !Table->Update(key, changes))
        FailGone(key);
    if (Pending[keyIndex] == key)
        return *Current;
    Keys.Erase(*Current);
    return Keys.Place(Pending[keyIndex]);
}

void Dataset::FinishStore(std::size_t row)
{
    Current = row;
    Loaded.reset();
    EndPending();
    Notify([](DatasetObserver& o) { o.StateChanged(); });
    Notify([](DatasetObserver& o) { o.RowsChanged(); });
}

void Dataset::Cancel()
{
    if (Editing())
        Drop();
}

void Dataset::Drop()
{
    bool inserting = CurrentState == DatasetState::Insert;
    std::vector<std::string> restored;
    for (std::size_t i = 0; i < Changed.size(); ++i)
        if (Changed[i])
            restored.push_back(Fields()[i].Name);
    bool bof = BofMark, eof = EofMark;
    EndPending();
    Notify([](DatasetObserver& o) { o.StateChanged(); });
    if (inserting) {
        Notify([](DatasetObserver& o) { o.RowsChanged(); });
        return;
    }
    for (const std::string& name : restored)
        Notify([&](DatasetObserver& o) { o.FieldChanged(name); });
    if (bof != BofMark || eof != EofMark)
        Notify([](DatasetObserver& o) { o.Scrolled(); });
}

void Dataset::Delete()
{
    CheckActive();
    if (CurrentState == DatasetState::Insert) {
        Drop();
        return;
    }
    if (Keys.Empty())
        Fail("Cannot perform this operation on an empty dataset");
    std::size_t index = *Current;
    std::string key = Keys[index];
    bool removed = Table->Remove(key);
    // Gone either way: keep the list true to the table, then say what happened.
    RemoveFromList(index);
    if (!removed)
        FailGone(key);
}

// The row after the deleted one becomes current, or the one before it at the end.
void Dataset::RemoveFromList(std::size_t index)
{
    bool wasEditing = Editing();
    Keys.Erase(index);
    Current = Keys.Empty() ? std::nullopt : std::optional<std::size_t>(std::min(index, Keys.Size() - 1));
    Loaded.reset();
    EndPending();
    if (wasEditing)
        Notify([](DatasetObserver& o) { o.StateChanged(); });
    Notify([](DatasetObserver& o) { o.RowsChanged(); });
}
