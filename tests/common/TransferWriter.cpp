// Stands in for the transfer program: advances MessageCounter in the settings file by
// rewriting the file in place (open, read all, change the line, write back, truncate).
//
//   transfer_writer PATH INCREMENTS INTERVAL_US lock|nolock
//
// With "lock" it follows the writers' convention of the README: an exclusive lock on
// its open file before reading (flock on POSIX, LockFileEx on the far byte on Windows),
// then, holding it, a check that the open file is still the file at PATH. Prints the
// number of increments made.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef _WIN32
#include "tests/common/WideText.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using File = HANDLE;
const File NoFile = INVALID_HANDLE_VALUE;

File openFile(const char* path)
{
    return CreateFileW(wideText(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void closeFile(File file) { CloseHandle(file); }

bool sameFile(File file, const char* path)
{
    File now = CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = now != NoFile && GetFileInformationByHandle(file, &a) && GetFileInformationByHandle(now, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    if (now != NoFile)
        CloseHandle(now);
    return same;
}

bool lockFile(File file)
{
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
}

std::string readAll(File file)
{
    std::string bytes;
    char buffer[65536];
    LARGE_INTEGER start{};
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    for (DWORD n = 0; ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0;)
        bytes.append(buffer, n);
    return bytes;
}

bool writeAll(File file, const std::string& bytes)
{
    DWORD written = 0;
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
           SetEndOfFile(file);
}

void pause(int microseconds) { Sleep(DWORD(microseconds / 1000)); }
#else
using File = int;
const File NoFile = -1;

File openFile(const char* path) { return ::open(path, O_RDWR | O_CLOEXEC); }
void closeFile(File fd) { ::close(fd); }

bool sameFile(int fd, const char* path)
{
    struct stat byFd {
    }, byPath{};
    return ::fstat(fd, &byFd) == 0 && ::stat(path, &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

bool lockFile(File fd) { return ::flock(fd, LOCK_EX) == 0; }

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

bool writeAll(File fd, const std::string& bytes)
{
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

void pause(int microseconds) { ::usleep(static_cast<useconds_t>(microseconds)); }
#endif

// An open, locked file now at path, or NoFile.
File openLocked(const char* path)
{
    for (;;) {
        File file = openFile(path);
        if (file == NoFile)
            return NoFile;
        if (lockFile(file) && sameFile(file, path))
            return file;
        closeFile(file); // replaced while we waited: lock the new one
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
    File file = lock ? openLocked(path) : openFile(path);
    if (file == NoFile)
        return false;
    std::string next = advanced(readAll(file));
    bool ok = !next.empty() && writeAll(file, next);
    closeFile(file);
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
    const int interval = std::atoi(argv[3]);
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
        pause(interval);
    }
    std::printf("%d\n", done);
    return 0;
}
