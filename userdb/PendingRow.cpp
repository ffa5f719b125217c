/*
 * Holds one row's values beside a parallel list of change marks, which both start methods size
 * together. Only set raises a mark, and the change queries are derived from those marks when
 * asked.
 */
#include "userdb/PendingRow.h"

#include <algorithm>

void PendingRow::startEmpty(std::size_t fieldCount)
{
    Values.assign(fieldCount, std::string());
    Changed.assign(fieldCount, false);
}

void PendingRow::startFrom(std::vector<std::string> values)
{
    Values = std::move(values);
    Changed.assign(Values.size(), false);
}

void PendingRow::clear()
{
    Values.clear();
    Changed.clear();
}

bool PendingRow::set(std::size_t field, const std::string& value)
{
    // The comparison is with the present value, not the starting one: A set to B and back to A
    // stays marked.
    if (Values[field] == value)
        return false;
    Values[field] = value;
    Changed[field] = true;
    return true;
}

bool PendingRow::modified() const { return std::ranges::find(Changed, true) != Changed.end(); }

std::vector<std::size_t> PendingRow::changedFields() const
{
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < Changed.size(); ++i)
        if (Changed[i])
            fields.push_back(i);
    return fields;
}

std::vector<std::pair<std::size_t, std::string>> PendingRow::changes() const
{
    std::vector<std::pair<std::size_t, std::string>> changes;
    for (std::size_t i : changedFields())
        changes.emplace_back(i, Values[i]);
    return changes;
}

const Field* PendingRow::missingRequired(const std::vector<Field>& fields) const
{
    // The caller's list needs an entry for each value, in the same order; the result points into
    // that list and lives no longer than it.
    for (std::size_t i = 0; i < Values.size(); ++i)
        if (fields[i].Required && Values[i].empty())
            return &fields[i];
    return nullptr;
}
