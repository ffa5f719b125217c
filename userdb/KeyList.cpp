/*
 * Keeps sorted keys as offset-and-length slots over one shared byte buffer. Lookups and insertions
 * share one binary search, which relies on the slots already being in ascending order. New bytes
 * go to the buffer's end whatever the key's rank, and erasing drops only the slot, so dead bytes
 * gather until compaction rewrites the buffer.
 */
#include "userdb/KeyList.h"

#include <limits>
#include <stdexcept>

void KeyList::clear()
{
    Bytes = {};
    Slots = {};
    Unused = 0;
}

std::size_t KeyList::lowerBound(std::string_view key) const
{
    // With keys a, c, e and a search for d, the range [0,3) narrows to [2,3), then [2,2), giving
    // 2. A key above them all gives size().
    std::size_t low = 0, high = Slots.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (view(Slots[middle]) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<std::size_t> KeyList::find(std::string_view key) const
{
    std::size_t at = lowerBound(key);
    if (at == Slots.size() || view(Slots[at]) != key)
        return std::nullopt;
    return at;
}

bool KeyList::operator==(const KeyList& other) const
{
    if (Slots.size() != other.Slots.size())
        return false;
    for (std::size_t i = 0; i < Slots.size(); ++i)
        if (view(Slots[i]) != other.view(other.Slots[i]))
            return false;
    return true;
}

std::size_t KeyList::place(std::string_view key)
{
    std::size_t at = lowerBound(key);
    if (at == Slots.size() || view(Slots[at]) != key)
        Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(at), store(key));
    return at;
}

void KeyList::erase(std::size_t index)
{
    Unused += Slots[index].Length;
    Slots.erase(Slots.begin() + static_cast<std::ptrdiff_t>(index));
    // Erased keys are left behind until they outweigh the live ones.
    if (Unused > (1u << 20) && Unused > Bytes.size() / 2)
        compact();
}

KeyList::Slot KeyList::store(std::string_view key)
{
    if (Bytes.size() + key.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("tablonun anahtarları belleğe sığmıyor");
    Slot slot{static_cast<std::uint32_t>(Bytes.size()), static_cast<std::uint32_t>(key.size())};
    Bytes.append(key);
    return slot;
}

void KeyList::compact()
{
    std::string live;
    live.reserve(Bytes.size() - Unused);
    for (Slot& slot : Slots) {
        // The offset is taken before the append, and view still reads the old buffer, so Bytes may
        // be replaced only after the loop.
        std::uint32_t offset = static_cast<std::uint32_t>(live.size());
        live.append(view(slot));
        slot.Offset = offset;
    }
    Bytes = std::move(live);
    Unused = 0;
}
