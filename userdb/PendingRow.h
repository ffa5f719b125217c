#pragma once

#include "userdb/Field.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The row being inserted or edited: its values in field order, and which of
// them were changed since the row became pending.
class PendingRow {
public:
    void startEmpty(std::size_t fieldCount);
    void startFrom(std::vector<std::string> values);
    void clear();

    const std::string& value(std::size_t field) const { return Values[field]; }
    const std::vector<std::string>& values() const { return Values; }
    // False when the field holds this value already; nothing is marked then.
    bool set(std::size_t field, const std::string& value);

    bool modified() const;
    std::vector<std::size_t> changedFields() const;
    // The changed fields with their new values, so an update writes only those.
    std::vector<std::pair<std::size_t, std::string>> changes() const;

    // The first required field left empty, or null. Empty text counts as no value.
    const Field* missingRequired(const std::vector<Field>& fields) const;

private:
    std::vector<std::string> Values;
    std::vector<bool> Changed; // per field of Values
};
