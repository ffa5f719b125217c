#pragma once

#include "userdb/DatasetObserver.h"

#include <string>
#include <vector>

// Writes down what the dataset tells it, in order and every time; takes the focus when told to.
class RecordingObserver : public DatasetObserver {
public:
    explicit RecordingObserver(bool takesFocus = false) : TakesFocus(takesFocus) {}

    void activeChanged() override { Events.push_back("Active"); }
    void stateChanged() override { Events.push_back("State"); }
    void rowsChanged() override { Events.push_back("Rows"); }
    void scrolled() override { Events.push_back("Scrolled"); }
    void rowsAdded(std::size_t first) override { Events.push_back("RowsAdded " + std::to_string(first)); }
    void fieldChanged(const std::string& field) override { Events.push_back("Field " + field); }
    void updateRecord() override { Events.push_back("UpdateRecord"); }
    bool focusField(const std::string& field) override
    {
        FocusOffers.push_back(field);
        return TakesFocus;
    }

    std::vector<std::string> Events; // in the order told, repeats kept
    std::vector<std::string> FocusOffers;

private:
    bool TakesFocus;
};
