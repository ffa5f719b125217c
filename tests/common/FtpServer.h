#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

// A real FTP server (Debian's pyftpdlib) on 127.0.0.1, serving `root` to one user, for
// as long as the object lives. The constructor returns once the server listens: it
// reads the port the server reports. Ended by its process id; it also ends by itself
// when this process goes, since its standard input closes.
class FtpServer {
public:
    FtpServer(const std::string& root, const std::string& user, const std::string& password);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return Port; }

private:
    void stop();

    pid_t Pid = -1;
    int Input = -1; // the server's standard input, held open while it should run
    int Port = 0;
};

// A server that accepts connections and never says a word: a listening socket this
// process holds, whose connections the system completes but nobody answers. Port 0
// lets the system pick one.
class SilentServer {
public:
    SilentServer(const char* address, int port);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return Port; }
    // Returns once a client has connected; the connection is held, never answered.
    void awaitConnection();

private:
    int Socket = -1;
    int Port = 0;
    std::vector<int> Taken;
};
