/*
 * Keeps keys in sorted order by packing their characters into one string, while a vector of offset
 * and length slots carries the order. Lookup and insertion share one binary search over the slots.
 * Erasing drops only the slot and counts its bytes as unused, until rebuilding the string pays
 * off.
 */
#include "KeyList.h"

#include <limits>
#include <stdexcept>

void KeyList::Clear()
{
    Bytes = {};
    Slots = {};
    Unused = 0;
}

// Gives the first position whose key is not less than the given one, or Slots.size() if there is
// none. With a, c, e and the key d, the range goes from 0..3 to 2..3 to 2..2, so the result is 2.
std::size_t KeyList::LowerBound(std::string_view key) const
{
    std::size_t low = 0, high = Slots.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (View(Slots[middle]) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<std::size_t> KeyList::Find(std::string_view key) const
{
    std::size_t at = LowerBound(key);
    if (at == Slots.size() || View(Slots[at]) != key)
        return std::nullopt;
    return at;
}

bool KeyList::operator==(const KeyList& other) const
{
    if (Slots.size() != other.Slots.size())
        return false;
    for (std::size_t i = 0; i < Slots.size(); ++i)
        if (View(Slots[i]) != other.View(other.Slots[i]))
            return false;
    return true;
}

std::size_t KeyList::Place(std::string_view key)
{
    std::size_t at = LowerBound(key);
    // A key already present keeps its slot and adds no bytes.
    if (at == Slots.size() || View(Slots[at]) != key)
        Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(at), Store(key));
    return at;
}

void KeyList::Erase(std::size_t index)
{
    Unused += Slots[index].Length;
    Slots.erase(Slots.begin() + static_cast<std::ptrdiff_t>(index));
    // Erased keys are left behind until they outweigh the live ones.
    if (Unused > (1u << 20) && Unused > Bytes.size() / 2)
        Compact();
}

KeyList::Slot KeyList::Store(std::string_view key)
{
    // Slots hold 32-bit offsets and lengths, so the packed string must stay within that range.
    if (Bytes.size() + key.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the keys of the table do not fit in memory");
    Slot slot{static_cast<std::uint32_t>(Bytes.size()), static_cast<std::uint32_t>(key.size())};
    Bytes.append(key);
    return slot;
}

void KeyList::Compact()
{
    std::string live;
    live.reserve(Bytes.size() - Unused);
    for (Slot& slot : Slots) {
        std::uint32_t offset = static_cast<std::uint32_t>(live.size());
        // View still needs the old offset and the old Bytes here, so the slot changes after the
        // copy and Bytes after the loop.
        live.append(View(slot));
        slot.Offset = offset;
    }
    Bytes = std::move(live);
    Unused = 0;
}
