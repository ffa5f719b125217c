#include "paradox/ParadoxRecord.h"

#include "text/CodePages.h"
#include "paradox/ConversionError.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Paradox counts days from 1 January of year 1 as day 1; the calendar below counts serial
// day numbers from 1 January 4713 BC.
constexpr std::int64_t SerialDayOfParadoxDayZero = 1721425;
constexpr std::int64_t MillisecondsPerDay = 86400000;

// Numbers are kept big-endian with the sign bit flipped, so that their bytes sort as
// the numbers do; a negative floating-point number has every bit flipped.
std::uint64_t bigEndian(const char* data, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(data[i]);
    return v;
}

std::int64_t signedNumber(const char* data, int bytes)
{
    const int bits = 8 * bytes;
    std::uint64_t v = bigEndian(data, bytes) ^ (std::uint64_t(1) << (bits - 1));
    if (v >> (bits - 1)) // negative: extend the sign
        v |= ~std::uint64_t(0) << (bits - 1);
    return static_cast<std::int64_t>(v);
}

double floatingNumber(const char* data)
{
    std::uint64_t v = bigEndian(data, 8);
    constexpr std::uint64_t sign = std::uint64_t(1) << 63;
    v = (v & sign) ? v & ~sign : ~v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// The Gregorian date of a serial day number; all zero for a day before its start.
void gregorianOf(std::int64_t serialDay, std::int64_t& year, int& month, int& day)
{
    if (serialDay <= 0) {
        year = month = day = 0;
        return;
    }
    std::int64_t temp = (serialDay + 32045) * 4 - 1;
    std::int64_t century = temp / 146097;
    temp = temp % 146097 / 4 * 4 + 3;
    year = century * 100 + temp / 1461;
    int dayOfYear = static_cast<int>(temp % 1461 / 4 + 1);
    int t = dayOfYear * 5 - 3;
    month = t / 153;
    day = t % 153 / 5 + 1;
    if (month < 10)
        month += 3;
    else {
        year += 1;
        month -= 9;
    }
    year -= 4800;
    if (year <= 0)
        --year;
}

// Digits of a BCD field: 32 in all after the byte with the sign and the decimals, a
// negative number's digits flipped. Empty when the field's decimals disagree with the header.
ParadoxValue bcdText(const char* data, int decimals)
{
    auto first = static_cast<unsigned char>(data[0]);
    if ((first & 0x3F) != decimals)
        return {};
    const bool negative = !(first & 0x80);
    std::string text = negative ? "-" : "";
    auto digit = [&](int i) {
        int nibble = static_cast<unsigned char>(data[1 + i / 2]) >> (i % 2 ? 0 : 4) & 0x0F;
        return negative ? nibble ^ 0x0F : nibble;
    };
    constexpr int Digits = 32;
    bool leading = true;
    for (int i = 0; i < Digits - decimals; ++i) {
        int d = digit(i);
        if (leading && d == 0)
            continue;
        leading = false;
        text += static_cast<char>('0' + d);
    }
    if (leading)
        text += '0';
    text += '.';
    for (int i = Digits - decimals; i < Digits; ++i)
        text += static_cast<char>('0' + digit(i));
    return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, std::move(text)};
}

ParadoxValue textValue(std::string text) { return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, std::move(text)}; }

ParadoxValue integerValue(std::int64_t v) { return ParadoxValue{ParadoxValue::Kind::Integer, v, 0, {}}; }

ParadoxValue decodeAlpha(const ParadoxField& f, const char* data, const RecordPlace& r)
{
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(f.Length) && data[length] != '\0')
        ++length;
    if (length == 0)
        return {};
    std::size_t bad = 0;
    auto text = CodePages::decode(r.CodePage, std::string_view(data, length), &bad);
    if (!text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(data[bad]));
        throw ConversionError(r.Shown + " " + std::to_string(r.RecordNumber) + ". kayıt, " + f.Name + " alanında " +
                            std::to_string(r.CodePage) + " kod sayfasında karşılığı olmayan bir bayt var (" +
                            hex + ").");
    }
    return textValue(std::move(*text));
}

[[noreturn]] void refuseValue(const ParadoxField& f, const RecordPlace& r, const char* what)
{
    throw ConversionError(r.Shown + " eksik ya da bozuk: " + std::to_string(r.RecordNumber) + ". kayıt, " + f.Name +
                          " alanındaki " + what + " geçersiz.");
}

// Rounded to whole milliseconds before it is split into a day and a time of day, so a
// value a fraction of a millisecond short of midnight is the next day's 00:00:00, never
// a 24:00:00 no clock shows.
ParadoxValue timestampValue(const ParadoxField& f, const char* data, const RecordPlace& r)
{
    double milliseconds = floatingNumber(data);
    // Beyond this no day number fits the calendar, and no real table holds one.
    constexpr double DayLimit = 2147483648.0;
    double days = std::floor(milliseconds / double(MillisecondsPerDay));
    if (!(days >= -DayLimit && days < DayLimit))
        refuseValue(f, r, "zaman");
    // Within the limit the count fits 64 bits, so the split is exact.
    const std::int64_t whole = std::llround(milliseconds);
    std::int64_t day = whole / MillisecondsPerDay, rest = whole % MillisecondsPerDay;
    if (rest < 0) {
        rest += MillisecondsPerDay;
        --day;
    }
    return textValue(paradoxDateText(day) + " " + paradoxTimeText(rest));
}

// A time of day counts milliseconds since midnight; one before it or from the next
// midnight on is no time the old program could have stored.
ParadoxValue timeValue(const ParadoxField& f, const char* data, const RecordPlace& r)
{
    std::int64_t milliseconds = signedNumber(data, 4);
    if (milliseconds < 0 || milliseconds >= MillisecondsPerDay)
        refuseValue(f, r, "saat");
    return textValue(paradoxTimeText(milliseconds));
}

// Paradox leaves an empty field all zero bytes, whatever its type.
bool isEmpty(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (data[i] != '\0')
            return false;
    return true;
}

} // namespace

std::string paradoxDateText(std::int64_t days)
{
    std::int64_t year = 0;
    int month = 0, day = 0;
    gregorianOf(days + SerialDayOfParadoxDayZero, year, month, day);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, day);
    return text;
}

std::string paradoxTimeText(std::int64_t ms)
{
    char text[96];
    const long long seconds = ms / 1000, rest = ms % 1000;
    if (rest)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, rest);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

ParadoxValue decodeParadoxValue(const ParadoxField& f, const char* record, const RecordPlace& r)
{
    using namespace ParadoxType;
    const char* data = record + f.Offset;
    if (f.Type == Alpha)
        return decodeAlpha(f, data, r);
    if (isEmpty(data, f.Length))
        return {};
    switch (f.Type) {
    case Short:
    case Long:
    case AutoInc:
        return integerValue(signedNumber(data, f.Length));
    case Logical:
        return integerValue(static_cast<unsigned char>(data[0]) != 0x80);
    case Currency:
    case Number:
        return ParadoxValue{ParadoxValue::Kind::Real, 0, floatingNumber(data), {}};
    case Date:
        return textValue(paradoxDateText(signedNumber(data, 4)));
    case Time:
        return timeValue(f, data, r);
    case Timestamp:
        return timestampValue(f, data, r);
    case BCD:
        return bcdText(data, f.Decimals);
    case Bytes:
        return ParadoxValue{ParadoxValue::Kind::Blob, 0, 0, std::string(data, static_cast<std::size_t>(f.Length))};
    }
    return {};
}
