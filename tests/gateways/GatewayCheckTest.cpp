// The check against a real FTP server on the loopback, an address where nothing listens
// and a server that accepts and never answers.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

const std::string User = "EDI01";
const std::string Password = "s3cr3t-Pass";

// Gives each test a fresh directory tree and its own FTP server. "inbox" holds two files and
// "edi/outbox" none, which is where the "2 ad" and "boş" in the expected success line come from. A
// test takes request(), which passes as it stands, and changes only what it is about.
class GatewayCheckTest : public ::testing::Test {
protected:
    GatewayCheckTest()
    {
        std::filesystem::create_directory(Root.fsPath() / "inbox");
        for (const char* name : {"CUSRES1.edi", "CUSRES2.edi"})
            std::ofstream(Root.fsPath() / "inbox" / name) << "UNB";
        std::filesystem::create_directories(Root.fsPath() / "edi" / "outbox");
    }

    // GW1 is the server; the others are empty unless a test fills them.
    GatewayCheckRequest request() const
    {
        GatewayCheckRequest r;
        r.Addresses = {"127.0.0.1", "", "", "", ""};
        r.Port = std::to_string(Server.port());
        r.AlinacakDizin = "inbox/";
        r.GonderilecekDizin = "/edi/outbox/";
        r.User = GatewayCheckRequest::Login{User, Password};
        return r;
    }

    // Root must stay declared before Server: members are built in this order, and Server's
    // initializer uses Root.path(). They are destroyed in reverse, so the directory outlives the
    // server object.
    TempDir Root;
    FtpServer Server{Root.path(), User, Password};
};

// Looks at the complete printed line, so a password appearing in any part of it fails the test.
void expectNoPassword(const std::vector<GatewayResult>& results)
{
    for (const GatewayResult& r : results)
        EXPECT_EQ(resultLine(r).find(Password), std::string::npos) << resultLine(r);
}

TEST_F(GatewayCheckTest, aGoodLoginPassesEveryStepAndEmptyAddressesAreNotTried)
{
    std::vector<GatewayResult> results = checkGateways(request());

    // An ASSERT, not an EXPECT: the lines below index all five results and must not run on a
    // shorter vector.
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].Result, GatewayResult::Passed) << results[0].Text;
    EXPECT_EQ(resultLine(results[0]),
              "GW1 127.0.0.1:" + std::to_string(Server.port()) +
                  ": başarılı: bağlantı, karşılama, giriş (EDI01), "
                  "alınacak dizin (inbox/, 2 ad), gönderilecek dizin (/edi/outbox/, boş)");
    // Results keep the order of Addresses and are numbered from 1, so index 1 has to read "GW2
    // adres boş, denenmedi".
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(results[i].Result, GatewayResult::NotTried);
        EXPECT_EQ(resultLine(results[i]), "GW" + std::to_string(i + 1) + " adres boş, denenmedi");
    }
    // One passed gateway and four untried ones count as success; an untried gateway is no failure.
    EXPECT_TRUE(allPassed(results));
}

// On Linux 0.0.0.0 reaches this machine: tried, GW4's placeholder would log in to the server here.
TEST_F(GatewayCheckTest, thePlaceholderAddressIsNotTried)
{
    GatewayCheckRequest r = request();
    r.Addresses = {"", "", "", "0.0.0.0", ""};

    std::vector<GatewayResult> results = checkGateways(r);

    EXPECT_EQ(results[3].Result, GatewayResult::NotTried);
    EXPECT_EQ(resultLine(results[3]), "GW4 yer tutucu adres (0.0.0.0), denenmedi");
}

// One way to spoil a good request and the exact text it must lead to. Change is a plain function
// pointer, so the lambdas can't capture; they reach Password because it lives at namespace scope.
struct Refusal {
    const char* Case;
    void (*Change)(GatewayCheckRequest&);
    const char* Expected; // after "GW1 127.0.0.1:<port>: "
};

