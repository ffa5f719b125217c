#include "paradox/ParadoxTable.h"

#include "text/AsciiText.h"
#include "text/CodePages.h"
#include "paradox/ConversionError.h"
#include "paradox/ParadoxBlocks.h"
#include "paradox/PxDocument.h"

#include <cstring>

namespace {

[[noreturn]] void refuse(const std::string& text) { throw ConversionError(text); }

std::string knownCodePageList()
{
    std::string list;
    for (int cp : CodePages::known())
        list += (list.empty() ? "" : ", ") + std::to_string(cp);
    return list;
}

void checkReadable(const ParadoxHeader& h, const std::string& shown)
{
    if (h.Encrypted)
        refuse(shown + " parolayla korunan bir Paradox tablosu; parolası kaldırılmadan aktarılamaz.");
    if (h.CodePage == 0)
        refuse(shown + " başlığında kod sayfası yazılı değil; metinler doğru okunamaz.");
    if (!CodePages::isKnown(h.CodePage))
        refuse(shown + " " + std::to_string(h.CodePage) +
               " kod sayfasıyla yazılmış; bu kod sayfası desteklenmiyor (" + knownCodePageList() + ").");
}

std::string sqlTypeOf(int type, int length)
{
    switch (type) {
    case pxfAlpha:
        return "VARCHAR(" + std::to_string(length) + ")";
    case pxfDate:
        return "DATE";
    case pxfShort:
        return "SMALLINT";
    case pxfLong:
    case pxfAutoInc:
        return "INTEGER";
    case pxfCurrency:
    case pxfNumber:
        return "REAL";
    case pxfLogical:
        return "BOOLEAN";
    case pxfTime:
        return "TIME";
    case pxfTimestamp:
        return "TIMESTAMP";
    case pxfBCD:
        return "TEXT"; // as digits, so no precision is lost to a floating-point column
    case pxfBytes:
        return "BLOB";
    default:
        return {};
    }
}

// The bytes a field of this type always takes; 0 where the table decides (text, bytes).
int fixedLength(int type)
{
    switch (type) {
    case pxfShort:
        return 2;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        return 4;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp:
        return 8;
    case pxfLogical:
        return 1;
    case pxfBCD:
        return 17;
    default:
        return 0;
    }
}

// pxlib reads a number's whole width whatever the header says, so a length that
// does not fit the type would read past the record.
bool lengthFits(const ParadoxField& f)
{
    int fixed = fixedLength(f.Type);
    if (fixed)
        return f.Length == fixed && (f.Type != pxfBCD || (f.Decimals >= 0 && f.Decimals <= 32));
    return f.Length > 0;
}

std::string decodeName(const char* raw, int codePage, const std::string& shown)
{
    auto name = CodePages::decode(codePage, raw ? raw : "");
    if (!name || name->empty())
        refuse(shown + " bozuk: bir alan adı okunamıyor.");
    return *name;
}

std::vector<ParadoxField> readFields(PxDocument& doc, const ParadoxHeader& h, const std::string& shown)
{
    std::vector<ParadoxField> fields;
    int recordBytes = 0;
    for (int i = 0; i < h.FieldCount; ++i) {
        const pxfield_t* f = doc.field(i);
        ParadoxField field;
        field.Name = decodeName(f->px_fname, h.CodePage, shown);
        field.Type = static_cast<unsigned char>(f->px_ftype);
        field.Length = f->px_flen;
        field.Decimals = f->px_fdc;
        field.SqlType = sqlTypeOf(field.Type, field.Length);
        if (field.SqlType.empty())
            refuse(shown + " içindeki " + field.Name +
                   " alanı aktarılamaz: not, BLOb, OLE ve grafik alanları desteklenmiyor.");
        if (!lengthFits(field))
            refuse(shown + " eksik ya da bozuk: " + field.Name + " alanının uzunluğu geçersiz.");
        recordBytes += field.Length;
        fields.push_back(std::move(field));
    }
    if (recordBytes != h.RecordSize)
        refuse(shown + " bozuk: alanların uzunlukları kayıt uzunluğuyla uyuşmuyor.");
    return fields;
}

ParadoxValue textValue(std::string text)
{
    return ParadoxValue{ParadoxValue::Kind::Text, 0, 0, std::move(text)};
}

ParadoxValue integerValue(long long v) { return ParadoxValue{ParadoxValue::Kind::Integer, v, 0, {}}; }

struct RecordContext {
    PxDocument& Doc;
    int CodePage;
    const std::string& Shown;
    std::size_t RecordNumber; // from 1, among the records that are not deleted
};

ParadoxValue decodeAlpha(const RecordContext& r, const ParadoxField& f, char* data)
{
    if (data[0] == '\0')
        return {};
    std::size_t length = strnlen(data, static_cast<std::size_t>(f.Length));
    std::size_t bad = 0;
    auto text = CodePages::decode(r.CodePage, std::string_view(data, length), &bad);
    if (!text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(data[bad]));
        refuse(r.Shown + " " + std::to_string(r.RecordNumber) + ". kayıt, " + f.Name + " alanında " +
               std::to_string(r.CodePage) + " kod sayfasında karşılığı olmayan bir bayt var (" + hex + ").");
    }
    return textValue(std::move(*text));
}

