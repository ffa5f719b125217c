// The limits of the whole check, five gateways side by side: silent data ports, dead
// addresses. The figures themselves are the bench's; these fail only far past a limit.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Five separate loopback addresses, because a request has a single Port for all its gateways: the
// servers must share the port and differ by host.
const std::array<std::string, 5> Loopbacks = {"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"};

GatewayCheckRequest fiveGateways(int port)
{
    GatewayCheckRequest r;
    r.Addresses = Loopbacks;
    r.Port = std::to_string(port);
    r.AlinacakDizin = "/in";
    r.GonderilecekDizin = "/out";
    r.User = GatewayCheckRequest::Login{"EDI01", "pw"};
    return r;
}

TEST(Limits, fiveGatewaysWhoseDataPortsNeverAnswerEndWithinTheGatewayLimit)
{
    std::vector<std::unique_ptr<ScriptedServer>> servers;
    // Port 0 lets the first server pick a free port; its number is then passed on to the other
    // four, so all five end up on the same one.
    int port = 0;
    for (const std::string& host : Loopbacks) {
        servers.push_back(std::make_unique<ScriptedServer>(
            R"({"host": ")" + host + R"(", "port": )" + std::to_string(port) +
            R"(, "replies": {"USER": ["331 go on"], "PASS": ["230 in"], "PWD": ["257 \"/\""], "CWD": ["250 ok"]},)"
            R"("passive": {"data": "silent"}})"));
        port = servers.back()->port();
    }
    // Taken after the servers are up, so their start is not counted.
    auto start = Clock::now();

    std::vector<GatewayResult> results = checkGateways(fiveGateways(port));

    EXPECT_LT(Clock::now() - start, 15s);
    // Time alone proves little, as a check failing early would also be quick; the text shows that
    // each gateway got as far as the silent data connection.
    for (const GatewayResult& r : results)
        EXPECT_NE(r.Text.find("pasif bağlantıdan liste gelmedi"), std::string::npos) << r.Text;
}

TEST(Limits, fiveDeadGatewaysEndWithinTheConnectLimit)
{
    SilentServer any("127.0.0.1", 0); // only to find a free port
    std::vector<std::unique_ptr<DeadAddress>> dead;
    for (const std::string& host : Loopbacks)
        dead.push_back(std::make_unique<DeadAddress>(host.c_str(), any.port()));
    auto start = Clock::now();

    std::vector<GatewayResult> results = checkGateways(fiveGateways(any.port()));

    // One bound for all five together: connect timeouts waited out one after another would add up
    // and overrun it.
    EXPECT_LT(Clock::now() - start, 6s);
    for (const GatewayResult& r : results)
        EXPECT_NE(r.Text.find("bağlanılamadı: zaman aşımı"), std::string::npos) << r.Text;
}

} // namespace
