#include "platform/FileSwap.h"

#include "platform/FileError.h"
#include "platform/FileRefusals.h"
#include "platform/Win32Text.h"
#include "platform/WorkingFileNames.h"

#include <windows.h>

#include <cstring>
#include <vector>

// Windows: files are opened with share modes that keep others from writing them, and every
// name is checked against the open file's identity (volume serial and file index) after each
// step, so a file someone else put under a name is refused, never used.
namespace FileSwap {
namespace {

// A name that is not UTF-8 names no file: every call with it fails as for a missing one.
std::wstring wide(const std::string& text) { return widen(text).value_or(std::wstring()); }

[[noreturn]] void fail(const std::string& what, DWORD error = GetLastError())
{
    throw FileError(what + ": " + errorText(error, "hata"));
}

// Nothing was done yet: the table is as it was.
[[noreturn]] void refuseSwapped(const std::string& path) { throw FileError(FolderChanged(path).leftAsItWas()); }

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::string nameIn(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string besidePath(const std::string& path, const std::string& name)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

struct Identity {
    DWORD Volume = 0, High = 0, Low = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(HANDLE file, Identity& identity, BY_HANDLE_FILE_INFORMATION* info = nullptr)
{
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(file, &data))
        return false;
    identity = {data.dwVolumeSerialNumber, data.nFileIndexHigh, data.nFileIndexLow};
    if (info)
        *info = data;
    return true;
}

// True when `path` names the file of that identity, not a link or another file.
bool pathLeadsTo(const std::string& path, const Identity& file)
{
    HANDLE other = CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    Identity found;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool same =
        identityOf(other, found, &info) && found == file && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    CloseHandle(other);
    return same;
}

// True when `path` names the very file open as `file`.
bool pathLeadsTo(const std::string& path, HANDLE file)
{
    Identity identity;
    return identityOf(file, identity) && pathLeadsTo(path, identity);
}

// The original's identity, known from its opening, so that it can be checked after it is let go.
Identity identityOf(const FileStamp& opened)
{
    return {DWORD(opened.Device), DWORD(opened.Inode >> 32), DWORD(opened.Inode & 0xffffffffu)};
}

FileStamp stampOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    return {info.dwVolumeSerialNumber, (std::uintmax_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            (std::uintmax_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
            (std::int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime};
}

// A lock far past any table's end: it marks the table as being converted without keeping
// anyone from reading its bytes, which a lock on them would on Windows.
constexpr DWORD MarkOffsetHigh = 0x7fffffff;

bool markBusy(HANDLE file)
{
    OVERLAPPED at{};
    at.OffsetHigh = MarkOffsetHigh;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Renames the open file to `to`, replacing what is there. Windows replaces a file that is open
// (the original, held so that nobody changes it) only with POSIX semantics: Windows 10 1607
// and later on NTFS; not older systems, other file systems or Wine.
bool renameHandle(HANDLE file, const std::string& to, bool posix)
{
    constexpr DWORD ReplaceIfExists = 0x1; // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
    constexpr DWORD PosixSemantics = 0x2;  // FILE_RENAME_FLAG_POSIX_SEMANTICS
    // FileRenameInfoEx, which MinGW's headers name only for a Windows 10 target.
    constexpr auto RenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    const std::wstring target = wide(to);
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->FileName);
    // The flags share their place with ReplaceIfExists, a BOOLEAN in the older headers.
    if (posix) {
        const DWORD flags = ReplaceIfExists | PosixSemantics;
        std::memcpy(buffer.data(), &flags, sizeof flags);
        return SetFileInformationByHandle(file, RenameInfoEx, info, DWORD(buffer.size())) != 0;
    }
    info->ReplaceIfExists = TRUE;
    return SetFileInformationByHandle(file, FileRenameInfo, info, DWORD(buffer.size())) != 0;
}

// True when the file open as `file` starts with what `mark` accepts.
bool carriesMark(HANDLE file, CopyMark mark)
{
    char start[CopyMarkBytes];
    DWORD read = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, start, DWORD(sizeof start), &read, &at) && GetLastError() != ERROR_HANDLE_EOF)
        return false;
    return mark(std::string_view(start, read));
}

void removeStrays(const std::string& path, CopyMark mark)
{
    const std::string table = nameIn(path);
    WIN32_FIND_DATAW found{};
    HANDLE search =
        FindFirstFileW(wide(besidePath(path, workingNamePrefix(WorkingFile::Converting, table) + "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::string name = narrow(found.cFileName);
        if (!isWorkingName(name, WorkingFile::Converting, table))
            continue;
        // A working copy in use is open without sharing: the open fails and it stays. Another
        // file given the name (the original, by someone's rename) lacks the mark and stays too.
        HANDLE file = CreateFileW(wide(besidePath(path, name)).c_str(), GENERIC_READ | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        if (carriesMark(file, mark)) {
            FILE_DISPOSITION_INFO remove{TRUE};
            SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
        }
        CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
} // namespace

Original::Original(const std::string& path) : Path(path), Name(nameIn(path))
{
    // Looked at first without opening the data: a device or a pipe is refused before any open waits.
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            throw FileError(tableNotFound(path));
        fail(path, error);
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        throw FileError(cannotConvert(path, FileKind::Link));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError(cannotConvert(path, FileKind::Folder));
    // Others may read it and give it a second name, but not change it while it is read.
    HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(path + " açılamadı");
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        throw FileError(cannotConvert(path, FileKind::Device));
    }
    if (!markBusy(file)) {
        CloseHandle(file);
        throw FileError(convertedByAnother(path));
    }
    Handle = reinterpret_cast<std::intptr_t>(file);
    Opened = stampOf(file);
}

Original::~Original()
{
    if (Handle != -1)
        CloseHandle(handleOf(Handle));
}

// No name opens an open file on Windows; the path cannot be given to another file while we
// hold it without write sharing, and unchanged() is checked before the switch.
std::string Original::readableName() const { return Path; }

bool Original::unchanged() const
{
    return stampOf(handleOf(Handle)) == Opened && pathLeadsTo(Path, handleOf(Handle));
}

WorkingCopy::WorkingCopy(const Original& original, CopyMark mark)
{
    removeStrays(original.Path, mark);
    for (int attempt = 0; Handle == -1; ++attempt) {
        Name = newWorkingName(WorkingFile::Converting, original.Name);
        // Private until complete: made new and shared with nobody.
        HANDLE file = CreateFileW(wide(besidePath(original.Path, Name)).c_str(),
                                  GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            Handle = reinterpret_cast<std::intptr_t>(file);
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)
            fail(besidePath(original.Path, "") + " klasöründe geçici dosya açılamadı");
    }
    Folder = 0;
    // Kept for the removal in the destructor and the switch.
    Name = besidePath(original.Path, Name);
}

WorkingCopy::~WorkingCopy()
{
    if (!Placed) {
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(handleOf(Handle), FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(handleOf(Handle));
}

std::size_t WorkingCopy::readAt(std::uint64_t offset, char* data, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        at.Offset = DWORD((offset + done) & 0xffffffffu);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        DWORD read = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 30));
        if (!ReadFile(handleOf(Handle), data + done, chunk, &read, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            fail(Name + " okunamadı");
        }
        if (read == 0)
            break;
        done += read;
    }
    return done;
}

void WorkingCopy::writeAt(std::uint64_t offset, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        at.Offset = DWORD((offset + done) & 0xffffffffu);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 30));
        if (!WriteFile(handleOf(Handle), data + done, chunk, &written, &at) || written == 0)
            fail(Name + " yazılamadı");
        done += written;
    }
}

void WorkingCopy::truncate(std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = LONGLONG(size);
    if (!SetFileInformationByHandle(handleOf(Handle), FileEndOfFileInfo, &end, sizeof end))
        fail(Name + " yazılamadı");
}

std::uint64_t WorkingCopy::size() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(Handle), &size))
        fail(Name + " okunamadı");
    return std::uint64_t(size.QuadPart);
}

