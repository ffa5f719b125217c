#pragma once

#include "paradox/ParadoxBlocks.h"
#include "paradox/ParadoxFields.h"
#include "paradox/ParadoxHeader.h"
#include "paradox/ParadoxValue.h"

#include <cstddef>
#include <string>
#include <vector>

// The live records of a Paradox table in the order the file keeps them, decoded when
// asked: only the file's own bytes are held, so a table that declares many small
// records costs no more memory than its size.
struct ParadoxTable {
    ParadoxHeader Header;
    std::vector<ParadoxField> Fields;
    std::string Shown;             // how messages name the file
    std::string Bytes;             // the file as far as its header counts it
    std::vector<RecordRun> Runs;   // where the live records are

    std::size_t rowCount() const { return Header.RecordCount; }
    // The values of live record `row` (from 0) in field order.
    std::vector<ParadoxValue> row(std::size_t row) const;
    ParadoxValue value(std::size_t row, std::size_t field) const;

    // Index into Fields of the field of that name in any letter case; Fields.size() when none.
    std::size_t fieldIndex(const std::string& name) const;

private:
    const char* recordAt(std::size_t row) const;
};

// True when the file starts with the header of a Paradox table.
bool isParadoxTable(const std::string& path);

// Reads the table and checks every record that is not deleted. `shownName` is how
// messages name the file. Refuses, with a ConversionError the operator can act on, a
// file that is no Paradox table, a password-protected one, one in a code page not in
// CodePages, one with memo or BLOb fields, a truncated or damaged one and one with a
// value that cannot be read: either every record can be read or nothing is returned.
ParadoxTable readParadoxTable(const std::string& path, const std::string& shownName);
