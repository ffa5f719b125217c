#pragma once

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

    const std::filesystem::path& Path() const { return Dir; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return Dir / name; }

private:
    std::filesystem::path Previous;
    std::filesystem::path Dir;
};
