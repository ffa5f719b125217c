/*
 * Reads two registry values and hands out the second as UTF-8 only when the running executable
 * sits directly in the folder named by the first. A missing or empty value gives nullopt. Both
 * folder names are brought to one form and compared as text, so links to the same folder are not
 * resolved.
 */
#include "platform/Installation.h"

#include "platform/FileSystem.h"
#include "platform/Win32Text.h"

#include <windows.h>

#include <string>

namespace {

// A text value of the installation's key, from the 64-bit view whatever this build's width.
std::optional<std::wstring> installationValue(const wchar_t* name)
{
    constexpr DWORD Flags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, InstallationKey, name, Flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // The reported size is in bytes: 16 bytes give 9 characters, one spare. A value that outgrows
    // this before the second call makes that call fail, giving nullopt.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, InstallationKey, name, Flags, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // Cuts at the first null, dropping the terminator and the spare.
    value.resize(::wcsnlen(value.c_str(), value.size()));
    if (value.empty())
        return std::nullopt;
    return value;
}

// A folder's full, long name without a trailing separator, for comparing two names of it.
std::wstring folderName(const std::wstring& folder)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return folder;
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        // When the buffer is too small, n counts the terminator too, so the next pass fits.
        full.resize(n);
    }
    std::wstring longName(full.size() + MAX_PATH, L'\0');
    const DWORD n = ::GetLongPathNameW(full.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
    // On failure, as for a folder that does not exist, the full name stands.
    if (n > 0 && n < longName.size())
        full.assign(longName.data(), n);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

bool sameFolder(const std::wstring& a, const std::wstring& b)
{
    const std::wstring left = folderName(a), right = folderName(b);
    return ::CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                  static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

std::optional<std::string> installedDataFolder()
{
    const std::optional<std::wstring> programFolder = installationValue(L"ProgramFolder");
    const std::optional<std::wstring> dataFolder = installationValue(L"DataFolder");
    const std::optional<std::wstring> program = widen(executablePath());
    if (!programFolder || !dataFolder || !program)
        return std::nullopt;
    const std::size_t slash = program->find_last_of(L"\\/");
    if (slash == std::wstring::npos || !sameFolder(program->substr(0, slash + 1), *programFolder))
        return std::nullopt;
    return narrow(*dataFolder);
}
