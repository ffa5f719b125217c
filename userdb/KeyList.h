#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of the stored rows in the table's order: all the grid needs per row.
// The bytes of all keys sit in one buffer and the ordered list holds 8-byte
// slots into it, so inserting or erasing at a place moves a few hundred
// kilobytes at 100,000 rows rather than 100,000 strings. Keys compare as
// unsigned bytes, like SQLite's BINARY collation, so a binary search keeps the
// list in the engine's order without reloading it.
class KeyList {
public:
    // For filling from the engine, which gives the keys in order.
    void append(std::string_view key) { Slots.push_back(store(key)); }
    void clear();
    std::size_t size() const { return Slots.size(); }
    bool empty() const { return Slots.empty(); }
    std::string operator[](std::size_t index) const { return std::string(view(Slots[index])); }
    std::string_view last() const { return view(Slots.back()); }

    std::optional<std::size_t> find(std::string_view key) const;
    // Where `key` is, or the first key after it would be.
    std::size_t position(std::string_view key) const { return lowerBound(key); }
    // The same keys in the same order, however their bytes are laid out.
    bool operator==(const KeyList& other) const;
    // The index of `key`, inserted at its place unless it is there already.
    std::size_t place(std::string_view key);
    void erase(std::size_t index);

private:
    struct Slot {
        std::uint32_t Offset;
        std::uint32_t Length;
    };
    std::string_view view(Slot slot) const
    {
        return std::string_view(Bytes).substr(slot.Offset, slot.Length);
    }
    std::size_t lowerBound(std::string_view key) const;
    Slot store(std::string_view key);
    void compact();

    std::string Bytes;       // every key's bytes, in no particular order
    std::vector<Slot> Slots; // in key order
    std::size_t Unused = 0;  // bytes of erased keys still in Bytes
};
