#pragma once

#include "paradox/ParadoxFields.h"
#include "paradox/ParadoxValue.h"

#include <string>
#include <vector>

// A Paradox table as pxlib reads it, for comparing our own reader with: the fields
// pxlib describes and every live record decoded through pxlib's own functions, turned
// into the values the conversion stores the way it did when it read through pxlib.
struct PxOracleTable {
    std::vector<ParadoxField> Fields;
    std::vector<std::vector<ParadoxValue>> Rows;
};

// Throws ConversionError where pxlib refuses the file, where the checks the program made
// before handing a file to pxlib refuse it, or where pxlib gives a value with no
// defined text (a timestamp beyond any calendar day, a time outside the day). Times and
// timestamps are shown to the whole millisecond, never 24:00:00.
PxOracleTable readWithPxlib(const std::string& path);
