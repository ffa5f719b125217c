#pragma once

#include "gateways/ServerCertificate.h"

#include <chrono>
#include <memory>
#include <cstddef>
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
        // What of the server's certificate is checked: turned off only to look at a
        // certificate that was refused, with no login sent.
        bool CheckChain = true; // issued by a trusted authority, within its dates
        bool CheckName = true;  // issued to the host the session was given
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
    enum class Stage { Connect, Greeting, Tls, Login, Command, DataConnect, DataTransfer };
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

    struct Listing {
        Outcome Result; // DataConnect or DataTransfer when the data connection failed
        std::size_t Names = 0;
        // Where the data connection went: the address the server answers on, and the port
        // its EPSV or PASV reply named (0 when none was named).
        std::string DataAddress;
        int DataPort = 0;
        // The address a PASV reply named when it is not the one the server answers on (a
        // server behind NAT naming its private address); empty otherwise.
        std::string NamedAddress;
    };
    // Lists the names in the directory changed into last (NLST; nothing is read or
    // written), over a passive data connection: EPSV, PASV where that is refused, to the
    // address the server answers on whatever PASV names. With TLS, the data connection is
    // protected too (PROT P). Data that stops coming for the reply limit ends it.
    Listing listNames();

    // After a TLS open that got as far as the handshake: the server's certificate.
    std::optional<ServerCertificate> certificate() const;

private:
    struct Handle;
    std::unique_ptr<Handle> Session;
};
