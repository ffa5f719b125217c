// Reading an existing site's Paradox user table: which files count as one, and
// how its records and text come out.
#include "tests/common/ParadoxFixture.h"
#include "paradox/ConversionError.h"
#include "paradox/ParadoxTable.h"
#include "tests/common/PxOracle.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<std::string> texts(const ParadoxTable& table, std::size_t field)
{
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        ParadoxValue v = table.value(r, field);
        texts.push_back(v.Type == ParadoxValue::Kind::Null ? "<null>" : v.Bytes);
    }
    return texts;
}

struct CodePageCase {
    const char* Name;
    int CodePage;
    std::string Stored;   // bytes in the table
    std::string Expected; // UTF-8
};

const CodePageCase CodePageCases[] = {
    {"Windows1254", 1254, "\xDE\xDD\xD0\xC7\xD6\xDC\xFE\xFD\xF0\xE7\xF6\xFC", "ŞİĞÇÖÜşığçöü"},
    {"Dos857", 857, "\x9E\x98\xA6\x80\x99\x9A\x9F\x8D\xA7\x87\x94\x81", "ŞİĞÇÖÜşığçöü"},
    {"Windows1252", 1252, "Caf\xE9 \x80\x35", "Café €5"},
    {"Dos850", 850, "Caf\x82 \x9C", "Café £"},
    {"Dos437", 437,
     "Gr\x81\xE1"
     "e \x9B",
     "Grüße ¢"},
};

void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.Name; }

class CodePageRead : public ::testing::TestWithParam<CodePageCase> {
protected:
    TempWorkDir Dir;
};

TEST_P(CodePageRead, TextComesOutAsTheCharactersTheCodePageMeans)
{
    PxTableSpec layout{
        userFields(), {{std::string("A1"), GetParam().Stored, std::string("m")}}, GetParam().CodePage};
    layout.Rows.push_back({GetParam().Stored, std::string("p"), GetParam().Stored});
    writeParadoxTable("user.db", layout);

    ParadoxTable table = readParadoxTable("user.db", "user.db");

    EXPECT_EQ(table.Header.CodePage, GetParam().CodePage);
    EXPECT_EQ(texts(table, 0), (std::vector<std::string>{"A1", GetParam().Expected}));
    EXPECT_EQ(texts(table, 1), (std::vector<std::string>{GetParam().Expected, "p"}));
    EXPECT_EQ(texts(table, 2), (std::vector<std::string>{"m", GetParam().Expected}));
}

