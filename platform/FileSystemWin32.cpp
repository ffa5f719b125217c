#include "platform/FileSystem.h"

#include "platform/FileError.h"
#include "platform/FileRefusals.h"
#include "platform/SameBytes.h"
#include "platform/Win32Text.h"
#include "platform/WorkingFileNames.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : H(h) {}
    Handle(Handle&& other) noexcept : H(std::exchange(other.H, INVALID_HANDLE_VALUE)) {}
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

// Creates a fresh working file for a save of base in directory (WorkingFileNames.h); sets
// path to the name tried last.
HANDLE createUniqueTemp(const std::wstring& directory, const std::wstring& base, std::wstring& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = directory + widen(newWorkingName(WorkingFile::Saving, narrow(base))).value_or(std::wstring());
        // Others may read it while it is written; nobody else writes or removes it, so the
        // sweep of stray temporary files cannot remove it while it is open.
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
        : File(createUniqueTemp(directory, base, Path)), Created(File.valid()),
          Error(Created ? 0 : ::GetLastError())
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
    DWORD error() const { return Error; }
    HANDLE handle() const { return File.get(); }
    const std::wstring& path() const { return Path; }
    bool close() { return File.close(); }
    void commit() { Committed = true; }

private:
    std::wstring Path; // before File: filled in while File is made
    Handle File;
    bool Created;
    DWORD Error;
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

// 0 when our access and the share modes of those who hold the file open allow replacing it,
// else the error. Asked first so a refused save writes nothing; the replace itself still decides.
DWORD replaceableError(const std::wstring& target)
{
    Handle probe(::CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid() ? 0 : ::GetLastError();
}

// 0 or the error that kept the file from being put in place.
DWORD moveIntoPlace(const std::wstring& temp, const std::wstring& target, bool exists)
{
    // ReplaceFileW keeps the replaced file's security, creation time and streams.
    if (exists && ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr))
        return 0;
    if (exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return ::GetLastError();
    // New (or removed meanwhile): there is nothing to keep.
    if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ::GetLastError();
}

// 0 or the error that kept the bytes from reaching the disk in full. The file stays open,
// and so safe from a sweep, until it is put in place.
// Small pieces are gathered into one write, as each write is a call into the system.
bool writePieces(HANDLE file, std::span<const std::string_view> pieces)
{
    constexpr std::size_t Gathered = 65536;
    std::string buffer;
    for (std::string_view piece : pieces) {
        if (buffer.size() + piece.size() > Gathered) {
            if (!writeAll(file, buffer))
                return false;
            buffer.clear();
        }
        if (piece.size() > Gathered) {
            if (!writeAll(file, piece))
                return false;
        }
        else {
            buffer.append(piece);
        }
    }
    return writeAll(file, buffer);
}

DWORD fillTemp(TempFile& temp, std::span<const std::string_view> pieces)
{
    if (!writePieces(temp.handle(), pieces) || !::FlushFileBuffers(temp.handle()))
        return ::GetLastError();
    return 0;
}

// Refuses to replace what the operator did not mean to be replaced.
void checkReplaceable(const std::wstring& target, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError(notARegularFile(FileKind::Folder));
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        throw FileError(notARegularFile(FileKind::Device));
    // The read-only attribute binds even an administrator, as a missing write bit binds root.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw FileError(readOnlyFile());
    if (DWORD error = replaceableError(target))
        throw FileError(errorText(error));
}

} // namespace

bool fileExists(const std::string& path)
{
    std::optional<std::wstring> wide = widen(path);
    return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return std::nullopt;
    Handle file(::CreateFileW(wide->c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

namespace {

FileRead failedCall(DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return FileRead{};
    return FileRead::failure(FileRead::Unreadable, errorText(error));
}

// Reads to the end; 0 or the error that stopped it.
DWORD readAll(HANDLE file, std::string& bytes, std::uintmax_t maxBytes)
{
    char buffer[65536];
    while (bytes.size() < maxBytes) {
        DWORD wanted = static_cast<DWORD>(std::min<std::uintmax_t>(sizeof buffer, maxBytes - bytes.size()));
        DWORD n = 0;
        if (!::ReadFile(file, buffer, wanted, &n, nullptr))
            return ::GetLastError();
        if (n == 0)
            return 0;
        bytes.append(buffer, n);
    }
    return 0;
}

} // namespace

std::string notAFileReason(const std::string& path)
{
    std::optional<std::wstring> wide = widen(path);
    DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    // Pipes and devices live outside the folders here: only a folder stands in a file's place.
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return folder ? notARegularFile(FileKind::Folder) : std::string();
}

FileRead readWholeFile(const std::string& path)
{
    return readFileStart(path, UINTMAX_MAX);
}

namespace {

// The regular file at a path, open for reading, and its size when the system tells it; or,
// with no handle, why it was not opened.
struct OpenedFile {
    Handle File;
    std::optional<std::uintmax_t> Size;
    FileRead Failure;
};

OpenedFile notOpened(FileRead failure)
{
    return {Handle(INVALID_HANDLE_VALUE), std::nullopt, std::move(failure)};
}

OpenedFile openForReading(const std::string& path)
{
    std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return notOpened(FileRead::failure(FileRead::Unreadable, errorText(ERROR_INVALID_NAME)));
    DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return notOpened(failedCall(::GetLastError()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return notOpened(FileRead::failure(FileRead::Refused, notARegularFile(FileKind::Folder)));
    OpenedFile opened{Handle(::CreateFileW(wide->c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr)),
                      std::nullopt, FileRead{}};
    if (!opened.File.valid()) {
        opened.Failure = failedCall(::GetLastError());
        return opened;
    }
    if (::GetFileType(opened.File.get()) != FILE_TYPE_DISK) {
        opened.File.close();
        opened.Failure = FileRead::failure(FileRead::Refused, notARegularFile(FileKind::Device));
        return opened;
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(opened.File.get(), &size) && size.QuadPart >= 0)
        opened.Size = static_cast<std::uintmax_t>(size.QuadPart);
    return opened;
}

} // namespace

FileRead readFileStart(const std::string& path, std::uintmax_t maxBytes)
{
    OpenedFile opened = openForReading(path);
    if (!opened.File.valid())
        return opened.Failure;
    FileRead result;
    result.Result = FileRead::Read;
    if (opened.Size && *opened.Size > 0)
        result.Bytes.reserve(static_cast<std::size_t>(std::min(*opened.Size, maxBytes)));
    if (DWORD error = readAll(opened.File.get(), result.Bytes, maxBytes))
        return FileRead::failure(FileRead::Unreadable, errorText(error));
    return result;
}

namespace {

// Whether the file at path is still the one a save merged into: its bytes, or its absence.
// A writer that ignores the lock may have changed it while we wrote ours.
bool stillHolds(const std::string& path, const std::optional<std::string>& expected)
{
    OpenedFile now = openForReading(path);
    if (!now.File.valid())
        return !expected && now.Failure.Result == FileRead::Missing;
    if (!expected || (now.Size && *now.Size != expected->size()))
        return false;
    const auto read = [file = now.File.get()](char* buffer, std::size_t size) -> long long {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, static_cast<DWORD>(size), &n, nullptr))
            return -1;
        return n;
    };
    return readsAs(read, *expected);
}

} // namespace

// The temporary file and what is needed to put it in place of the file.
struct ReplacementFile::Parts {
    std::string Path;    // as given, for messages
    std::wstring Target; // the file a symbolic link points to, or the path
    DWORD Attributes = INVALID_FILE_ATTRIBUTES;
    std::unique_ptr<TempFile> Temp;
};

ReplacementFile::ReplacementFile(const std::string& path, std::string_view bytes)
    : ReplacementFile(path, std::span<const std::string_view>(&bytes, 1))
{
}

ReplacementFile::ReplacementFile(const std::string& path, std::span<const std::string_view> pieces)
    : Impl(new Parts)
{
    Impl->Path = path;
    std::optional<std::wstring> wide = widen(path);
    if (!wide)
        throw FileError(errorText(ERROR_INVALID_NAME));
    Impl->Target = resolveLink(*wide, ::GetFileAttributesW(wide->c_str()));
    const std::wstring& target = Impl->Target;
    Impl->Attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = Impl->Attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        throw FileError(errorText(::GetLastError()));
    if (exists)
        checkReplaceable(target, Impl->Attributes);

    const std::size_t base = baseStart(target);
    const std::wstring dir = target.substr(0, base);
    Impl->Temp = std::make_unique<TempFile>(dir, target.substr(base));
    TempFile& temp = *Impl->Temp;
    if (!temp.valid())
        throw FileError(cannotCreateFileIn(narrow(dir.empty() ? L"." : dir), errorText(temp.error())));
    if (DWORD error = fillTemp(temp, pieces))
        throw FileError(errorText(error));
}

ReplacementFile::~ReplacementFile() = default;

bool ReplacementFile::replaceIfUnchanged(const std::optional<std::string>& expected)
{
    if (!stillHolds(Impl->Path, expected))
        return false;
    TempFile& temp = *Impl->Temp;
    if (!temp.close()) // the move needs it closed
        throw FileError(errorText(::GetLastError()));
    if (expected) {
        if (Impl->Attributes != INVALID_FILE_ATTRIBUTES)
            copyAttributes(Impl->Attributes, temp.path());
        if (DWORD error = moveIntoPlace(temp.path(), Impl->Target, true))
            throw FileError(errorText(error));
    }
    // No file was there: only as long as none appeared, which a replacing move would hide.
    else if (!::MoveFileExW(temp.path().c_str(), Impl->Target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        throw FileError(errorText(error));
    }
    temp.commit();
    return true;
}

std::string executablePath()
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

// ---- The writers' lock and the sweep of stray temporary files ----

namespace {

// The one byte locked lies far past any content: a Windows lock bars every other handle
// from the bytes it covers, and out there it excludes the other writers without stopping
// anyone from reading.
OVERLAPPED lockedByte()
{
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

bool tryLock(HANDLE file, DWORD flags)
{
    OVERLAPPED at = lockedByte();
    return ::LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

bool sameFile(HANDLE locked, const std::wstring& path)
{
    Handle now(
        ::CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return now.valid() && ::GetFileInformationByHandle(locked, &a) &&
           ::GetFileInformationByHandle(now.get(), &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// The regular file at path opened for locking, or INVALID_HANDLE_VALUE with the last error
// ERROR_SUCCESS when no regular file is there, and otherwise why it could not be opened.
HANDLE openForLock(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(ERROR_SUCCESS);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = ::GetLastError();
    if (file == INVALID_HANDLE_VALUE && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
        ::SetLastError(ERROR_SUCCESS);
    if (file != INVALID_HANDLE_VALUE && ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        ::SetLastError(ERROR_SUCCESS);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// ERROR_SUCCESS once locked; ERROR_LOCK_VIOLATION when another program held it past the
// deadline; otherwise why the file cannot be locked here.
DWORD waitForLock(HANDLE file, DWORD flags, const LockWait& wait, ULONGLONG deadline)
{
    DWORD pause = 1;
    while (!tryLock(file, flags)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_LOCK_VIOLATION || ::GetTickCount64() >= deadline)
            return error;
        if (wait.Meanwhile)
            wait.Meanwhile();
        ::Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 5);
    }
    return ERROR_SUCCESS;
}

} // namespace

FileLock::FileLock(const std::string& path, Mode mode, const LockWait& wait)
{
    std::optional<std::wstring> wide = widen(path);
    const DWORD flags = mode == Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(wait.Longest.count());
    while (wide) {
        HANDLE file = openForLock(*wide);
        DWORD error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : waitForLock(file, flags, wait, deadline);
        if (file != INVALID_HANDLE_VALUE && error != ERROR_SUCCESS)
            ::CloseHandle(file);
        if (file == INVALID_HANDLE_VALUE && error == ERROR_SUCCESS)
            break;
        if (error != ERROR_SUCCESS) {
            Outcome = error == ERROR_LOCK_VIOLATION ? TimedOut : CannotLock;
            if (Outcome == CannotLock)
                Reason = errorText(error);
            return;
        }
        if (sameFile(file, *wide)) {
            Handle = reinterpret_cast<std::intptr_t>(file);
            Outcome = Locked;
            return;
        }
        ::CloseHandle(file); // replaced while we waited: the lock belongs on the file there now
    }
    Outcome = NoFile;
}

FileLock::~FileLock()
{
    if (Outcome != Locked)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(Handle);
    OVERLAPPED at = lockedByte();
    ::UnlockFileEx(file, 0, 1, 0, &at); // at once: a closed handle's locks may linger a while
    ::CloseHandle(file);
}

// A live save keeps its temporary file open without delete sharing, so that removing it
// fails; one that can be removed was left by a save that died.
void ReplacementFile::removeStrayTemporaryFiles()
{
    const std::wstring& target = Impl->Target;
    const std::size_t base = baseStart(target);
    const std::wstring dir = target.substr(0, base);
    const std::string name = narrow(target.substr(base));
    WIN32_FIND_DATAW found{};
    HANDLE search =
        ::FindFirstFileW((dir + widen(workingNamePrefix(WorkingFile::Saving, name)).value_or(std::wstring()) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> names;
    do {
        const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if (!(found.dwFileAttributes & skipped) && isWorkingName(narrow(found.cFileName), WorkingFile::Saving, name) &&
            dir + found.cFileName != Impl->Temp->path())
            names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::wstring& name : names)
        ::DeleteFileW((dir + name).c_str());
}
