#include "gateways/FtpSession.h"

#include "platform/ConnectError.h"
#include "platform/Connection.h"

#include "gateways/CurlCalls.h"
#include "gateways/PassiveReply.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

using std::chrono::milliseconds;

// What is kept of a reply: its first lines and its last, each cut to a length that says
// all an operator reads of it, so a server that sends megabytes fills no memory.
constexpr std::size_t KeptLines = 8;
constexpr std::size_t LongestLine = 1024;

// The wait for QUIT's reply; what is left of the gateway's limit when that is less.
constexpr std::chrono::seconds QuitReplyLimit{1};

void keepLine(FtpSession::Reply& reply, std::string_view line)
{
    std::string kept(line.substr(0, LongestLine));
    if (reply.size() < KeptLines)
        reply.push_back(std::move(kept));
    else
        reply.back() = std::move(kept);
}

// The Windows build (Schannel) reports some refused certificates as a failed handshake,
// naming the system's reason; these are the certificate's own, not the connection's.
bool namesCertificateRefusal(std::string_view libraryText)
{
    for (std::string_view reason : {"SEC_E_UNTRUSTED_ROOT", "SEC_E_CERT_EXPIRED", "SEC_E_CERT_UNKNOWN",
                                    "SEC_E_WRONG_PRINCIPAL", "CERT_E_EXPIRED", "CERT_E_UNTRUSTEDROOT",
                                    "CERT_E_CN_NO_MATCH", "CERT_E_VALIDITYPERIODNESTING"})
        if (libraryText.find(reason) != std::string_view::npos)
            return true;
    return false;
}

// Digits, dots and colons only: the library need not look the name up.
bool isNumericAddress(const std::string& host)
{
    return host.find(':') != std::string::npos ||
           std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The library's calls; a session is made only once libraryProblem() has found them.
const CurlCalls& curl()
{
    std::string problem;
    const CurlCalls* calls = curlCalls(problem);
    if (!calls)
        throw std::logic_error("FTP session without its library: " + problem);
    return *calls;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl().EasyCleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl().MultiCleanup(multi); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl().SlistFreeAll(list); }
};

bool isReplyCode(std::string_view line)
{
    return line.size() >= 4 && std::all_of(line.begin(), line.begin() + 3, [](char c) {
               return c >= '0' && c <= '9';
           });
}

long secondsAtLeastOne(milliseconds limit)
{
    // The library takes this limit in whole seconds, and reads 0 as its own two minutes.
    return std::max<long>(1, static_cast<long>((limit.count() + 999) / 1000));
}

} // namespace

struct FtpSession::Handle {
    Options Given;
    std::unique_ptr<CURLM, MultiCleanup> Multi{curl().MultiInit()}; // holds the connection between steps
    std::unique_ptr<CURL, EasyCleanup> Easy{curl().EasyInit()};
    std::unique_ptr<curl_slist, ListCleanup> Commands;
    std::string Url;
    std::string EntryPath; // where the login put us
    Reply Greeting;
    Reply LastReply;         // the reply being read, or the last one read
    bool ReplyDone = true;   // the next line starts a new reply
    std::string LastCommand; // its verb only: the password never leaves the library's buffer
    bool Connected = false; // the connection was made, whatever came after
    bool GreetingSeen = false;
    bool NoLogin = false;         // the session ends once the greeting (and TLS) are through
    bool EndedOnPurpose = false;  // onReplyLine ended the transfer there
    curl_socket_t KeptSocket = CURL_SOCKET_BAD; // the connection the library keeps after a step, if it does
    std::optional<PassiveTarget> Passive;       // the last EPSV or PASV reply's
    std::size_t Names = 0;                      // lines of a listing so far
    bool InName = false;                        // within a listing's line
    char ErrorText[CURL_ERROR_SIZE] = {};

    explicit Handle(Options options) : Given(std::move(options)) {}

    void setUp();
    CURLcode perform(bool opening);
    bool connected() const;
    bool resolved() const;
    bool greetingRefused() const { return GreetingSeen && Greeting.back().front() != '2'; }
    Outcome outcome(Stage at, CURLcode result) const;
    Failure connectFailure() const;

    static size_t onReplyLine(char* data, size_t size, size_t count, void* user);
    static int onTraffic(CURL*, curl_infotype type, char* data, size_t size, void* user);
    static size_t onListing(char* data, size_t size, size_t count, void* user);
    std::string peerAddress() const;
};

// A listing's names are counted, never kept: a directory of a million files costs nothing.
size_t FtpSession::Handle::onListing(char* data, size_t size, size_t count, void* user)
{
    auto* session = static_cast<Handle*>(user);
    for (std::size_t i = 0; i < size * count; ++i) {
        if (data[i] == '\n') {
            session->Names += session->InName;
            session->InName = false;
        }
        else if (data[i] != '\r') {
            session->InName = true;
        }
    }
    return size * count;
}

