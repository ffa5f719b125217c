/*
 * Splits paths, classifies file modes, flushes files and folders to disk and makes temporary
 * files, reporting system failures as errno values. A TempFile is opened under a fresh working
 * name, filled through its descriptor, closed, and released once it is to stay. Until then its
 * destructor removes it.
 */
#include "platform/PosixFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posix {

namespace {

int syncPath(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is taken before the close, which could overwrite it.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    // A path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileKind fileKindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISLNK(mode))
        return FileKind::Link;
    return FileKind::Other;
}

int syncFile(const std::string& path) { return syncPath(path, O_RDONLY); }

int syncDirectory(const std::string& dir) { return syncPath(dir, O_RDONLY | O_DIRECTORY); }

TempFile::TempFile(const std::string& dir, WorkingFile kind, const std::string& fileName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        Path = dir + "/" + newWorkingName(kind, fileName);
        Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; after 100 of those, EEXIST is the error
        // kept.
        if (Fd >= 0 || errno != EEXIST)
            break;
    }
    Created = Fd >= 0;
    if (!Created)
        Error = errno;
}

TempFile::~TempFile()
{
    if (Fd >= 0)
        ::close(Fd);
    // Created outlives close(), so a closed but unreleased file is still removed.
    if (Created && !Released)
        ::unlink(Path.c_str());
}

int TempFile::close()
{
    int fd = Fd;
    // Cleared so that the destructor does not close a number that may by then belong to another
    // file.
    Fd = -1;
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace posix
