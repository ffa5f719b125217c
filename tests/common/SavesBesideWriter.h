#pragma once

// Saves run back to back while a child process, the stand-in for the transfer program,
// advances MessageCounter in the same file: how many of its increments survive.

#include "settings/SettingsError.h"
#include "settings/UntSettings.h"

#include <string>
#include <vector>
#ifdef _WIN32
#include "tests/common/WideText.h"

#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

struct WriterRound {
    int Increments = 0;  // made by the writer
    int Advanced = 0;    // how far MessageCounter moved on disk
    int Saves = 0;       // that completed
    int FailedSaves = 0; // that gave up because the file kept changing
    std::vector<std::string> FailureMessages;
    bool WriterOk = false;
    int lost() const { return Increments - Advanced; }
};

// The writer, started with its output thrown away; finished() says whether it has ended,
// and how (true when it ended well).
class WriterProcess {
public:
    WriterProcess(const std::string& writer, const std::string& ini, int increments, int intervalUs, bool locks)
    {
        const std::string increments_ = std::to_string(increments), interval = std::to_string(intervalUs);
        const char* mode = locks ? "lock" : "nolock";
#ifdef _WIN32
        std::string line = "\"" + writer + "\" \"" + ini + "\" " + increments_ + " " + interval + " " + mode;
        std::wstring command = wideText(line);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                           &start, &process)) {
            CloseHandle(process.hThread);
            Process = process.hProcess;
        }
#else
        Pid = ::fork();
        if (Pid == 0) {
            if (int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0)
                ::dup2(devNull, STDOUT_FILENO);
            ::execl(writer.c_str(), writer.c_str(), ini.c_str(), increments_.c_str(), interval.c_str(), mode,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
#endif
    }
    ~WriterProcess()
    {
#ifdef _WIN32
        if (Process)
            CloseHandle(Process);
#endif
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // True once the writer has ended (or never started); `ok` then says whether it ended well.
    bool finished(bool& ok)
    {
#ifdef _WIN32
        DWORD code = 1;
        if (!Process || WaitForSingleObject(Process, 0) == WAIT_OBJECT_0) {
            ok = Process && GetExitCodeProcess(Process, &code) && code == 0;
            return true;
        }
        return false;
#else
        int status = 0;
        const pid_t done = Pid > 0 ? ::waitpid(Pid, &status, WNOHANG) : -1;
        if (done == 0)
            return false;
        ok = done == Pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return true;
#endif
    }

private:
#ifdef _WIN32
    HANDLE Process = nullptr;
#else
    pid_t Pid = -1;
#endif
};

inline WriterRound saveBesideWriter(const std::string& writer, const std::string& ini, int increments,
                                    int intervalUs, bool writerLocks)
{
    WriterRound round;
    TVelnorSettings settings(ini);
    settings.Load();
    const int32_t before = settings.MessageCounter;
    WriterProcess process(writer, ini, increments, intervalUs, writerLocks);
    for (bool finished = false; !finished;) {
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
        finished = process.finished(round.WriterOk);
    }
    round.Increments = round.WriterOk ? increments : 0;
    TVelnorSettings after(ini);
    after.Load();
    round.Advanced = after.MessageCounter - before;
    return round;
}
