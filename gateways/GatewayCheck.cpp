/*
 * Checks a request's gateways in parallel, one thread and one result slot per address, and puts
 * each outcome into words. For each address run() turns away unusable settings first, then opens
 * an FTP session, logs in when a user is given, and changes into and lists both directories. The
 * first step that fails ends that gateway's run and becomes its text. A refused certificate leads
 * to further sessions that find out why. The threads share one GatewayRun, whose methods are
 * const, and the request it refers to.
 */
#include "gateways/GatewayCheck.h"

#include "gateways/FtpSession.h"
#include "gateways/GatewayTexts.h"
#include "settings/SettingHints.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace {

using Failure = FtpSession::Failure;

// The whole text must be the number: "21" gives 21, while "", "21 ", "+21", "0" and "65536" give
// nothing.
std::optional<int> portNumber(const std::string& text)
{
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// A host name or an IPv4 or IPv6 address; anything else would change what the URL
// the library is given says.
bool isPlainAddress(const std::string& address)
{
    // An empty address passes here, since all_of over nothing is true; run() has already returned
    // for one.
    return std::all_of(address.begin(), address.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_' || c == ':';
    });
}

// A line break or NUL would end the command early and start another.
bool isOneLine(const std::string& text)
{
    // The length 3 is spelled out because a plain literal would end at its NUL and leave that
    // character out of the search.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

struct Directory {
    const char* Name; // as the operator knows the box
    const std::string* Path;
};

// Keeps a reference to the request, so the request must outlive every run(); the limits are
// copied.
class GatewayRun {
public:
    GatewayRun(const GatewayCheckRequest& request, const GatewayLimits& limits, std::stop_token stop)
        : Request(request), Limits(limits), Stop(std::move(stop)),
          Password(request.User ? request.User->Password : std::string())
    {
    }

    GatewayResult run(const std::string& name, const std::string& address) const;

private:
    GatewayResult failed(GatewayResult result, const std::string& text) const
    {
        result.Result = GatewayResult::Failed;
        result.Text = text;
        return result;
    }
    std::string refusedInput(const std::string& address) const;
    std::string certificateRefusal(FtpSession::Options options) const;
    std::string directorySteps(FtpSession& session, std::string& passed, std::string& notes) const;

    const GatewayCheckRequest& Request;
    GatewayLimits Limits;
    std::stop_token Stop;
    // Empty without a user; handed to the functions that turn replies into text.
    std::string Password;
};

// Why the server's certificate was refused, and the certificate: a second look with its
// checks off, then with the name's alone off, no login sent; nothing when the second look
// shows no certificate either.
std::string GatewayRun::certificateRefusal(FtpSession::Options options) const
{
    // The options are a copy, so run()'s stay as they were, but the deadline in them is the same:
    // these looks use up what is left of the gateway's time.
    options.CheckChain = false;
    options.CheckName = false;
    std::optional<ServerCertificate> certificate;
    {
        // The inner block closes this session before the next one connects.
        FtpSession look(options);
        if (look.open(std::nullopt).ok())
            certificate = look.certificate();
    }
    if (!certificate)
        return {};
    auto now = std::chrono::system_clock::now();
    CertificateProblem problem = CertificateProblem::NotTrusted;
    // Dates come first because they can be read off the certificate, while an expired one would
    // also fail the chain check below and pass for untrusted.
    if (certificate->End && now > *certificate->End) {
        problem = CertificateProblem::Expired;
    }
    else if (certificate->Start && now < *certificate->Start) {
        problem = CertificateProblem::NotYetValid;
    }
    else {
        // With the chain checked and the name not, a session that opens leaves only the name to
        // blame; otherwise NotTrusted stands.
        options.CheckChain = true;
        FtpSession look(options);
        if (look.open(std::nullopt).ok())
            problem = CertificateProblem::OtherName;
    }
    // The colons reach the free function; without them the member of the same name would hide it.
    return ::certificateRefusal(problem, *certificate, options.Host);
}

// Nothing when the settings can be tried as they stand.
std::string GatewayRun::refusedInput(const std::string& address) const
{
    if (!portNumber(Request.Port))
        return "port geçersiz: \"" + shownSetting(Request.Port) + "\"";
    if (!isPlainAddress(address))
        return "adres geçersiz: \"" + shownSetting(address) + "\"";
    // The directories go into CWD commands as they are, so they are checked before any session
    // exists.
    for (const std::string* text : {&Request.AlinacakDizin, &Request.GonderilecekDizin})
        if (!isOneLine(*text))
            return "dizin adı geçersiz: satır sonu içeriyor";
    if (Request.User && (!isOneLine(Request.User->User) || !isOneLine(Request.User->Password)))
        return "kullanıcı kodu ya da şifresi geçersiz: satır sonu içeriyor";
    return {};
}

// Changes into both directories and lists each; what failed, or nothing with `passed`
// extended (and `notes` with what the operator should know of a success).
std::string GatewayRun::directorySteps(FtpSession& session, std::string& passed, std::string& notes) const
{
    // A relative second directory is not looked up under the first: changeInto() goes back to the
    // login's entry directory before it.
    for (Directory directory : {Directory{"alınacak dizin", &Request.AlinacakDizin},
                                Directory{"gönderilecek dizin", &Request.GonderilecekDizin}}) {
        const std::string& path = *directory.Path;
        if (path.empty()) {
            passed += std::string(", ") + directory.Name + " (boş: giriş dizini)";
            continue;
        }
        FtpSession::Outcome changed = session.changeInto(path);
        if (!changed.ok())
            return directoryFailure(directory.Name, shownSetting(path), changed, Password);
        // Lists the directory changeInto() has just entered, so it must come after a successful
        // change.
        FtpSession::Listing listed = session.listNames();
        if (!listed.Result.ok())
            return listingFailure(directory.Name, shownSetting(path), listed, Password);
        passed += std::string(", ") + directory.Name + " (" + shownSetting(path) + ", " + listedNames(listed.Names) +
                  ")";
        // Both listings can yield the same note; the search keeps it from appearing twice.
        if (!listed.NamedAddress.empty() && notes.find(namedAddressNote(listed)) == std::string::npos)
            notes += "; " + namedAddressNote(listed);
    }
    return {};
}

GatewayResult GatewayRun::run(const std::string& name, const std::string& address) const
{
    GatewayResult result{name, GatewayResult::NotTried, {}};
    if (address.empty()) {
        result.Text = "adres boş, denenmedi";
        return result;
    }
    // Tried, it would reach this machine itself (on Linux 0.0.0.0 is the local host) and
    // hand a gateway's password to whatever listens here.
    if (address == PlaceholderAddress) {
        result.Text = "yer tutucu adres (" + address + "), denenmedi";
        return result;
    }
    std::string place = shownSetting(address) + ":" + shownSetting(Request.Port) + ": ";
    if (std::string refused = refusedInput(address); !refused.empty())
        return failed(result, place + refused);

    // Must come before any session is made: without the library the constructor throws, and an
    // exception leaving the thread would end the program.
    if (std::string problem = FtpSession::libraryProblem(); !problem.empty())
        return failed(result, place + problem);
    FtpSession::Options options;
    options.Host = address;
    // refusedInput() has already returned for a port that does not parse, so there is a value
    // here.
    options.Port = *portNumber(Request.Port);
    options.Tls = Request.Tls;
    options.ConnectLimit = Limits.Connect;
    options.ReplyLimit = Limits.Reply;
    // A fixed point in time, not a limit per step: with 15 s in all, a login done after 4 s leaves
    // 11 s for both directories.
    options.Deadline = FtpSession::Clock::now() + Limits.Gateway;
    options.Stop = Stop;
    FtpSession session(options);
    std::optional<FtpSession::Credentials> login;
    if (Request.User)
        login = FtpSession::Credentials{Request.User->User, Request.User->Password};
    FtpSession::Outcome opened = session.open(login);
    // An empty refusal means the second look showed no certificate; the first session's own
    // failure is then reported below.
    if (opened.Failed == Failure::TlsCertificate)
        if (std::string refusal = certificateRefusal(options); !refusal.empty())
            return failed(result, place + refusal);
    if (!opened.ok())
        return failed(result, place + openFailure(opened, Password));
    std::string notes;
    if (std::optional<ServerCertificate> certificate = Request.Tls ? session.certificate() : std::nullopt)
        if (std::string note = certificateEndingNote(*certificate, std::chrono::floor<std::chrono::seconds>(
                                                                        std::chrono::system_clock::now()));
            !note.empty())
            notes = "; " + note;
    // Without a login there is no directory to change into, so the run ends here as passed.
    if (!Request.User) {
        result.Result = GatewayResult::Passed;
        result.Text = place + "başarılı: bağlantı, karşılama (" + shownReply(opened.Greeting, Password) + ")" +
                      (Request.Tls ? ", TLS" : "") + "; kullanıcı seçilmedi, giriş denenmedi" + notes;
        return result;
    }
    std::string passed = "başarılı: bağlantı, karşılama" + std::string(Request.Tls ? ", TLS" : "") +
                         ", giriş (" + Request.User->User + ")";
    // On failure the steps gathered in passed, and the notes, are dropped; the text names the
    // failed step alone.
    if (std::string failure = directorySteps(session, passed, notes); !failure.empty())
        return failed(result, place + failure);
    result.Result = GatewayResult::Passed;
    result.Text = place + passed + notes;
    return result;
}

} // namespace

std::vector<GatewayResult> checkGateways(const GatewayCheckRequest& request, const GatewayLimits& limits,
                                         std::stop_token stop, const GatewayReport& report)
{
    GatewayRun gateway(request, limits, std::move(stop));
    // Sized before the threads start, so each writes its own element and none moves; no lock is
    // needed.
    std::vector<GatewayResult> results(request.Addresses.size());
    {
        // Side by side: five dead addresses take no longer than one.
        std::vector<std::jthread> running;
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        for (std::size_t i = 0; i < request.Addresses.size(); ++i)
            running.emplace_back([&, i] {
                results[i] = gateway.run("GW" + std::to_string(i + 1), request.Addresses[i]);
                // Calls can overlap when gateways finish together, so the receiver must cope with
                // several threads at once.
                if (report)
                    report(i, results[i]);
            });
    }
    // The threads were joined when the block above ended, so every result is in.
    return results;
}

bool allPassed(const std::vector<GatewayResult>& results)
{
    // A gateway not tried does not count against the whole: five empty addresses give true.
    return std::none_of(results.begin(), results.end(),
                        [](const GatewayResult& r) { return r.Result == GatewayResult::Failed; });
}

std::string resultLine(const GatewayResult& result) { return result.Name + " " + result.Text; }
