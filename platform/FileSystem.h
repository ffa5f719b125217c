#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The few file operations the settings store needs from the platform. Paths are the
// file system's own bytes on POSIX and UTF-8 on Windows.

bool fileExists(const std::string& path);

// Which file a name stands for: another value once another file was put at the name.
struct FileIdentity {
    std::uint64_t Device = 0, Index = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Nothing when no file is at path.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// What reading a file found. Reason says, for the operator, why the name was not read:
// the system's error text (Unreadable), or what the name stands for instead of a file
// that may be used (Refused).
struct FileRead {
    enum Outcome { Read, Missing, Unreadable, Refused };
    Outcome Result = Missing;
    std::string Bytes;
    std::string Reason;

    static FileRead failure(Outcome outcome, std::string reason)
    {
        FileRead result;
        result.Result = outcome;
        result.Reason = std::move(reason);
        return result;
    }
};

// What the name stands for when it is no regular file (a FIFO, a folder, a device), in
// the words readWholeFile refuses it with; empty for a regular file or for nothing at
// all. Looks without opening, so it never waits on a FIFO: check before handing a name
// to a library that opens it.
std::string notAFileReason(const std::string& path);

// Never blocks: anything but a regular file (a FIFO, a folder, a device) is refused
// before it is opened for reading.
FileRead readWholeFile(const std::string& path);
// The same for at most the first maxBytes bytes: a file's header may say how much of
// it matters, and what follows must not fill the memory.
FileRead readFileStart(const std::string& path, std::uintmax_t maxBytes);

// How long FileLock waits for a program that holds the lock, and what runs between its
// tries: a window that waits on its own thread keeps painting and says that it waits.
// No time at all makes one try that never waits.
struct LockWait {
    std::chrono::milliseconds Longest = std::chrono::seconds(5);
    std::function<void()> Meanwhile; // called between tries, from the first one that failed
};

// The lock that every program sharing the settings file takes on the file itself
// (see "Sharing VelnorSet.ini" in the README): a writer holds it exclusively from
// before it reads the file until its new content is in place; a reader may hold it
// shared so that it never sees an update half written. Held on the file that is at
// the path once the lock is granted, so a file replaced while we waited is not missed.
class FileLock {
public:
    enum Mode { Shared, Exclusive };
    // TimedOut: another program held the lock for longer than the wait allowed; trying
    // again later may find it free. CannotLock: the file cannot be locked here at all
    // (a file system without locks, no permission, an I/O error); trying again does not
    // help, and reason() says why.
    enum State { Locked, NoFile, TimedOut, CannotLock };

    // Waits as long as `wait` allows for a program that holds the lock. Locks nothing
    // when there is no regular file at path.
    FileLock(const std::string& path, Mode mode, const LockWait& wait = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return Outcome; }
    // The system's words for CannotLock; empty otherwise.
    const std::string& reason() const { return Reason; }

private:
    std::intptr_t Handle = -1; // the platform's descriptor or handle of the locked file
    State Outcome = NoFile;
    std::string Reason;
};

// New content for the file at a path, written beside it and safely on disk before it
// takes the file's place. Removed unless it was put in place.
class ReplacementFile {
public:
    // A read-only file, anything but a regular file or an unwritable directory is
    // refused; every refusal or failure throws FileError with the reason, in the
    // operator's words.
    ReplacementFile(const std::string& path, std::string_view bytes);
    // The same for content given as pieces, written in their order: a large file edited
    // in a few places need not be copied whole into one buffer first.
    ReplacementFile(const std::string& path, std::span<const std::string_view> pieces);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Puts the new content in place of the file so that at every moment the path holds
    // either the old file or the new one, whole: a crash or a full disk never leaves it
    // torn. Only while the file still holds expected (no value: there is no file),
    // checked right before the switch; returns false, leaving the file as it is, when
    // it changed. Throws FileError with the reason when it fails.
    bool replaceIfUnchanged(const std::optional<std::string>& expected);

    // Removes the temporary files that earlier saves left beside the file when they were
    // killed before putting them in place: only files named as ours, and only those that
    // no live save holds open; this one's own is passed over. Call holding the exclusive
    // lock. Never fails.
    void removeStrayTemporaryFiles();

private:
    struct Parts; // the platform's temporary file
    std::unique_ptr<Parts> Impl;
};

// The running program's own file (UTF-8), whatever argv[0] or the working directory
// say; empty when the system cannot tell.
std::string executablePath();
