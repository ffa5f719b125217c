#pragma once

extern "C" {
#include <paradox.h>
}

// The pxlib functions the program calls, from the library loaded the first time a
// Paradox table is read. Most starts never read one, and pxlib brings a dozen other
// libraries with it (GLib, libgsf, libxml2 …) that would otherwise be loaded and
// started with every window.
struct PxLibrary {
    decltype(&::PX_new3) New3;
    decltype(&::PX_open_file) OpenFile;
    decltype(&::PX_delete) Delete;
    decltype(&::PX_get_field) GetField;
    decltype(&::PX_get_num_records) GetNumRecords;
    decltype(&::PX_get_num_fields) GetNumFields;
    decltype(&::PX_get_recordsize) GetRecordSize;
    decltype(&::PX_get_record) GetRecord;
    decltype(&::PX_SdnToGregorian) SdnToGregorian;
    decltype(&::PX_get_data_bcd) GetDataBcd;
    decltype(&::PX_get_data_short) GetDataShort;
    decltype(&::PX_get_data_long) GetDataLong;
    decltype(&::PX_get_data_byte) GetDataByte;
    decltype(&::PX_get_data_double) GetDataDouble;
};

// pxlib, loaded on the first call and kept. Throws ConversionError naming the library
// and the loader's reason when it is missing or lacks a function; the next call tries again.
const PxLibrary& pxLibrary();
// Loads the library file `file` (a name the system's loader searches for, or a path).
PxLibrary loadPxLibrary(const char* file);
