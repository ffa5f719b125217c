#pragma once

#include "paradox/ParadoxHeader.h"

#include <cstddef>
#include <string>
#include <vector>

// One value of a Paradox record, as it will be stored in SQLite.
struct ParadoxValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind Type = Kind::Null;
    long long Integer = 0;
    double Real = 0;
    std::string Bytes; // UTF-8 text or raw bytes

    bool operator==(const ParadoxValue&) const = default;
};

// A field of the table with the SQLite column type its values go to.
struct ParadoxField {
    std::string Name; // UTF-8
    int Type = 0;     // the Paradox field type
    int Length = 0;   // bytes in the record; for text fields also its characters
    int Decimals = 0; // digits after the point of a BCD field
    std::string SqlType;

    bool isText() const { return Type == 0x01; } // Paradox's alpha field
};

// The live records of a Paradox table, decoded, in the order the file keeps them.
struct ParadoxTable {
    ParadoxHeader Header;
    std::vector<ParadoxField> Fields;
    std::vector<std::vector<ParadoxValue>> Rows; // values in field order

    // Index into Fields of the field of that name in any letter case; Fields.size() when none.
    std::size_t fieldIndex(const std::string& name) const;
};

// True when the header says Paradox table and pxlib opens it as one.
bool isParadoxTable(const std::string& path);

// Reads every record that is not deleted. `shownName` is how messages name the
// file. Refuses, with a ConversionError the operator can act on, a file that is no
// Paradox table, a password-protected one, one in a code page not in CodePages,
// one with memo or BLOb fields, and a truncated or damaged one: either every
// record is read or none is returned.
ParadoxTable readParadoxTable(const std::string& path, const std::string& shownName);
