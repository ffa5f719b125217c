// Opening and closing, reading values, and telling the observers.
#include "userdb/Dataset.h"

#include "userdb/TableStore.h"
#include "userdb/UserFields.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

Dataset::Dataset(std::string componentName, std::string tableFile, int busyTimeoutMs, std::size_t keysPerRead)
    : ComponentName(std::move(componentName)), TableFile(std::move(tableFile)), BusyTimeoutMs(busyTimeoutMs),
      KeysPerRead(std::max<std::size_t>(keysPerRead, 1))
{
}

Dataset::~Dataset() = default; // drops a pending row; observers are not told

void Dataset::fail(const std::string& text) const { throw DatabaseError(ComponentName + ": " + text); }

void Dataset::failGone(const std::string& key) const
{
    fail("'" + key + "' satırı artık tabloda yok; başka bir program sildi");
}

void Dataset::checkActive() const
{
    if (!active())
        fail("Cannot perform this operation on a closed dataset");
}

void Dataset::checkEditing() const
{
    if (!editing())
        fail("Dataset not in edit or insert mode");
}

void Dataset::Open()
{
    if (active())
        return;
    std::unique_ptr<TableStore> store = openStore();
    // Before the keys: a change committed in between is then seen by the next refresh.
    SeenVersion = store->dataVersion();
    Storage = std::move(store);
    Keys.clear();
    AllKeysRead = false;
    try {
        readKeys();
    }
    catch (...) {
        Storage.reset();
        AllKeysRead = true;
        throw;
    }
    CurrentState = DatasetState::Browse;
    Cursor.reset(Keys.size());
    // One word for all: an observer told the table became active reads everything afresh.
    notify([](DatasetObserver& o) { o.activeChanged(); });
}

std::unique_ptr<TableStore> Dataset::openStore() const
{
    std::string table = std::filesystem::path(TableFile).stem().string();
    auto store =
        std::make_unique<TableStore>(TableFile, table, BusyTimeoutMs, ComponentName, UserTableFields);
    store->checkKeysAreText();
    return store;
}

// The next keys after the last one read; false when there were none.
bool Dataset::readKeys()
{
    if (AllKeysRead)
        return false;
    std::size_t before = Keys.size();
    AllKeysRead = readBatch(Keys);
    return Keys.size() > before;
}

// Appends the keys that follow the last one in `keys`; true when that was all of them.
bool Dataset::readBatch(KeyList& keys) const
{
    std::optional<std::string_view> after;
    if (!keys.empty())
        after = keys.last();
    return Storage->loadKeys(keys, after, KeysPerRead) < KeysPerRead;
}

// Reads the next keys, or all the rest, and tells the observers of the rows added below.
void Dataset::readKeysTold(bool all)
{
    std::size_t first = rowCount();
    while (readKeys() && all) {
    }
    if (rowCount() > first)
        notify([first](DatasetObserver& o) { o.rowsAdded(first); });
}

void Dataset::readMoreRows()
{
    if (active() && !editing())
        readKeysTold(false);
}

// A stored key past the last one read would leave a gap in the list: read on to it.
std::size_t Dataset::placeKey(const std::string& key)
{
    while (!AllKeysRead && (Keys.empty() || std::string_view(key) > Keys.last()))
        readKeys();
    return Keys.place(key);
}

void Dataset::Close()
{
    if (!active())
        return;
    CurrentState = DatasetState::Closed;
    Storage.reset();
    Keys.clear();
    AllKeysRead = true;
    Cursor.reset(0);
    Pending.clear();
    notify([](DatasetObserver& o) { o.activeChanged(); });
}

const std::vector<Field>& Dataset::fields() const
{
    static const std::vector<Field> none;
    return Storage ? Storage->schema().Fields : none;
}

const Field* Dataset::findField(const std::string& name) const
{
    return Storage ? Storage->schema().find(name) : nullptr;
}

const Field& Dataset::fieldNamed(const std::string& name) const
{
    const Field* field = findField(name);
    if (!field)
        fail("Field '" + name + "' not found");
    return *field;
}

std::size_t Dataset::indexOf(const std::string& field) const
{
    return Storage->schema().indexOf(fieldNamed(field)); // while closed: not found
}

std::string Dataset::FieldAsString(const std::string& field) const
{
    std::size_t index = indexOf(field);
    if (editing())
        return Pending.value(index);
    if (!Cursor.row())
        return {};
    if (index == Storage->schema().KeyIndex)
        return Keys[*Cursor.row()];
    return Cursor.values(*Storage, Keys)[index];
}

std::size_t Dataset::rowCount() const { return Keys.size() + (CurrentState == DatasetState::Insert ? 1 : 0); }

std::optional<std::size_t> Dataset::currentRow() const
{
    if (CurrentState == DatasetState::Insert)
        return Keys.size();
    return Cursor.row();
}

bool Dataset::isPendingRow(std::size_t row) const { return editing() && currentRow() == row; }

std::string Dataset::rowValue(std::size_t row, const std::string& field) const
{
    if (row >= rowCount())
        throw std::out_of_range(ComponentName + ": no row " + std::to_string(row));
    if (isShownAsCurrent(row))
        return FieldAsString(field);
    std::size_t index = indexOf(field);
    if (index == Storage->schema().KeyIndex)
        return Keys[row];
    std::optional<std::vector<std::string>> values = Storage->loadRow(Keys[row]);
    return values ? (*values)[index] : std::string();
}

void Dataset::addObserver(DatasetObserver* observer)
{
    if (observer && std::ranges::find(Observers, observer) == Observers.end())
        Observers.push_back(observer);
}

void Dataset::removeObserver(DatasetObserver* observer) { std::erase(Observers, observer); }

void Dataset::notify(const std::function<void(DatasetObserver&)>& event)
{
    std::vector<DatasetObserver*> told = Observers;
    for (DatasetObserver* observer : told)
        if (std::ranges::find(Observers, observer) != Observers.end())
            event(*observer);
}
