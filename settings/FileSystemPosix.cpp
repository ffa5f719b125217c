#include "FileSystem.h"

#include "SettingsError.h"
#include "TrustedPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(std::string pattern) : Path(std::move(pattern)), Fd(::mkstemp(Path.data()))
    {
        Created = Fd >= 0;
        Error = Created ? 0 : errno;
    }
    ~TempFile()
    {
        if (Fd >= 0)
            ::close(Fd);
        if (Created && !Committed)
            ::unlink(Path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool valid() const { return Created; }
    int error() const { return Error; }
    int fd() const { return Fd; }
    const std::string& path() const { return Path; }
    // 0 or the error of the close, which may be the first to report a full disk.
    int close()
    {
        int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void commit() { Committed = true; }

private:
    std::string Path;
    int Fd;
    bool Created = false;
    bool Committed = false;
    int Error = 0;
};

// 0 or the error that stopped the write.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::string errorText(int error) { return std::generic_category().message(error); }

// What a name stands for when it is not a regular file, in the style of the system's texts.
std::string notARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return errorText(EISDIR);
    if (S_ISFIFO(mode))
        return "Is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "Is a socket, not a regular file";
    return "Is not a regular file";
}

FileRead readFailure(FileRead::Outcome outcome, std::string reason)
{
    FileRead result;
    result.Result = outcome;
    result.Reason = std::move(reason);
    return result;
}

FileRead failedCall(int error)
{
    return error == ENOENT ? FileRead{} : readFailure(FileRead::Unreadable, errorText(error));
}

// Reads to the end; 0 or the error that stopped it.
int readAll(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// A symbolic link stays a link: the file it leads to is the one read and replaced, and a
// dangling link of the user's gets its target created. A link another user planted in a
// shared folder is refused.
std::string followedLinks(const std::string& path, std::string& refusal)
{
    TrustedPath trusted = FollowTrustedLinks(path);
    refusal = trusted.Refusal;
    return trusted.Path;
}

std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t newFileMode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

FileRead ReadWholeFile(const std::string& path)
{
    // A look before the open: opening a FIFO for reading waits for a writer, and
    // opening a device may act on it.
    std::string refusal;
    const std::string target = followedLinks(path, refusal);
    if (!refusal.empty())
        return readFailure(FileRead::Refused, refusal);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return failedCall(errno);
    if (!S_ISREG(st.st_mode))
        return readFailure(FileRead::Refused, notARegularFile(st.st_mode));
    int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failedCall(errno);
    FileRead result;
    int error = 0;
    // The name may have been given to something else between the look and the open.
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        result = readFailure(FileRead::Refused, notARegularFile(st.st_mode));
    else {
        result.Result = FileRead::Read;
        result.Bytes.reserve(static_cast<std::size_t>(st.st_size));
        error = readAll(fd, result.Bytes);
    }
    ::close(fd);
    return error ? readFailure(FileRead::Unreadable, errorText(error)) : result;
}

namespace {

// Refuses to replace what the operator did not mean to be replaced.
void checkReplaceable(const std::string& path, const std::string& target, const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        throw UnableToWrite(path, notARegularFile(st.st_mode));
    // No write bit binds even root, as the read-only attribute binds an administrator.
    if ((st.st_mode & 0222) == 0)
        throw UnableToWrite(path, "The file is read-only");
    if (::access(target.c_str(), W_OK) != 0)
        throw UnableToWrite(path, errorText(errno));
}

// 0 or the error that kept the bytes from reaching the disk in full.
int fillTemp(TempFile& temp, std::string_view bytes, const struct stat* old)
{
    mode_t mode = old ? (old->st_mode & 07777) : newFileMode();
    if (old)
        (void)::fchown(temp.fd(), old->st_uid, old->st_gid); // best effort: keep the owner when run by root
    int error = ::fchmod(temp.fd(), mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(temp.fd(), bytes);
    if (!error && ::fsync(temp.fd()) != 0)
        error = errno;
    int closed = temp.close();
    return error ? error : closed;
}

} // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string refusal;
    const std::string target = followedLinks(path, refusal);
    if (!refusal.empty())
        throw UnableToWrite(path, refusal);
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw UnableToWrite(path, errorText(errno));
    if (exists)
        checkReplaceable(path, target, st);
    const std::string dir = directoryOf(target);
    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    TempFile temp(dir + "/." + base + ".XXXXXX");
    if (!temp.valid())
        throw UnableToWrite(path,
                            "Cannot create a file in the folder " + dir + ": " + errorText(temp.error()));
    if (int error = fillTemp(temp, bytes, exists ? &st : nullptr))
        throw UnableToWrite(path, errorText(error));
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        throw UnableToWrite(path, errorText(errno));
    temp.commit();
    syncDirectory(dir);
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 && static_cast<std::size_t>(n) < sizeof path ? std::string(path, static_cast<std::size_t>(n))
                                                              : std::string();
}
