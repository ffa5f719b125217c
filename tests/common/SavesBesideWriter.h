#pragma once

// Saves run back to back while a child process, the stand-in for the transfer program,
// advances MessageCounter in the same file: how many of its increments survive.

#include "settings/SettingsError.h"
#include "settings/UntSettings.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct WriterRound {
    int Increments = 0;  // made by the writer
    int Advanced = 0;    // how far MessageCounter moved on disk
    int Saves = 0;       // that completed
    int FailedSaves = 0; // that gave up because the file kept changing
    std::vector<std::string> FailureMessages;
    bool WriterOk = false;
    int lost() const { return Increments - Advanced; }
};

inline WriterRound saveBesideWriter(const std::string& writer, const std::string& ini, int increments,
                                    int intervalUs, bool writerLocks)
{
    WriterRound round;
    TVelnorSettings settings(ini);
    settings.Load();
    const int32_t before = settings.MessageCounter;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0)
            ::dup2(devNull, STDOUT_FILENO);
        ::execl(writer.c_str(), writer.c_str(), ini.c_str(), std::to_string(increments).c_str(),
                std::to_string(intervalUs).c_str(), writerLocks ? "lock" : "nolock",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    for (pid_t done = 0; done != pid;) {
        // A changed value each time, so every save really rewrites the file.
        settings.FTPSunucuPort = std::to_string(2000 + round.Saves % 2);
        try {
            settings.Save();
            ++round.Saves;
        }
        catch (const SettingsError& e) {
            ++round.FailedSaves;
            round.FailureMessages.push_back(e.what());
        }
        done = ::waitpid(pid, &status, WNOHANG);
        if (done < 0)
            break;
    }
    round.WriterOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    round.Increments = round.WriterOk ? increments : 0;
    TVelnorSettings after(ini);
    after.Load();
    round.Advanced = after.MessageCounter - before;
    return round;
}
