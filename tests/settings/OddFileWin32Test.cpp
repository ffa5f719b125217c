// Names that do not hold a readable settings file, as Windows makes them: a folder, and
// a file another program holds open without letting anyone read it. Each is told at
// Load, refused at Save and left as it was. (FIFOs and device nodes beside the program
// have no counterpart here.)
#include "settings/SettingsError.h"
#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(NotARegularFileWin32, FolderIsToldAndNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    std::filesystem::create_directory(pathFromUtf8(path));

    EXPECT_EQ(loadAndSave(path),
              "The settings file " + path +
                  " is not used: Is a directory. Its entries read as their start values, and "
                  "saving is refused\n"
                  "SyntaxIdentifier=UNOB\n"
                  "Unable to write to " +
                  path + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(pathFromUtf8(path)));
}

// The transfer program holds the file open and shares nothing: we cannot read it, so a
// save would replace what it holds with only our keys.
TEST(UnreadableFileWin32, FileHeldWithoutReadSharingIsToldAndNeverReplaced)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    const std::string held = "[Transfer]\r\nLogLevel=3\r\n[Settings]\r\nFTPSunucuIp=10.9.9.9\r\n";
    writeBytes(path, held);
    HANDLE holder = ::CreateFileW(pathFromUtf8(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    std::string seen = loadAndSave(path);
    ::CloseHandle(holder);

    const std::string told = "The settings file " + path + " cannot be read: ";
    const std::string tail =
        ". Its entries read as their start values, and saving is refused until it can be "
        "read\nSyntaxIdentifier=UNOB\nUnable to write to " +
        path + ": It cannot be read (";
    ASSERT_EQ(seen.substr(0, told.size()), told) << seen;
    std::size_t reasonEnd = seen.find(tail);
    ASSERT_NE(reasonEnd, std::string::npos) << seen;
    const std::string reason = seen.substr(told.size(), reasonEnd - told.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(seen.substr(reasonEnd + tail.size()), reason + "), and replacing it would lose what it holds");
    EXPECT_EQ(readBytes(path), held);
}

} // namespace
