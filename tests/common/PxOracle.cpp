#include "tests/common/PxOracle.h"

#include "paradox/ParadoxBlocks.h"
#include "paradox/ParadoxHeader.h"
#include "platform/FileSystem.h"
#include "text/CodePages.h"
#include "paradox/ConversionError.h"

extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void refuse(const std::string& why) { throw ConversionError("pxlib: " + why); }

constexpr long SerialDayOfParadoxDayZero = 1721425;
constexpr double MillisecondsPerDay = 86400000.0;

std::string timeOfDay(long ms)
{
    char text[64];
    long seconds = ms / 1000;
    if (ms % 1000)
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, ms % 1000);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string dateText(long days)
{
    int year = 0, month = 0, day = 0;
    PX_SdnToGregorian(days + SerialDayOfParadoxDayZero, &year, &month, &day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Whole milliseconds first: pxlib hands over the double as stored, and splitting it before
// rounding would show a value just short of midnight as 24:00:00.
std::string timestampText(double milliseconds)
{
    double days = std::floor(milliseconds / MillisecondsPerDay);
    if (!(days >= -2147483648.0 && days < 2147483648.0))
        refuse("timestamp beyond any day");
    const long long whole = std::llround(milliseconds), perDay = std::llround(MillisecondsPerDay);
    const long long day = whole / perDay - (whole % perDay < 0);
    return dateText(static_cast<long>(day)) + " " + timeOfDay(static_cast<long>(whole - day * perDay));
}

// pxlib gives any stored number; one outside the day has no time of day to show.
std::string timeText(long milliseconds)
{
    if (milliseconds < 0 || milliseconds >= std::lround(MillisecondsPerDay))
        refuse("a time outside the day");
    return timeOfDay(milliseconds);
}

ParadoxValue text(std::string t) { return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, std::move(t)}; }
ParadoxValue integer(long long v) { return ParadoxValue{ParadoxValue::Kind::Integer, v, 0, {}}; }

bool isEmpty(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (data[i] != '\0')
            return false;
    return true;
}

struct Doc {
    pxdoc_t* Px = nullptr;
    ~Doc()
    {
        if (Px)
            PX_delete(Px);
    }
};

void quiet(pxdoc_t*, int, const char*, void*) {}

ParadoxValue decode(pxdoc_t* doc, const ParadoxField& f, char* data, int codePage)
{
    if (f.Type == pxfAlpha) {
        if (data[0] == '\0')
            return {};
        auto t = CodePages::decode(codePage, std::string_view(data, strnlen(data, std::size_t(f.Length))));
        if (!t)
            refuse("a byte without a character");
        return text(*t);
    }
    if (isEmpty(data, f.Length))
        return {};
    switch (f.Type) {
    case pxfShort: {
        short v = 0;
        return PX_get_data_short(doc, data, f.Length, &v) ? integer(v) : ParadoxValue{};
    }
    case pxfLong:
    case pxfAutoInc: {
        long v = 0;
        return PX_get_data_long(doc, data, f.Length, &v) ? integer(v) : ParadoxValue{};
    }
    case pxfLogical: {
        char v = 0;
        return PX_get_data_byte(doc, data, f.Length, &v) ? integer(v != 0) : ParadoxValue{};
    }
    case pxfCurrency:
    case pxfNumber: {
        double v = 0;
        return PX_get_data_double(doc, data, f.Length, &v) ? ParadoxValue{ParadoxValue::Kind::Real, 0, v, {}}
                                                           : ParadoxValue{};
    }
    case pxfDate: {
        long v = 0;
        return PX_get_data_long(doc, data, f.Length, &v) ? text(dateText(v)) : ParadoxValue{};
    }
    case pxfTime: {
        long v = 0;
        return PX_get_data_long(doc, data, f.Length, &v) ? text(timeText(v)) : ParadoxValue{};
    }
    case pxfTimestamp: {
        double v = 0;
        return PX_get_data_double(doc, data, f.Length, &v) ? text(timestampText(v)) : ParadoxValue{};
    }
    case pxfBCD: {
        char* value = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), f.Decimals, &value) <= 0 || !value)
            return {};
        ParadoxValue v = text(value);
        doc->free(doc, value);
        return v;
    }
    case pxfBytes:
        return ParadoxValue{ParadoxValue::Kind::Blob, 0, 0, std::string(data, std::size_t(f.Length))};
    }
    return {};
}

