// The installed program finds its data folder in the value its installer wrote, and only the
// program of that installation does: a copy elsewhere (this test program among them) keeps its
// files beside itself.
#include "platform/FileSystem.h"
#include "platform/Installation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace {

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end()); // the test's paths are ASCII
}

// The installation's key as a case sets it, removed before and after.
class CaseKey {
public:
    CaseKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, InstallationKey); }
    ~CaseKey() { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, InstallationKey); }
    void set(const wchar_t* name, const std::wstring& value)
    {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, InstallationKey, name, REG_SZ, value.c_str(),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
};

struct Case {
    const char* Name;
    std::optional<std::string> ProgramFolder; // {self}: this program's folder
    std::optional<std::string> DataFolder;
    std::optional<std::string> Expected;
};

std::string expand(std::string text, const std::string& self)
{
    if (const std::size_t at = text.find("{self}"); at != std::string::npos)
        text.replace(at, 6, self);
    return text;
}

TEST(InstalledDataFolder, OnlyForTheProgramOfTheInstallation)
{
    const std::string program = executablePath();
    const std::string self = program.substr(0, program.find_last_of('\\'));
    std::string upper = self;
    for (char& c : upper)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"no installation", std::nullopt, std::nullopt, std::nullopt},
        {"this program's installation", "{self}", "C:\\Velnor", "C:\\Velnor"},
        {"named with a trailing separator", "{self}\\", "D:\\Site Data", "D:\\Site Data"},
        {"named in other letter case", upper, "C:\\Velnor", "C:\\Velnor"},
        {"named through a parent's ..", "{self}\\sub\\..", "C:\\Velnor", "C:\\Velnor"},
        {"another program folder", "C:\\Program Files\\Velnor", "C:\\Velnor", std::nullopt},
        {"a folder inside this one", "{self}\\sub", "C:\\Velnor", std::nullopt},
        {"no data folder written", "{self}", std::nullopt, std::nullopt},
        {"an empty data folder", "{self}", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CaseKey key;
        if (c.ProgramFolder)
            key.set(L"ProgramFolder", wide(expand(*c.ProgramFolder, self)));
        if (c.DataFolder)
            key.set(L"DataFolder", wide(*c.DataFolder));
        EXPECT_EQ(installedDataFolder(), c.Expected);
    }
}

} // namespace
