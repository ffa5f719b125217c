// Saves run back to back while a child process, standing in for the transfer program,
// advances MessageCounter as fast as it can.

#include "tests/common/SavesBesideWriter.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A RAM disk where there is one: a disk sync there costs nothing, so the thousands of
// rounds take seconds; the lock works the same on every local file system.
std::filesystem::path quickDirectory()
{
#ifndef _WIN32
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
#endif
    return std::filesystem::temp_directory_path();
}

// Under Wine every lock, read and rename is a round trip to its server, a hundred times
// slower than here; fewer increments still interleave with dozens of saves.
#ifdef _WIN32
constexpr int LockedIncrements = 300;
#else
constexpr int LockedIncrements = 3000;
#endif

const char* const CounterKeys[] = {"MessageCounter=", "OutgoingFileCounter=", "IncomingFileCounter="};

TEST(SharingWithTheTransferProgram, WriterFollowingTheLockLosesNoIncrement)
{
    TempDir dir(quickDirectory());
    const std::string ini = dir.file("VelnorSet.ini");
    WriterRound round = saveBesideWriter(VELNOR_TRANSFER_WRITER, ini, LockedIncrements, 0, true);
    ASSERT_TRUE(round.WriterOk);
    EXPECT_GT(round.Saves, 0);
    EXPECT_EQ(round.FailedSaves, 0);
    EXPECT_EQ(round.lost(), 0) << round.Advanced << " of " << LockedIncrements << " increments reached the file";
}

// Such a writer can still lose increments: what is left is the moment between our last
// check and the rename. The loss is reported, not asserted; what is asserted is that the
// file stays whole and that a save that gives up says why.
TEST(SharingWithTheTransferProgram, WriterIgnoringTheLockLossIsReported)
{
    TempDir dir;
    const std::string ini = dir.file("VelnorSet.ini");
    WriterRound round = saveBesideWriter(VELNOR_TRANSFER_WRITER, ini, 300, 1000, false);
    ASSERT_TRUE(round.WriterOk);
    std::cout << "writer ignoring the lock, one increment per 1 ms: lost " << round.lost() << " of 300, "
              << round.Saves << " saves, " << round.FailedSaves << " gave up\n";
    RecordProperty("lost", round.lost());
    for (const std::string& message : round.FailureMessages)
        EXPECT_EQ(message,
                  "Unable to write to " + ini + ": başka bir program dosyayı durmadan değiştirdi; hiçbir şey kaydedilmedi");
    const std::string bytes = readBytes(ini);
    for (const char* key : CounterKeys)
        EXPECT_NE(bytes.find(std::string("\r\n") + key), std::string::npos) << key << " missing";
    EXPECT_GE(round.lost(), 0);
}

} // namespace
