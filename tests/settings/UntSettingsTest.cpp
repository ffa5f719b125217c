/*
 * Checks TVelnorSettings against real files in a fresh directory, comparing fields after Load and
 * the bytes on disk after Save. The comparisons are exact, so line ends, key order and quoting are
 * all fixed by these tests. Construction may create a missing file but fills no fields, so a test
 * calls Load before it relies on a value. Save merges the text fields into what is on disk by then
 * and leaves the counters as the file has them.
 */
#include "settings/UntSettings.h"
#include "settings/SettingsError.h"
#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Serves both as the exact bytes a newly created file must have and as the text that later tests
// alter.
const std::string StartFile = settingsFile("192.168.10.11", "UNOB", "10000", "101", "101");

TEST(TVelnorSettings, NewObjectIsEmpty)
{
    TempDir dir;
    // The file has to exist before construction, or the constructor would create it with the start
    // values.
    writeBytes(dir.file("VelnorSet.ini"), "");
    TVelnorSettings s(dir.file("VelnorSet.ini"));
    EXPECT_EQ(s.FTPSunucuIp, "");
    EXPECT_EQ(s.MessageCounter, 0);
    EXPECT_EQ(readBytes(dir.file("VelnorSet.ini")), ""); // an existing file, even empty, is not touched
    // Nothing was read at creation: Load sees what another program wrote since.
    writeBytes(dir.file("VelnorSet.ini"), "[Settings]\r\nFTPSunucuIp=10.9.8.7\r\n");
    s.Load();
    EXPECT_EQ(s.FTPSunucuIp, "10.9.8.7");
}

TEST(TVelnorSettings, MissingFileIsCreatedWithStartValuesThatLoadBack)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    TVelnorSettings s(path);
    EXPECT_EQ(readBytes(path), StartFile);
    s.Load();
    EXPECT_EQ(s.FTPSunucuIp_GW4, "0.0.0.0");
    EXPECT_EQ(s.FTPSunucuPort, "21");
    EXPECT_EQ(s.GonderilecekDizin, "outbox/");
    EXPECT_EQ(s.MessageReleaseNumber, "D98");
    EXPECT_EQ(s.MessageCounter, 10000);
    EXPECT_EQ(s.OutgoingFileCounter, 101);
    EXPECT_EQ(s.IncomingFileCounter, 101);
    // Load keeps nothing of the file: the next Load reads it as it is on disk then.
    std::string advanced = StartFile;
    // The 20 is the length of "MessageCounter=10000"; the new text is equally long, so no other
    // byte moves.
    advanced.replace(advanced.find("MessageCounter=10000"), 20, "MessageCounter=10001");
    writeBytes(path, advanced);
    s.Load();
    EXPECT_EQ(s.MessageCounter, 10001);
}

// The window reads the counters whenever the file changes; a read must never bring a
// vanished file back with the start values.
TEST(TVelnorSettings, ReaderNeverCreatesTheFile)
{
    TempDir dir;
    // The ReadOnly tag selects construction without file creation; Load then has no file to read
    // and falls back to the default 10000.
    TVelnorSettings s(dir.file("VelnorSet.ini"), TVelnorSettings::ReadOnly{});
    s.Load();
    EXPECT_EQ(s.MessageCounter, 10000);
    EXPECT_FALSE(std::filesystem::exists(dir.file("VelnorSet.ini")));
}

TEST(TVelnorSettings, FileLackingKeysGetsOnlyTheMissingTextKeysOnSave)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    // One text key and one counter are present and all others absent, so the fallback and the rule
    // for adding keys are tested for both kinds.
    writeBytes(path, "[Settings]\r\nFTPSunucuIp=10.1.1.1\r\n[Message]\r\nOutgoingFileCounter=7\r\n");
    TVelnorSettings s(path);
    EXPECT_EQ(readBytes(path),
              "[Settings]\r\nFTPSunucuIp=10.1.1.1\r\n[Message]\r\nOutgoingFileCounter=7\r\n");
    s.Load();
    EXPECT_EQ(s.FTPSunucuIp, "10.1.1.1");
    EXPECT_EQ(s.FTPSunucuIp_GW2, "192.168.10.12");
    EXPECT_EQ(s.MessageCounter, 10000);
    EXPECT_EQ(s.OutgoingFileCounter, 7);
    s.Save();
    // Missing text keys are added at the end of their own section in a fixed order, after
    // OutgoingFileCounter here. MessageCounter stays absent although Load gave it 10000, because
    // writing that default could overwrite a count kept by the other program.
    EXPECT_EQ(readBytes(path), "[Settings]\r\n"
                               "FTPSunucuIp=10.1.1.1\r\n"
                               "FTPSunucuIp_GW2=192.168.10.12\r\n"
                               "FTPSunucuIp_GW3=192.168.10.13\r\n"
                               "FTPSunucuIp_GW4=0.0.0.0\r\n"
                               "FTPSunucuIp_GW5=192.168.10.15\r\n"
                               "FTPSunucuPort=21\r\n"
                               "AlinacakDizin=inbox/\r\n"
                               "GonderilecekDizin=outbox/\r\n"
                               "[Message]\r\n"
                               "OutgoingFileCounter=7\r\n"
                               "SyntaxIdentifier=UNOB\r\n"
                               "SyntaxVersionNumber=1\r\n"
                               "MessageVersionNumber=D\r\n"
                               "MessageReleaseNumber=D98\r\n"
                               "ControllingAgency=UN\r\n");
}