// Paradox leaves an empty field all zero bytes, whatever its type.
bool isEmpty(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (data[i] != '\0')
            return false;
    return true;
}

ParadoxValue decodeValue(const RecordContext& r, const ParadoxField& f, char* data)
{
    pxdoc_t* doc = r.Doc.handle();
    if (f.Type == pxfAlpha)
        return decodeAlpha(r, f, data);
    // pxlib's own test for an empty long reads past the field on 64-bit systems.
    if (isEmpty(data, f.Length))
        return {};
    switch (f.Type) {
    case pxfShort: {
        short v = 0;
        return pxLibrary().GetDataShort(doc, data, f.Length, &v) ? integerValue(v) : ParadoxValue{};
    }
    case pxfLong:
    case pxfAutoInc: {
        long v = 0;
        return pxLibrary().GetDataLong(doc, data, f.Length, &v) ? integerValue(v) : ParadoxValue{};
    }
    case pxfLogical: {
        char v = 0;
        return pxLibrary().GetDataByte(doc, data, f.Length, &v) ? integerValue(v != 0) : ParadoxValue{};
    }
    case pxfCurrency:
    case pxfNumber: {
        double v = 0;
        if (!pxLibrary().GetDataDouble(doc, data, f.Length, &v))
            return {};
        return ParadoxValue{ParadoxValue::Kind::Real, 0, v, {}};
    }
    case pxfDate: {
        long v = 0;
        return pxLibrary().GetDataLong(doc, data, f.Length, &v) ? textValue(r.Doc.dateText(v))
                                                                : ParadoxValue{};
    }
    case pxfTime: {
        long v = 0;
        return pxLibrary().GetDataLong(doc, data, f.Length, &v) ? textValue(r.Doc.timeText(v))
                                                                : ParadoxValue{};
    }
    case pxfTimestamp: {
        double v = 0;
        return pxLibrary().GetDataDouble(doc, data, f.Length, &v) ? textValue(r.Doc.timestampText(v))
                                                                  : ParadoxValue{};
    }
    case pxfBCD:
        return r.Doc.bcdText(data, f);
    case pxfBytes:
        return ParadoxValue{ParadoxValue::Kind::Blob, 0, 0,
                            std::string(data, static_cast<std::size_t>(f.Length))};
    }
    return {};
}

} // namespace

std::size_t ParadoxTable::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (sameAsciiName(Fields[i].Name, name))
            return i;
    return Fields.size();
}

bool isParadoxTable(const std::string& path)
{
    if (!readParadoxHeader(path))
        return false;
    try {
        PxDocument doc(path, path);
        return true;
    }
    catch (const ConversionError&) {
        return false;
    }
}

ParadoxTable readParadoxTable(const std::string& path, const std::string& shown)
{
    std::optional<ParadoxHeader> header = readParadoxHeader(path);
    if (!header)
        refuse(shown + " bir Paradox tablosu değil.");
    ParadoxTable table;
    table.Header = *header;
    checkReadable(table.Header, shown);
    checkBlocks(path, table.Header, shown);

    PxDocument doc(path, shown);
    doc.checkAgrees(table.Header);
    table.Fields = readFields(doc, table.Header, shown);

    std::vector<char> record(table.Header.RecordSize);
    table.Rows.reserve(table.Header.RecordCount);
    for (std::uint32_t i = 0; i < table.Header.RecordCount; ++i) {
        doc.record(static_cast<int>(i), record.data());
        RecordContext r{doc, table.Header.CodePage, shown, i + 1};
        std::vector<ParadoxValue> row;
        row.reserve(table.Fields.size());
        char* at = record.data();
        for (const ParadoxField& f : table.Fields) {
            row.push_back(decodeValue(r, f, at));
            at += f.Length;
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}
