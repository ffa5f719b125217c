#include "paradox/RecordKeys.h"

#include <functional>

RecordKeys::RecordKeys(const UserTablePlan& plan, const ParadoxTable& table) : Plan(plan), Table(table)
{
    // Two thirds full at most, so a search ends after a few slots.
    Slots.assign(std::max<std::size_t>(16, table.rowCount() + table.rowCount() / 2), 0);
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        const std::string key = keyOf(row);
        const std::size_t slot = slotOf(key);
        if (key.empty() || Slots[slot] != 0)
            Flawed = true;
        else
            Slots[slot] = static_cast<std::uint32_t>(row + 1);
    }
}

std::string RecordKeys::keyOf(std::size_t row) const
{
    return Plan.storedValue(Table.value(row, Plan.Source[0]), 0).Bytes;
}

// The slot holding `key`, or the free one where it would go.
std::size_t RecordKeys::slotOf(std::string_view key) const
{
    // The hash scaled to the table's size: its high bits pick the slot.
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    std::size_t slot = static_cast<std::size_t>((std::uint64_t(hash) * Slots.size()) >> 32);
    for (;; slot = slot + 1 == Slots.size() ? 0 : slot + 1)
        if (Slots[slot] == 0 || keyOf(Slots[slot] - 1) == key)
            return slot;
}

std::size_t RecordKeys::find(std::string_view key) const
{
    const std::uint32_t entry = Slots[slotOf(key)];
    return entry ? entry - 1 : None;
}
