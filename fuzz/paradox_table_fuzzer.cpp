// Fuzzes the reading of a Paradox user table with arbitrary file bytes.
//
// A file is either read whole or refused with a ConversionError; never a crash, a
// hang or a read outside the file. What is read must hold exactly as many rows as
// the header counts, each with a value per field, text in valid UTF-8. Wherever
// pxlib reads the file too, every field and every value must be the one pxlib gives.

#include "paradox/ParadoxTable.h"
#include "tests/common/PxOracle.h"
#include "paradox/ConversionError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "paradox_table_fuzzer: %s\n", what.c_str());
    std::abort();
}

bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

bool sameValue(const ParadoxValue& a, const ParadoxValue& b)
{
    if (a.Type != b.Type)
        return false;
    if (a.Type == ParadoxValue::Kind::Real)
        return std::memcmp(&a.Real, &b.Real, sizeof a.Real) == 0;
    return a == b;
}

const std::string& scratchFile()
{
    static const std::string path = "/tmp/paradox-fuzz-" + std::to_string(::getpid()) + ".db";
    return path;
}

std::optional<ParadoxTable> readOurs()
{
    try {
        return readParadoxTable(scratchFile(), "user.db");
    }
    catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<PxOracleTable> readTheirs()
{
    try {
        return readWithPxlib(scratchFile());
    }
    catch (const ConversionError&) {
        return std::nullopt;
    }
}

void checkShape(const ParadoxTable& table)
{
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        std::vector<ParadoxValue> row = table.row(r);
        if (row.size() != table.Fields.size())
            fail("a row without a value per field");
        for (const ParadoxValue& v : row)
            if (v.Type == ParadoxValue::Kind::Text && !validUtf8(v.Bytes))
                fail("text that is not UTF-8");
    }
}

void checkAgrees(const ParadoxTable& ours, const PxOracleTable& theirs)
{
    if (ours.Fields.size() != theirs.Fields.size())
        fail("a field count other than pxlib's");
    for (std::size_t f = 0; f < ours.Fields.size(); ++f) {
        const ParadoxField &a = ours.Fields[f], &b = theirs.Fields[f];
        if (std::tie(a.Name, a.Type, a.Length, a.Decimals, a.Offset, a.SqlType) !=
            std::tie(b.Name, b.Type, b.Length, b.Decimals, b.Offset, b.SqlType))
            fail("field " + std::to_string(f + 1) + " described otherwise than by pxlib");
    }
    if (ours.rowCount() != theirs.Rows.size())
        fail("a record count other than pxlib's");
    for (std::size_t r = 0; r < ours.rowCount(); ++r)
        for (std::size_t f = 0; f < ours.Fields.size(); ++f)
            if (!sameValue(ours.value(r, f), theirs.Rows[r][f]))
                fail("record " + std::to_string(r + 1) + ", field " + ours.Fields[f].Name + ": not pxlib's value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (!out)
        fail("cannot write the scratch file");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    std::optional<ParadoxTable> ours = readOurs();
    if (ours)
        checkShape(*ours);
    if (std::optional<PxOracleTable> theirs = readTheirs()) {
        if (!ours)
            fail("refused a table pxlib reads");
        checkAgrees(*ours, *theirs);
    }
    return 0;
}
