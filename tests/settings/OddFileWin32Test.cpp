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
              "Ayar dosyası " + path +
                  " kullanılmıyor: bir klasör, sıradan bir dosya değil. Değerler başlangıç değerleriyle "
                  "okundu; kaydetmeye izin verilmez\n"
                  "SyntaxIdentifier=UNOB\n"
                  "Unable to write to " +
                  path + ": bir klasör, sıradan bir dosya değil");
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

    const std::string told = "Ayar dosyası " + path + " okunamıyor: ";
    const std::string tail =
        ". Değerler başlangıç değerleriyle okundu; dosya okunabilene dek kaydetmeye izin "
        "verilmez\nSyntaxIdentifier=UNOB\nUnable to write to " +
        path + ": dosya okunamıyor (";
    ASSERT_EQ(seen.substr(0, told.size()), told) << seen;
    std::size_t reasonEnd = seen.find(tail);
    ASSERT_NE(reasonEnd, std::string::npos) << seen;
    const std::string reason = seen.substr(told.size(), reasonEnd - told.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(seen.substr(reasonEnd + tail.size()), reason + "); yerine yenisini yazmak içindekileri yok eder");
    EXPECT_EQ(readBytes(path), held);
}

} // namespace