// The wrong password is the right one plus "x", so a reply repeated unmasked would contain
// "s3cr3t-Pass" and be caught by expectNoPassword as well. The directory cases name paths absent
// from the fixture's tree: "/in/" does not exist, and "outbox/" exists only below "edi".
const Refusal Refusals[] = {
    // The server repeats the password it was given; this one holds the right one.
    {"wrong password", [](GatewayCheckRequest& r) { r.User->Password = Password + "x"; },
     "giriş reddedildi: 530 Authentication failed for password ****."},
    {"unknown user", [](GatewayCheckRequest& r) { r.User->User = "EDI99"; },
     "giriş reddedildi: 530 Authentication failed for password ****."},
    {"missing incoming directory", [](GatewayCheckRequest& r) { r.AlinacakDizin = "/in/"; },
     "alınacak dizin yok: /in/ (550 No such file or directory.)"},
    {"missing outgoing directory", [](GatewayCheckRequest& r) { r.GonderilecekDizin = "outbox/"; },
     "gönderilecek dizin yok: outbox/ (550 No such file or directory.)"},
    {"TLS asked of a server without it", [](GatewayCheckRequest& r) { r.Tls = true; },
     "TLS kurulamadı: sunucu TLS sunmuyor (500 Command \"AUTH\" not understood.)"},
    {"port that is no number", [](GatewayCheckRequest& r) { r.Port = "21a"; },
     "port geçersiz: \"21a\""},
    {"address that would change the URL", [](GatewayCheckRequest& r) { r.Addresses[0] = "127.0.0.1/x@y"; },
     "adres geçersiz: \"127.0.0.1/x@y\""},
};

TEST_F(GatewayCheckTest, eachRefusalNamesTheStepAndTheServersReason)
{
    for (const Refusal& refusal : Refusals) {
        SCOPED_TRACE(refusal.Case);
        // Built anew for each case, so one case's change can't leak into the next.
        GatewayCheckRequest r = request();
        refusal.Change(r);
        std::vector<GatewayResult> results = checkGateways(r);
        EXPECT_EQ(results[0].Result, GatewayResult::Failed);
        EXPECT_EQ(results[0].Text.substr(results[0].Text.find(": ") + 2), refusal.Expected);
        EXPECT_FALSE(allPassed(results));
        expectNoPassword(results);
    }
}

TEST_F(GatewayCheckTest, withoutAUserOnlyTheGreetingIsAwaited)
{
    GatewayCheckRequest r = request();
    // With no login at all, the check is expected to pass on the greeting alone; the bad directory
    // below would turn it into a failure if it were tried.
    r.User.reset();
    r.AlinacakDizin = "/no/such/"; // not tried without a login

    std::vector<GatewayResult> results = checkGateways(r);

    EXPECT_EQ(results[0].Result, GatewayResult::Passed);
    EXPECT_NE(results[0].Text.find("karşılama (220 "), std::string::npos) << results[0].Text;
    EXPECT_NE(results[0].Text.find("kullanıcı seçilmedi, giriş denenmedi"), std::string::npos);
}

TEST_F(GatewayCheckTest, deadAndSilentGatewaysFailWhileTheOthersStillReport)
{
    // One port for all five gateways: nothing listens on it at 127.0.0.2, and at
    // 127.0.0.3 a server takes the connection and never answers.
    SilentServer silent("127.0.0.3", Server.port());
    GatewayCheckRequest r = request();
    // The live server stands both first and last, so GW5 passing shows that the refused and the
    // silent gateway before it don't cut the check short.
    r.Addresses = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "", "127.0.0.1"};

    std::vector<GatewayResult> results = checkGateways(r);

    EXPECT_EQ(results[0].Result, GatewayResult::Passed) << results[0].Text;
    EXPECT_EQ(resultLine(results[1]), "GW2 127.0.0.2:" + r.Port + ": bağlanılamadı: bağlantı reddedildi");
    EXPECT_EQ(resultLine(results[2]), "GW3 127.0.0.3:" + r.Port + ": karşılama gelmedi: zaman aşımı");
    EXPECT_EQ(results[3].Result, GatewayResult::NotTried);
    EXPECT_EQ(results[4].Result, GatewayResult::Passed) << results[4].Text;
    EXPECT_FALSE(allPassed(results));
}

TEST_F(GatewayCheckTest, aStopEndsTheWaitForASilentServer)
{
    SilentServer silent("127.0.0.1", 0);
    GatewayCheckRequest r = request();
    r.Port = std::to_string(silent.port());
    std::stop_source stop;
    // Runs on another thread because checkGateways blocks. The lambda holds r and stop by
    // reference; both outlive it, since get() below waits for the result.
    auto checking = std::async(std::launch::async, [&] { return checkGateways(r, {}, stop.get_token()); });
    // Stopping only once the server has the connection makes the stop fall into the wait for the
    // greeting, which the expected text names. An earlier stop could end the check at another
    // step.
    silent.awaitConnection();
    stop.request_stop();
    // Text carries no "GW1 " in front; that prefix belongs to resultLine.
    EXPECT_EQ(checking.get()[0].Text, "127.0.0.1:" + r.Port + ": karşılama gelmedi: durduruldu");
}

} // namespace
