#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// A server of the tests' own as a child process on 127.0.0.1, for as long as the object
// lives. The constructor returns once it listens: it reads the port the server reports.
// Ended by its process id; it also ends by itself when this process goes, since its
// standard input closes.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> scriptAndArguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return Port; }

private:
    void stop();

    pid_t Pid = -1;
    int Input = -1; // the server's standard input, held open while it should run
    int Port = 0;
};

// A real FTP server (Debian's pyftpdlib) serving `root` to one user; with a certificate
// (a file holding it and its key), it offers explicit TLS.
class FtpServer : public ServerProcess {
public:
    FtpServer(const std::string& root, const std::string& user, const std::string& password,
              const std::string& certificate = {});
};

// A server that answers as its plan says (scripted_ftp.py has the plan's fields): the
// hostile and the broken servers a real one does not play.
class ScriptedServer : public ServerProcess {
public:
    explicit ScriptedServer(const std::string& plan);
    // Bytes as a JSON string the script turns back into the same bytes.
    static std::string jsonText(std::string_view bytes);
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

// An address whose port takes no more connections and answers none: its listening socket's
// queue is kept full by connections of its own, so the system drops every further attempt
// unanswered, as a gateway that is switched off or behind a dropping firewall does.
class DeadAddress {
public:
    DeadAddress(const char* address, int port);
    ~DeadAddress();
    DeadAddress(const DeadAddress&) = delete;
    DeadAddress& operator=(const DeadAddress&) = delete;

private:
    int Socket = -1;
    std::vector<int> Filling;
};

// A name server on 127.0.0.1:53 that takes every query and never answers, for a test run
// in a network namespace of its own (it needs the port, and must not take the machine's).
class SilentResolver {
public:
    SilentResolver();
    ~SilentResolver();
    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

    // Returns once a query has come; throws when none comes within a generous while.
    void awaitQuery();

private:
    int Socket = -1;
};
