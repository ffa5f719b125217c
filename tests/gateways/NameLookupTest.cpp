// Gateways given by name while the name server never answers (run in a namespace of its
// own by in_silent_resolver_namespace.sh, which CMake names): the limits hold during the
// lookup, and a stop ends the check at once, without waiting for the lookup to give up.
#include "gateways/GatewayCheck.h"

#include "tests/common/FtpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

GatewayCheckRequest byName(std::array<std::string, 5> names)
{
    GatewayCheckRequest r;
    r.Addresses = std::move(names);
    r.Port = "21";
    r.User = GatewayCheckRequest::Login{"EDI01", "pw"};
    return r;
}

TEST(NameLookup, theConnectLimitHoldsWhileANameIsLookedUp)
{
    SilentResolver resolver;
    const std::array<std::string, 5> one = {"gw1.gumruk", "", "", "", ""};
    const std::array<std::string, 5> five = {"gw1.gumruk", "gw2.gumruk", "gw3.gumruk", "gw4.gumruk", "gw5"};
    for (const auto& names : {one, five}) {
        auto start = Clock::now();

        std::vector<GatewayResult> results = checkGateways(byName(names));

        EXPECT_LT(Clock::now() - start, 6500ms); // the connect limit is 5 s
        for (std::size_t i = 0; i < 5; ++i)
            if (!names[i].empty()) {
                EXPECT_EQ(results[i].Text, names[i] + ":21: bağlanılamadı: adres çözülemedi (zaman aşımı)");
            }
    }
}

TEST(NameLookup, aStopDuringTheLookupEndsTheCheckAtOnce)
{
    SilentResolver resolver;
    std::stop_source stop;
    auto checking = std::async(std::launch::async, [&] {
        std::vector<GatewayResult> results = checkGateways(byName({"gw1.gumruk", "", "", "", ""}), {}, stop.get_token());
        return std::pair(results, Clock::now());
    });
    resolver.awaitQuery();
    auto stopped = Clock::now();
    stop.request_stop();

    auto [results, ended] = checking.get();

    EXPECT_LT(ended - stopped, 500ms); // heard within 0.1 s; the rest is a loaded machine's margin
    EXPECT_EQ(results[0].Text, "gw1.gumruk:21: bağlanılamadı: durduruldu");
}

} // namespace
