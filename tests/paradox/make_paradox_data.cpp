// Writes the Paradox tables kept in tests/data/paradox, through pxlib, and beside each
// its dump as pxlib reads it. Those files let a machine without pxlib (the Windows
// build under Wine) check our own reader against pxlib's reading; on a machine with
// pxlib the tests read them with pxlib again, so a dump can never drift from it.
// usage: make_paradox_data DIRECTORY
#include "tests/common/ParadoxFixture.h"
#include "tests/common/PxOracle.h"
#include "tests/paradox/ParadoxDump.h"
#include "text/CodePages.h"
#include "text/UnicodeText.h"

#include <fstream>
#include <iostream>

namespace {

// UTF-8 text in the table's code page; a character the page lacks becomes '?'.
std::string inCodePage(int codePage, std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const auto decoded = UnicodeText::decodeUtf8(text);
        if (!decoded)
            break;
        const auto byte = CodePages::find(codePage)->byte(decoded->Character);
        out += byte ? static_cast<char>(*byte) : '?';
        text.remove_prefix(decoded->Length);
    }
    return out;
}

// Ten records over two 1 KiB blocks, two of them deleted: the code page's own letters,
// the edges of each number type, empty fields, and bytes of every kind.
PxTableSpec everyTypeTable(int codePage)
{
    const bool turkish = codePage == 1254 || codePage == 857;
    const std::string letters = turkish ? "ĞÜŞİÖÇğüşıöç" : "ÄÖÜäöüßéñ";
    PxTableSpec table{everyFieldType(false), {}, codePage, {3, 8}};
    table.BlockKilobytes = 1;
    auto text = [&](const std::string& t) { return PxCell{inCodePage(codePage, t)}; };
    using L = long long;
    table.Rows.push_back({text("GUMRUK01"), text("ftp" + letters.substr(0, 4)), text("mesaj1"), L{1}, L{100000}, L{1},
                          3.25, 1234.5, std::string("12.50"), L{730000}, L{45296000}, 6.3e13, L{1},
                          PxRaw{std::string("\x00\x01\xfe\xff\x10\x20", 6)}});
    table.Rows.push_back({text(letters), text("b"), text("m2"), L{-32767}, L{-2147483647}, L{2147483647}, -1e-300,
                          -0.01, std::string("-99.99"), L{1}, L{0}, 1.0e12, L{0},
                          PxRaw{std::string(6, '\xff')}});
    table.Rows.push_back({text("BOS"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    for (int r = 3; r < 10; ++r)
        table.Rows.push_back({text("K" + std::to_string(r) + letters.substr(0, 2 * (r % 4))), text("p" + std::to_string(r)),
                              text(std::to_string(r * 7)), L{r * 1111 - 5000}, L{r * 123456789LL - 500000000},
                              L{r}, r * 0.1 - 0.35, r * 1000.25, std::to_string(r * 3) + ".0" + std::to_string(r),
                              L{700000 + r * 40}, L{r * 3600000}, 6.3e13 + r * 86400000.0, L{r % 2},
                              PxRaw{std::string(6, static_cast<char>(r * 37))}});
    return table;
}

void write(const std::string& directory, const std::string& name, const PxTableSpec& table)
{
    const std::string path = directory + "/" + name + ".db";
    writeParadoxTable(path, table);
    const PxOracleTable read = readWithPxlib(path);
    std::ofstream(directory + "/" + name + ".txt", std::ios::binary | std::ios::trunc)
        << dumpParadox(read.Fields, read.Rows);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_paradox_data DIRECTORY\n";
        return 2;
    }
    for (int codePage : {1254, 857, 1252, 850, 437})
        write(argv[1], "every_type_" + std::to_string(codePage), everyTypeTable(codePage));
    write(argv[1], "three_users_1254", threeUsers());
    return 0;
}
