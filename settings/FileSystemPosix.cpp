#include "FileSystem.h"

#include "SettingsError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(std::string pattern) : Path(std::move(pattern)), Fd(::mkstemp(Path.data()))
    {
        Created = Fd >= 0;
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
    int fd() const { return Fd; }
    const std::string& path() const { return Path; }
    bool close()
    {
        int fd = Fd;
        Fd = -1;
        return ::close(fd) == 0;
    }
    void commit() { Committed = true; }

private:
    std::string Path;
    int Fd;
    bool Created = false;
    bool Committed = false;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string resolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char target[PATH_MAX];
    return ::realpath(path.c_str(), target) ? std::string(target) : path;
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

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    bytes.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string target = resolveLink(path);
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    // No write bit binds even root, as the read-only attribute binds an administrator.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        throw UnableToWrite(path);
    const std::string dir = directoryOf(target);
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw UnableToWrite(path);

    std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    TempFile temp(dir + "/." + base + ".XXXXXX");
    if (!temp.valid())
        throw UnableToWrite(path);
    mode_t mode = exists ? (st.st_mode & 07777) : newFileMode();
    if (exists)
        (void)::fchown(temp.fd(), st.st_uid, st.st_gid); // best effort: keep the owner when run by root
    bool ok = ::fchmod(temp.fd(), mode) == 0 && writeAll(temp.fd(), bytes) && ::fsync(temp.fd()) == 0;
    ok = temp.close() && ok;
    if (!ok || ::rename(temp.path().c_str(), target.c_str()) != 0)
        throw UnableToWrite(path);
    temp.commit();
    syncDirectory(dir);
}
