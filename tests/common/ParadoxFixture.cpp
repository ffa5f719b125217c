/*
 * Puts Paradox files on disk for tests to read. writeParadoxTable passes a PxTableSpec to pxlib in
 * a fixed order: fields, header settings, rows encoded cell by cell through putCell, then
 * deletions. Cells belong to fields by position alone. writeCraftedTable starts from such a table
 * without rows and edits its raw bytes, so a huge record count needs no record written one by one.
 * Failed pxlib calls that are checked end in std::runtime_error.
 */
#include "tests/common/ParadoxFixture.h"

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Failures are seen in the return values; pxlib would print them otherwise.
void quiet(pxdoc_t*, int, const char*, void*) {}

// Fills the f.Length bytes at `at`, which must lie within the record. The cell's kind must suit
// the field type, or std::get throws std::bad_variant_access; PxRaw suits any type.
void putCell(pxdoc_t* doc, const PxFieldSpec& f, const PxCell& cell, char* at)
{
    // The record buffer is reused for each row, so the previous row's bytes must go; all zeros is
    // also how an empty field is stored.
    std::memset(at, 0, static_cast<std::size_t>(f.Length));
    if (std::holds_alternative<std::monostate>(cell))
        return;
    if (const PxRaw* raw = std::get_if<PxRaw>(&cell)) {
        std::memcpy(at, raw->Bytes.data(), std::min<std::size_t>(raw->Bytes.size(), std::size_t(f.Length)));
        return;
    }
    switch (f.Type) {
    case pxfAlpha:
    case pxfBytes: {
        const std::string& bytes = std::get<std::string>(cell);
        std::memcpy(at, bytes.data(),
                    std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f.Length)));
        return;
    }
    case pxfShort:
        PX_put_data_short(doc, at, f.Length, static_cast<short>(std::get<long long>(cell)));
        return;
    case pxfLogical:
        PX_put_data_byte(doc, at, f.Length, static_cast<char>(std::get<long long>(cell)));
        return;
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
        PX_put_data_long(doc, at, f.Length, static_cast<int>(std::get<long long>(cell)));
        return;
    case pxfBCD: {
        std::string digits = std::get<std::string>(cell);
        // This call takes the number of decimals where the others take the field's length.
        PX_put_data_bcd(doc, at, f.Decimals, digits.data());
        return;
    }
    // Number, money and timestamp fields, all stored as doubles.
    default:
        PX_put_data_double(doc, at, f.Length, std::get<double>(cell));
    }
}

} // namespace

std::vector<PxFieldSpec> userFields(int keySize, int passwordSize, int messageSize, const std::string& key,
                                    const std::string& password, const std::string& message)
{
    return {{key, pxfAlpha, keySize}, {password, pxfAlpha, passwordSize}, {message, pxfAlpha, messageSize}};
}

// The record is 126 bytes long, or 143 with fineDecimal. INCE then takes index 9 and moves TARIH
// and the fields after it up by one, so rows need a cell for it.
std::vector<PxFieldSpec> everyFieldType(bool fineDecimal)
{
    std::vector<PxFieldSpec> fields = userFields(20, 20, 20);
    fields.push_back({"KISA", 0x03, 2});
    fields.push_back({"UZUN", 0x04, 4});
    fields.push_back({"SIRA", 0x16, 4});
    fields.push_back({"SAYI", 0x06, 8});
    fields.push_back({"PARA", 0x05, 8});
    fields.push_back({"ONDALIK", 0x17, 17, 2});
    if (fineDecimal)
        fields.push_back({"INCE", 0x17, 17, 9});
    fields.push_back({"TARIH", 0x02, 4});
    fields.push_back({"SAAT", 0x14, 4});
    fields.push_back({"ZAMAN", 0x15, 8});
    fields.push_back({"AKTIF", 0x09, 1});
    fields.push_back({"VERI", 0x18, 6});
    return fields;
}

PxTableSpec threeUsers()
{
    // In code page 1254, \xFE and \xFD are ş and ı, and \xDE is Ş.
    return {userFields(20, 20, 20),
            {{std::string("GUMRUK01"), std::string("ftp\xFE\xFD"), std::string("mesaj1")},
             {std::string("ACENTE\xDE"), std::string("gizli"), std::string("m2")},
             {std::string("BETA"), std::string("b"), std::string("m3")}},
            1254};
}

