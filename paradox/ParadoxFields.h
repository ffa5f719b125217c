#pragma once

#include "paradox/ParadoxHeader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The Paradox field types a user table can hold, as the header numbers them.
namespace ParadoxType {
constexpr int Alpha = 0x01;
constexpr int Date = 0x02;
constexpr int Short = 0x03;
constexpr int Long = 0x04;
constexpr int Currency = 0x05;
constexpr int Number = 0x06;
constexpr int Logical = 0x09;
constexpr int Time = 0x14;
constexpr int Timestamp = 0x15;
constexpr int AutoInc = 0x16;
constexpr int BCD = 0x17;
constexpr int Bytes = 0x18;
} // namespace ParadoxType

// Paradox names a field in at most this many characters (bytes, in its 8-bit code pages).
constexpr std::size_t ParadoxFieldNameLimit = 25;

// A field of the table with the SQLite column type its values go to.
struct ParadoxField {
    std::string Name;       // UTF-8
    int Type = 0;           // the Paradox field type
    int Length = 0;         // bytes in the record; for text fields also its characters
    int Decimals = 0;       // digits after the point of a BCD field
    std::size_t Offset = 0; // where it starts in the record
    std::string SqlType;

    bool isText() const { return Type == ParadoxType::Alpha; }
};

// A field as the header describes it, checked: refuses memo, BLOb, OLE and graphic
// fields, and a length that does not fit the type (it would be read past the record).
ParadoxField paradoxField(std::string name, int type, int length, int decimals, const std::string& shownName);

// Where the header's field names start: after each field's type and size, a pointer to the
// table's name, one pointer per field name and the table's name.
std::size_t paradoxFieldNamesAt(const ParadoxHeader& header);

// The fields the header of the table `file` (its bytes from the start) describes, in
// record order. Refuses names that cannot be read and lengths that do not add up to
// the record size, and names longer than a Paradox header allows (a damaged header),
// naming the field's number.
std::vector<ParadoxField> readParadoxFields(std::string_view file, const ParadoxHeader& header,
                                            const std::string& shownName);
