/*
 * Notes a dataset's notifications as strings, so that a test can look up afterwards what was
 * reported.
 */
#pragma once

#include "DatasetObserver.h"

#include <set>
#include <string>
#include <vector>

// Writes down what the dataset tells it; takes the focus when told to.
class RecordingObserver : public DatasetObserver {
public:
    explicit RecordingObserver(bool takesFocus = false) : TakesFocus(takesFocus) {}

    void ActiveChanged() override { Events.insert("Active"); }
    void StateChanged() override { Events.insert("State"); }
    void RowsChanged() override { Events.insert("Rows"); }
    void Scrolled() override { Events.insert("Scrolled"); }
    void RowsAdded(std::size_t first) override { Events.insert("RowsAdded " + std::to_string(first)); }
    void FieldChanged(const std::string& field) override { Events.insert("Field " + field); }
    void UpdateRecord() override { Events.insert("UpdateRecord"); }
    // The offer is noted even when the answer is false.
    bool FocusField(const std::string& field) override
    {
        FocusOffers.push_back(field);
        return TakesFocus;
    }

    // A set drops repeats and the order of arrival, so it tells whether something was reported,
    // not how often or when.
    std::set<std::string> Events;
    std::vector<std::string> FocusOffers;

private:
    bool TakesFocus;
};
