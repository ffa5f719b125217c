// The file helpers the POSIX side of the platform layer shares, and the operator's
// text of the conversion's swap when the folder is gone.
#include "platform/PosixFiles.h"
#include "platform/FileError.h"
#include "platform/FileSwap.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct PathParts {
    const char* Path;
    const char* Directory;
    const char* FileName;
};

// A bare name yields "." and not an empty text, so the folder can still be opened. The root keeps
// its slash, and a path that ends in a slash has an empty file name.
const PathParts Paths[] = {
    {"user.db", ".", "user.db"},
    {"/user.db", "/", "user.db"},
    {"site/user.db", "site", "user.db"},
    {"/srv/velnor/VelnorSet.ini", "/srv/velnor", "VelnorSet.ini"},
    {"site/", "site", ""},
};

TEST(PosixFiles, APathSplitsIntoItsFolderAndName)
{
    for (const PathParts& p : Paths) {
        EXPECT_EQ(posix::directoryOf(p.Path), p.Directory) << p.Path;
        EXPECT_EQ(posix::fileNameOf(p.Path), p.FileName) << p.Path;
    }
}

TEST(PosixFiles, ATemporaryFileIsPrivateAndGoneUnlessReleased)
{
    TempDir dir;
    std::string kept;
    {
        // Both files live in the inner scope, so their destructors have run before the folder is
        // listed. One keeps its claim on the file and the other gives it up through release().
        posix::TempFile dropped(dir.path(), WorkingFile::Saving, "a");
        posix::TempFile released(dir.path(), WorkingFile::Saving, "b");
        ASSERT_TRUE(dropped.valid());
        ASSERT_TRUE(released.valid());
        EXPECT_TRUE(isWorkingName(posix::fileNameOf(dropped.path()), WorkingFile::Saving, "a")) << dropped.path();
        struct stat st {};
        ASSERT_EQ(::fstat(dropped.fd(), &st), 0);
        // The mask 07777 strips the file type from st_mode and keeps the set-id and sticky bits,
        // so an extra bit there would fail the check too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // Closing the descriptor early must not count as a release: the listing below expects this
        // file to be gone.
        EXPECT_EQ(dropped.close(), 0);
        released.release();
        kept = released.path();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.fsPath()))
        left.push_back(entry.path().string());
    // Comparing the whole listing catches a dropped file left behind as well as a released one
    // that was removed.
    EXPECT_EQ(left, std::vector<std::string>{kept});
}

TEST(PosixFiles, NoFolderNoTemporaryFileAndNoSync)
{
    TempDir dir;
    posix::TempFile temp(dir.file("gone"), WorkingFile::Saving, "a");
    EXPECT_FALSE(temp.valid());
    EXPECT_EQ(temp.error(), ENOENT);
    // The sync helpers hand back the error number itself, ENOENT here, and 0 on success.
    EXPECT_EQ(posix::syncDirectory(dir.file("gone")), ENOENT);
    EXPECT_EQ(posix::syncFile(dir.file("gone/a")), ENOENT);
    EXPECT_EQ(posix::syncDirectory(dir.path()), 0);
}

// Gives the text of the FileError that the action throws, or an empty string if it returns
// normally. An exception of another type passes through and fails the test. The actions are
// lambdas without captures, since only those convert to a plain function pointer.
std::string swapError(void (*action)(const std::string&), const std::string& path)
{
    try {
        action(path);
    }
    catch (const FileError& e) {
        return e.what();
    }
    return "";
}

TEST(FileSwap, AGoneFolderIsNamedInTheOperatorsWords)
{
    TempDir dir;
    const std::string gone = dir.file("gone");
    EXPECT_EQ(swapError([](const std::string& p) { FileSwap::Original original(p); }, gone + "/user.db"),
              gone + " klasörü açılamadı: No such file or directory");
    // Tidying a folder that is gone finds nothing to tidy.
    EXPECT_EQ(swapError([](const std::string& p) { FileSwap::removeLeftoverWorkingCopies(p, [](std::string_view) { return true; }); },
                        gone + "/user.db"),
              "");
}

} // namespace
