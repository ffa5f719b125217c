#pragma once

#include "platform/FileSystem.h"
#include "settings/ProfileEncoding.h"
#include "settings/ProfileImage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The accessor for one profile file: reads entries and gathers writes, then
// applies them in one atomic replace at flush, to the file as it stands on disk
// at that moment, so entries another program changed meanwhile (the counters)
// survive. Writes that were never flushed are dropped. Values are in the Turkish code
// page whatever the file's own encoding; a rewrite keeps that encoding and its mark.
class ProfileFile {
public:
    // `wait` is how long a read or a flush waits for another program's lock on the file.
    explicit ProfileFile(std::string fileName, LockWait wait = {});

    // Nothing when the key, its section or the file is missing, or the file is unreadable.
    std::optional<std::string> read(std::string_view section, std::string_view key);

    // Why entries read so far did not come from the file as it holds them, one
    // sentence each for the operator; empty when they did. A read without the lock is
    // the first sentence.
    const std::vector<std::string>& problems() const { return Problems; }
    // True when another program held the lock longer than the wait allowed, and the file
    // was read without it: an update in place may have been read half done.
    bool readWhileLocked() const { return ReadWhileLocked; }
    // True when the file cannot be locked here at all (no lock support, no permission, an I/O
    // error) and was read without the lock.
    bool readWithoutLock() const { return ReadWithoutLock; }

    // Refuses a value with a line break before anything is written.
    void write(std::string_view section, std::string_view key, std::string_view value);

    // An entry that flush writes only when it finds no file, ahead of the other writes:
    // the entries the file is created with. A file that exists never gets them.
    void writeForNewFile(std::string_view section, std::string_view key, std::string_view value);

    // Follows the writers' lock, and merges again when a program that ignores the lock
    // changed the file meanwhile. Throws SettingsError "Unable to write to <path>:
    // <reason>" when it cannot; the file is then unchanged.
    void flush();

    // How often flush merges again before it gives up.
    static constexpr int MaxFlushAttempts = 10;

private:
    struct Entry {
        std::string section, key, value;
    };
    void loadImage();
    std::optional<std::string> readForRewrite() const;
    void lock(std::optional<FileLock>& lock) const;
    // The file's new content: pieces of the bytes as read with our lines between them.
    struct NewContent {
        std::string Decoded; // a UTF-16 file's text, which the image edits
        std::unique_ptr<ProfileImage> Image;
        std::string Encoded; // that text as UTF-16 again
        std::vector<std::string_view> Pieces;
    };
    bool merge(const std::optional<std::string>& current, NewContent& content) const;
    bool flushOnce(bool firstAttempt);

    std::string FileName;
    LockWait Wait;
    bool ReadWhileLocked = false;
    bool ReadWithoutLock = false;
    std::unique_ptr<ProfileImage> Image; // read at the first lookup
    ProfileEncoding Encoding = ProfileEncoding::Windows1254;
    std::vector<Entry> Pending;
    std::vector<Entry> NewFileEntries;
    std::vector<std::string> Problems;
};
