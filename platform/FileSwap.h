#pragma once

#include "platform/FileError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
struct Settled;

// What marks a file as a working copy the conversion wrote, from its first bytes (at most
// CopyMarkBytes of them, fewer when the file is shorter). A leftover is taken by its mark,
// never by its name alone: a name in a shared folder may have been given to the original.
using CopyMark = bool (*)(std::string_view firstBytes);
constexpr std::size_t CopyMarkBytes = 100;

// Another file turned up where the original or its copy should have been: someone renamed
// files in the folder meanwhile. what() is the reason alone; what became of the files is
// for the caller to say once it has put back what it could.
class FolderChanged : public FileError {
public:
    explicit FolderChanged(const std::string& path)
        : FileError(path + " dönüştürülürken klasördeki dosyalar başka bir program ya da kullanıcı tarafından "
                           "değiştirildi;"),
          Path(path)
    {
    }
    // The whole refusal when the table is under its own name again and nothing else is left.
    std::string leftAsItWas() const { return std::string(what()) + " " + Path + " olduğu gibi bırakıldı."; }

private:
    std::string Path;
};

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
    friend void putInPlace(WorkingCopy&, Original&, const std::function<void()>&);
    friend bool keptNameHolds(const Original&, const std::string&);
    friend Settled settleAfterFailure(const Original&, WorkingCopy&, const std::string&, const std::string&) noexcept;
    friend void syncFolder(const Original&);

    std::string Path;
    std::string Name; // the last part of Path, looked up in Folder
    std::intptr_t Folder = -1;
    std::intptr_t Handle = -1;
    FileStamp Opened;
    std::vector<std::string> FormerNames; // the original's other names when opened (POSIX)
};

// The new table's file beside the original: created new, private to this process
// and locked while it lives, so that a sweep never takes it for a leftover. Removed
// unless put in place. Leftovers of earlier conversions that carry `mark` are removed first.
class WorkingCopy {
public:
    WorkingCopy(const Original& original, CopyMark mark);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // The file's bytes at a place, for a writer that works a page at a time (SQLite): read
    // returns the bytes read, fewer only at the end.
    std::size_t readAt(std::uint64_t offset, char* data, std::size_t size) const;
    void writeAt(std::uint64_t offset, const char* data, std::size_t size);
    void truncate(std::uint64_t size);
    std::uint64_t size() const;
    void sync();
    // Gives the copy the owner, group and permission bits of the original. Refuses
    // when this process may not give it that owner.
    void takeOwnerAndModeOf(const Original& original);

private:
    friend void putInPlace(WorkingCopy&, Original&, const std::function<void()>&);
    friend Settled settleAfterFailure(const Original&, WorkingCopy&, const std::string&, const std::string&) noexcept;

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

// Puts the copy in the original's place in one step. Refuses with FolderChanged when
// someone else's file turns out to be where the copy or the original should have been,
// after putting the two names back as they were before the step. `exchanged`, for tests,
// runs just after the names were exchanged, before they are checked; an exception from it
// puts the names back too. Where the system replaces no open file (Windows before 10,
// Wine), the original, kept under its second name by then, is let go just before the switch.
void putInPlace(WorkingCopy& copy, Original& original, const std::function<void()>& exchanged = {});

// True while `keptAs` names the original itself.
bool keptNameHolds(const Original& original, const std::string& keptAs);

// What the folder holds after a failed conversion was put back as far as it could be.
struct Settled {
    bool OriginalInPlace = false;           // the table's own name leads to the original
    bool CopyInPlace = false;               // ... to the new table
    bool SomethingElseInPlace = false;      // ... to another file or a link
    std::vector<std::string> OriginalNames; // the original's names but the table's own that it had not
                                            // before, as the operator writes them
    bool restored() const { return OriginalInPlace && OriginalNames.empty(); }
};

// After a failure at any step from keeping the original on: gives the table's name back to
// the original where the new table has it, drops the kept name `keptAs` (and any name the
// original was given meanwhile, wherever it was moved) while the table's own name leads to
// the original, removes every name of the copy but the table's own, and
// gives the original a kept name `<path><suffix>[.N]` when it has neither; says what is
// where then.
Settled settleAfterFailure(const Original& original, WorkingCopy& copy, const std::string& keptAs,
                           const std::string& suffix) noexcept;

void syncFolder(const Original& original);

// Removes the working copies that conversions of the table at `path` left when
// they were killed: only files of exactly that name pattern that carry `mark`, never a
// link, never one a running conversion holds. Never fails.
void removeLeftoverWorkingCopies(const std::string& path, CopyMark mark);

} // namespace FileSwap
