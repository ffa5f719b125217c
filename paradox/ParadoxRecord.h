#pragma once

#include "paradox/ParadoxFields.h"
#include "paradox/ParadoxValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where a record is, for messages about its values.
struct RecordPlace {
    int CodePage = 0;
    const std::string& Shown;
    std::size_t RecordNumber = 0; // from 1, among the records that are not deleted
};

// The value of field `field` in the record starting at `record`: text as UTF-8, numbers,
// dates, times and timestamps as the new table keeps them, an empty field as Null.
// Times and timestamps to the whole millisecond, a time of day never 24:00:00 or later.
// Refuses a text byte the code page has no character for, a timestamp no date can show and
// a time of day before midnight or from the next midnight on, naming the record and the field.
ParadoxValue decodeParadoxValue(const ParadoxField& field, const char* record, const RecordPlace& place);

// "YYYY-MM-DD" of a day counted from 1 January of year 1 as day 1; "0000-00-00" before the
// calendar's start.
std::string paradoxDateText(std::int64_t days);
// "HH:MM:SS", with ".mmm" when the milliseconds are not whole seconds, of a time of day
// (0 to 86,399,999 milliseconds).
std::string paradoxTimeText(std::int64_t milliseconds);
