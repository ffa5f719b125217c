// The Paradox tables kept in tests/data/paradox, written by pxlib (make_paradox_data), read
// by our own reader on every platform: the check that reaches the Windows build, where there
// is no pxlib. Where pxlib is, the kept dumps are checked against its reading as well.
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableConversion.h"
#include "tests/common/TempWorkDir.h"
#include "tests/common/UserDb.h"
#include "tests/paradox/ParadoxDump.h"
#ifdef VELNOR_PXLIB_ORACLE
#include "tests/common/PxOracle.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string DataDir = VELNOR_PARADOX_DATA;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class KeptTable : public ::testing::TestWithParam<const char*> {};

TEST_P(KeptTable, OurReaderReadsWhatPxlibRead)
{
    const std::string path = DataDir + "/" + GetParam() + ".db";
    const std::string expected = bytesOf(DataDir + "/" + GetParam() + ".txt");
    ASSERT_FALSE(expected.empty()) << "no dump beside " << path;

    const ParadoxTable table = readParadoxTable(path, GetParam());
    std::vector<std::vector<ParadoxValue>> rows;
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        rows.push_back(table.row(r));
    EXPECT_EQ(dumpParadox(table.Fields, rows), expected);
#ifdef VELNOR_PXLIB_ORACLE
    const PxOracleTable read = readWithPxlib(path);
    EXPECT_EQ(dumpParadox(read.Fields, read.Rows), expected) << "the kept dump is not pxlib's reading";
#endif
}

INSTANTIATE_TEST_SUITE_P(Paradox, KeptTable,
                         ::testing::Values("every_type_1254", "every_type_857", "every_type_1252", "every_type_850",
                                           "every_type_437", "three_users_1254"));

// The whole conversion, file swap included, on the platform's own file calls: the users in the
// new table, the original kept byte for byte, and a second conversion keeping its original
// under the next free name instead of replacing the first.
TEST(KeptTableConversion, ConvertsAndKeepsEachOriginalUnderAFreeName)
{
    const std::string original = bytesOf(DataDir + "/three_users_1254.db");
    ASSERT_FALSE(original.empty());
    TempWorkDir dir;
    const auto put = [&] { std::ofstream("user.db", std::ios::binary | std::ios::trunc) << original; };
    const std::vector<UserRow> users{{"ACENTEŞ", "gizli", "m2"}, {"BETA", "b", "m3"}, {"GUMRUK01", "ftpşı", "mesaj1"}};

    put();
    EXPECT_EQ(keptNameFor("user.db"), "user.db.paradox");
    ConversionResult first = convertUserTable("user.db", "TableUser");
    EXPECT_EQ(first.Users, 3u);
    EXPECT_EQ(first.KeptAs, "user.db.paradox");
    EXPECT_EQ(storedUsers("user.db"), users);
    EXPECT_EQ(bytesOf("user.db.paradox"), original);

    std::filesystem::remove("user.db");
    put();
    EXPECT_EQ(keptNameFor("user.db"), "user.db.paradox.1");
    ConversionResult second = convertUserTable("user.db", "TableUser");
    EXPECT_EQ(second.KeptAs, "user.db.paradox.1");
    EXPECT_EQ(storedUsers("user.db"), users);
    EXPECT_EQ(bytesOf("user.db.paradox"), original);
    EXPECT_EQ(bytesOf("user.db.paradox.1"), original);
}

} // namespace
