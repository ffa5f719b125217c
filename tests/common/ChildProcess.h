#pragma once

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a child process (so limits, identity changes and a call that would block
// stay there) and returns its exit code; body returns the code. A child that runs for
// longer than seconds is ended by its alarm and returns 128 + SIGALRM.
template <typename Body> int inChild(Body body, unsigned seconds = 20)
{
    pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Drops root to the unprivileged "nobody" so that permissions bind; true when the
// process now runs as an ordinary user.
inline bool actAsOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}
