#pragma once

#include <string>
#ifdef _WIN32
#include "tests/common/WideText.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

// The transfer program keeping the README's lock on the settings file, as one that holds it
// too long does; it may rewrite the file in place under it. Tests check locked().
#ifdef _WIN32
// Windows: the lock is the byte at 2^63 - 2, taken exclusively with LockFileEx, as the
// program takes it; the file stays open for reading, writing and deleting to others.
class HeldLock {
public:
    explicit HeldLock(const std::string& path)
    {
        File = CreateFileW(wideText(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED at = lockedByte();
        if (File != INVALID_HANDLE_VALUE && !LockFileEx(File, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
            release();
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool locked() const { return File != INVALID_HANDLE_VALUE; }
    bool rewrite(const std::string& bytes)
    {
        DWORD written = 0;
        LARGE_INTEGER start{};
        return SetFilePointerEx(File, start, nullptr, FILE_BEGIN) &&
               WriteFile(File, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size() && SetEndOfFile(File);
    }
    void release()
    {
        if (File != INVALID_HANDLE_VALUE)
            CloseHandle(File);
        File = INVALID_HANDLE_VALUE;
    }

private:
    static OVERLAPPED lockedByte()
    {
        OVERLAPPED at{};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        return at;
    }
    HANDLE File = INVALID_HANDLE_VALUE;
};
#else
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : Fd(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        if (Fd >= 0 && ::flock(Fd, LOCK_EX) != 0)
            release();
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool locked() const { return Fd >= 0; }
    // True when the whole of bytes replaced the file's content.
    bool rewrite(const std::string& bytes)
    {
        return ::pwrite(Fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
               ::ftruncate(Fd, static_cast<off_t>(bytes.size())) == 0;
    }
    void release()
    {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }

private:
    int Fd;
};
#endif
