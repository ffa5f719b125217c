#include "FileSystem.h"

#include "SettingsError.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <random>

// Paths cross our interface as UTF-8 and the system as UTF-16, so a folder named in
// Turkish works whatever the ANSI code page of the machine.

namespace {

std::optional<std::wstring> widen(std::string_view utf8)
{
    if (utf8.empty() || utf8.find('\0') != std::string_view::npos)
        return std::nullopt;
    int size = static_cast<int>(utf8.size());
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    int size = static_cast<int>(wide.size());
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

class Handle {
public:
    explicit Handle(HANDLE h) : H(h) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(H);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return H != INVALID_HANDLE_VALUE && H != nullptr; }
    HANDLE get() const { return H; }
    bool close()
    {
        HANDLE h = H;
        H = INVALID_HANDLE_VALUE;
        return ::CloseHandle(h) != 0;
    }

private:
    HANDLE H;
};

// Every share mode: the transfer program may read, rewrite or replace the file while we read it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Creates "<directory>.<base>.XXXXXX" with a fresh random suffix; sets path to the name tried last.
HANDLE createUniqueTemp(const std::wstring& directory, const std::wstring& base, std::wstring& path)
{
    std::random_device random;
    const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix;
        for (int i = 0; i < 6; ++i)
            suffix += letters[random() % (sizeof letters / sizeof letters[0] - 1)];
        path = directory + L"." + base + L"." + suffix;
        // Others may read it while it is written; nobody else writes or removes it.
        HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Removes the temporary file unless it was moved into place.
class TempFile {
public:
    TempFile(const std::wstring& directory, const std::wstring& base)
        : File(createUniqueTemp(directory, base, Path)), Created(File.valid())
    {
    }
    ~TempFile()
    {
        if (File.valid())
            File.close();
        if (Created && !Committed)
            ::DeleteFileW(Path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool valid() const { return Created; }
    HANDLE handle() const { return File.get(); }
    const std::wstring& path() const { return Path; }
    bool close() { return File.close(); }
    void commit() { Committed = true; }

private:
    std::wstring Path; // before File: filled in while File is made
    Handle File;
    bool Created;
    bool Committed = false;
};

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::wstring resolveLink(const std::wstring& path, DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    Handle file(::CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr));
    if (!file.valid())
        return path;
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return path;
        if (n < target.size()) {
            target.resize(n);
            return target;
        }
        target.resize(n);
    }
}

// The part up to and including the last separator; empty for a bare file name.
std::size_t baseStart(const std::wstring& path)
{
    std::size_t sep = path.find_last_of(L"\\/:");
    return sep == std::wstring::npos ? 0 : sep + 1;
}

// The replaced file's hidden, system and archive marks carry over to its new content.
void copyAttributes(DWORD attributes, const std::wstring& to)
{
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes & kept)
        ::SetFileAttributesW(to.c_str(), attributes & kept);
}

// Whether our access and the share modes of those who hold the file open allow replacing it.
// Asked first so a refused save writes nothing; the replace itself still decides.
bool replaceable(const std::wstring& target)
{
    Handle probe(::CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid();
}

bool moveIntoPlace(const std::wstring& temp, const std::wstring& target, bool exists)
{
    // ReplaceFileW keeps the replaced file's security, creation time and streams.
    if (exists && ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr))
        return true;
    if (exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    // New (or removed meanwhile): there is nothing to keep.
    return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           0;
}

} // namespace

bool FileExists(const std::string& path)
{
    std::optional<std::wstring> wide = widen(path);
    return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return false;
    Handle file(::CreateFileW(wide->c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    bytes.clear();
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    std::optional<std::wstring> wide = widen(path);
    if (!wide)
        throw UnableToWrite(path);
    const std::wstring target = resolveLink(*wide, ::GetFileAttributesW(wide->c_str()));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // The read-only attribute binds even an administrator, as a missing write bit binds root.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)))
        throw UnableToWrite(path);
    if (exists && !replaceable(target))
        throw UnableToWrite(path);

    const std::size_t base = baseStart(target);
    TempFile temp(target.substr(0, base), target.substr(base));
    if (!temp.valid())
        throw UnableToWrite(path);
    bool ok = writeAll(temp.handle(), bytes) && ::FlushFileBuffers(temp.handle());
    ok = temp.close() && ok;
    if (ok && exists)
        copyAttributes(attributes, temp.path());
    if (!ok || !moveIntoPlace(temp.path(), target, exists))
        throw UnableToWrite(path);
    temp.commit();
}

std::string ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return narrow(path);
        }
        path.resize(path.size() * 2); // truncated: a longer path than MAX_PATH
    }
}