INSTANTIATE_TEST_SUITE_P(Paradox, CodePageRead, ::testing::ValuesIn(CodePageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParadoxRead, DeletedRecordsAreSkippedAndTheirLeftoverBytesIgnored)
{
    TempWorkDir dir;
    PxTableSpec layout{userFields(), {}, 1254, {1, 3}};
    for (const char* code : {"K0", "K1", "K2", "K3", "K4"})
        layout.Rows.push_back({std::string(code), std::string("p"), std::string("m")});
    writeParadoxTable("user.db", layout);

    ParadoxTable table = readParadoxTable("user.db", "user.db");

    // A deletion moves the later records down and leaves a copy of the last one behind.
    EXPECT_EQ(texts(table, 0), (std::vector<std::string>{"K0", "K2", "K4"}));
}

TEST(ParadoxRead, FieldsOfEveryKindKeepTheirValues)
{
    TempWorkDir dir;
    std::vector<PxFieldSpec> fields = userFields();
    fields.push_back({"SAYI", 0x03, 2});     // short
    fields.push_back({"SAYAC", 0x04, 4});    // long
    fields.push_back({"TARIH", 0x02, 4});    // date
    fields.push_back({"ORAN", 0x06, 8});     // number
    fields.push_back({"AKTIF", 0x09, 1});    // logical
    fields.push_back({"SAAT", 0x14, 4});     // time
    fields.push_back({"KOD", 0x18, 4});      // bytes
    constexpr long long Jan1st2000 = 730120; // days counted from 1 January of year 1 as day 1
    PxTableSpec layout{fields,
                       {{std::string("A"), std::string("p"), std::string("m"), -7LL, 123456LL, Jan1st2000,
                         2.5, 1LL, (13 * 3600 + 5 * 60 + 9) * 1000LL, std::string("\x01\x02\x00\x04", 4)},
                        {std::string("B"), std::string("p"), std::string("m")}},
                       1254};
    writeParadoxTable("user.db", layout);

    ParadoxTable table = readParadoxTable("user.db", "user.db");

    using K = ParadoxValue::Kind;
    const std::vector<ParadoxValue> expected = {
        {K::Integer, -7, 0, {}},
        {K::Integer, 123456, 0, {}},
        {K::Text, 0, 0, "2000-01-01"},
        {K::Real, 0, 2.5, {}},
        {K::Integer, 1, 0, {}},
        {K::Text, 0, 0, "13:05:09"},
        {K::Blob, 0, 0, std::string("\x01\x02\x00\x04", 4)},
    };
    ASSERT_EQ(table.rowCount(), 2u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(table.Fields[3 + i].Name);
        EXPECT_EQ(table.value(0, 3 + i), expected[i]);
        EXPECT_EQ(table.value(1, 3 + i).Type, K::Null); // empty fields stay empty
    }
}

// Times and timestamps to the whole millisecond, a time of day never 24:00:00 or later.
struct MomentCase {
    const char* Name;
    int Type;         // 0x14 time, 0x15 timestamp
    PxCell Stored;    // milliseconds
    std::string Shown; // "" where the table is refused
};

void PrintTo(const MomentCase& c, std::ostream* out) { *out << c.Name; }

constexpr double Day1917July14 = 699999 * 86400000.0; // milliseconds from day 1 (1 January of year 1) to it

const MomentCase MomentCases[] = {
    // pxlib's PX_timestamp2string drops the milliseconds ("1917-07-14 23:59:59"); the old
    // conversion split before rounding and stored "1917-07-14 24:00:00".
    {"TimestampJustShortOfMidnight", 0x15, Day1917July14 + 86399999.6, "1917-07-15 00:00:00"},
    {"TimestampRoundedDown", 0x15, Day1917July14 + 86399999.4, "1917-07-14 23:59:59.999"},
    {"TimestampHalfARoundedUp", 0x15, Day1917July14 + 1234.5, "1917-07-14 00:00:01.235"},
    {"TimestampOfWholeSeconds", 0x15, Day1917July14 + 45296000.0, "1917-07-14 12:34:56"},
    {"LastMillisecondOfTheDay", 0x14, 86399999LL, "23:59:59.999"},
    {"Midnight", 0x14, 0LL, "00:00:00"},
    // pxlib's PX_time2string shows both as "00:00:00"; the old conversion stored "00:00:00.-01"
    // and "24:00:00": no time of day, so the table is refused.
    {"TimeBeforeMidnight", 0x14, -1LL, ""},
    {"TimeOfTheNextMidnight", 0x14, 86400000LL, ""},
};

class MomentRead : public ::testing::TestWithParam<MomentCase> {
protected:
    TempWorkDir Dir;
};

TEST_P(MomentRead, ShowsTheWholeMillisecondOrRefusesNamingRecordAndField)
{
    std::vector<PxFieldSpec> fields = userFields();
    fields.push_back({"ANI", GetParam().Type, GetParam().Type == 0x14 ? 4 : 8});
    writeParadoxTable("user.db", {fields,
                                  {{std::string("A"), std::string("p"), std::string("m"), {}},
                                   {std::string("B"), std::string("p"), std::string("m"), GetParam().Stored}}});

    if (GetParam().Shown.empty()) {
        const std::string what = GetParam().Type == 0x14 ? "saat" : "zaman";
        try {
            readParadoxTable("user.db", "user.db");
            ADD_FAILURE() << "read";
        }
        catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "user.db eksik ya da bozuk: 2. kayıt, ANI alanındaki " + what + " geçersiz.");
        }
        EXPECT_THROW(readWithPxlib("user.db"), ConversionError);
        return;
    }
    ParadoxTable table = readParadoxTable("user.db", "user.db");
    EXPECT_EQ(texts(table, 3), (std::vector<std::string>{"<null>", GetParam().Shown}));
    // pxlib reads the same number, which the oracle shows by the same rule.
    EXPECT_EQ(readWithPxlib("user.db").Rows.at(1).at(3).Bytes, GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Paradox, MomentRead, ::testing::ValuesIn(MomentCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParadoxRead, OnlyAParadoxTableIsRecognised)
{
    TempWorkDir dir;
    writeParadoxTable("table.db", {userFields(), {{std::string("A")}}});
    createUserTable("sqlite.db");
    std::ofstream("text.db") << "EDIKODU;EDISIFRESI\nA;b\n";
    std::ofstream("empty.db");
    std::filesystem::copy_file("table.db", "index.px");
    patchFile("index.px", 4, std::string(1, '\x01')); // the primary index's file type
    std::filesystem::copy_file("table.db", "odd-header.db");
    patchFile("odd-header.db", 2, std::string("\x00\x09", 2)); // a header of 2304 bytes

    EXPECT_TRUE(isParadoxTable("table.db"));
    for (const char* other : {"sqlite.db", "text.db", "empty.db", "index.px", "odd-header.db", "missing.db"})
        EXPECT_FALSE(isParadoxTable(other)) << other;
}

} // namespace
