#include "platform/AbandonedFilesPosix.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool carriesMark(int fd, FileMark marked)
{
    if (!marked)
        return true;
    char start[MarkBytes];
    ssize_t n;
    do
        n = ::pread(fd, start, sizeof start, 0);
    while (n < 0 && errno == EINTR);
    return n >= 0 && marked(std::string_view(start, static_cast<std::size_t>(n)));
}

// A live save holds its temporary file locked until it is renamed; one we can lock is
// left by a save that died. Checked again under our lock that the name still means it.
void removeIfAbandoned(int dirFd, const char* name, FileMark marked)
{
    int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat byFd {
    }, byName{};
    if (::fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        carriesMark(fd, marked) && ::fstatat(dirFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
        byName.st_ino == byFd.st_ino && byName.st_dev == byFd.st_dev)
        ::unlinkat(dirFd, name, 0);
    ::close(fd);
}

} // namespace

void removeAbandonedFiles(int folderFd, WorkingFile kind, const std::string& fileName, const std::string& except,
                          FileMark marked)
{
    // The names straight from the folder's descriptor, from its start: a stream of our own
    // would cost a descriptor and three more calls into the system for every save.
    if (::lseek(folderFd, 0, SEEK_SET) != 0)
        return;
    std::vector<std::string> names; // gathered first: removing while reading may skip entries
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(folderFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            if (isWorkingName(entry->d_name, kind, fileName) && entry->d_name != except)
                names.emplace_back(entry->d_name);
            at += entry->d_reclen;
        }
    }
    for (const std::string& name : names)
        removeIfAbandoned(folderFd, name.c_str(), marked);
}
