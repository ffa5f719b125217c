/*
 * Gives a test a scratch directory that lasts as long as one object, plus helpers that read and
 * write whole files without changing a byte.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnor-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so the pattern must be a writable
        // string.
        Path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        // Restores owner rights a test took away, which could stop remove_all; errors go to ec
        // because a destructor must not throw.
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Path, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(Path) / name).string(); }
    const std::string& path() const { return Path; }

private:
    std::string Path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
