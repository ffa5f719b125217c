#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The data sources of the grid, the navigator and the edit boxes. After
// activeChanged, stateChanged or rowsChanged an observer re-reads all it shows:
// the rows, the current row and its values, the begin/end marks. scrolled alone
// means the same rows, with another current row or other marks.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void activeChanged() {}
    virtual void stateChanged() {}
    virtual void rowsChanged() {} // a row stored, deleted, or the pending new row came or went
    virtual void scrolled() {}
    // Rows read from the table were added below the last one, from `first` on;
    // the rows above, the current row and the marks are as they were.
    virtual void rowsAdded(std::size_t /*first*/) {}
    virtual void fieldChanged(const std::string& /*field*/) {}
    // Asked before a pending row is stored or resolved: hand typing not yet
    // passed on to the dataset through setFieldValue.
    virtual void updateRecord() {}
    // Asked in registration order, until one takes it, before a required field
    // left empty is reported.
    virtual bool focusField(const std::string& /*field*/) { return false; }
};

// Asks the observers in turn until one takes the focus. Walks a copy: an observer
// may unregister while it is asked.
template <typename Observer>
bool offerFocus(const std::vector<Observer*>& observers, const std::string& field)
{
    std::vector<Observer*> asked = observers;
    for (Observer* observer : asked)
        if (observer->focusField(field))
            return true;
    return false;
}
