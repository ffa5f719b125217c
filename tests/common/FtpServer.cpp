/*
 * Gives tests real, scripted and mute network peers, each tied to the lifetime of an object. The
 * first two are Python children: the constructor starts the script with its standard input and
 * output on pipes, then blocks until the child writes its port as the first line. The mute peers
 * are sockets held in this process, where the kernel completes connections or queues data and
 * nothing here replies. Failed setup throws, so a constructed object is ready for clients.
 */
#include "tests/common/FtpServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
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
    // End of file also ends the loop, so a child that exits early yields whatever it wrote,
    // possibly nothing.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> args)
{
    int toServer[2], fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        throw std::runtime_error("no pipe for the FTP server");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, toServer[0], 0);
    posix_spawn_file_actions_adddup2(&files, fromServer[1], 1);
    // The child must not keep the writing end of its own input, or it would never see end of file
    // there.
    posix_spawn_file_actions_addclose(&files, toServer[1]);
    posix_spawn_file_actions_addclose(&files, fromServer[0]);
    // This goes before the pointers are gathered below, since inserting moves the strings and
    // would leave those pointers dangling.
    args.insert(args.begin(), VELNOR_FTP_PYTHON);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int spawned = posix_spawn(&Pid, VELNOR_FTP_PYTHON, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // Dropping the child's ends here lets firstLine see end of file if the child dies; with a
    // writer still open in this process it would block forever.
    close(toServer[0]);
    close(fromServer[1]);
    Input = toServer[1];
    std::string port = spawned == 0 ? firstLine(fromServer[0]) : std::string();
    close(fromServer[0]);
    if (port.empty()) {
        // A constructor that throws runs no destructor for its own object, so the child and the
        // input pipe are released here.
        stop();
        throw std::runtime_error("the FTP server did not start (is python3-pyftpdlib installed?)");
    }
    Port = std::stoi(port);
}

ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::stop()
{
    // Waiting after the signal reaps the child, so stop returns only once it has ended. Resetting
    // both members makes a second call do nothing.
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    if (Input >= 0)
        close(Input);
    Input = -1;
}

namespace {

std::vector<std::string> serverArguments(const std::string& root, const std::string& user,
                                         const std::string& password, const std::string& certificate)
{
    std::vector<std::string> args = {VELNOR_FTP_SERVER_SCRIPT, root, user, password};
    if (!certificate.empty())
        args.push_back(certificate);
    return args;
}

} // namespace

FtpServer::FtpServer(const std::string& root, const std::string& user, const std::string& password,
                     const std::string& certificate)
    : ServerProcess(serverArguments(root, user, password, certificate))
{
}

ScriptedServer::ScriptedServer(const std::string& plan) : ServerProcess({VELNOR_SCRIPTED_FTP_SCRIPT, plan}) {}

std::string ScriptedServer::jsonText(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
            json += static_cast<char>(byte);
        else
            json += std::string("\\u00") + hex[byte >> 4] + hex[byte & 15];
    }
    return json + "\"";
}

SilentServer::SilentServer(const char* host, int port)
{
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof address;
    // With port 0, bind picks a free port, and getsockname then writes it into address for the
    // line below.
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
    // Kept open until destruction, because closing it would show the client an end of stream
    // instead of silence.
    Taken.push_back(connection);
}

SilentServer::~SilentServer()
{
    for (int connection : Taken)
        close(connection);
    if (Socket >= 0)
        close(Socket);
}

SilentResolver::SilentResolver()
{
    Socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Limits each recv to 20 seconds, after which it fails and awaitQuery throws.
    timeval patience{20, 0};
    if (Socket < 0 || bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience) != 0)
        throw std::runtime_error("no silent resolver on 127.0.0.1:53 (run in a namespace of its own)");
}

SilentResolver::~SilentResolver()
{
    if (Socket >= 0)
        close(Socket);
}

void SilentResolver::awaitQuery()
{
    char query[512];
    if (recv(Socket, query, sizeof query, 0) < 0)
        throw std::runtime_error("no query came to the silent resolver");
}

DeadAddress::DeadAddress(const char* host, int port)
{
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (Socket < 0 || inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
        bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(Socket, 0) != 0)
        throw std::runtime_error("no listening socket for the dead address");
    // A queue of length 0 still holds one connection; two make sure it is full.
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang here; the
        // attempt goes on in the background. The port must be a real one, as a port picked for 0
        // is not read back.
        int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        Filling.push_back(filler);
    }
}

DeadAddress::~DeadAddress()
{
    for (int filler : Filling)
        close(filler);
    if (Socket >= 0)
        close(Socket);
}
