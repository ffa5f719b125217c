#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// The settings store takes UTF-8 paths on every platform; std::filesystem's narrow
// strings are in the ANSI code page on Windows, so tests convert explicitly.
inline std::filesystem::path pathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh directory per test, removed afterwards, also when a test took away its permissions.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        std::random_device random;
        do
            Dir = base / ("velnor-" + std::to_string(random()));
        while (!std::filesystem::create_directory(Dir));
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all); // private, as mkdtemp makes it
        Path = utf8FromPath(Dir);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Dir, ec);
    }
    std::string file(const std::string& name) const { return utf8FromPath(Dir / pathFromUtf8(name)); }
    const std::string& path() const { return Path; }
    const std::filesystem::path& fsPath() const { return Dir; }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    std::filesystem::path Dir;
    std::string Path;
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The names in a directory, in the order the system lists them.
inline std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pathFromUtf8(dir)))
        names.push_back(utf8FromPath(entry.path().filename()));
    return names;
}
