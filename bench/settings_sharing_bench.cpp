// How many of the transfer program's counter increments survive saves run back to back.
// A child process (the stand-in for that program) advances MessageCounter by rewriting
// the file in place, with or without the writers' lock, at a given pace; the parent
// saves in a loop until the child is done. Prints one line per case.
//
//   bench_settings_sharing [ROUNDS]

#include "tests/common/SavesBesideWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

struct Case {
    const char* Name;
    int Increments;
    int IntervalUs;
    bool WriterLocks;
};

const Case Cases[] = {
    {"writer without the lock, one increment per 20 ms", 200, 20000, false},
    {"writer without the lock, one increment per 1 ms", 200, 1000, false},
    {"writer with the lock, one increment per 1 ms", 200, 1000, true},
    {"writer with the lock, one increment per 1 ms (3000)", 3000, 1000, true},
};

std::string makeDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-sharing-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string dir = makeDir();
    for (const Case& c : Cases) {
        for (int r = 0; r < rounds; ++r) {
            const std::string ini = dir + "/VelnorSet.ini";
            std::filesystem::remove(ini);
            WriterRound round =
                saveBesideWriter(VELNOR_TRANSFER_WRITER, ini, c.Increments, c.IntervalUs, c.WriterLocks);
            std::printf("%-52s round %d: lost %4d of %4d  (saves %5d, failed saves %4d%s)\n", c.Name, r + 1,
                        round.lost(), c.Increments, round.Saves, round.FailedSaves,
                        round.WriterOk ? "" : ", WRITER FAILED");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
