// Fuzzes the reading of a Paradox user table with arbitrary file bytes.
//
// A file is either read whole or refused with a ConversionError; never a crash, a
// hang or a read outside the record. What is read must hold exactly as many rows
// as the header counts, each with a value per field, text in valid UTF-8.

#include "paradox/ConversionError.h"
#include "paradox/ParadoxTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "paradox_table_fuzzer: %s\n", what);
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

const std::string& scratchFile()
{
    static const std::string path = "/tmp/paradox-fuzz-" + std::to_string(::getpid()) + ".db";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    if (!out)
        fail("cannot write the scratch file");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    try {
        ParadoxTable table = readParadoxTable(scratchFile(), "user.db");
        if (table.Rows.size() != table.Header.RecordCount)
            fail("rows differ from the header's count");
        for (const auto& row : table.Rows) {
            if (row.size() != table.Fields.size())
                fail("a row without a value per field");
            for (const ParadoxValue& v : row)
                if (v.Type == ParadoxValue::Kind::Text && !validUtf8(v.Bytes))
                    fail("text that is not UTF-8");
        }
    }
    catch (const ConversionError&) {
    }
    return 0;
}
