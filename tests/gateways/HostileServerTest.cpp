// The check against small servers of our own that do what a real one does not show:
// repeat the password in other bytes, refuse the greeting, leave QUIT unanswered.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A JSON list of reply lines, each given as the bytes to send.
std::string lines(std::initializer_list<std::string> texts)
{
    std::string json = "[";
    for (const std::string& text : texts)
        json += (json.size() > 1 ? "," : "") + ScriptedServer::jsonText(text);
    return json + "]";
}

GatewayCheckRequest requestFor(const ScriptedServer& server, std::optional<std::string> password)
{
    GatewayCheckRequest r;
    r.Addresses = {"127.0.0.1", "", "", "", ""};
    r.Port = std::to_string(server.port());
    r.AlinacakDizin = "/in";
    r.GonderilecekDizin = "/out";
    if (password)
        r.User = GatewayCheckRequest::Login{"EDI01", *password};
    return r;
}

// The text after "GW1 127.0.0.1:<port>: ".
std::string said(const GatewayResult& result) { return result.Text.substr(result.Text.find(": ") + 2); }

struct Echo {
    const char* Case;
    std::string Password;                 // as the user table holds it (UTF-8)
    std::initializer_list<std::string> Reply; // the server's reply to PASS
    const char* Shown;                    // after "giriş reddedildi: "
};

const std::string Cp1254Secret = "Gizli\xFE\xFD" "fre42"; // "Gizlişıfre42" in Windows-1254 bytes
const std::string LongPrefix(290, 'x');

const Echo Echoes[] = {
    {"the same bytes", "s3cr3t-Pass", {"530 you sent s3cr3t-Pass"}, "530 you sent ****"},
    {"the other code page", "Gizlişıfre42", {"530 you sent " + Cp1254Secret}, "530 you sent ****"},
    {"a password held in Windows-1254 bytes", Cp1254Secret, {"530 you sent " + Cp1254Secret},
     "530 you sent ****"},
    {"such a password sent back in UTF-8", Cp1254Secret, {"530 you sent Gizlişıfre42"}, "530 you sent ****"},
    {"a tab and a control byte", "Gizli\tSifre\x01" "42", {"530 you sent Gizli\tSifre\x01" "42"},
     "530 you sent ****"},
    {"Turkish upper case in UTF-8", "parola-çöz", {"530 PAROLA-ÇÖZ yanlış"}, "530 **** yanlış"},
    {"Turkish upper case of i", "gizli-iş", {"530 GİZLİ-İŞ yanlış"}, "530 **** yanlış"},
    {"Turkish upper case in Windows-1254", "parola-çöz", {"530 PAROLA-\xC7\xD6Z yanl\xFD\xFE"},
     "530 **** yanlış"},
    {"lower case of a dotted capital", "GİZLİ-42", {"530 gi\xCC\x87zli\xCC\x87-42 yanlış"}, "530 **** yanlış"},
    {"cut by the line's end", "s3cr3t-Pass", {"530-you sent s3cr3t-P", "530 ass, which is wrong"},
     "530-you sent **** / 530 ****, which is wrong"},
    {"beyond the length shown", "s3cr3t-Pass", {"530 " + LongPrefix + "s3cr3t-Pass and more"},
     nullptr},
    {"on an early line of several", "s3cr3t-Pass", {"530-you sent", "530-s3cr3t-Pass", "530 bye"},
     "530-you sent / 530-**** / 530 bye"},
};

TEST(HostileServer, aPasswordRepeatedInAnyFormIsNeverShown)
{
    for (const Echo& echo : Echoes) {
        SCOPED_TRACE(echo.Case);
        ScriptedServer server(R"({"replies": {"USER": ["331 go on"], "PASS": )" + lines(echo.Reply) + "}}");

        GatewayResult result = checkGateways(requestFor(server, echo.Password))[0];

        EXPECT_EQ(result.Result, GatewayResult::Failed);
        std::string text = said(result);
        if (echo.Shown) {
            EXPECT_EQ(text, std::string("giriş reddedildi: ") + echo.Shown);
        }
        EXPECT_EQ(text.find("s3cr"), std::string::npos) << text;
        EXPECT_EQ(text.find("3t-P"), std::string::npos) << text;
        EXPECT_EQ(text.find("fre42"), std::string::npos) << text;
    }
}

TEST(HostileServer, aRefusedGreetingIsNamedAsSuch)
{
    ScriptedServer server(R"({"greeting": ["421 go away"], "close": ["*"], "replies": {}})");
    for (bool withUser : {true, false}) {
        SCOPED_TRACE(withUser ? "with a user" : "without a user");
        GatewayResult result =
            checkGateways(requestFor(server, withUser ? std::optional<std::string>("pw") : std::nullopt))[0];
        EXPECT_EQ(result.Result, GatewayResult::Failed);
        EXPECT_EQ(said(result), "karşılama reddedildi: 421 go away");
    }
}

TEST(HostileServer, tlsAskedWithoutAUserIsStillTried)
{
    ScriptedServer server(R"({"replies": {"AUTH": ["500 AUTH not understood"]}})");
    GatewayCheckRequest r = requestFor(server, std::nullopt);
    r.Tls = true;

    GatewayResult result = checkGateways(r)[0];

    EXPECT_EQ(result.Result, GatewayResult::Failed);
    EXPECT_EQ(said(result), "TLS kurulamadı: sunucu TLS sunmuyor (500 AUTH not understood)");
}

// A server that answers everything but QUIT: the check passes, and the wait for QUIT's
// reply takes no more than a second, nor more than what is left of the gateway's limit.
TEST(HostileServer, anUnansweredQuitTakesAtMostASecondAndNeverPastTheLimit)
{
    struct Case {
        const char* Name;
        const char* CwdDelay;
        std::chrono::milliseconds Limit;
        std::chrono::milliseconds Longest;
    };
    const Case cases[] = {
        {"plenty of time left", "0", 15s, 2500ms},
        {"less than a second left", "1.2", 3000ms, 3300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedServer server(std::string(R"({"replies": {"USER": ["331 go on"], "PASS": ["230 in"],)") +
                              R"("PWD": ["257 \"/\""], "CWD": ["250 ok"], "QUIT": null},)" +
                              R"("passive": {}, "delays": {"CWD": )" + c.CwdDelay + "}}");
        GatewayLimits limits;
        limits.Gateway = c.Limit;
        auto start = Clock::now();

        GatewayResult result = checkGateways(requestFor(server, "pw"), limits)[0];

        EXPECT_LT(Clock::now() - start, c.Longest);
        // On a busy machine the slow steps may outlast the short limit; the bound holds all the same.
        if (c.Limit == 15s) {
            EXPECT_EQ(result.Result, GatewayResult::Passed) << result.Text;
        }
    }
}

} // namespace
