#include "paradox/RecordKeys.h"

#include <functional>

RecordKeys::RecordKeys(const UserTablePlan& plan, const ParadoxTable& table) : Plan(plan), Table(table)
{
    // Two thirds full at most, so a search ends after a few slots.
    Slots.assign(std::max<std::size_t>(16, table.rowCount() + table.rowCount() / 2), 0);
    Tags.assign(Slots.size(), 0);
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        const std::string key = keyOf(row);
        std::uint8_t tag = 0;
        const std::size_t slot = slotOf(key, tag);
        if (key.empty() || Slots[slot] != 0)
            Flawed = true;
        else {
            Slots[slot] = static_cast<std::uint32_t>(row + 1);
            Tags[slot] = tag;
        }
    }
}

std::string RecordKeys::keyOf(std::size_t row) const
{
    return Plan.storedValue(Table.value(row, Plan.Source[0]), 0).Bytes;
}

// The slot holding `key`, or the free one where it would go; `tag`, the bits its slot keeps.
std::size_t RecordKeys::slotOf(std::string_view key, std::uint8_t& tag) const
{
    const auto hash = static_cast<std::uint64_t>(std::hash<std::string_view>{}(key));
    tag = static_cast<std::uint8_t>(hash >> 56);
    // The low half scaled to the table's size picks the slot.
    std::size_t slot = static_cast<std::size_t>((std::uint64_t(std::uint32_t(hash)) * Slots.size()) >> 32);
    for (;; slot = slot + 1 == Slots.size() ? 0 : slot + 1)
        if (Slots[slot] == 0 || (Tags[slot] == tag && keyOf(Slots[slot] - 1) == key))
            return slot;
}

std::size_t RecordKeys::find(std::string_view key) const
{
    std::uint8_t tag = 0;
    const std::uint32_t entry = Slots[slotOf(key, tag)];
    return entry ? entry - 1 : None;
}
