// What the POSIX build's refusal tests check, by the means Windows has: the read-only
// attribute instead of the write bits, another program's open handle and its share
// mode instead of a write that fails half-way, file attributes and the DACL instead
// of the permission bits. Switching the user id has no counterpart here.
#include "settings/SettingsError.h"
#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

std::wstring wide(const std::string& utf8) { return pathFromUtf8(utf8).wstring(); }

// Another program's handle on the settings file, held for the test's length.
class OtherProgramHandle {
public:
    OtherProgramHandle(const std::string& path, DWORD access, DWORD share)
        : H(::CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr))
    {
    }
    ~OtherProgramHandle()
    {
        if (H != INVALID_HANDLE_VALUE)
            ::CloseHandle(H);
    }
    bool valid() const { return H != INVALID_HANDLE_VALUE; }

private:
    HANDLE H;
};

// The file's DACL in SDDL form, e.g. "D:P(A;;FA;;;WD)".
std::wstring daclOf(const std::string& path)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return L"<none>";
    LPWSTR text = nullptr;
    std::wstring result = L"<unreadable>";
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        result = text;
        ::LocalFree(text);
    }
    ::LocalFree(sd);
    return result;
}

bool setDacl(const std::string& path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    bool ok = ::GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) &&
              ::SetNamedSecurityInfoW(wide(path).data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    ::LocalFree(sd);
    return ok;
}

class FileRefusalWin32 : public CreatedSettingsFile {
protected:
    void TearDown() override { ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_NORMAL); }
    DWORD attributes() const { return ::GetFileAttributesW(wide(path).c_str()); }
};

TEST_F(FileRefusalWin32, ReadOnlyAttributeIsRefusedAndKept)
{
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(saveMessage(path), "Unable to write to " + path + ": dosya salt okunur");
    expectUntouched();
    EXPECT_TRUE(attributes() & FILE_ATTRIBUTE_READONLY);
}

// The transfer program holding the file without letting others delete it makes the
// replace fail after our temporary file is written: the old file stays whole.
TEST_F(FileRefusalWin32, FileHeldWithoutDeleteSharingIsRefusedAndLeftWhole)
{
    OtherProgramHandle holder(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.valid());
    std::string message = saveMessage(path);
    const std::string refused = "Unable to write to " + path + ": ";
    EXPECT_EQ(message.substr(0, refused.size()), refused);
    EXPECT_GT(message.size(), refused.size()) << "no reason given";
    expectUntouched();
}

TEST_F(FileRefusalWin32, ReaderThatSharesEverythingDoesNotBlockASave)
{
    {
        OtherProgramHandle reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(reader.valid());
        EXPECT_EQ(saveMessage(path), "");
        EXPECT_NE(readBytes(path).find("AlinacakDizin=" + std::string(2000, 'm') + "\r\n"),
                  std::string::npos);
    }
    // The old content may keep a name until its last reader lets go; then nothing but the file is left.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"});
}

// Our read must not lock out the transfer program, nor it us, while it updates the file in place.
TEST_F(FileRefusalWin32, LoadReadsAFileAnotherProgramHasOpenForWriting)
{
    std::string bytes = original;
    bytes.replace(bytes.find("MessageCounter=10000"), 20, "MessageCounter=12345");
    writeBytes(path, bytes);
    OtherProgramHandle writer(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    TVelnorSettings s(path);
    s.Load();
    EXPECT_EQ(s.MessageCounter, 12345);
}

TEST_F(FileRefusalWin32, HiddenAndSystemAttributesSurviveTheReplace)
{
    ASSERT_TRUE(::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(saveMessage(path), "");
    EXPECT_EQ(attributes() & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_NE(readBytes(path).find("FTPSunucuIp=" + std::string(2000, 'n') + "\r\n"), std::string::npos);
}

// A site that limits who may read or change the file keeps its limit after our save.
TEST_F(FileRefusalWin32, AccessControlListSurvivesTheReplace)
{
    const std::string fresh = dir.file("fresh.ini");
    writeBytes(fresh, "");
    const std::wstring usual = daclOf(fresh);
    std::filesystem::remove(pathFromUtf8(fresh));
    // Protected: full control for the owner and the system, nobody else.
    ASSERT_TRUE(setDacl(path, L"D:P(A;;FA;;;OW)(A;;FA;;;SY)"));
    const std::wstring before = daclOf(path);
    if (before == usual)
        GTEST_SKIP() << "this file system keeps no access control list of its own";
    EXPECT_EQ(saveMessage(path), "");
    EXPECT_EQ(daclOf(path), before) << "usual: " << std::string(usual.begin(), usual.end())
                                    << "\nset: " << std::string(before.begin(), before.end());
}

} // namespace
