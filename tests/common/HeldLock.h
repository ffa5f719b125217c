#pragma once

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// The transfer program keeping the README's lock on the settings file (POSIX), as one that
// holds it too long does; it may rewrite the file in place under it. Tests check locked().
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
