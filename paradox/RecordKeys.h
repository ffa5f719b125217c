#pragma once

#include "paradox/ParadoxTable.h"
#include "paradox/UserTablePlan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The records of a table found by their key as the new table stores it (EDIKODU's text),
// through a hash of each key and its record's number: no copy of the keys is held, so a
// table of many short records costs under eight bytes a record.
class RecordKeys {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    RecordKeys(const UserTablePlan& plan, const ParadoxTable& table);

    // The record (from 0) whose key is `key`; None when no record has it.
    std::size_t find(std::string_view key) const;
    // True when a key is empty or held by more than one record.
    bool flawed() const { return Flawed; }

private:
    std::string keyOf(std::size_t row) const;
    std::size_t slotOf(std::string_view key, std::uint8_t& tag) const;

    const UserTablePlan& Plan;
    const ParadoxTable& Table;
    std::vector<std::uint32_t> Slots; // a record's number + 1; 0 for a free slot
    std::vector<std::uint8_t> Tags;   // per slot, eight more bits of its key's hash: most
                                      // slots of another key are passed without decoding it
    bool Flawed = false;
};
