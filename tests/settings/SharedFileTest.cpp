// The settings file shared with the transfer program: the writers' lock, never replacing
// an update we did not merge, and no temporary files left behind.

#include "platform/FileSystem.h"
#include "settings/SettingsError.h"
#include "tests/common/HeldLock.h"
#include "tests/common/TempDir.h"
#include "settings/UntSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string TempPrefix = ".VelnorSet.ini.saving-";

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool hasOurTemp(const std::string& dir)
{
    for (const std::string& name : namesIn(dir)) {
        if (name.starts_with(TempPrefix))
            return true;
    }
    return false;
}

// How many of this process's descriptors are open on the file at path. Opening the file is
// the first thing a save or load does to wait for its lock, so beside the lock holder's own
// descriptor a second one shows that the other thread is there.
int descriptorsOn(const std::string& path)
{
    const fs::path file = fs::canonical(path);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone; // a descriptor closed while we look
        if (fs::read_symlink(entry.path(), gone) == file)
            ++count;
    }
    return count;
}

// Polls until it holds; false if it never does within a time no healthy run comes near.
bool eventually(const std::function<bool()>& holds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class SharedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("VelnorSet.ini");
        TVelnorSettings create(path);
        start = readBytes(path);
    }
    // The settings as the main window holds them: loaded when it opened, a new port typed.
    std::shared_ptr<TVelnorSettings> edited(const std::string& port)
    {
        auto settings = std::make_shared<TVelnorSettings>(path);
        settings->Load();
        settings->FTPSunucuPort = port;
        return settings;
    }
    std::thread saveInBackground(std::shared_ptr<TVelnorSettings> settings)
    {
        return std::thread([this, settings] {
            try {
                settings->Save();
            }
            catch (const SettingsError& e) {
                saveError = e.what();
            }
        });
    }
    // The saver has read the file, written its temporary file and opened the file to lock it.
    bool saverAtTheLock() const { return hasOurTemp(dir.path()) && descriptorsOn(path) >= 2; }

    TempDir dir;
    std::string path;
    std::string start;
    std::string saveError;
};

// How the other program puts its update in place while it holds the lock.
enum class Update { InPlace, ByRename };

class SaveWaitsForTheLock : public SharedFile, public ::testing::WithParamInterface<Update> {};

TEST_P(SaveWaitsForTheLock, AndKeepsTheUpdateMadeUnderIt)
{
    const std::string advanced = replaced(start, "MessageCounter=10000", "MessageCounter=10001");
    auto settings = edited("2121");
    HeldLock holder(path);
    ASSERT_TRUE(holder.locked());
    std::thread save = saveInBackground(settings);
    const bool atTheLock = eventually([&] { return saverAtTheLock(); });
    if (GetParam() == Update::InPlace) {
        EXPECT_TRUE(holder.rewrite(advanced));
    }
    else {
        writeBytes(dir.file("other.tmp"), advanced);
        fs::rename(dir.file("other.tmp"), path);
    }
    EXPECT_TRUE(atTheLock) << "the save never came to wait for the lock";
    EXPECT_EQ(readBytes(path), advanced) << "the save replaced the file while another writer held the lock";
    holder.release();
    save.join();
    EXPECT_EQ(saveError, "");
    EXPECT_EQ(readBytes(path), replaced(advanced, "FTPSunucuPort=21", "FTPSunucuPort=2121"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"});
}

INSTANTIATE_TEST_SUITE_P(Update, SaveWaitsForTheLock, ::testing::Values(Update::InPlace, Update::ByRename),
                         [](const auto& info) {
                             return info.param == Update::InPlace ? "InPlace" : "ByRename";
                         });

// A reader never sees an update in place half done.
TEST_F(SharedFile, LoadWaitsForAWriterHoldingTheLock)
{
    const std::string advanced = replaced(start, "MessageCounter=10000", "MessageCounter=777");
    HeldLock holder(path);
    ASSERT_TRUE(holder.locked());
    EXPECT_TRUE(holder.rewrite(start.substr(0, start.size() / 2))); // the writer is halfway through
    int32_t counter = 0;
    std::string gw5;
    std::thread load([&] {
        TVelnorSettings s(path);
        s.Load();
        counter = s.MessageCounter;
        gw5 = s.FTPSunucuIp_GW5;
    });
    EXPECT_TRUE(eventually([&] { return descriptorsOn(path) >= 2; })) << "the load never came to the lock";
    EXPECT_TRUE(holder.rewrite(advanced));
    holder.release();
    load.join();
    EXPECT_EQ(counter, 777);
    EXPECT_EQ(gw5, "192.168.10.15");
}

TEST_F(SharedFile, SaveGivesUpOnALockThatIsNeverReleasedAndWritesNothing)
{
    auto settings = edited("2121");
    HeldLock holder(path);
    ASSERT_TRUE(holder.locked());
    std::thread save = saveInBackground(settings);
    save.join();
    EXPECT_EQ(saveError,
              "Unable to write to " + path + ": başka bir program dosyayı kilitli tutuyor; hiçbir şey kaydedilmedi");
    EXPECT_EQ(readBytes(path), start);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"});
}

// ---- Temporary files left by killed saves ----

pid_t saveForever(const std::string& path)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        TVelnorSettings s(path);
        s.Load();
        for (int i = 0;; ++i) {
            s.AlinacakDizin = std::to_string(i) + std::string(2000, 'a');
            s.Save();
        }
    }
    return pid;
}

