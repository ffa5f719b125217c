#pragma once

#include "platform/FileRefusals.h"
#include "platform/WorkingFileNames.h"

#include <string>

#include <sys/types.h>

// What the POSIX files of this layer share. Only platform/ includes this header.
namespace posix {

// The folder of `path`: "." for a bare name, "/" for a name at the root.
std::string directoryOf(const std::string& path);
// The last part of `path`, the name within its folder.
std::string fileNameOf(const std::string& path);

// What stands at a name, in the refusals' terms, by its mode as stat or lstat gives it.
FileKind fileKindOf(mode_t mode);

// 0 or the error that kept the file or folder at the path from reaching the disk.
int syncFile(const std::string& path);
int syncDirectory(const std::string& dir);

// A new file of our own in the folder dir, readable and writable by its owner only, made
// new and never through a link, with a fresh working name of `kind` for the file named
// fileName. Open until closed; removed again on destruction unless released.
class TempFile {
public:
    TempFile(const std::string& dir, WorkingFile kind, const std::string& fileName);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool valid() const { return Created; }
    int error() const { return Error; } // why it was not made
    int fd() const { return Fd; }
    const std::string& path() const { return Path; }
    // 0 or the error of the close, which may be the first to report a full disk.
    int close();
    void release() { Released = true; }

private:
    std::string Path;
    int Fd = -1;
    bool Created = false;
    bool Released = false;
    int Error = 0;
};

} // namespace posix
