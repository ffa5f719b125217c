#pragma once

#include "userdb/DatabaseError.h"
#include "userdb/DatasetObserver.h"
#include "userdb/Field.h"
#include "userdb/KeyList.h"
#include "userdb/PendingRow.h"
#include "userdb/RowCursor.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TableStore;

enum class DatasetState { Closed, Browse, Insert, Edit };

// The table component: the user table file seen as rows in key order, one of
// them current, with the states closed, browse, insert and edit.
//
// Only the keys of the rows stay in memory, and only as far as they were needed:
// Open reads the first few hundred, and a step past the last one read, Last, or
// the grid scrolling to its end reads on. The current row's other values are
// read with one keyed SELECT when first asked for. Post and Delete write one
// statement and patch the key list in place, so their cost does not grow with
// the table beyond a binary search and a move of the list's tail.
//
// Rules worth knowing:
// - A pending new row is shown as the last row. While it is pending the table
//   stands at its end and not at its beginning (Eof true, Bof false), so first
//   and prior stay usable and resolve the row.
// - isEmpty() is true when no row is shown: the table is closed, or it is open
//   with no stored rows and no pending new row. It equals rowCount() == 0.
// - Cancel of an insert returns to the row that was current before Append.
// - A failed operation changes nothing, with one exception: a Delete that finds
//   its row already gone takes the row off the list as well as reporting it.
class Dataset {
public:
    // tableFile is looked up in the working directory at Open; the table in it
    // is named after the file without its extension ("user.db" holds "user").
    Dataset(std::string componentName, std::string tableFile, int busyTimeoutMs = 3000,
            std::size_t keysPerRead = 256);
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    void Open();
    void Close(); // drops a pending row

    // Each resolves a pending row first (stored when modified, else dropped).
    void First();
    void Prior();
    void Next();
    void Last();
    // A click in the grid on a row shown now; a click on the pending row does nothing.
    void moveTo(std::size_t row);

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Another program may add, change or delete rows while the table is open. When the
    // file changed since the rows were read (a cheap check), they are read again: the
    // current row stays current by its key, or the row that took its place becomes
    // current when it went. A file put at the table's name in place of the one open (a
    // backup restored by a rename) is opened instead, alike. False when it could not
    // look now, so the caller asks again later: a row is pending (it is stored or dropped
    // first), or another program holds the file.
    bool refresh();

    // The current row's value, pending while inserting or editing; "" on an open empty table.
    std::string FieldAsString(const std::string& field) const;
    // Only while inserting or editing. Refuses a value longer than the field's size.
    void setFieldValue(const std::string& field, const std::string& value);

    DatasetState State() const { return CurrentState; }
    bool active() const { return CurrentState != DatasetState::Closed; }
    bool Bof() const { return Cursor.bof(); }
    bool Eof() const { return Cursor.eof(); }
    bool isEmpty() const { return rowCount() == 0; }
    bool modified() const { return Pending.modified(); }

    const std::vector<Field>& fields() const; // empty while closed
    const Field* findField(const std::string& name) const;

    // For the grid; the pending new row is the last one. Rows are counted as far
    // as their keys were read.
    std::size_t rowCount() const;
    bool allRowsRead() const { return AllKeysRead; }
    // Reads the next keys, unless a row is pending (it must stay the last one).
    void readMoreRows();
    std::string rowValue(std::size_t row, const std::string& field) const;
    std::optional<std::size_t> currentRow() const;
    bool isPendingRow(std::size_t row) const;

    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);

    const std::string& name() const { return ComponentName; }

private:
    [[noreturn]] void fail(const std::string& text) const;
    [[noreturn]] void failGone(const std::string& key) const;
    void checkActive() const;
    void checkEditing() const;
    bool editing() const
    {
        return CurrentState == DatasetState::Insert || CurrentState == DatasetState::Edit;
    }
    const Field& fieldNamed(const std::string& name) const;
    std::size_t indexOf(const std::string& field) const;
    // The one test for the row the grid marks as current: the pending new row while
    // inserting, else the cursor's row.
    bool isShownAsCurrent(std::size_t row) const { return currentRow() == row; }

    // Moves (DatasetMoves.cpp).
    void moveCursor(std::optional<std::size_t> row, bool bof, bool eof);
    // Reading keys on (Dataset.cpp).
    bool readKeys();
    bool readBatch(KeyList& keys) const;
    void readKeysTold(bool all);
    std::size_t placeKey(const std::string& key);

    // The pending row's way out (DatasetEditing.cpp): resolve stores it when it
    // was modified, else drops it.
    void startInsert();
    void resolve();
    void store();
    void drop();
    void checkRequired() const;
    std::size_t storeNewRow();
    std::size_t storeChanges();
    void finishStore(std::size_t row);
    void endPending();
    void removeFromList(std::size_t index);

    // refresh (DatasetRefresh.cpp).
    std::unique_ptr<TableStore> openStore() const;
    KeyList readKeysAgain(bool& allRead) const;
    void followKeys(KeyList fresh, bool allRead);
    bool followReplacedTable();
    bool followReplacedFile();
    void keepPendingOver(KeyList fresh, bool allRead);

    // Observers may add or remove observers while being told.
    void notify(const std::function<void(DatasetObserver&)>& event);

    std::string ComponentName;
    std::string TableFile;
    int BusyTimeoutMs;

    std::unique_ptr<TableStore> Storage; // only while open
    std::size_t KeysPerRead;
    KeyList Keys; // the first keys of the table, as far as they were read
    bool AllKeysRead = true;
    std::optional<long long> SeenVersion; // the file's data version when Keys were read
    // Append leaves the cursor alone, so Cancel of an insert finds the row that
    // was current before.
    RowCursor Cursor;
    DatasetState CurrentState = DatasetState::Closed;
    PendingRow Pending; // while inserting or editing

    std::vector<DatasetObserver*> Observers;
};
