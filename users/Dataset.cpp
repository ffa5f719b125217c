/*
 * Holds the table's keys in memory and reads row values one row at a time, so a row's position is
 * its index in Keys. Current points into that list, and CurrentValues keeps the current row in
 * Loaded until it is reset. While a row is edited or inserted, reads of it come from Pending
 * instead. State is changed first and observers are told afterwards, so a handler that reads back
 * sees the new state.
 */
#include "Dataset.h"

#include "TableStore.h"
#include "UserFields.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

Dataset::Dataset(std::string componentName, std::string tableFile, int busyTimeoutMs)
    : ComponentName(std::move(componentName)), TableFile(std::move(tableFile)), BusyTimeoutMs(busyTimeoutMs)
{
}

Dataset::~Dataset() = default; // drops a pending row; observers are not told

void Dataset::Fail(const std::string& text) const { throw DatabaseError(ComponentName + ": " + text); }

void Dataset::CheckActive() const
{
    if (!Active())
        Fail("Cannot perform this operation on a closed dataset");
}

void Dataset::CheckEditing() const
{
    if (!Editing())
        Fail("Dataset not in edit or insert mode");
}

void Dataset::Open()
{
    if (Active())
        return;
    std::string table = std::filesystem::path(TableFile).stem().string();
    // Both the opening and the key read can throw, so they finish before Table or the state is
    // set; a failed Open leaves the dataset closed.
    auto store =
        std::make_unique<TableStore>(TableFile, table, BusyTimeoutMs, ComponentName, UserTableFields);
    Keys = store->LoadKeys();
    Table = std::move(store);
    CurrentState = DatasetState::Browse;
    Loaded.reset();
    Current = Keys.Empty() ? std::nullopt : std::optional<std::size_t>(0);
    BofMark = true;
    EofMark = Keys.Empty();
    Notify([](DatasetObserver& o) { o.ActiveChanged(); });
    Notify([](DatasetObserver& o) { o.StateChanged(); });
    Notify([](DatasetObserver& o) { o.RowsChanged(); });
}

void Dataset::Close()
{
    if (!Active())
        return;
    CurrentState = DatasetState::Closed;
    Table.reset();
    Keys.Clear();
    Current.reset();
    Loaded.reset();
    Pending.clear();
    Changed.clear();
    BofMark = EofMark = true;
    Notify([](DatasetObserver& o) { o.StateChanged(); });
    Notify([](DatasetObserver& o) { o.ActiveChanged(); });
    Notify([](DatasetObserver& o) { o.RowsChanged(); });
}

const std::vector<Field>& Dataset::Fields() const
{
    // Gives a closed dataset an empty list to refer to. While open, the reference points into
    // Table's schema and ends with Close.
    static const std::vector<Field> none;
    return Table ? Table->Schema().Fields : none;
}

const Field* Dataset::FindField(const std::string& name) const
{
    return Table ? Table->Schema().Find(name) : nullptr;
}

const Field& Dataset::FieldNamed(const std::string& name) const
{
    const Field* field = FindField(name);
    if (!field)
        Fail("Field '" + name + "' not found");
    return *field;
}

// Setting a value and then setting it back still counts, as SetFieldValue only raises flags.
bool Dataset::Modified() const { return std::ranges::find(Changed, true) != Changed.end(); }

// A row another program deleted meanwhile still shows its key, with empty values.
const std::vector<std::string>& Dataset::CurrentValues() const
{
    if (!Loaded) {
        std::string key = Keys[*Current];
        std::optional<std::vector<std::string>> row = Table->LoadRow(key);
        if (!row) {
            row.emplace(Fields().size());
            (*row)[Table->Schema().KeyIndex] = key;
        }
        Loaded = std::move(row);
    }
    return *Loaded;
}

std::string Dataset::FieldAsString(const std::string& field) const
{
    const Field& named = FieldNamed(field); // while closed: not found
    // IndexOf subtracts addresses, so it needs the schema's own Field, not a copy.
    std::size_t index = Table->Schema().IndexOf(named);
    // Checked before Current, which is empty when a row is being inserted into an empty table.
    if (Editing())
        return Pending[index];
    if (!Current)
        return {};
    if (index == Table->Schema().KeyIndex)
        return Keys[*Current];
    return CurrentValues()[index];
}

std::size_t Dataset::RowCount() const { return Keys.Size() + (CurrentState == DatasetState::Insert ? 1 : 0); }

std::optional<std::size_t> Dataset::CurrentRow() const
{
    // The new row sits after the stored ones: with 3 keys RowCount is 4 and this gives 3.
    if (CurrentState == DatasetState::Insert)
        return Keys.Size();
    return Current;
}

bool Dataset::IsPendingRow(std::size_t row) const { return Editing() && CurrentRow() == row; }

std::string Dataset::RowValue(std::size_t row, const std::string& field) const
{
    if (row >= RowCount())
        throw std::out_of_range(ComponentName + ": no row " + std::to_string(row));
    // While inserting, Current is the row to return to, not the row shown as current.
    if (IsPendingRow(row) || (CurrentState == DatasetState::Browse && row == Current))
        return FieldAsString(field);
    const TableSchema& schema = Table->Schema();
    std::size_t index = schema.IndexOf(FieldNamed(field));
    if (index == schema.KeyIndex)
        return Keys[row];
    // Read again on each call and not kept; a row deleted meanwhile reads as empty text.
    std::optional<std::vector<std::string>> values = Table->LoadRow(Keys[row]);
    return values ? (*values)[index] : std::string();
}

void Dataset::SetCurrent(std::optional<std::size_t> row, bool bof, bool eof)
{
    // An empty table stands at both ends, whatever the move.
    bof = bof || Keys.Empty();
    eof = eof || Keys.Empty();
    bool moved = row != Current;
    // With 3 rows, Next on index 2 stays there but sets EofMark, so Scrolled is still sent while
    // Loaded is kept.
    bool changed = moved || bof != BofMark || eof != EofMark;
    if (moved)
        Loaded.reset();
    Current = row;
    BofMark = bof;
    EofMark = eof;
    if (changed)
        Notify([](DatasetObserver& o) { o.Scrolled(); });
}

// Storing, dropping or deleting a row clears both marks, save on an empty table.
void Dataset::EndPending()
{
    Pending.clear();
    Changed.clear();
    CurrentState = DatasetState::Browse;
    // Callers bring Keys up to date first, since the marks depend on it, and send the
    // notifications afterwards.
    BofMark = EofMark = Keys.Empty();
}

void Dataset::AddObserver(DatasetObserver* observer)
{
    if (observer && std::ranges::find(Observers, observer) == Observers.end())
        Observers.push_back(observer);
}

void Dataset::RemoveObserver(DatasetObserver* observer) { std::erase(Observers, observer); }

void Dataset::Notify(const std::function<void(DatasetObserver&)>& event)
{
    // A handler may add or remove observers, so the round runs over a copy. The check against
    // Observers skips one removed meanwhile, whose pointer may be dangling; one added waits for
    // the next event.
    std::vector<DatasetObserver*> told = Observers;
    for (DatasetObserver* observer : told)
        if (std::ranges::find(Observers, observer) != Observers.end())
            event(*observer);
}