// True when every field name the header counts ends within the file. pxlib's get_px_head
// reads the names a byte at a time, an ftell and an fread for each, and takes a read at the
// file's end for one more byte: past the end each name costs 299 of them, and a header
// counting 65,535 fields keeps it reading for tens of seconds, a hang to the fuzzer. Such a
// header is not given to pxlib; our own reader refuses it.
bool namesEndWithinFile(std::string_view file, const ParadoxHeader& h)
{
    std::size_t at = paradoxFieldNamesAt(h);
    for (std::size_t i = 0; i < h.FieldCount; ++i, ++at) {
        at = file.find('\0', std::min(at, file.size()));
        if (at == std::string_view::npos)
            return false;
    }
    return true;
}

// What the program checked before it let pxlib read a file.
ParadoxHeader checkedHeader(const std::string& path)
{
    FileRead file = readWholeFile(path);
    std::optional<ParadoxHeader> h = parseParadoxHeader(file.Bytes);
    if (!h || h->Encrypted || !CodePages::isKnown(h->CodePage))
        refuse("not a table it was given");
    recordRuns(file.Bytes, *h, "oracle");
    if (!namesEndWithinFile(file.Bytes, *h))
        refuse("field names beyond the file's end, on which pxlib keeps reading");
    return *h;
}

} // namespace

PxOracleTable readWithPxlib(const std::string& path)
{
    ParadoxHeader h = checkedHeader(path);
    Doc doc;
    doc.Px = PX_new3(quiet, nullptr, nullptr, nullptr, nullptr);
    if (!doc.Px || PX_open_file(doc.Px, path.c_str()) < 0)
        refuse("cannot open");
    const pxhead_t* head = doc.Px->px_head;
    if (PX_get_num_records(doc.Px) != static_cast<int>(h.RecordCount) || PX_get_num_fields(doc.Px) != h.FieldCount ||
        PX_get_recordsize(doc.Px) != h.RecordSize || head->px_doscodepage != h.CodePage)
        refuse("header read otherwise");
    PxOracleTable table;
    int recordBytes = 0;
    for (int i = 0; i < h.FieldCount; ++i) {
        const pxfield_t* f = PX_get_field(doc.Px, i);
        auto name = CodePages::decode(h.CodePage, f && f->px_fname ? f->px_fname : "");
        if (!f || !name || name->empty())
            refuse("a field without a name");
        // pxlib reads up to 299 bytes of a name; Paradox writes none longer than this.
        if (std::strlen(f->px_fname) > ParadoxFieldNameLimit)
            refuse("a field name longer than Paradox allows");
        ParadoxField field = paradoxField(*name, static_cast<unsigned char>(f->px_ftype), f->px_flen, f->px_fdc, "oracle");
        field.Offset = static_cast<std::size_t>(recordBytes);
        recordBytes += field.Length;
        table.Fields.push_back(std::move(field));
    }
    if (recordBytes != h.RecordSize)
        refuse("fields do not fill the record");
    std::vector<char> record(h.RecordSize);
    for (std::uint32_t r = 0; r < h.RecordCount; ++r) {
        if (!PX_get_record(doc.Px, static_cast<int>(r), record.data()))
            refuse("record " + std::to_string(r + 1));
        std::vector<ParadoxValue> row;
        for (const ParadoxField& f : table.Fields)
            row.push_back(decode(doc.Px, f, record.data() + f.Offset, h.CodePage));
        table.Rows.push_back(std::move(row));
    }
    return table;
}
