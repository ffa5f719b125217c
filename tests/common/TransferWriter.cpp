// Stands in for the transfer program: advances MessageCounter in the settings file by
// rewriting the file in place (open, read all, change the line, write back, truncate).
//
//   transfer_writer PATH INCREMENTS INTERVAL_US lock|nolock
//
// With "lock" it follows the writers' convention of the README: an exclusive flock on
// its descriptor before reading, then, holding it, a check that the descriptor still
// names the file at PATH. Prints the number of increments made.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(int fd, const char* path)
{
    struct stat byFd {
    }, byPath{};
    return ::fstat(fd, &byFd) == 0 && ::stat(path, &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

// An open, locked descriptor of the file now at path, or -1.
int openLocked(const char* path)
{
    for (;;) {
        int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX) == 0 && sameFile(fd, path))
            return fd;
        ::close(fd); // replaced while we waited: lock the new one
    }
}

std::string readAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// The file with MessageCounter one higher; empty when the line is not there.
std::string advanced(const std::string& bytes)
{
    const std::string key = "MessageCounter=";
    std::size_t at = bytes.find("\n" + key);
    if (at == std::string::npos)
        return {};
    std::size_t digits = at + 1 + key.size();
    std::size_t end = bytes.find_first_not_of("0123456789", digits);
    if (end == std::string::npos || end == digits)
        return {};
    long long value = std::atoll(bytes.substr(digits, end - digits).c_str());
    return bytes.substr(0, digits) + std::to_string(value + 1) + bytes.substr(end);
}

bool advanceOnce(const char* path, bool lock)
{
    int fd = lock ? openLocked(path) : ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string next = advanced(readAll(fd));
    bool ok = !next.empty() &&
              ::pwrite(fd, next.data(), next.size(), 0) == static_cast<ssize_t>(next.size()) &&
              ::ftruncate(fd, static_cast<off_t>(next.size())) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PATH INCREMENTS INTERVAL_US lock|nolock\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    const int increments = std::atoi(argv[2]);
    const useconds_t interval = static_cast<useconds_t>(std::atoi(argv[3]));
    const bool lock = std::strcmp(argv[4], "lock") == 0;
    int done = 0;
    for (int misses = 0; done < increments;) {
        if (advanceOnce(path, lock)) {
            ++done;
            misses = 0;
        }
        else if (++misses > 10000) {
            std::fprintf(stderr, "MessageCounter not found in %s\n", path);
            return 1;
        }
        ::usleep(interval);
    }
    std::printf("%d\n", done);
    return 0;
}