TEST_F(SharedFile, SaveAfterAKilledSaveLeavesNoTemporaryFile)
{
    // A big file makes each save spend long enough between writing its temporary file and
    // renaming it that the kill lands there.
    writeBytes(path, start + "[Padding]\r\n" + std::string(8 << 20, 'p') + "\r\n");
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        pid_t child = saveForever(path);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!hasOurTemp(dir.path()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        caught = hasOurTemp(dir.path());
    }
    ASSERT_TRUE(caught) << "no save was killed halfway";
    TVelnorSettings s(path);
    s.Load();
    s.FTPSunucuPort = "2121";
    s.Save();
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"VelnorSet.ini"});
    TVelnorSettings after(path);
    after.Load();
    EXPECT_EQ(after.FTPSunucuPort, "2121");
    EXPECT_GT(fs::file_size(path), std::uintmax_t{8 << 20});
}

// A save of ours still running in another process holds its temporary file locked.
TEST_F(SharedFile, TemporaryFileOfALiveSaveIsLeftAlone)
{
    const std::string live = dir.file(TempPrefix + "Zz9Yy8");
    writeBytes(live, "being written");
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(finish[1]);
        int fd = ::open(live.c_str(), O_RDWR);
        ::flock(fd, LOCK_EX);
        char c = 0;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(finish[0], &c, 1); // until the test is done
        ::_exit(0);
    }
    ::close(finish[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        TVelnorSettings s(path);
        s.Load();
        s.Save();
    }
    EXPECT_EQ(readBytes(live), "being written");
    ::close(finish[1]);
    ::waitpid(child, nullptr, 0);
    TVelnorSettings s(path);
    s.Load();
    s.Save();
    EXPECT_FALSE(fs::exists(live)) << "left after its save died";
}

TEST(TemporaryFiles, ALinkNamedAsOursIsNotFollowedNorRemoved)
{
    TempDir dir;
    const std::string path = dir.file("VelnorSet.ini");
    writeBytes(dir.file("precious"), "keep");
    fs::create_symlink(dir.file("precious"), dir.file(TempPrefix + "a1B2c3"));
    TVelnorSettings s(path);
    s.Load();
    s.Save();
    EXPECT_TRUE(fs::is_symlink(dir.file(TempPrefix + "a1B2c3")));
    EXPECT_EQ(readBytes(dir.file("precious")), "keep");
}

} // namespace
