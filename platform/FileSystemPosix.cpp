#include "platform/FileSystem.h"

#include "platform/AbandonedFilesPosix.h"
#include "platform/FileError.h"
#include "platform/PosixFiles.h"
#include "platform/SameBytes.h"
#include "platform/TrustedPath.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A new temporary file, locked for as long as it is open so that a stray-file sweep of
// another save never takes it for one a killed save left; nothing when none could be
// made, with `error` saying why.
std::unique_ptr<posix::TempFile> lockedTempFile(const std::string& dir, const std::string& base, int& error,
                                                struct stat& st)
{
    // A sweep may remove the file between its creation and our lock: then make another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto temp = std::make_unique<posix::TempFile>(dir, WorkingFile::Saving, base);
        if (!temp->valid()) {
            error = temp->error();
            return nullptr;
        }
        // Where the file system refuses locks, the sweep cannot lock the file to take it
        // either; the writers' lock then says why the save cannot go on.
        while (::flock(temp->fd(), LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(temp->fd(), &st) != 0) {
            error = errno;
            return nullptr;
        }
        if (st.st_nlink > 0)
            return temp;
        temp->release(); // the sweep has it
    }
    error = EAGAIN;
    return nullptr;
}

// 0 or the error that stopped the write.
int writeAll(int fd, std::span<const std::string_view> pieces)
{
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        if (!piece.empty())
            left.push_back({const_cast<char*>(piece.data()), piece.size()});
    }
    std::size_t first = 0;
    while (first < left.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        ssize_t n = ::writev(fd, left.data() + first, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        auto done = static_cast<std::size_t>(n);
        while (first < left.size() && done >= left[first].iov_len)
            done -= left[first++].iov_len;
        if (done > 0) {
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
            left[first].iov_len -= done;
        }
    }
    return 0;
}

std::string errorText(int error) { return std::generic_category().message(error); }

std::string notARegularFile(mode_t mode) { return notARegularFile(posix::fileKindOf(mode)); }

FileRead failedCall(int error)
{
    return error == ENOENT ? FileRead{} : FileRead::failure(FileRead::Unreadable, errorText(error));
}

// Reads to the end straight into bytes, sized for what fstat said plus one byte, so that
// the end is seen without a second buffer; 0 or the error that stopped it.
int readAll(int fd, std::string& bytes, std::size_t expected)
{
    bytes.resize(expected + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) // grown since fstat
            bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0) {
            bytes.resize(done);
            return 0;
        }
        done += static_cast<std::size_t>(n);
    }
}

// A symbolic link stays a link: the file it leads to is the one read and replaced, and a
// dangling link of the user's gets its target created. A link another user planted in a
// shared folder is refused.
std::string followedLinks(const std::string& path, std::string& refusal)
{
    TrustedPath trusted = followTrustedLinks(path);
    refusal = trusted.Refusal;
    return trusted.Path;
}

// The same, and true with what stat says of the file when the name is no link, as it
// mostly is: the one look serves both, for a save looks at the file three times.
bool followedLinks(const std::string& path, std::string& target, std::string& refusal, struct stat& st)
{
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        target = path;
        refusal.clear();
        return true;
    }
    target = followedLinks(path, refusal);
    return false;
}

mode_t newFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string notAFileReason(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? notARegularFile(st.st_mode) : "";
}

namespace {

// The regular file at a path, open for reading, and its size; or, with no descriptor,
// why it was not opened.
struct OpenedFile {
    int Fd = -1;
    std::size_t Size = 0;
    FileRead Failure;
};

OpenedFile openRegularFile(const std::string& path)
{
    // A look before the open: opening a FIFO for reading waits for a writer, and
    // opening a device may act on it.
    std::string target, refusal;
    struct stat st {};
    const bool looked = followedLinks(path, target, refusal, st);
    if (!refusal.empty())
        return {-1, 0, FileRead::failure(FileRead::Refused, refusal)};
    if (!looked && ::stat(target.c_str(), &st) != 0)
        return {-1, 0, failedCall(errno)};
    if (!S_ISREG(st.st_mode))
        return {-1, 0, FileRead::failure(FileRead::Refused, notARegularFile(st.st_mode))};
    int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {-1, 0, failedCall(errno)};
    // The name may have been given to something else between the look and the open.
    OpenedFile file;
    if (::fstat(fd, &st) != 0)
        file.Failure = FileRead::failure(FileRead::Unreadable, errorText(errno));
    else if (!S_ISREG(st.st_mode))
        file.Failure = FileRead::failure(FileRead::Refused, notARegularFile(st.st_mode));
    else
        return {fd, static_cast<std::size_t>(st.st_size), {}};
    ::close(fd);
    return file;
}

} // namespace

