#include "platform/FileSwap.h"

#include "platform/AbandonedFilesPosix.h"
#include "platform/FileError.h"
#include "platform/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Linux: a file is named again through /proc/self/fd, and two names are exchanged
// in one step with renameat2.
namespace FileSwap {

namespace {

[[noreturn]] void fail(const std::string& what, int error)
{
    throw FileError(what + ": " + std::strerror(error));
}

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

// `name` in the folder of `path`, as the operator would write it.
std::string besidePath(const std::string& path, const std::string& name)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

FileStamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, static_cast<std::uintmax_t>(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `name` in the folder is the very file open as fd, not a link to it.
bool nameLeadsTo(int folder, const std::string& name, int fd)
{
    struct stat byName {
    }, byFd{};
    return ::fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
           sameFile(byName, byFd);
}

std::string procName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Nothing was done yet: the table is as it was.
[[noreturn]] void refuseSwapped(const std::string& path) { throw FileError(FolderChanged(path).leftAsItWas()); }

// Every name in the folder that leads to the file open as fd, links aside.
std::vector<std::string> namesOf(int folder, int fd)
{
    std::vector<std::string> names;
    struct stat file {
    };
    // A descriptor of its own, so that reading the folder's names moves no other's offset.
    const int list = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0 || ::fstat(fd, &file) != 0) {
        if (list >= 0)
            ::close(list);
        return names;
    }
    alignas(dirent64) char buffer[32768];
    for (ssize_t n; (n = ::getdents64(list, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            struct stat byName {
            };
            if (::fstatat(folder, entry->d_name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(byName, file))
                names.emplace_back(entry->d_name);
            at += entry->d_reclen;
        }
    ::close(list);
    return names;
}

// The original opened and locked, or -1 when its name was given to another file
// between the open and the lock (a conversion that just finished): then look again.
int openAndLock(int folder, const std::string& name, const std::string& path)
{
    struct stat st {};
    // A look first: opening a device may act on it.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            throw FileError(tableNotFound(path));
        fail(path, errno);
    }
    if (!S_ISREG(st.st_mode))
        throw FileError(cannotConvert(path, posix::fileKindOf(st.st_mode)));
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT)
            return -1;
        fail(path + " açılamadı", errno);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Locks do not work everywhere (some network file systems); only a holder refuses.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        throw FileError(convertedByAnother(path));
    }
    if (!nameLeadsTo(folder, name, fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

Original::Original(const std::string& path) : Path(path), Name(posix::fileNameOf(path))
{
    int folder = ::open(posix::directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail(posix::directoryOf(path) + " klasörü açılamadı", errno);
    Folder = folder;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        try {
            fd = openAndLock(folder, Name, path);
        }
        catch (...) {
            ::close(folder);
            throw;
        }
        if (fd < 0 && attempt == 8) {
            ::close(folder);
            refuseSwapped(path);
        }
    }
    Handle = fd;
    struct stat st {};
    ::fstat(fd, &st);
    Opened = stampOf(st);
    for (std::string& other : namesOf(folder, fd))
        if (other != Name)
            FormerNames.push_back(std::move(other));
}

Original::~Original()
{
    ::close(fdOf(Handle));
    ::close(fdOf(Folder));
}

std::string Original::readableName() const { return procName(fdOf(Handle)); }

bool Original::unchanged() const
{
    struct stat st {};
    return ::fstat(fdOf(Handle), &st) == 0 && stampOf(st) == Opened &&
           nameLeadsTo(fdOf(Folder), Name, fdOf(Handle));
}

WorkingCopy::WorkingCopy(const Original& original, CopyMark mark)
{
    const int folder = fdOf(original.Folder);
    // We hold the original's lock, so no other conversion of it is at work here.
    removeAbandonedFiles(folder, WorkingFile::Converting, original.Name, {}, mark);
    for (int attempt = 0; Handle < 0; ++attempt) {
        Name = newWorkingName(WorkingFile::Converting, original.Name);
        // Private until complete: made new, never through a link, only its maker may read it.
        int fd = ::openat(folder, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST && attempt < 100)
            continue;
        if (fd < 0)
            fail(posix::directoryOf(original.Path) + " klasöründe geçici dosya açılamadı", errno);
        struct stat st {};
        // A sweep by another program may remove it before it is locked: make another.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            Handle = fd;
        else
            ::close(fd);
    }
    Folder = ::dup(folder);
}

WorkingCopy::~WorkingCopy()
{
    if (!Placed && nameLeadsTo(fdOf(Folder), Name, fdOf(Handle)))
        ::unlinkat(fdOf(Folder), Name.c_str(), 0);
    ::close(fdOf(Handle));
    ::close(fdOf(Folder));
}

std::size_t WorkingCopy::readAt(std::uint64_t offset, char* data, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fdOf(Handle), data + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(Name + " okunamadı", errno);
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void WorkingCopy::writeAt(std::uint64_t offset, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fdOf(Handle), data + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(Name + " yazılamadı", n < 0 ? errno : EIO);
        done += std::size_t(n);
    }
}

void WorkingCopy::truncate(std::uint64_t size)
{
    if (::ftruncate(fdOf(Handle), off_t(size)) != 0)
        fail(Name + " yazılamadı", errno);
}

std::uint64_t WorkingCopy::size() const
{
    struct stat st {
    };
    if (::fstat(fdOf(Handle), &st) != 0)
        fail(Name + " okunamadı", errno);
    return std::uint64_t(st.st_size);
}

void WorkingCopy::sync()
{
    if (::fsync(fdOf(Handle)) != 0)
        fail(Name + " diske yazılamadı", errno);
}

void WorkingCopy::takeOwnerAndModeOf(const Original& original)
{
    struct stat want {
    }, have{};
    if (::fstat(fdOf(original.Handle), &want) != 0)
        fail(original.Path, errno);
    if (::fstat(fdOf(Handle), &have) != 0)
        fail(Name, errno);
    if ((want.st_uid != have.st_uid || want.st_gid != have.st_gid) &&
        ::fchown(fdOf(Handle), want.st_uid, want.st_gid) != 0) {
        if (errno != EPERM)
            fail(original.Path + " dosyasının sahibi yeni tabloya verilemedi", errno);
        throw FileError(original.Path + " başka bir kullanıcıya ait ve yeni tablo ona verilemiyor; "
                                            "dönüştürmeyi dosyanın sahibi ya da yönetici yapmalı.");
    }
    if (::fchmod(fdOf(Handle), want.st_mode & 07777) != 0)
        fail(original.Path + " dosyasının izinleri yeni tabloya verilemedi", errno);
}

constexpr int FreeNameTries = 1000;

std::string firstFreeName(const std::string& path, const std::string& suffix)
{
    for (int n = 0; n < FreeNameTries; ++n) {
        std::string name = n == 0 ? path + suffix : path + suffix + "." + std::to_string(n);
        struct stat st {
        };
        // A dangling link takes its name as surely as a file.
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT)
            return name;
    }
    return path + suffix;
}

std::string keepUnderFreeName(const Original& original, const std::string& suffix)
{
    constexpr int tries = FreeNameTries;
    const std::string base = original.Name + suffix;
    // The open file itself gets the name, so it is the original whatever its name now leads to.
    const std::string source = procName(fdOf(original.Handle));
    for (int n = 0; n < tries; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        if (::linkat(AT_FDCWD, source.c_str(), fdOf(original.Folder), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return besidePath(original.Path, name);
        const int error = errno;
        if (error != EEXIST)
            fail(original.Path + " " + besidePath(original.Path, name) + " adıyla saklanamadı", error);
        // Already a name of the original: a conversion stopped after keeping it.
        if (nameLeadsTo(fdOf(original.Folder), name, fdOf(original.Handle)))
            return besidePath(original.Path, name);
    }
    fail(original.Path + " saklanamadı: " + besidePath(original.Path, base) + " adlarının hepsi kullanılıyor",
         EEXIST);
}

void putInPlace(WorkingCopy& copy, Original& original, const std::function<void()>& exchanged)
{
    const int folder = fdOf(original.Folder);
    const int copyFd = fdOf(copy.Handle), originalFd = fdOf(original.Handle);
    const char *copyName = copy.Name.c_str(), *tableName = original.Name.c_str();
    if (::renameat2(folder, copyName, folder, tableName, RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            fail(original.Path + " yerine yeni tablo konamadı", errno);
        // A file system that cannot exchange: a plain rename, refused afterwards if not ours.
        // The original keeps its kept name, from which a failure gives it its own back.
        if (::renameat(folder, copyName, folder, tableName) != 0)
            fail(original.Path + " yerine yeni tablo konamadı", errno);
        if (exchanged)
            exchanged();
        if (!nameLeadsTo(folder, original.Name, copyFd))
            throw FolderChanged(original.Path);
        copy.Placed = true;
        return;
    }
    auto exchangeBack = [&] { ::renameat2(folder, copyName, folder, tableName, RENAME_EXCHANGE); };
    try {
        if (exchanged)
            exchanged();
    }
    catch (...) {
        exchangeBack();
        throw;
    }
    // The table's name must now hold the copy; else what we moved there was someone else's
    // file. The original itself is safe under its kept name whatever the copy's name holds.
    if (!nameLeadsTo(folder, original.Name, copyFd)) {
        exchangeBack();
        throw FolderChanged(original.Path);
    }
    copy.Placed = true;
    // What is left under the copy's name is a second name of the kept original.
    if (nameLeadsTo(folder, copy.Name, originalFd))
        ::unlinkat(folder, copyName, 0);
}

bool keptNameHolds(const Original& original, const std::string& keptAs)
{
    return nameLeadsTo(fdOf(original.Folder), posix::fileNameOf(keptAs), fdOf(original.Handle));
}

namespace {

// Gives the original, found under `from`, the table's name again in one step; what the table's
// name held goes to `from`. Checked afterwards, since `from` may have been given to another
// file meanwhile: then the step is undone.
bool takeNameBack(int folder, const std::string& from, const std::string& table, int originalFd)
{
    if (::renameat2(folder, from.c_str(), folder, table.c_str(), RENAME_EXCHANGE) != 0)
        return (errno == EINVAL || errno == ENOSYS) && nameLeadsTo(folder, from, originalFd) &&
               ::renameat(folder, from.c_str(), folder, table.c_str()) == 0 && nameLeadsTo(folder, table, originalFd);
    if (nameLeadsTo(folder, table, originalFd))
        return true;
    ::renameat2(folder, from.c_str(), folder, table.c_str(), RENAME_EXCHANGE);
    return false;
}

} // namespace

Settled settleAfterFailure(const Original& original, WorkingCopy& copy, const std::string& keptAs,
                           const std::string& suffix) noexcept
{
    const int folder = fdOf(original.Folder), originalFd = fdOf(original.Handle), copyFd = fdOf(copy.Handle);
    const std::string kept = keptAs.empty() ? std::string() : posix::fileNameOf(keptAs);
    const char* tableName = original.Name.c_str();
    auto former = [&](const std::string& name) {
        return name == original.Name ||
               std::find(original.FormerNames.begin(), original.FormerNames.end(), name) != original.FormerNames.end();
    };
    // The new table has the table's name: the original takes it back from the kept name, or
    // from whatever name someone moved that one to.
    if (nameLeadsTo(folder, original.Name, copyFd)) {
        std::vector<std::string> from = namesOf(folder, originalFd);
        std::erase_if(from, former);
        std::stable_partition(from.begin(), from.end(), [&](const std::string& n) { return n == kept; });
        for (const std::string& name : from)
            if (takeNameBack(folder, name, original.Name, originalFd))
                break;
    }
    // Under its own name again: the names this conversion gave it go, wherever they were moved.
    if (nameLeadsTo(folder, original.Name, originalFd))
        for (const std::string& name : namesOf(folder, originalFd))
            if (!former(name))
                ::unlinkat(folder, name.c_str(), 0);
    // Our own file goes wherever its names were moved, unless it holds the table's name.
    for (const std::string& name : namesOf(folder, copyFd))
        if (name != original.Name)
            ::unlinkat(folder, name.c_str(), 0);

    Settled settled;
    settled.OriginalInPlace = nameLeadsTo(folder, original.Name, originalFd);
    std::vector<std::string> names = namesOf(folder, originalFd);
    const std::string keptPrefix = original.Name + suffix;
    const bool keptSomewhere =
        std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(keptPrefix); });
    // Wherever else it is, the original gets a name no sweep takes and the operator knows.
    if (!settled.OriginalInPlace && !keptSomewhere) {
        try {
            keepUnderFreeName(original, suffix);
        }
        catch (const FileError&) {
        }
        names = namesOf(folder, originalFd);
    }
    // The kept names first, where the operator looks for the original.
    std::sort(names.begin(), names.end());
    std::stable_partition(names.begin(), names.end(),
                          [&](const std::string& n) { return n.starts_with(keptPrefix); });
    for (const std::string& name : names)
        if (!former(name))
            settled.OriginalNames.push_back(besidePath(original.Path, name));
    struct stat st {
    };
    settled.CopyInPlace = nameLeadsTo(folder, original.Name, copyFd);
    settled.SomethingElseInPlace = !settled.OriginalInPlace && !settled.CopyInPlace &&
                                   ::fstatat(folder, tableName, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return settled;
}

void syncFolder(const Original& original)
{
    if (::fsync(fdOf(original.Folder)) != 0)
        fail(posix::directoryOf(original.Path) + " klasörü diske yazılamadı", errno);
}

void removeLeftoverWorkingCopies(const std::string& path, CopyMark mark)
{
    int folder = ::open(posix::directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    removeAbandonedFiles(folder, WorkingFile::Converting, posix::fileNameOf(path), {}, mark);
    ::close(folder);
}

} // namespace FileSwap
