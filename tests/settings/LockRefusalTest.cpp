// A file that cannot be locked here is not one another program holds: the operator is told
// why, once, and nothing waits for a lock that will never come.
#include "settings/SettingsError.h"
#include "settings/UntSettings.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/LockRefusal.h"
#include "tests/settings/SettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Refusal {
    int Error;
    const char* Name;
};

class LockRefusal : public CreatedSettingsFile, public ::testing::WithParamInterface<Refusal> {
protected:
    // In a child whose every lock fails with the case's error; 0 when body returned true.
    template <typename Body> int withLocksRefused(Body body)
    {
        return inChild([&] {
            if (!refuseLocks(GetParam().Error))
                return 3;
            return body() ? 0 : 1;
        });
    }
    std::string reason() const { return std::strerror(GetParam().Error); }
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.Name; }

// Ends the child: waiting for a lock that cannot be had here never ends well.
void waitedForTheLock()
{
    std::fputs("waited for the lock\n", stderr);
    std::_Exit(4);
}

TEST_P(LockRefusal, ASaveIsRefusedWithTheReasonAndWithoutWaiting)
{
    int code = withLocksRefused([&] {
        TVelnorSettings settings(path);
        settings.Waiting.Meanwhile = waitedForTheLock;
        settings.FTPSunucuIp = "10.9.9.9";
        const std::string expected =
            "Unable to write to " + path + ": dosya burada kilitlenemiyor (" + reason() + "); hiçbir şey kaydedilmedi";
        try {
            settings.Save();
        }
        catch (const SettingsError& e) {
            if (e.what() == expected)
                return true;
            std::fprintf(stderr, "refused with: %s\n", e.what());
        }
        return false;
    });
    EXPECT_EQ(code, 0);
    expectUntouched();
}

TEST_P(LockRefusal, ALoadReadsTheFileAndSaysItCouldNotLockIt)
{
    int code = withLocksRefused([&] {
        TVelnorSettings settings(path, TVelnorSettings::ReadOnly{});
        settings.Waiting.Meanwhile = waitedForTheLock;
        settings.Load();
        const std::vector<std::string> expected = {
            "Ayar dosyası " + path + " burada kilitlenemiyor (" + reason() +
            "); kilitsiz okundu. Kilitlenemediği sürece kaydetmeye izin verilmez"};
        for (const std::string& problem : settings.LoadProblems)
            std::fprintf(stderr, "problem: %s\n", problem.c_str());
        // Not "another program holds it": the window would try again and again.
        // The values were read: the command line goes on with them (it stopped as for an
        // unreadable file).
        return !settings.ReadWhileLocked && settings.ReadWithoutLock && settings.lockNotes() == 1 &&
               settings.LoadProblems == expected &&
               settings.FTPSunucuIp == "192.168.10.11";
    });
    EXPECT_EQ(code, 0);
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(, LockRefusal,
                         ::testing::Values(Refusal{ENOLCK, "NoLockSupport"}, Refusal{EIO, "IoError"},
                                           Refusal{EACCES, "NoPermission"}));

} // namespace
