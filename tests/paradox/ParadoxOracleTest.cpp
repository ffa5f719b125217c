// Our own Paradox reader against pxlib's, value by value, over generated tables:
// every field type a user table can hold, the five code pages, deleted records and
// blocks laid out otherwise than one after another.
#include "paradox/ParadoxTable.h"
#include "tests/common/ParadoxFixture.h"
#include "tests/common/PxOracle.h"
#include "tests/common/TempWorkDir.h"
#include "text/CodePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

namespace {

// One table to generate. VersionId stands last with a default, so a case names it only when it
// wants another version.
struct Generated {
    const char* Name;
    int CodePage;
    int BlockKilobytes; // 0: pxlib's own
    bool RawBytes;      // numbers, dates, BCD and bytes as arbitrary bytes instead of values
    bool Reordered;     // blocks moved around the file, the chain and a free block telling the order
    unsigned Seed;
    int VersionId = 12; // the file version in the header; pxlib writes Paradox 7's (12)
};

void PrintTo(const Generated& g, std::ostream* out) { *out << g.Name; }

// Draws the cells of one table from a single seeded generator, so the order of the calls is part
// of what the seed decides.
class CellMaker {
public:
    CellMaker(unsigned seed, int codePage, bool raw) : Random(seed), Raw(raw)
    {
        // Text is made only of bytes that the code page can decode; byte 0 is left out.
        for (int b = 1; b < 256; ++b)
            if (CodePages::decode(codePage, std::string(1, static_cast<char>(b))))
                Characters.push_back(static_cast<char>(b));
    }

    PxCell cell(const PxFieldSpec& f)
    {
        // One cell in six is a default one, decided before the type is looked at, so that each
        // field type meets it.
        if (pick(6) == 0)
            return {};
        // At least one character and at most the field's length. Standing before the raw case, it
        // keeps text decodable in raw tables too.
        if (f.Type == 0x01)
            return text(1 + pick(f.Length));
        if (Raw && f.Type != 0x15 && f.Type != 0x14) // arbitrary bytes are seldom a day or a time of day
            return PxRaw{f.Type == 0x17 ? rawBcd(f.Decimals) : bytes(f.Length)};
        switch (f.Type) {
        case 0x03:
            // From -32767 to 32767: pick gives 0 to 65534, so -32768 does not occur.
            return static_cast<long long>(pick(65535)) - 32767;
        case 0x04:
        case 0x16:
            return static_cast<long long>(std::uniform_int_distribution<int>(-2147483647, 2147483647)(Random));
        case 0x02:
            return static_cast<long long>(pick(4000000)) - 300000;
        case 0x14:
            return static_cast<long long>(pick(86400000));
        case 0x09:
            return static_cast<long long>(pick(2));
        case 0x06:
        case 0x05:
            return number();
        case 0x15:
            return std::uniform_real_distribution<double>(-1e13, 3.2e14)(Random);
        case 0x17:
            return digits(f.Decimals);
        default:
            return bytes(f.Length);
        }
    }

private:
    // From 0 to n - 1. n must be at least 1, so callers need a field length above 0 and fewer than
    // 30 decimals.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }

    std::string text(int length)
    {
        std::string t;
        for (int i = 0; i < length; ++i)
            t += Characters[std::size_t(pick(int(Characters.size())))];
        return t;
    }
    std::string bytes(int length)
    {
        std::string b;
        for (int i = 0; i < length; ++i)
            b += static_cast<char>(pick(256));
        return b;
    }
    double number()
    {
        // Four scales with equal odds: ordinary fractions, whole numbers from -1000 to 999, and
        // values near either end of a double's range.
        switch (pick(4)) {
        case 0:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(Random);
        case 1:
            return pick(2000) - 1000;
        case 2:
            return std::uniform_real_distribution<double>(-1e300, 1e300)(Random);
        default:
            return std::uniform_real_distribution<double>(-1e-300, 1e-300)(Random);
        }
    }
    std::string digits(int decimals)
    {
        std::string d = pick(2) ? "-" : "";
        // One to 30 - decimals digits before the point, so the whole number has at most 30: with 4
        // decimals, up to 26 before it. Leading zeros may occur.
        for (int i = 0, n = 1 + pick(30 - decimals); i < n; ++i)
            d += static_cast<char>('0' + pick(10));
        d += '.';
        for (int i = 0; i < decimals; ++i)
            d += static_cast<char>('0' + pick(10));
        return d;
    }
    // The sign, at times other decimals than the header's, and any nibble as a digit.
    std::string rawBcd(int decimals)
    {
        // One time in eight the count is any that six bits hold, 0 to 63. The two bits above it
        // are drawn freely: 1 and 0 with a count of 4 give 0x84. Sixteen bytes follow, 17 in all.
        int kept = pick(8) ? decimals : pick(64);
        std::string b(1, static_cast<char>(pick(2) << 7 | pick(2) << 6 | kept));
        return b + bytes(16);
    }

