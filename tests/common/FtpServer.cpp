#include "tests/common/FtpServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// The first line the server writes; empty when it ended before it listened.
std::string firstLine(int fd)
{
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

FtpServer::FtpServer(const std::string& root, const std::string& user, const std::string& password)
{
    int toServer[2], fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        throw std::runtime_error("no pipe for the FTP server");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, toServer[0], 0);
    posix_spawn_file_actions_adddup2(&files, fromServer[1], 1);
    posix_spawn_file_actions_addclose(&files, toServer[1]);
    posix_spawn_file_actions_addclose(&files, fromServer[0]);
    std::vector<std::string> args = {VELNOR_FTP_PYTHON, VELNOR_FTP_SERVER_SCRIPT, root, user, password};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int spawned = posix_spawn(&Pid, VELNOR_FTP_PYTHON, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(toServer[0]);
    close(fromServer[1]);
    Input = toServer[1];
    std::string port = spawned == 0 ? firstLine(fromServer[0]) : std::string();
    close(fromServer[0]);
    if (port.empty()) {
        stop();
        throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib installed?)");
    }
    Port = std::stoi(port);
}

FtpServer::~FtpServer() { stop(); }

void FtpServer::stop()
{
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    if (Input >= 0)
        close(Input);
    Input = -1;
}

SilentServer::SilentServer(const char* host, int port)
{
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof address;
    if (Socket < 0 || inet_pton(AF_INET, host, &address.sin_addr) != 1 || bind(Socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(Socket, 8) != 0 ||
        getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no listening socket for the silent server");
    Port = ntohs(address.sin_port);
}

void SilentServer::awaitConnection()
{
    int connection = accept(Socket, nullptr, nullptr);
    if (connection < 0)
        throw std::runtime_error("the silent server saw no connection");
    Taken.push_back(connection);
}

SilentServer::~SilentServer()
{
    for (int connection : Taken)
        close(connection);
    if (Socket >= 0)
        close(Socket);
}
