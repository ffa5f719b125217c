// How long the settings store waits for another writer's lock, as each caller asks: the
// window's following never waits, a save lets its window paint while it waits.
#include "settings/SettingsError.h"
#include "settings/UntSettings.h"
#include "tests/common/HeldLock.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

LockWait noWait()
{
    LockWait wait;
    wait.Longest = std::chrono::milliseconds(0);
    return wait;
}

class LockWaits : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("VelnorSet.ini");
        TVelnorSettings create(path);
    }
    TempDir dir;
    std::string path;
};

// Read all the same, as reading never fails, but said: the caller decides whether to trust it.
TEST_F(LockWaits, ALoadThatMayNotWaitSaysItReadWithoutTheLock)
{
    HeldLock holder(path);
    ASSERT_TRUE(holder.locked());
    TVelnorSettings settings(path, TVelnorSettings::ReadOnly{});
    settings.Waiting = noWait();
    settings.Waiting.Meanwhile = [] { ADD_FAILURE() << "a load that may not wait waited"; };

    settings.Load();

    EXPECT_TRUE(settings.ReadWhileLocked);
    ASSERT_EQ(settings.LoadProblems.size(), 1u);
    EXPECT_EQ(settings.LoadProblems[0],
              "Ayar dosyası " + path +
                  " başka bir programda kilitliydi; beklenmeden okundu. O program dosyayı tam o sırada "
                  "değiştiriyorduysa kaydetmeden önce değerleri denetleyin");
    EXPECT_EQ(settings.MessageCounter, 10000);
}

TEST_F(LockWaits, ALoadWithTheLockFreeSaysNothing)
{
    TVelnorSettings settings(path, TVelnorSettings::ReadOnly{});
    settings.Waiting = noWait();
    settings.Load();
    EXPECT_FALSE(settings.ReadWhileLocked);
    EXPECT_TRUE(settings.LoadProblems.empty());
}

// What runs meanwhile runs on the waiting thread, and may be where the lock is let go: the
// save then goes through, keeping what the holder wrote under it.
TEST_F(LockWaits, ASaveRunsItsMeanwhileUntilTheLockIsFree)
{
    TVelnorSettings settings(path);
    settings.Load();
    settings.FTPSunucuPort = "2121";
    HeldLock holder(path);
    ASSERT_TRUE(holder.locked());
    int calls = 0;
    settings.Waiting.Meanwhile = [&] {
        if (++calls == 1) {
            std::string advanced = readBytes(path);
            advanced.replace(advanced.find("MessageCounter=10000"), 20, "MessageCounter=10001");
            EXPECT_TRUE(holder.rewrite(advanced));
            holder.release();
        }
    };

    settings.Save();

    EXPECT_EQ(calls, 1);
    const std::string saved = readBytes(path);
    EXPECT_NE(saved.find("FTPSunucuPort=2121\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MessageCounter=10001\r\n"), std::string::npos) << saved;
}

} // namespace