std::string FtpSession::Handle::peerAddress() const
{
    char* address = nullptr;
    curl().EasyGetinfo(Easy.get(), CURLINFO_PRIMARY_IP, &address);
    return address ? address : "";
}

// Every line the server sends on the control connection comes here.
size_t FtpSession::Handle::onReplyLine(char* data, size_t size, size_t count, void* user)
{
    auto* session = static_cast<Handle*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (session->ReplyDone)
        session->LastReply.clear();
    keepLine(session->LastReply, line);
    session->ReplyDone = isReplyCode(line) && line[3] == ' ';
    if (!session->ReplyDone)
        return size * count; // more lines of a reply of several lines follow
    if (std::optional<PassiveTarget> target = passiveTarget(line))
        session->Passive = target;
    bool greeting = !session->GreetingSeen;
    if (greeting) {
        session->GreetingSeen = true;
        session->Greeting = session->LastReply;
    }
    // Without a login: after the greeting, or with TLS at the first reply that came over
    // it (to the library's USER), the transfer ends before anything more is sent.
    bool end = session->NoLogin &&
               (session->Given.Tls ? session->LastCommand == "USER" : greeting);
    session->EndedOnPurpose = end;
    return end ? 0 : size * count;
}

// Only to know which command a reply or a silence belongs to.
int FtpSession::Handle::onTraffic(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto* session = static_cast<Handle*>(user);
    std::string_view sent(data, size);
    session->LastCommand = std::string(sent.substr(0, sent.find_first_of(" \r\n")));
    return 0;
}

void FtpSession::Handle::setUp()
{
    CURL* easy = Easy.get();
    std::string host = Given.Host.find(':') != std::string::npos ? "[" + Given.Host + "]" : Given.Host;
    Url = "ftp://" + host + ":" + std::to_string(Given.Port) + "/";
    curl().EasySetopt(easy, CURLOPT_URL, Url.c_str());
    curl().EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl().EasySetopt(easy, CURLOPT_NOBODY, 1L);
    curl().EasySetopt(easy, CURLOPT_NOSIGNAL, 1L); // timeouts without signals: we run in threads
    curl().EasySetopt(easy, CURLOPT_ERRORBUFFER, ErrorText);
    curl().EasySetopt(easy, CURLOPT_HEADERFUNCTION, onReplyLine);
    curl().EasySetopt(easy, CURLOPT_HEADERDATA, this);
    curl().EasySetopt(easy, CURLOPT_DEBUGFUNCTION, onTraffic);
    curl().EasySetopt(easy, CURLOPT_DEBUGDATA, this);
    curl().EasySetopt(easy, CURLOPT_VERBOSE, 1L); // to the function above, never to a stream
    curl().EasySetopt(easy, CURLOPT_WRITEFUNCTION, onListing);
    curl().EasySetopt(easy, CURLOPT_WRITEDATA, this);
    curl().EasySetopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, secondsAtLeastOne(Given.ReplyLimit));
    // A name lookup that outlasts the limits is left to finish on its own: the library
    // would otherwise wait for its resolver thread when the handle is let go.
    curl().EasySetopt(easy, CURLOPT_QUICK_EXIT, 1L);
    if (Given.Tls) {
        curl().EasySetopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl().EasySetopt(easy, CURLOPT_CERTINFO, 1L);
        curl().EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, Given.CheckChain ? 1L : 0L);
        curl().EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, Given.CheckName ? 2L : 0L);
    }
}

bool FtpSession::Handle::resolved() const
{
    curl_off_t lookupTime = 0;
    curl().EasyGetinfo(Easy.get(), CURLINFO_NAMELOOKUP_TIME_T, &lookupTime);
    return lookupTime > 0 || isNumericAddress(Given.Host);
}

bool FtpSession::Handle::connected() const
{
    curl_off_t connectTime = 0;
    curl().EasyGetinfo(Easy.get(), CURLINFO_CONNECT_TIME_T, &connectTime);
    return connectTime > 0;
}