    std::mt19937 Random;
    bool Raw;
    std::vector<char> Characters;
};

unsigned u16(const std::string& b, std::size_t at)
{
    // Low byte first: 34 12 reads as 0x1234. The casts keep bytes from 0x80 up from turning
    // negative.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

void putU16(std::string& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Moves the chained blocks to other places in the file in the reverse order and adds a
// free block full of stale records that no chain reaches.
void reorderBlocks(const std::string& path)
{
    std::string file = fileBytes(path);
    // The header's length stands at byte 2 and the block size, in KiB, at byte 5. Blocks follow
    // the header and are numbered from 1, so block b starts at header + (b - 1) * blockSize.
    const std::size_t header = u16(file, 2), blockSize = std::size_t(static_cast<unsigned char>(file[5])) * 1024;
    std::vector<unsigned> chain;
    // A block's first two bytes name the next block, and 0 ends the chain.
    for (unsigned b = u16(file, 0x0E); b != 0; b = u16(file, header + (b - 1) * blockSize))
        chain.push_back(b);
    const unsigned blocks = u16(file, 0x0C) + 1;
    std::string moved = file.substr(0, header) + std::string(blocks * blockSize, '\0');
    // With three chained blocks, the first goes to place 3, the second to 2 and the third to 1;
    // the free block becomes number 4.
    auto placeOf = [&](std::size_t i) { return unsigned(chain.size() - i); }; // 1-based, reversed
    for (std::size_t i = 0; i < chain.size(); ++i) {
        std::size_t to = header + (placeOf(i) - 1) * blockSize;
        moved.replace(to, blockSize, file, header + (chain[i] - 1) * blockSize, blockSize);
        // The copy brought the old links along, so both are rewritten after it. In the example the
        // first block gets next 2 and previous 0.
        putU16(moved, to, i + 1 < chain.size() ? placeOf(i + 1) : 0);
        putU16(moved, to + 2, i ? placeOf(i - 1) : 0);
    }
    // The last place in the file, behind the chained blocks.
    std::size_t free = header + (blocks - 1) * blockSize;
    moved.replace(free, blockSize, file, header, blockSize); // a stale copy of the first block
    putU16(moved, free, 0);
    // The header must follow the move: first block, last block and block count, here 3, 1 and 4. A
    // reader starting from the old first number would enter the chain elsewhere.
    putU16(moved, 0x0E, placeOf(0));
    putU16(moved, 0x10, placeOf(chain.size() - 1));
    putU16(moved, 0x0C, blocks);
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // a reader opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << moved;
}

// Makes the header the one an earlier Paradox writes: its version, and the table's name
// in the shorter slot of the versions before 7, the field names following it.
void asVersion(const std::string& path, int versionId, std::size_t fieldCount)
{
    std::string file = fileBytes(path);
    constexpr std::size_t Shorter = 261 - 79;
    const std::size_t header = u16(file, 2);
    // The slot's place depends on the number of fields: with 10 it is 120 + 20 + 4 + 40 = 184.
    const std::size_t nameSlot = 0x78 + 2 * fieldCount + 4 + 4 * fieldCount;
    // Cutting the slot from 261 bytes to 79 moves what follows it 182 bytes forward.
    file.erase(nameSlot + 79, Shorter);
    // The same 182 bytes go back in as zeros at the end of the shortened header. The blocks thus
    // start where they did, and the header length at byte 2 stays true.
    file.insert(header - Shorter, Shorter, '\0');
    file[0x39] = static_cast<char>(versionId);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
}

bool sameValue(const ParadoxValue& a, const ParadoxValue& b)
{
    if (a.Type != b.Type)
        return false;
    // Compared by bits, since == would call equal NaNs different and take 0.0 and -0.0 for the
    // same.
    if (a.Type == ParadoxValue::Kind::Real)
        return std::memcmp(&a.Real, &b.Real, sizeof a.Real) == 0;
    return a == b;
}

std::string shown(const ParadoxValue& v)
{
    // Indexed by the kind's number, so the names must keep the order of the enumerators.
    const char* kinds[] = {"null", "integer", "real", "text", "blob"};
    return std::string(kinds[int(v.Type)]) + ":" + std::to_string(v.Integer) + ":" + std::to_string(v.Real) +
           ":" + v.Bytes;
}

class AgainstPxlib : public ::testing::TestWithParam<Generated> {
protected:
    // The test's relative "user.db" lies in this directory, which the fixture makes before the
    // body runs.
    TempWorkDir Dir;
};

TEST_P(AgainstPxlib, EveryValueIsWhatPxlibReads)
{
    const Generated& g = GetParam();
    CellMaker make(g.Seed, g.CodePage, g.RawBytes);
    PxTableSpec layout{everyFieldType(true), {}, g.CodePage};
    layout.BlockKilobytes = g.BlockKilobytes;
    for (int r = 0; r < 300; ++r) {
        std::vector<PxCell> row;
        for (const PxFieldSpec& f : layout.Fields)
            row.push_back(make.cell(f));
        layout.Rows.push_back(std::move(row));
    }
    // Records 3, 10, 17 and so on to 297: 43 of the 300, which leaves 257 live ones.
    for (int r = 3; r < 300; r += 7)
        layout.DeletedRecords.push_back(r);
    writeParadoxTable("user.db", layout);
    // Any rewriting is done before either reader opens the file, so both judge the same bytes.
    if (g.Reordered)
        reorderBlocks("user.db");
    if (g.VersionId != 12)
        asVersion("user.db", g.VersionId, layout.Fields.size());

    PxOracleTable expected = readWithPxlib("user.db");
    ParadoxTable table = readParadoxTable("user.db", "user.db");

    // The reference is checked first: it must have left out the deleted records before its row
    // count can judge ours. These are assertions because the loops below index both sides
    // together.
    ASSERT_EQ(expected.Rows.size(), 300u - layout.DeletedRecords.size());
    ASSERT_EQ(table.Fields.size(), expected.Fields.size());
    for (std::size_t f = 0; f < table.Fields.size(); ++f) {
        const ParadoxField &ours = table.Fields[f], &theirs = expected.Fields[f];
        EXPECT_EQ(std::tie(ours.Name, ours.Type, ours.Length, ours.Decimals, ours.Offset, ours.SqlType),
                  std::tie(theirs.Name, theirs.Type, theirs.Length, theirs.Decimals, theirs.Offset, theirs.SqlType));
    }
    ASSERT_EQ(table.rowCount(), expected.Rows.size());
    int differences = 0;
    // The outer loop stops after the record that brings the tenth difference, and the inner count
    // keeps that record from reporting more than ten in all.
    for (std::size_t r = 0; r < table.rowCount() && differences < 10; ++r)
        for (std::size_t f = 0; f < table.Fields.size(); ++f) {
            ParadoxValue ours = table.value(r, f);
            if (!sameValue(ours, expected.Rows[r][f]) && ++differences <= 10)
                ADD_FAILURE() << "record " << r + 1 << ", " << table.Fields[f].Name << ": ours " << shown(ours)
                              << ", pxlib " << shown(expected.Rows[r][f]);
        }
}

// Each case has its own seed. The last two set versions 9 and 10; the others keep 12 and so skip
// asVersion.
const Generated Tables[] = {
    {"Windows1254", 1254, 0, false, false, 1},   {"Dos857", 857, 0, false, false, 2},
    {"Windows1252", 1252, 0, false, false, 3},   {"Dos850", 850, 0, false, false, 4},
    {"Dos437", 437, 0, false, false, 5},         {"RawBytes1254", 1254, 0, true, false, 6},
    {"RawBytes437", 437, 0, true, false, 7},     {"Blocks1K", 1254, 1, true, false, 8},
    {"Blocks4K", 857, 4, false, false, 9},       {"Blocks32K", 1252, 32, true, false, 10},
    {"ReorderedBlocks", 1254, 0, true, true, 11}, {"Reordered4K", 850, 4, false, true, 12},
    {"Paradox4", 857, 0, false, false, 13, 9},    {"Paradox5", 1254, 0, true, false, 14, 10},
};

INSTANTIATE_TEST_SUITE_P(Paradox, AgainstPxlib, ::testing::ValuesIn(Tables),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
