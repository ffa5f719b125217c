#pragma once

#include "tests/common/TempDir.h"

#include <filesystem>

// A fresh empty directory that is the working directory while the object lives,
// since the user table is looked up there. The previous working directory comes
// back and the directory is removed at the end.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return Dir.fsPath(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return Dir.fsPath() / name; }

private:
    std::filesystem::path Previous;
    TempDir Dir; // after Previous: removed once the working directory is back
};