// The library bounds replies and the whole step; the connect alone has a shorter
// limit of ours, since the library counts the greeting and the login as connecting.
CURLcode FtpSession::Handle::perform(bool opening)
{
    auto now = Clock::now();
    if (now >= Given.Deadline)
        return CURLE_OPERATION_TIMEDOUT;
    auto left = std::chrono::duration_cast<milliseconds>(Given.Deadline - now);
    curl().EasySetopt(Easy.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl().EasySetopt(Easy.get(), CURLOPT_CONNECTTIMEOUT_MS,
                      static_cast<long>(std::min(left, Given.ConnectLimit).count()));
    auto connectDeadline = now + Given.ConnectLimit;
    curl().MultiAddHandle(Multi.get(), Easy.get());
    CURLcode result = CURLE_OK;
    bool done = false; // by the library, not broken off by us
    while (!done) {
        int running = 0;
        curl().MultiPerform(Multi.get(), &running);
        Connected = Connected || connected();
        int queued = 0;
        while (CURLMsg* message = curl().MultiInfoRead(Multi.get(), &queued))
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        if (done)
            break;
        if (Given.Stop.stop_requested()) {
            // One more look, so that a stop reports what already happened (a connection made).
            curl().MultiPerform(Multi.get(), &running);
            Connected = Connected || connected();
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (opening && !Connected && Clock::now() >= connectDeadline) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl().MultiPoll(Multi.get(), nullptr, 0, 100, nullptr); // 100 ms: how soon a stop is heard
    }
    // Asked while the handle is still added: the library answers only then.
    KeptSocket = CURL_SOCKET_BAD;
    if (done)
        curl().EasyGetinfo(Easy.get(), CURLINFO_ACTIVESOCKET, &KeptSocket);
    curl().MultiRemoveHandle(Multi.get(), Easy.get());
    return result;
}

FtpSession::Failure FtpSession::Handle::connectFailure() const
{
    long systemError = 0;
    curl().EasyGetinfo(Easy.get(), CURLINFO_OS_ERRNO, &systemError);
    switch (connectError(systemError)) {
    case ConnectError::Refused:
        return Failure::Refused;
    case ConnectError::TimedOut:
        return Failure::TimedOut;
    case ConnectError::HostUnreachable:
    case ConnectError::NetworkUnreachable:
        return Failure::Unreachable;
    case ConnectError::Other:
        break;
    }
    return Failure::Other;
}

FtpSession::Outcome FtpSession::Handle::outcome(Stage at, CURLcode result) const
{
    Outcome out{at, Failure::None, Greeting, LastReply, {}};
    if (result == CURLE_OK)
        return out;
    out.Detail = ErrorText[0] ? std::string(ErrorText) : std::string(curl().EasyStrerror(result));
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        out.Failed = Failure::Unresolved;
        break;
    case CURLE_COULDNT_CONNECT:
        out.Failed = connectFailure();
        break;
    case CURLE_OPERATION_TIMEDOUT:
        // The library reports a 421 ("closing the connection") as a time-out.
        out.Failed = !Connected && !resolved()                             ? Failure::ResolveTimedOut
                     : ReplyDone && !LastReply.empty() && LastReply.back().starts_with("421") ? Failure::UnexpectedReply
                                                                           : Failure::TimedOut;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        out.Failed = Failure::Stopped;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        out.Failed = Failure::UnexpectedReply;
        break;
    case CURLE_USE_SSL_FAILED:
        out.Failed = Failure::TlsNotOffered;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        out.Failed = Failure::TlsCertificate;
        break;
    case CURLE_SSL_CONNECT_ERROR:
        out.Failed = namesCertificateRefusal(out.Detail) ? Failure::TlsCertificate : Failure::TlsHandshake;
        break;
    case CURLE_LOGIN_DENIED:
        out.Failed = Failure::LoginDenied;
        break;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
        out.Failed = Failure::CommandRefused; // the server's reply says why
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        out.Failed = Failure::Dropped;
        break;
    default:
        out.Failed = Failure::Other;
    }
    return out;
}

std::string FtpSession::libraryProblem()
{
    std::string problem;
    curlCalls(problem);
    return problem;
}

FtpSession::FtpSession(Options options)
{
    Session = std::make_unique<Handle>(std::move(options));
    Session->setUp();
}

FtpSession::~FtpSession()
{
    // The connection kept between steps is closed, with QUIT, by the multi handle, which
    // takes its reply limit from the last handle added to it: added once more to give it
    // the second. With less than that left, or a stop asked, the connection is shut so
    // that the library's QUIT fails at once instead of waiting.
    Handle& s = *Session;
    curl().EasySetopt(s.Easy.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(QuitReplyLimit.count()));
    curl().MultiAddHandle(s.Multi.get(), s.Easy.get());
    if (s.KeptSocket != CURL_SOCKET_BAD &&
        (Clock::now() + QuitReplyLimit > s.Given.Deadline || s.Given.Stop.stop_requested()))
        shutDownConnection(static_cast<std::intptr_t>(s.KeptSocket));
    curl().MultiRemoveHandle(s.Multi.get(), s.Easy.get());
}

FtpSession::Outcome FtpSession::open(const std::optional<Credentials>& login)
{
    Handle& s = *Session;
    s.NoLogin = !login;
    if (login) {
        curl().EasySetopt(s.Easy.get(), CURLOPT_USERNAME, login->User.c_str());
        curl().EasySetopt(s.Easy.get(), CURLOPT_PASSWORD, login->Password.c_str());
    }
    else if (s.Given.Tls) {
        curl().EasySetopt(s.Easy.get(), CURLOPT_USERNAME, ""); // no name of anyone's goes out
    }
    CURLcode result = s.perform(true);
    if (s.EndedOnPurpose && result == CURLE_WRITE_ERROR)
        result = CURLE_OK;
    Stage at = !s.Connected || result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT
                   ? Stage::Connect
               : !s.GreetingSeen || s.greetingRefused() ? Stage::Greeting
               : s.LastCommand == "AUTH"                ? Stage::Tls
                                                        : Stage::Login;
    Outcome out = s.outcome(at, result);
    if (s.greetingRefused()) {
        out.Failed = Failure::GreetingRefused;
        out.LastReply = s.Greeting;
    }
    // The credentials stay set: the library reuses the connection only for the same login.
    if (out.ok() && login) {
        char* entry = nullptr;
        if (curl().EasyGetinfo(s.Easy.get(), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
            s.EntryPath = entry;
    }
    return out;
}

FtpSession::Outcome FtpSession::changeInto(const std::string& directory)
{
    Handle& s = *Session;
    // "*": the library goes on after a refusal, so the connection stays usable and the
    // reply says what the server thought of the directory.
    curl_slist* list = nullptr;
    bool fromEntry = !s.EntryPath.empty() && directory.rfind('/', 0) != 0;
    if (fromEntry)
        list = curl().SlistAppend(list, ("*CWD " + s.EntryPath).c_str());
    list = curl().SlistAppend(list, ("*CWD " + directory).c_str());
    s.Commands.reset(list);
    curl().EasySetopt(s.Easy.get(), CURLOPT_QUOTE, list);
    s.LastReply.clear();
    s.ReplyDone = true;
    CURLcode result = s.perform(false);
    curl().EasySetopt(s.Easy.get(), CURLOPT_QUOTE, nullptr);
    Outcome out = s.outcome(Stage::Command, result);
    if (out.ok() && (s.LastReply.empty() || !s.ReplyDone || s.LastReply.back().front() != '2'))
        out.Failed = Failure::CommandRefused;
    return out;
}

FtpSession::Listing FtpSession::listNames()
{
    Handle& s = *Session;
    CURL* easy = s.Easy.get();
    s.Passive.reset();
    s.Names = 0;
    s.InName = false;
    s.LastReply.clear();
    s.ReplyDone = true;
    curl().EasySetopt(easy, CURLOPT_NOBODY, 0L);
    curl().EasySetopt(easy, CURLOPT_DIRLISTONLY, 1L);
    curl().EasySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl().EasySetopt(easy, CURLOPT_LOW_SPEED_TIME, secondsAtLeastOne(s.Given.ReplyLimit));
    CURLcode result = s.perform(false);
    curl().EasySetopt(easy, CURLOPT_NOBODY, 1L);
    curl().EasySetopt(easy, CURLOPT_DIRLISTONLY, 0L);
    curl().EasySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 0L);
    s.Names += s.InName;

    Listing out;
    out.DataAddress = s.peerAddress();
    if (s.Passive) {
        out.DataPort = s.Passive->Port;
        if (!s.Passive->Address.empty() && s.Passive->Address != out.DataAddress)
            out.NamedAddress = s.Passive->Address;
    }
    // The library connects the data connection right after the EPSV or PASV reply, and
    // sends the next command once it stands.
    bool connecting = s.Passive && (s.LastCommand == "EPSV" || s.LastCommand == "PASV");
    bool transferring = s.Passive && s.LastCommand == "NLST" && s.ReplyDone && !s.LastReply.empty() &&
                        s.LastReply.back().front() == '1';
    Stage at = connecting ? Stage::DataConnect : transferring ? Stage::DataTransfer : Stage::Command;
    out.Result = s.outcome(at, result);
    out.Names = s.Names;
    return out;
}

std::optional<ServerCertificate> FtpSession::certificate() const
{
    curl_certinfo* chain = nullptr;
    if (curl().EasyGetinfo(Session->Easy.get(), CURLINFO_CERTINFO, &chain) != CURLE_OK || !chain ||
        chain->num_of_certs < 1)
        return std::nullopt;
    std::vector<std::string> fields;
    for (curl_slist* f = chain->certinfo[0]; f; f = f->next)
        fields.emplace_back(f->data);
    return certificateFrom(fields);
}