void WorkingCopy::sync()
{
    if (!FlushFileBuffers(handleOf(Handle)))
        fail(Name + " diske yazılamadı");
}

// A new file in the product folder takes the folder's inherited access list, as every file the
// operators make there does; Windows has no owner and mode bits to copy.
void WorkingCopy::takeOwnerAndModeOf(const Original&) {}

constexpr int FreeNameTries = 1000;

std::string firstFreeName(const std::string& path, const std::string& suffix)
{
    for (int n = 0; n < FreeNameTries; ++n) {
        std::string name = n == 0 ? path + suffix : path + suffix + "." + std::to_string(n);
        // A dangling link takes its name as surely as a file, so the name's own entry is asked for.
        if (GetFileAttributesW(wide(name).c_str()) == INVALID_FILE_ATTRIBUTES &&
            (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
            return name;
    }
    return path + suffix;
}

std::string keepUnderFreeName(const Original& original, const std::string& suffix)
{
    constexpr int tries = FreeNameTries;
    const std::string base = original.Path + suffix;
    for (int n = 0; n < tries; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        if (CreateHardLinkW(wide(name).c_str(), wide(original.Path).c_str(), nullptr)) {
            if (!pathLeadsTo(name, handleOf(original.Handle))) {
                DeleteFileW(wide(name).c_str());
                refuseSwapped(original.Path);
            }
            return name;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            fail(original.Path + " " + name + " adıyla saklanamadı", error);
        // Already a name of the original: a conversion stopped after keeping it.
        if (pathLeadsTo(name, handleOf(original.Handle)))
            return name;
    }
    throw FileError(original.Path + " saklanamadı: " + base + " adlarının hepsi kullanılıyor");
}

void putInPlace(WorkingCopy& copy, Original& original, const std::function<void()>& exchanged)
{
    if (!original.unchanged())
        throw FolderChanged(original.Path);
    if (!renameHandle(handleOf(copy.Handle), original.Path, true)) {
        // The original is safe under its kept name; only our hold on it stands in the way.
        CloseHandle(handleOf(original.Handle));
        original.Handle = -1;
        if (!renameHandle(handleOf(copy.Handle), original.Path, false))
            fail(original.Path + " yerine yeni tablo konamadı");
    }
    copy.Placed = true;
    // No exchange here: a failure from now on gives the original its name back from the kept one.
    if (exchanged)
        exchanged();
    if (!pathLeadsTo(original.Path, handleOf(copy.Handle)))
        throw FolderChanged(original.Path);
}

bool keptNameHolds(const Original& original, const std::string& keptAs)
{
    return pathLeadsTo(keptAs, identityOf(original.Opened));
}

Settled settleAfterFailure(const Original& original, WorkingCopy& copy, const std::string& keptAs,
                           const std::string& suffix) noexcept
{
    const Identity kept = identityOf(original.Opened);
    if (!keptAs.empty() && pathLeadsTo(keptAs, kept)) {
        if (pathLeadsTo(original.Path, handleOf(copy.Handle)))
            MoveFileExW(wide(keptAs).c_str(), wide(original.Path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        else if (pathLeadsTo(original.Path, kept))
            DeleteFileW(wide(keptAs).c_str());
    }
    Settled settled;
    settled.OriginalInPlace = pathLeadsTo(original.Path, kept);
    settled.CopyInPlace = pathLeadsTo(original.Path, handleOf(copy.Handle));
    settled.SomethingElseInPlace = !settled.OriginalInPlace && !settled.CopyInPlace &&
                                   GetFileAttributesW(wide(original.Path).c_str()) != INVALID_FILE_ATTRIBUTES;
    // Windows names a file by its path alone: the kept names are the ones looked at.
    for (int n = 0; n < FreeNameTries; ++n) {
        const std::string name = original.Path + suffix + (n ? "." + std::to_string(n) : std::string());
        if (GetFileAttributesW(wide(name).c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
        if (pathLeadsTo(name, kept))
            settled.OriginalNames.push_back(name);
    }
    return settled;
}

// NTFS orders a rename after the data flushed before it; there is no folder to flush.
void syncFolder(const Original&) {}

void removeLeftoverWorkingCopies(const std::string& path, CopyMark mark) { removeStrays(path, mark); }

} // namespace FileSwap
