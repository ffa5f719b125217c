#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The file operations that put a converted table in the place of the original
// without a moment in which neither is there. The folder may be shared with others
// who can rename anything in it, so every step works on a file this process opened
// itself, never on a name looked up twice. Failures throw FileError with the
// reason, for the operator.
namespace FileSwap {

// What tells whether a file was changed or replaced since it was looked at.
struct FileStamp {
    std::uintmax_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class WorkingCopy;

// The table being converted: opened without following a link and without waiting
// on a FIFO, and locked while this lives, so that a second conversion of the same
// table is refused instead of racing this one.
class Original {
public:
    explicit Original(const std::string& path);
    ~Original();
    Original(const Original&) = delete;
    Original& operator=(const Original&) = delete;

    const std::string& path() const { return Path; }
    // A name that opens this very file, whatever is done to `path` meanwhile.
    std::string readableName() const;
    // True while `path` still names this file and the file is as it was when opened.
    bool unchanged() const;

private:
    friend class WorkingCopy;
    friend std::string keepUnderFreeName(const Original&, const std::string&);
    friend void putInPlace(WorkingCopy&, Original&);
    friend void dropKeptName(const Original&, const std::string&) noexcept;
    friend void putOriginalBack(const Original&, const std::string&) noexcept;
    friend void syncFolder(const Original&);

    std::string Path;
    std::string Name; // the last part of Path, looked up in Folder
    std::intptr_t Folder = -1;
    std::intptr_t Handle = -1;
    FileStamp Opened;
};

// The new table's file beside the original: created new, private to this process
// and locked while it lives, so that a sweep never takes it for a leftover. Removed
// unless put in place.
class WorkingCopy {
public:
    explicit WorkingCopy(const Original& original);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    void write(std::string_view bytes);
    void sync();
    std::string readBack() const;
    // Gives the copy the owner, group and permission bits of the original. Refuses
    // when this process may not give it that owner.
    void takeOwnerAndModeOf(const Original& original);

private:
    friend void putInPlace(WorkingCopy&, Original&);

    std::string Name;
    std::intptr_t Folder = -1;
    std::intptr_t Handle = -1;
    bool Placed = false;
};

// Gives the original a second name, `<path><suffix>`, or else `.1`, `.2` …, and
// returns the name given. A name that exists is never replaced; one that already
// names the original (a conversion stopped after keeping it) is taken as it is.
std::string keepUnderFreeName(const Original& original, const std::string& suffix);

// The name keepUnderFreeName would give the original at `path` if it ran now: a look
// for the operator's question, `path<suffix>` itself when all are taken.
std::string firstFreeName(const std::string& path, const std::string& suffix);

// Puts the copy in the original's place in one step. Refuses, leaving the name as
// it was, when someone else's file turns out to be where the copy or the original
// should have been. Where the system replaces no open file (Windows before 10, Wine),
// the original, kept under its second name by then, is let go just before the switch.
void putInPlace(WorkingCopy& copy, Original& original);

// Undo: removes `keptAs` while it still names the original; gives the original
// back its name from `keptAs`.
void dropKeptName(const Original& original, const std::string& keptAs) noexcept;
void putOriginalBack(const Original& original, const std::string& keptAs) noexcept;

void syncFolder(const Original& original);

// Removes the working copies that conversions of the table at `path` left when
// they were killed: only files of exactly that name pattern, never a link, never
// one a running conversion holds. Never fails.
void removeLeftoverWorkingCopies(const std::string& path);

} // namespace FileSwap
