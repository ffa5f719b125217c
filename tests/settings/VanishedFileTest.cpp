// A settings file that vanishes while the window is open is recreated with the counters
// last read, never with the start values: those numbers were already used.

#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string recreated(const std::string& counter, const std::string& outgoing, const std::string& incoming)
{
    return settingsFile("10.0.0.1", "UNOC", counter, outgoing, incoming);
}

const std::string Advanced = "[Settings]\r\nFTPSunucuIp=10.0.0.1\r\n[Message]\r\nMessageCounter=52001\r\n"
                             "OutgoingFileCounter=$1F\r\nIncomingFileCounter=-3\r\n";

// The thirteen boxes as the main window copies them in: two changed, the rest as created.
void edit(TVelnorSettings& s)
{
    s.FTPSunucuIp = "10.0.0.1";
    s.FTPSunucuIp_GW2 = "192.168.10.12";
    s.FTPSunucuIp_GW3 = "192.168.10.13";
    s.FTPSunucuIp_GW4 = "0.0.0.0";
    s.FTPSunucuIp_GW5 = "192.168.10.15";
    s.FTPSunucuPort = "21";
    s.AlinacakDizin = "inbox/";
    s.GonderilecekDizin = "outbox/";
    s.SyntaxIdentifier = "UNOC";
    s.SyntaxVersionNumber = "1";
    s.MessageVersionNumber = "D";
    s.MessageReleaseNumber = "D98";
    s.ControllingAgency = "UN";
}

TEST(VanishedFile, SaveAfterLoadRecreatesItWithTheCountersLoaded)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, Advanced);
    TVelnorSettings s(path);
    s.Load();
    fs::remove(path);
    edit(s);
    s.Save();
    EXPECT_EQ(readBytes(path), recreated("52001", "31", "-3"));
}

// The main window reads in one settings object and saves with another, so it hands
// the counters it shows to the one that saves.
TEST(VanishedFile, GoneBeforeTheSavingObjectIsMadeIsCreatedWithTheCountersGiven)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    TVelnorSettings s(path, TCounters{52001, 31, -3});
    EXPECT_EQ(readBytes(path), settingsFile("192.168.10.11", "UNOB", "52001", "31", "-3"));
    edit(s);
    s.Save();
    EXPECT_EQ(readBytes(path), recreated("52001", "31", "-3"));
}

TEST(VanishedFile, GoneBetweenCreateAndSaveIsCreatedWithTheCountersGiven)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, Advanced);
    TVelnorSettings s(path, TCounters{52001, 31, -3});
    fs::remove(path);
    edit(s);
    s.Save();
    EXPECT_EQ(readBytes(path), recreated("52001", "31", "-3"));
}

// Counters known or not, a file that exists never gets them: they are the transfer program's.
TEST(VanishedFile, CountersGivenAreNeverWrittenIntoAFileThatExists)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, Advanced);
    TVelnorSettings s(path, TCounters{1, 2, 3});
    EXPECT_EQ(readBytes(path), Advanced);
    s.Save();
    const std::string saved = readBytes(path);
    EXPECT_NE(saved.find("\r\nMessageCounter=52001\r\nOutgoingFileCounter=$1F\r\nIncomingFileCounter=-3\r\n"),
              std::string::npos);
}

// Nothing was read and nothing given: the start values are all there is.
TEST(VanishedFile, WithoutCountersReadOrGivenTheStartValuesAreWritten)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(path, Advanced);
    TVelnorSettings s(path);
    fs::remove(path);
    edit(s);
    s.Save();
    EXPECT_EQ(readBytes(path), recreated("10000", "101", "101"));
}

} // namespace
