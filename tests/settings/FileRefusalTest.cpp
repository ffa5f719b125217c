/*
 * Makes the system refuse a save, or the creation of a missing file, and checks the exact message
 * and what is left on disk. Cases that change the user id or a resource limit run through inChild,
 * since such changes would otherwise last for the rest of the test run. The child's callback
 * returns a small number, 0 for the expected refusal, and the parent then restores the folder's
 * permissions and looks at the files.
 */
#include "settings/SettingsError.h"
#include "tests/settings/SettingsFiles.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include "tests/common/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// 0: refused with exactly "Unable to write to <path>: <reason>"; 1: no error; 2: another error.
int saveExpectingRefusal(const std::string& path, const std::string& reason)
{
    const std::string message = saveMessage(path);
    if (message.empty())
        return 1;
    if (message == "Unable to write to " + path + ": " + reason)
        return 0;
    // The return value has room only for a number, so the unexpected text is printed here.
    std::fprintf(stderr, "refused with: %s\n", message.c_str());
    return 2;
}

class FileRefusal : public CreatedSettingsFile {};

// Runs as root in CI: the missing write bit must still bind.
TEST_F(FileRefusal, ReadOnlyFileIsRefusedEvenForRoot)
{
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(saveExpectingRefusal(path, "dosya salt okunur"), 0);
    expectUntouched();
}

TEST_F(FileRefusal, DirectoryWithoutWriteAccessIsRefused)
{
    int code = inChild([&] {
        if (geteuid() == 0) {
            // root ignores directory permissions: act as an ordinary user
            chmod(dir.path().c_str(), 0755);
            // The file itself is made writable for everyone, so the refusal can come only from the
            // folder. Both modes are set while still root, and the group is changed before the
            // user, because an ordinary user may do neither afterwards. A return of 3 means the
            // switch failed and nothing was tested.
            chmod(path.c_str(), 0666);
            if (setgid(65534) != 0 || setuid(65534) != 0)
                return 3;
        }
        else {
            chmod(dir.path().c_str(), 0555);
        }
        return saveExpectingRefusal(path, dir.path() + " klasöründe dosya oluşturulamıyor: Permission denied");
    });
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(code, 0);
    expectUntouched();
}

TEST_F(FileRefusal, MissingFileInUnwritableDirectoryIsNotCreated)
{
    // With the file gone, the constructor alone has to create it, so the refusal is expected there
    // without any call to Save.
    fs::remove(path);
    int code = inChild([&] {
        chmod(dir.path().c_str(), 0555);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 3;
        try {
            TVelnorSettings s(path);
            return 1;
        }
        catch (const SettingsError& e) {
            return std::string(e.what()) == "Unable to write to " + path + ": " + dir.path() +
                                                " klasöründe dosya oluşturulamıyor: Permission denied"
                       ? 0
                       : 2;
        }
    });
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A full disk mid-write: the old file stays whole and no temporary file is left.
TEST_F(FileRefusal, FailureWhileWritingLeavesOldFileWhole)
{
    int code = inChild([&] {
        // Exceeding the size limit normally ends the process with SIGXFSZ. With the signal
        // ignored, the write fails with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        return saveExpectingRefusal(path, "File too large");
    });
    EXPECT_EQ(code, 0);
    expectUntouched();
}

TEST_F(FileRefusal, PermissionBitsSurviveTheReplace)
{
    // 0640 differs from the 0600 a temporary file starts with, so the test passes only if the old
    // file's mode is carried over to the new one.
    chmod(path.c_str(), 0640);
    TVelnorSettings s(path);
    s.Load();
    s.FTPSunucuPort = "2121";
    s.Save();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(readBytes(path).find("FTPSunucuPort=2121\r\n"), std::string::npos);
}

} // namespace
