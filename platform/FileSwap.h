#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The file operations that put a converted table in the place of the original
// without a moment in which neither is there. Failures throw FileError with the
// system's reason.
namespace FileSwap {

// A new empty file in the directory of `target`, removed again unless released.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const std::string& target);
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    const std::string& path() const;
    void release();

private:
    struct Parts; // the platform's temporary file
    std::unique_ptr<Parts> Impl;
};

// What tells whether a file was changed or replaced since it was looked at.
struct FileStamp {
    std::uintmax_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const std::string& path);
bool isSymbolicLink(const std::string& path);

void syncFile(const std::string& path);
void syncDirectoryOf(const std::string& path);

// Gives `file` the owner, group and permission bits of `model`. Refuses when
// this process may not give the file that owner.
void copyOwnerAndMode(const std::string& model, const std::string& file);

// Makes `base`, or else `base.1`, `base.2` …, a second name of `original`, and
// returns the name taken. A name that exists is never replaced.
std::string linkUnderFreeName(const std::string& original, const std::string& base);

// The name linkUnderFreeName would take if it ran now; `base` itself when all are taken,
// as the link then fails and names its reason.
std::string firstFreeName(const std::string& base);

// Puts `from` in the place of `to` in one step.
void moveOver(const std::string& from, const std::string& to);

// Removes the name `path` when it is still a second name of the same file as
// `samePath`; used to undo linkUnderFreeName.
void removeSecondName(const std::string& path, const std::string& samePath) noexcept;

} // namespace FileSwap