struct CounterCase {
    const char* text;
    int32_t expected;
};

class CounterLoadTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterLoadTest, MessageCounterFromFile)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, std::string("[Message]\r\nMessageCounter=") + GetParam().text + "\r\n");
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.MessageCounter, GetParam().expected);
}

// Hexadecimal is accepted after 0x, $ or x: 1F is 1 * 16 + 15 = 31. $FFFFFFFF sets all 32 bits and
// so reads as -1, while decimal 2147483648 is one above the int32_t maximum and gives the default
// 10000, as do trailing letters and an empty value. Spaces around the number are ignored. Cases
// are named by index because test names cannot hold characters such as $ or a space.
INSTANTIATE_TEST_SUITE_P(Table, CounterLoadTest,
                         ::testing::Values(CounterCase{"0x1F", 31}, CounterCase{"$1F", 31},
                                           CounterCase{"x1F", 31}, CounterCase{"$FFFFFFFF", -1},
                                           CounterCase{"-5", -5}, CounterCase{"12abc", 10000},
                                           CounterCase{"2147483648", 10000}, CounterCase{"", 10000},
                                           CounterCase{" 0x1F ", 31}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TVelnorSettings, EmptyPortLoadsEmptyAndSavesAsEmptyKey)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, "[Settings]\r\nFTPSunucuPort=\r\n");
    TVelnorSettings s(path);
    s.Load();
    // A key that is present but empty counts as a value; the default 21 applies only when the key
    // is absent.
    EXPECT_EQ(s.FTPSunucuPort, "");
    s.Save();
    EXPECT_NE(readBytes(path).find("[Settings]\r\nFTPSunucuPort=\r\n"), std::string::npos);
    TVelnorSettings again(path);
    again.Load();
    EXPECT_EQ(again.FTPSunucuPort, "");
}

TEST(TVelnorSettings, KeyInOtherLetterCaseIsFoundAndRewrittenInPlace)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, "[SETTINGS]\r\nftpsunucuport=2121\r\nUnknown=x\r\n");
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.FTPSunucuPort, "2121");
    s.FTPSunucuPort = "990";
    s.Save();
    // Section and key names match in either letter case and keep the spelling of the file. New
    // keys go after the unknown line, and the missing [Message] section is appended at the end.
    EXPECT_EQ(readBytes(path), "[SETTINGS]\r\n"
                               "ftpsunucuport=990\r\n"
                               "Unknown=x\r\n"
                               "FTPSunucuIp=192.168.10.11\r\n"
                               "FTPSunucuIp_GW2=192.168.10.12\r\n"
                               "FTPSunucuIp_GW3=192.168.10.13\r\n"
                               "FTPSunucuIp_GW4=0.0.0.0\r\n"
                               "FTPSunucuIp_GW5=192.168.10.15\r\n"
                               "AlinacakDizin=inbox/\r\n"
                               "GonderilecekDizin=outbox/\r\n"
                               "[Message]\r\n"
                               "SyntaxIdentifier=UNOB\r\n"
                               "SyntaxVersionNumber=1\r\n"
                               "MessageVersionNumber=D\r\n"
                               "MessageReleaseNumber=D98\r\n"
                               "ControllingAgency=UN\r\n");
    // This search is case-sensitive, so it passes over the lower-case line and would find only a
    // second port key added in the standard spelling.
    EXPECT_EQ(readBytes(path).find("FTPSunucuPort"), std::string::npos);
}

