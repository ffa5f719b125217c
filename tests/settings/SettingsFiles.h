#pragma once

// What several settings tests share: the file as it is created, a fixture holding one such
// file, and what an operator sees when loading and saving a name.
#include "settings/SettingsError.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The file as TVelnorSettings creates it, with the two values tests edit and the given counters.
inline std::string settingsFile(const std::string& ip, const std::string& syntax, const std::string& counter,
                                const std::string& outgoing, const std::string& incoming)
{
    return "[Settings]\r\n"
           "FTPSunucuIp=" +
           ip +
           "\r\n"
           "FTPSunucuIp_GW2=192.168.10.12\r\n"
           "FTPSunucuIp_GW3=192.168.10.13\r\n"
           "FTPSunucuIp_GW4=0.0.0.0\r\n"
           "FTPSunucuIp_GW5=192.168.10.15\r\n"
           "FTPSunucuPort=21\r\n"
           "AlinacakDizin=inbox/\r\n"
           "GonderilecekDizin=outbox/\r\n"
           "[Message]\r\n"
           "MessageCounter=" +
           counter +
           "\r\n"
           "SyntaxIdentifier=" +
           syntax +
           "\r\n"
           "SyntaxVersionNumber=1\r\n"
           "MessageVersionNumber=D\r\n"
           "MessageReleaseNumber=D98\r\n"
           "ControllingAgency=UN\r\n"
           "OutgoingFileCounter=" +
           outgoing +
           "\r\n"
           "IncomingFileCounter=" +
           incoming + "\r\n";
}

// A settings file just created in a directory of its own; a test that is refused checks that
// the file and the directory are as they were.
class CreatedSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("VelnorSet.ini");
        TVelnorSettings create(path);
        original = readBytes(path);
    }
    void expectUntouched()
    {
        EXPECT_EQ(readBytes(path), original);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"}) << "temporary file left";
    }
    TempDir dir;
    std::string path;
    std::string original;
};

// What an operator sees: the problems told at start, a loaded value, then the answer of a save.
inline std::string loadAndSave(const std::string& path)
{
    std::string seen;
    try {
        TVelnorSettings s(path);
        s.Load();
        for (const std::string& problem : s.LoadProblems)
            seen += problem + "\n";
        seen += "SyntaxIdentifier=" + s.SyntaxIdentifier + "\n";
        s.FTPSunucuIp = "10.0.0.1";
        s.Save();
        seen += "saved";
    }
    catch (const SettingsError& e) {
        seen += e.what();
    }
    return seen;
}

// Empty when the save succeeded, else the message it was refused with. The values are long
// enough that the new file passes a 4 KiB file-size limit part-way through.
inline std::string saveMessage(const std::string& path)
{
    try {
        TVelnorSettings s(path);
        s.Load();
        s.FTPSunucuIp = std::string(2000, 'n');
        s.AlinacakDizin = std::string(2000, 'm');
        s.Save();
        return {};
    }
    catch (const SettingsError& e) {
        return e.what();
    }
}