void writeParadoxTable(const std::filesystem::path& path, const PxTableSpec& layout)
{
    pxdoc_t* doc = PX_new2(quiet, nullptr, nullptr, nullptr);
    // pxlib keeps the field array and frees the names with the document.
    auto* fields =
        static_cast<pxfield_t*>(doc->malloc(doc, layout.Fields.size() * sizeof(pxfield_t), "fields"));
    int recordSize = 0;
    for (std::size_t i = 0; i < layout.Fields.size(); ++i) {
        fields[i].px_fname = PX_strdup(doc, layout.Fields[i].Name.c_str());
        fields[i].px_ftype = static_cast<char>(layout.Fields[i].Type);
        fields[i].px_flen = layout.Fields[i].Length;
        fields[i].px_fdc = layout.Fields[i].Decimals;
        recordSize += layout.Fields[i].Length;
    }
    if (PX_create_file(doc, fields, static_cast<int>(layout.Fields.size()), path.c_str(),
                       pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file failed");
    doc->px_head->px_doscodepage = layout.CodePage;
    // Must precede PX_set_tablename, which stores the header, and the first record.
    if (layout.BlockKilobytes)
        doc->px_head->px_maxtablesize = layout.BlockKilobytes;
    PX_set_tablename(doc, "user"); // writes the header again, now with the code page
    std::string record(static_cast<std::size_t>(recordSize), '\0');
    for (const auto& row : layout.Rows) {
        char* at = record.data();
        for (std::size_t i = 0; i < layout.Fields.size(); ++i) {
            // A row shorter than the field list is filled up with empty cells; cells beyond the
            // list are ignored.
            putCell(doc, layout.Fields[i], i < row.size() ? row[i] : PxCell{}, at);
            at += layout.Fields[i].Length;
        }
        if (PX_put_record(doc, record.data()) < 0)
            throw std::runtime_error("PX_put_record failed");
    }
    // Later records move down as earlier ones go, so delete from the end.
    std::vector<int> deleted = layout.DeletedRecords;
    // Sorting through reverse iterators puts the largest first: 1, 4, 2 becomes 4, 2, 1.
    std::sort(deleted.rbegin(), deleted.rend());
    for (int recno : deleted)
        if (PX_delete_record(doc, recno) < 0)
            throw std::runtime_error("PX_delete_record failed");
    PX_close(doc);
    PX_delete(doc);
}

void patchFile(const std::filesystem::path& path, std::uintmax_t offset, const std::string& bytes)
{
    // Opening for both in and out keeps the existing contents; out alone would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot patch " + path.string());
}

// A file that cannot be opened gives an empty string, not an exception.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeCraftedTable(const std::filesystem::path& path, int blocks)
{
    writeParadoxTable(path, PxTableSpec(userFields(1, 1, 1), {}));
    std::string file = fileBytes(path);
    // Stores the low byte first and drops bits above 16, so `blocks` can be at most 65535.
    auto put16 = [&](std::size_t at, unsigned v) {
        file[at] = static_cast<char>(v & 0xFF);
        file[at + 1] = static_cast<char>(v >> 8 & 0xFF);
    };
    // The header's length, low byte first: bytes 00 08 give 2048. Without the casts, a byte from
    // 0x80 up would turn negative.
    const std::size_t header = static_cast<unsigned char>(file[2]) | static_cast<unsigned char>(file[3]) << 8;
    constexpr std::size_t BlockSize = 32 * 1024, RecordSize = 3, PerBlock = (BlockSize - 6) / RecordSize;
    file.resize(header + std::size_t(blocks) * BlockSize, '\0');
    for (int b = 0; b < blocks; ++b) {
        std::size_t at = header + std::size_t(b) * BlockSize;
        // Blocks are numbered from 1 and 0 ends the chain: three blocks get next 2, 3, 0 and
        // previous 0, 1, 2.
        put16(at, b + 1 < blocks ? unsigned(b + 2) : 0);
        put16(at + 2, unsigned(b));
        // Offset of the last record from the first, not the bytes used: 10920 records fit, giving
        // 10919 * 3 = 32757.
        put16(at + 4, unsigned((PerBlock - 1) * RecordSize));
    }
    file[5] = static_cast<char>(BlockSize / 1024);
    const std::size_t records = PerBlock * std::size_t(blocks);
    // The count spans two 16-bit halves: 7 blocks hold 76440 records, stored as 0x2A98 and 1.
    put16(0x06, unsigned(records & 0xFFFF));
    put16(0x08, unsigned(records >> 16));
    for (std::size_t at : {0x0A, 0x0C, 0x10, 0x3A})
        put16(at, unsigned(blocks));
    put16(0x0E, 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
}
