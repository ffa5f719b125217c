#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// One FTP control connection to one server, as far as a check needs it: connect, the
// greeting, AUTH TLS when asked, the login, changes of directory, QUIT when it ends.
// The FTP client library stays behind this class (FtpSessionCurl.cpp is the only file
// that includes it). Not shared between threads; each gateway's check has its own.
class FtpSession {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::string Host; // a name or an IPv4 address; an IPv6 address without brackets
        int Port = 21;
        bool Tls = false; // explicit TLS (AUTH TLS), required when asked
        std::chrono::milliseconds ConnectLimit{5000};
        std::chrono::milliseconds ReplyLimit{5000}; // for each reply of the server
        Clock::time_point Deadline;                 // nothing of the session goes past it
        std::stop_token Stop;                       // a request ends the step under way
    };

    struct Credentials {
        std::string User;
        std::string Password;
    };

    // Where a session stopped, and why, in the library's terms turned into ours.
    enum class Stage { Connect, Greeting, Tls, Login, Command };
    enum class Failure {
        None,
        Unresolved,
        ResolveTimedOut,
        Refused,
        Unreachable,
        TimedOut,
        Dropped,
        UnexpectedReply,
        GreetingRefused,
        TlsNotOffered,
        TlsCertificate,
        TlsHandshake,
        LoginDenied,
        CommandRefused,
        Stopped,
        Other
    };

    // A reply's lines as the server sent them, without their line ends: the first lines
    // and the last of a long reply, each cut to a length that still says what it says.
    using Reply = std::vector<std::string>;

    struct Outcome {
        Stage At = Stage::Connect;
        Failure Failed = Failure::None;
        // The server's greeting and its last reply (the one under way when it failed).
        Reply Greeting;
        Reply LastReply;
        // The library's own words, for a failure we have no words of our own for.
        std::string Detail;
        bool ok() const { return Failed == Failure::None; }
    };

    // Empty when the FTP library can be used, else why not, in the operator's words. Loads
    // the library the first time; a session is made only when this is empty.
    static std::string libraryProblem();

    explicit FtpSession(Options options);
    // Ends the session with QUIT when it is still usable, its reply awaited for at most a
    // second and never past the deadline.
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and waits for the greeting; with TLS asked, AUTH TLS and the handshake.
    // Without credentials the session stops there: nothing is sent after the greeting (with
    // TLS, after the handshake the library's first login command, USER with no name, whose
    // reply ends the session before anything else is sent).
    Outcome open(const std::optional<Credentials>& login);
    // Changes into directory, taken from the directory the login put us in, as the
    // transfer program takes it. The text goes to the server as it is given.
    Outcome changeInto(const std::string& directory);

private:
    struct Handle;
    std::unique_ptr<Handle> Session;
};