FileRead readFileStart(const std::string& path, std::uintmax_t maxBytes)
{
    OpenedFile file = openRegularFile(path);
    if (file.Fd < 0)
        return file.Failure;
    FileRead result;
    result.Result = FileRead::Read;
    result.Bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(file.Size, maxBytes)));
    std::size_t done = 0;
    int error = 0;
    while (done < result.Bytes.size()) {
        ssize_t n = ::read(file.Fd, result.Bytes.data() + done, result.Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    result.Bytes.resize(done);
    ::close(file.Fd);
    if (error)
        return FileRead::failure(FileRead::Unreadable, errorText(error));
    return result;
}

FileRead readWholeFile(const std::string& path)
{
    OpenedFile file = openRegularFile(path);
    if (file.Fd < 0)
        return file.Failure;
    FileRead result;
    result.Result = FileRead::Read;
    int error = readAll(file.Fd, result.Bytes, file.Size);
    ::close(file.Fd);
    if (error)
        return FileRead::failure(FileRead::Unreadable, errorText(error));
    return result;
}

namespace {

// Refuses to replace what the operator did not mean to be replaced.
void checkReplaceable(const std::string& target, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        throw FileError(notARegularFile(st.st_mode));
    // No write bit binds even root, as the read-only attribute binds an administrator.
    if ((st.st_mode & 0222) == 0)
        throw FileError(readOnlyFile());
    if (::access(target.c_str(), W_OK) != 0)
        throw FileError(errorText(errno));
}

// 0 or the error that kept the bytes from reaching the disk in full.
int fillTemp(posix::TempFile& temp, const struct stat& made, std::span<const std::string_view> pieces,
             const struct stat* old)
{
    mode_t mode = old ? (old->st_mode & 07777) : newFileMode();
    // Best effort: keep the owner when run by root.
    if (old && (old->st_uid != made.st_uid || old->st_gid != made.st_gid))
        (void)::fchown(temp.fd(), old->st_uid, old->st_gid);
    int error = (made.st_mode & 07777) == mode || ::fchmod(temp.fd(), mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(temp.fd(), pieces);
    if (!error && ::fsync(temp.fd()) != 0)
        error = errno;
    return error;
}

} // namespace

namespace {

// Whether the file at target is still the one a save merged into: its bytes, or its absence.
// A writer that ignores the lock may have changed it while we wrote ours.
bool stillHolds(const std::string& target, const std::optional<std::string>& expected)
{
    OpenedFile now = openRegularFile(target);
    if (now.Fd < 0)
        return !expected && now.Failure.Result == FileRead::Missing;
    const auto read = [fd = now.Fd](char* buffer, std::size_t size) -> long long {
        for (;;) {
            ssize_t n = ::read(fd, buffer, size);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
    bool same = expected && now.Size == expected->size() && readsAs(read, *expected);
    ::close(now.Fd);
    return same;
}

enum class Move { Done, TargetAppeared, Failed };

// Renames temp over target; when there was no file, only as long as none appeared,
// which a plain rename would replace unseen.
Move moveIntoPlace(const std::string& temp, const std::string& target, bool replacing)
{
    if (!replacing) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return Move::Done;
        if (errno == EEXIST)
            return Move::TargetAppeared;
        if (errno != EINVAL && errno != ENOSYS) // a file system without it: the check just made must do
            return Move::Failed;
    }
    return ::rename(temp.c_str(), target.c_str()) == 0 ? Move::Done : Move::Failed;
}

} // namespace

// The temporary file and what is needed to put it in place of the file.
struct ReplacementFile::Parts {
    ~Parts()
    {
        if (DirFd >= 0)
            ::close(DirFd);
    }
    std::string Target; // the file a symbolic link points to, or the path
    std::string Dir;
    std::unique_ptr<posix::TempFile> Temp;
    int DirFd = -1; // the folder, once the sweep opened it: the sync after the rename needs it too
};

ReplacementFile::ReplacementFile(const std::string& path, std::string_view bytes)
    : ReplacementFile(path, std::span<const std::string_view>(&bytes, 1))
{
}

ReplacementFile::ReplacementFile(const std::string& path, std::span<const std::string_view> pieces)
    : Impl(new Parts)
{
    std::string refusal;
    struct stat st {};
    const bool looked = followedLinks(path, Impl->Target, refusal, st);
    if (!refusal.empty())
        throw FileError(refusal);
    const std::string& target = Impl->Target;
    bool exists = looked || ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw FileError(errorText(errno));
    if (exists)
        checkReplaceable(target, st);
    Impl->Dir = posix::directoryOf(target);
    const std::string& dir = Impl->Dir;
    int error = 0;
    struct stat made {};
    Impl->Temp = lockedTempFile(dir, posix::fileNameOf(target), error, made);
    if (!Impl->Temp)
        throw FileError(cannotCreateFileIn(dir, errorText(error)));
    error = fillTemp(*Impl->Temp, made, pieces, exists ? &st : nullptr);
    if (error)
        throw FileError(errorText(error));
}

ReplacementFile::~ReplacementFile() = default;

bool ReplacementFile::replaceIfUnchanged(const std::optional<std::string>& expected)
{
    if (!stillHolds(Impl->Target, expected))
        return false;
    switch (moveIntoPlace(Impl->Temp->path(), Impl->Target, expected.has_value())) {
    case Move::Done:
        break;
    case Move::TargetAppeared:
        return false;
    case Move::Failed:
        throw FileError(errorText(errno));
    }
    Impl->Temp->release();
    Impl->Temp->close(); // synced before the rename: a late error changes nothing now
    if (Impl->DirFd >= 0)
        (void)::fsync(Impl->DirFd);
    else
        (void)posix::syncDirectory(Impl->Dir);
    return true;
}

void ReplacementFile::removeStrayTemporaryFiles()
{
    if (Impl->DirFd < 0)
        Impl->DirFd = ::open(Impl->Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Impl->DirFd >= 0)
        removeAbandonedFiles(Impl->DirFd, WorkingFile::Saving, posix::fileNameOf(Impl->Target),
                             posix::fileNameOf(Impl->Temp->path()));
}

std::string executablePath()
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 && static_cast<std::size_t>(n) < sizeof path ? std::string(path, static_cast<std::size_t>(n))
                                                              : std::string();
}

// ---- The writers' lock and the sweep of stray temporary files ----

namespace {

// Whether the file that byFd describes is still the one at path.
bool sameFile(const struct stat& byFd, const std::string& path)
{
    struct stat byPath {};
    return ::stat(path.c_str(), &byPath) == 0 && byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

// A descriptor of the regular file at path, opened without waiting on a FIFO or device, and
// what fstat said of it; -1 when none, with errno 0 when no regular file is there.
int openForLock(const std::string& path, struct stat& st)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            errno = 0;
        return -1;
    }
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && S_ISREG(st.st_mode))
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

// Polls rather than blocks, so that a program that never lets go costs a bounded wait.
// 0 once locked; EWOULDBLOCK when another program held it past the deadline; otherwise
// why the file cannot be locked here (ENOLCK where the file system has no locks).
int waitForLock(int& fd, struct stat& st, const std::string& path, int operation, const LockWait& wait,
                std::chrono::steady_clock::time_point deadline)
{
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return 0;
        int error = errno;
        if (error == EBADF && operation == LOCK_EX) {
            // Where flock is carried out as a record lock (NFS), an exclusive one needs write access.
            int writable = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (writable < 0)
                return errno;
            ::close(fd);
            fd = writable;
            if (::fstat(fd, &st) != 0)
                return errno;
            continue;
        }
        if (error != EWOULDBLOCK && error != EINTR)
            return error;
        if (std::chrono::steady_clock::now() >= deadline)
            return EWOULDBLOCK;
        if (wait.Meanwhile)
            wait.Meanwhile();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

} // namespace

FileLock::FileLock(const std::string& path, Mode mode, const LockWait& wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait.Longest;
    const int operation = mode == Exclusive ? LOCK_EX : LOCK_SH;
    for (;;) {
        struct stat st {};
        int fd = openForLock(path, st);
        int error = fd < 0 ? errno : waitForLock(fd, st, path, operation, wait, deadline);
        if (fd >= 0 && error != 0)
            ::close(fd);
        if (error != 0 || fd < 0) {
            Outcome = error == 0 ? NoFile : error == EWOULDBLOCK ? TimedOut : CannotLock;
            if (Outcome == CannotLock)
                Reason = errorText(error);
            return;
        }
        if (sameFile(st, path)) {
            Handle = fd;
            Outcome = Locked;
            return;
        }
        ::close(fd); // replaced while we waited: the lock belongs on the file there now
    }
}

FileLock::~FileLock()
{
    if (Handle >= 0)
        ::close(static_cast<int>(Handle));
}
