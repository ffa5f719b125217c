/*
 * Reads the field descriptions from a Paradox table header and gives each field its SQL type and
 * its place in the record. readParadoxFields walks two areas in step, the type and size pairs and
 * the names further on, whose position paradoxFieldNamesAt works out from the version and field
 * count. Each pair goes through paradoxField, which refuses unsupported types and wrong lengths.
 * At the end the lengths must add up to the header's record size, so the offsets can be relied on
 * when records are read.
 */
#include "paradox/ParadoxFields.h"

#include "text/CodePages.h"
#include "paradox/ConversionError.h"

#include <cstring>

namespace {

[[noreturn]] void refuse(const std::string& text) { throw ConversionError(text); }

// Where the field descriptions start: after the fixed header, and after its data
// part in the versions that have one.
constexpr std::size_t FieldInfoAt = 0x78;
constexpr std::size_t FieldInfoAtWithoutDataHeader = 0x58;
constexpr std::uint8_t FirstVersionWithDataHeader = 5;
// Paradox 7 keeps the table's name in a longer slot than the versions before it.
constexpr std::uint8_t Version7 = 12;
constexpr std::size_t TableNameSlot = 79;
constexpr std::size_t TableNameSlot7 = 261;
constexpr int BcdBytes = 17;

// An empty result means the type cannot be converted; paradoxField turns it into a refusal. A new
// type needs an entry here, and one in fixedLength too if its size is fixed.
std::string sqlTypeOf(int type, int length)
{
    using namespace ParadoxType;
    switch (type) {
    case Alpha:
        return "VARCHAR(" + std::to_string(length) + ")";
    case Date:
        return "DATE";
    case Short:
        return "SMALLINT";
    case Long:
    case AutoInc:
        return "INTEGER";
    case Currency:
    case Number:
        return "REAL";
    case Logical:
        return "BOOLEAN";
    case Time:
        return "TIME";
    case Timestamp:
        return "TIMESTAMP";
    case BCD:
        return "TEXT"; // as digits, so no precision is lost to a floating-point column
    case Bytes:
        return "BLOB";
    default:
        return {};
    }
}

// The bytes a field of this type always takes; 0 where the table decides (text, bytes).
int fixedLength(int type)
{
    using namespace ParadoxType;
    switch (type) {
    case Short:
        return 2;
    case Long:
    case AutoInc:
    case Date:
    case Time:
        return 4;
    case Currency:
    case Number:
    case Timestamp:
        return 8;
    case Logical:
        return 1;
    case BCD:
        return BcdBytes;
    default:
        return 0;
    }
}

// A fixed type must have exactly its own length, for instance 8 for a Number, and a BCD also 0 to
// 32 decimals. Text and bytes only need a length above zero.
bool lengthFits(const ParadoxField& f)
{
    int fixed = fixedLength(f.Type);
    if (fixed)
        return f.Length == fixed && (f.Type != ParadoxType::BCD || (f.Decimals >= 0 && f.Decimals <= 32));
    return f.Length > 0;
}

[[noreturn]] void unreadableName(const std::string& shown) { refuse(shown + " bozuk: bir alan adı okunamıyor."); }

std::size_t fieldInfoAt(const ParadoxHeader& h)
{
    return h.VersionId >= FirstVersionWithDataHeader ? FieldInfoAt : FieldInfoAtWithoutDataHeader;
}

} // namespace

// Adds up what lies before the names: two bytes a field for type and size, four bytes, four more a
// field, then the table name's slot. With 10 fields and version 12 that is 120 + 20 + 4 + 40 + 261
// = 445.
std::size_t paradoxFieldNamesAt(const ParadoxHeader& h)
{
    const std::size_t count = h.FieldCount;
    return fieldInfoAt(h) + 2 * count + 4 + 4 * count + (h.VersionId >= Version7 ? TableNameSlot7 : TableNameSlot);
}

ParadoxField paradoxField(std::string name, int type, int length, int decimals, const std::string& shown)
{
    ParadoxField field;
    field.Name = std::move(name);
    field.Type = type;
    field.Length = length;
    field.Decimals = decimals;
    field.SqlType = sqlTypeOf(type, length);
    // The type is checked before the length, so an unsupported field is reported as such and not
    // as damage. Offset is left to the caller, who knows the fields before this one.
    if (field.SqlType.empty())
        refuse(shown + " içindeki " + field.Name +
               " alanı aktarılamaz: not, BLOb, OLE ve grafik alanları desteklenmiyor.");
    if (!lengthFits(field))
        refuse(shown + " eksik ya da bozuk: " + field.Name + " alanının uzunluğu geçersiz.");
    return field;
}

std::vector<ParadoxField> readParadoxFields(std::string_view file, const ParadoxHeader& h,
                                            const std::string& shown)
{
    const std::size_t count = h.FieldCount;
    const std::size_t infoAt = fieldInfoAt(h);
    const std::size_t namesAt = paradoxFieldNamesAt(h);
    // Limits all reading to the header, so a missing terminator cannot make a name run on into the
    // data blocks.
    const std::string_view header = file.substr(0, std::min<std::size_t>(h.HeaderSize, file.size()));
    // The type and size pairs lie before the names, so this one check covers the reads of both.
    if (namesAt > header.size())
        unreadableName(shown);

    std::vector<ParadoxField> fields;
    std::size_t nameAt = namesAt;
    std::size_t recordBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = header.find('\0', nameAt);
        if (end == std::string_view::npos)
            unreadableName(shown);
        // The limit is applied to the raw bytes, before decoding can change the length.
        if (end - nameAt > ParadoxFieldNameLimit)
            refuse(shown + " bozuk: " + std::to_string(i + 1) + ". alanın adı " +
                   std::to_string(ParadoxFieldNameLimit) + " karakterden uzun.");
        // Bytes that the table's code page cannot decode, and empty names, are refused, since a
        // column needs a usable name.
        auto name = CodePages::decode(h.CodePage, header.substr(nameAt, end - nameAt));
        if (!name || name->empty())
            unreadableName(shown);
        nameAt = end + 1;
        int type = static_cast<unsigned char>(header[infoAt + 2 * i]);
        int size = static_cast<unsigned char>(header[infoAt + 2 * i + 1]);
        // A BCD field's size in the header is its digits after the point; it always takes 17 bytes.
        bool bcd = type == ParadoxType::BCD;
        // A BCD with size 4 in the header thus becomes length 17 with 4 decimals; any other type
        // keeps its size as the length and has 0 decimals.
        ParadoxField field = paradoxField(std::move(*name), type, bcd ? BcdBytes : size, bcd ? size : 0, shown);
        // Fields lie back to back: lengths 4, 8 and 2 give offsets 0, 4 and 12, and a record of 14
        // bytes.
        field.Offset = recordBytes;
        recordBytes += static_cast<std::size_t>(field.Length);
        fields.push_back(std::move(field));
    }
    // A difference means that some length is wrong, and every field after it would be read from
    // the wrong place.
    if (recordBytes != h.RecordSize)
        refuse(shown + " bozuk: alanların uzunlukları kayıt uzunluğuyla uyuşmuyor.");
    return fields;
}