TEST(TVelnorSettings, LongValueIsCutTo2047Characters)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    std::string longValue(3000, 'a');
    // Index 2046 is the last character kept, so the b there exposes a cut that is even one
    // character short.
    longValue[2046] = 'b';
    writeBytes(path, "[Settings]\r\nAlinacakDizin=" + longValue + "\r\n");
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.AlinacakDizin, longValue.substr(0, 2047));
    // The cut is reported, not silent: one entry names the field by member pointer and gives the
    // length before cutting, 3000.
    ASSERT_EQ(s.Shortened.size(), 1u);
    EXPECT_TRUE(s.Shortened[0].Field == &TVelnorSettings::AlinacakDizin);
    EXPECT_EQ(s.Shortened[0].LengthInFile, 3000u);
}

TEST(TVelnorSettings, ValueOf2047CharactersSavesAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    std::string longest;
    // Cycles through seven bytes that are hard to store: two outside ASCII, a space, an equals
    // sign and a quote among them. The last index is 2046, and 2046 % 7 = 2, so the value ends in
    // a space that must survive reading back.
    for (int i = 0; i < 2047; ++i)
        longest.push_back("a\xFE \xDD=\"9"[i % 7]);
    TVelnorSettings s(path);
    s.Load();
    s.GonderilecekDizin = longest;
    s.Save();
    TVelnorSettings again(path);
    again.Load();
    EXPECT_EQ(again.GonderilecekDizin, longest);
}

TEST(TVelnorSettings, SaveRefusesValueThatWouldNotReadBackAndWritesNothing)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    TVelnorSettings s(path);
    s.Load();
    // A valid change goes along with each bad value, so a save that wrote some fields before
    // refusing would show in the file.
    s.FTPSunucuIp = "changed";
    // One character over the 2047 that Load keeps, so it would come back shortened.
    s.ControllingAgency = std::string(2048, 'x');
    EXPECT_THROW(s.Save(), SettingsError);
    // The line breaks would end the value early and put a forged section and counter into the
    // file.
    s.ControllingAgency = "UN\r\n[Message]\r\nMessageCounter=1";
    EXPECT_THROW(s.Save(), SettingsError);
    EXPECT_EQ(readBytes(path), StartFile);
    // A refused Save leaves nothing pending behind: Load reads the file, not "changed".
    s.Load();
    EXPECT_EQ(s.FTPSunucuIp, "192.168.10.11");
}

TEST(TVelnorSettings, SaveKeepsUnknownLinesAndCountersAdvancedMeanwhile)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    // Bare \n line ends, a comment and spaces around the equals sign must all come through a save
    // unchanged.
    const std::string head = "; written by hand\n[Transfer]\nLogLevel = 3\n";
    // The last line has no line end on purpose; see the comparison after the save.
    writeBytes(path, head + StartFile + "[Extra]\r\nZ=1");
    TVelnorSettings s(path);
    s.Load();
    // The transfer program advances a counter while the window is open.
    std::string onDisk = readBytes(path);
    onDisk.replace(onDisk.find("MessageCounter=10000"), 20, "MessageCounter=10042");
    writeBytes(path, onDisk);
    s.FTPSunucuIp_GW3 = " 10.0.0.3 ";
    s.MessageCounter = 1; // never written back
    s.Save();
    std::string expected = onDisk;
    // The 29 covers the key, the equals sign and the old address. The new value is written in
    // quotes so that its outer spaces are still there when it is loaded again.
    expected.replace(expected.find("FTPSunucuIp_GW3=192.168.10.13"), 29, "FTPSunucuIp_GW3=\" 10.0.0.3 \"");
    // The only other change is the line end that Save adds after Z=1; the counter stays at the
    // 10042 found on disk, not the 1 set in memory.
    EXPECT_EQ(readBytes(path), expected + "\r\n");
    TVelnorSettings again(path);
    again.Load();
    EXPECT_EQ(again.FTPSunucuIp_GW3, " 10.0.0.3 ");
    EXPECT_EQ(again.MessageCounter, 10042);
}

TEST(TVelnorSettings, UnreadableOrMissingFileLoadsDefaults)
{
    TempDir dir;
    TVelnorSettings s(dir.file("VelnorSet.ini"));
    // Removed after construction, since the constructor would otherwise create it again; Load must
    // then supply defaults for text and counters without throwing.
    std::filesystem::remove(dir.file("VelnorSet.ini"));
    s.Load();
    EXPECT_EQ(s.SyntaxIdentifier, "UNOB");
    EXPECT_EQ(s.IncomingFileCounter, 101);
}

} // namespace
