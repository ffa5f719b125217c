#include "gateways/GatewayCheck.h"

#include "gateways/FtpSession.h"
#include "gateways/GatewayTexts.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace {

using Failure = FtpSession::Failure;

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
    return std::all_of(address.begin(), address.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_' || c == ':';
    });
}

// A line break or NUL would end the command early and start another.
bool isOneLine(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

struct Directory {
    const char* Name; // as the operator knows the box
    const std::string* Path;
};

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
    std::string loginSteps(FtpSession& session, std::string& passed) const;

    const GatewayCheckRequest& Request;
    GatewayLimits Limits;
    std::stop_token Stop;
    std::string Password;
};

// Nothing when the settings can be tried as they stand.
std::string GatewayRun::refusedInput(const std::string& address) const
{
    if (!portNumber(Request.Port))
        return "port geçersiz: \"" + shownSetting(Request.Port) + "\"";
    if (!isPlainAddress(address))
        return "adres geçersiz: \"" + shownSetting(address) + "\"";
    for (const std::string* text : {&Request.AlinacakDizin, &Request.GonderilecekDizin})
        if (!isOneLine(*text))
            return "dizin adı geçersiz: satır sonu içeriyor";
    if (Request.User && (!isOneLine(Request.User->User) || !isOneLine(Request.User->Password)))
        return "kullanıcı kodu ya da şifresi geçersiz: satır sonu içeriyor";
    return {};
}

// Changes into both directories; what failed, or nothing with `passed` extended.
std::string GatewayRun::loginSteps(FtpSession& session, std::string& passed) const
{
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
        passed += std::string(", ") + directory.Name + " (" + shownSetting(path) + ")";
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
    std::string place = shownSetting(address) + ":" + shownSetting(Request.Port) + ": ";
    if (std::string refused = refusedInput(address); !refused.empty())
        return failed(result, place + refused);

    if (std::string problem = FtpSession::libraryProblem(); !problem.empty())
        return failed(result, place + problem);
    FtpSession::Options options{address,       *portNumber(Request.Port),
                                Request.Tls,   Limits.Connect,
                                Limits.Reply,  FtpSession::Clock::now() + Limits.Gateway,
                                Stop};
    FtpSession session(options);
    std::optional<FtpSession::Credentials> login;
    if (Request.User)
        login = FtpSession::Credentials{Request.User->User, Request.User->Password};
    FtpSession::Outcome opened = session.open(login);
    if (!opened.ok())
        return failed(result, place + openFailure(opened, Password));
    if (!Request.User) {
        result.Result = GatewayResult::Passed;
        result.Text = place + "başarılı: bağlantı, karşılama (" + shownReply(opened.Greeting, Password) + ")" +
                      (Request.Tls ? ", TLS" : "") + "; kullanıcı seçilmedi, giriş denenmedi";
        return result;
    }
    std::string passed = "başarılı: bağlantı, karşılama" + std::string(Request.Tls ? ", TLS" : "") +
                         ", giriş (" + Request.User->User + ")";
    if (std::string failure = loginSteps(session, passed); !failure.empty())
        return failed(result, place + failure);
    result.Result = GatewayResult::Passed;
    result.Text = place + passed;
    return result;
}

} // namespace

std::vector<GatewayResult> checkGateways(const GatewayCheckRequest& request, const GatewayLimits& limits,
                                         std::stop_token stop)
{
    GatewayRun gateway(request, limits, std::move(stop));
    std::vector<GatewayResult> results(request.Addresses.size());
    {
        // Side by side: five dead addresses take no longer than one.
        std::vector<std::jthread> running;
        for (std::size_t i = 0; i < request.Addresses.size(); ++i)
            running.emplace_back([&, i] { results[i] = gateway.run("GW" + std::to_string(i + 1),
                                                                   request.Addresses[i]); });
    }
    return results;
}

bool allPassed(const std::vector<GatewayResult>& results)
{
    return std::none_of(results.begin(), results.end(),
                        [](const GatewayResult& r) { return r.Result == GatewayResult::Failed; });
}

std::string resultLine(const GatewayResult& result) { return result.Name + " " + result.Text; }
